#pragma once
// Where a UI element sits: anchored inside its parent's rectangle, in canvas units.

#include "engine/Canvas.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

/// Placement of a UI element inside its parent's rectangle (the parent's RectTransform, else its
/// Canvas, else the whole canvas).
class RectTransform : public ComponentOf<RectTransform> {
public:
    /// Lower-left anchor, as fractions (0..1) of the parent's rectangle.
    Vector2 anchorMin{0.5f, 0.5f};
    /// Upper-right anchor, as fractions (0..1) of the parent's rectangle.
    Vector2 anchorMax{0.5f, 0.5f};
    /// The element's own reference point, as fractions (0..1) of its size.
    Vector2 pivot{0.5f, 0.5f};
    /// Canvas units from the anchors' point at the pivot to the element's pivot.
    Vector2 anchoredPosition{};
    /// Canvas units added to the anchors' span: the size itself when both anchors coincide.
    Vector2 sizeDelta{100, 100};

    /// The rectangle in canvas units.
    Rect WorldRect() const;
};

}  // namespace engine
