#pragma once
// The canvas of the user interface: 1080 x 1920 reference units (canvas units) of a 9:16
// portrait screen, scaled to the window and letterboxed. Canvas units have the origin at the
// canvas's bottom-left corner, y up; window pixels have it at the window's bottom-left corner.

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

/// The canvas in canvas units: a 9:16 portrait screen.
inline constexpr Vector2 kCanvasSize{1080, 1920};

/// An axis-aligned rectangle; in the interface, in canvas units.
struct Rect {
    /// Bottom-left corner (x, y) and size.
    float x = 0, y = 0, width = 0, height = 0;
    /// `p` lies inside or on the edge.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

/// Marks the root of a UI tree.
class Canvas : public ComponentOf<Canvas> {
public:
    /// The size of the tree's root rectangle in canvas units.
    Vector2 referenceResolution = kCanvasSize;
    /// Canvases are drawn in rising order (equal orders in the order they were made).
    int sortingOrder = 0;
};

/// Converts window pixels to canvas units for a letterboxed 9:16 canvas of `reference` units
/// in a window of `screenWidth` x `screenHeight` pixels.
Vector2 ScreenToCanvas(Vector2 pixel, int screenWidth, int screenHeight, Vector2 reference = kCanvasSize);
/// The other way: the window pixel at a point of the letterboxed canvas (canvas units).
Vector2 CanvasToScreen(Vector2 canvas, int screenWidth, int screenHeight, Vector2 reference = kCanvasSize);

}  // namespace engine
