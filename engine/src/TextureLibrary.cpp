#include "engine/TextureLibrary.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {

void TextureLibrary::Add(std::string name, Painter painter, float aspect) {
    Entry& e = textures_[std::move(name)];
    e.painter = std::move(painter);
    e.aspect = aspect > 0.0f ? aspect : 1.0f;
    e.image = {};
    ++revision_;
}

void TextureLibrary::Add(std::string name, TextureImage image) {
    Entry& e = textures_[std::move(name)];
    e.painter = nullptr;
    e.aspect = image.width > 0 ? static_cast<float>(image.height) / static_cast<float>(image.width) : 1.0f;
    e.image = std::move(image);
    ++revision_;
}

int TextureLibrary::Step(float drawnWidth) {
    // Steps of about 1.5: 16, 24, 32, 48, 64, 96, ... 1024.
    int step = kMinWidth;
    for (int k = 0; step < kMaxWidth; ++k) {
        if (static_cast<float>(step) >= drawnWidth) return step;
        step = (k % 2 == 0) ? step * 3 / 2 : step * 4 / 3;
    }
    return kMaxWidth;
}

bool TextureLibrary::IsPainted(std::string_view name) const {
    const auto it = textures_.find(name);
    return it != textures_.end() && static_cast<bool>(it->second.painter);
}

TextureImage TextureLibrary::Paint(std::string_view name, int width) const {
    const auto it = textures_.find(name);
    if (it == textures_.end()) return {};
    const Entry& e = it->second;
    if (!e.painter) return e.image;
    width = std::clamp(width, kMinWidth, kMaxWidth);
    const int height = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * e.aspect)));
    TextureImage image = e.painter(width, height);
    if (image.width != width || image.height != height ||
        image.pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        Log::Error("The texture '" + std::string(name) + "' was painted at the wrong size; it is not drawn");
        return {};
    }
    return image;
}

}  // namespace engine
