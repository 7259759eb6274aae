#pragma once
// A filled rectangle or rounded panel of the interface, with an optional generated icon.

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

/// A filled rectangle or rounded panel behind UI elements.
class Image : public ComponentOf<Image> {
public:
    /// Fill colour with alpha, each channel 0..1.
    Color color{1, 1, 1, 1};
    /// Radius of the rounded corners in canvas units; 0 for square ones.
    float cornerRadius = 0;
    /// Name of a generated icon drawn inside the rectangle; empty for a plain fill.
    std::string icon;
    /// Receives pointer hits (and so blocks what lies below it).
    bool raycastTarget = false;
};

}  // namespace engine
