#pragma once
// A label: a line (or lines) of text drawn inside its RectTransform.

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

class Text : public ComponentOf<Text> {
public:
    /// UTF-8; a U+0336 after a character strikes it through.
    std::string text;
    /// Height in canvas units (canvas pixels at 1080 x 1920).
    float fontSize = 48;
    /// Colour with alpha, each channel 0..1.
    Color color{1, 1, 1, 1};
    /// Where the lines sit across the rectangle's width.
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
};

}  // namespace engine
