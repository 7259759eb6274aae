/*
 * Converts points between window pixels and canvas units, using the smaller axis ratio as the one
 * scale so that the whole canvas fits, centred.
 */
#include "engine/Canvas.h"

#include <algorithm>

namespace engine {

Vector2 ScreenToCanvas(Vector2 pixel, int screenWidth, int screenHeight, Vector2 reference) {
    if (screenWidth <= 0 || screenHeight <= 0) return {};
    // With a 1080 x 1920 reference in a 1080 x 2400 window, scale is 1 and oy 240, so pixel y 240
    // becomes canvas y 0.
    const float scale = std::min(screenWidth / reference.x, screenHeight / reference.y);
    const float ox = (screenWidth - reference.x * scale) * 0.5f;
    const float oy = (screenHeight - reference.y * scale) * 0.5f;
    return {(pixel.x - ox) / scale, (pixel.y - oy) / scale};
}

Vector2 CanvasToScreen(Vector2 canvas, int screenWidth, int screenHeight, Vector2 reference) {
    const float w = static_cast<float>(screenWidth);
    const float h = static_cast<float>(screenHeight);
    const float scale = std::min(w / reference.x, h / reference.y);
    return {canvas.x * scale + (w - reference.x * scale) * 0.5f, canvas.y * scale + (h - reference.y * scale) * 0.5f};
}

}  // namespace engine
