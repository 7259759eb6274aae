/*
 * Holds textures by name, each as a finished image or as a painter that makes pixels at a
 * requested width. Start sets up a painting, Continue fills it whole or a few rows at a time, and
 * Take hands over the result; Paint runs all three at once. Changes to the library raise a
 * revision number.
 */
#include "engine/TextureLibrary.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {

void TextureLibrary::Add(std::string name, Painter painter, float aspect) {
    Entry& e = textures_[std::move(name)];
    e.painter = std::move(painter);
    // A row painter left from an earlier Add under this name would be run by Continue in place of
    // the new painter.
    e.rows = nullptr;
    e.aspect = aspect > 0.0f ? aspect : 1.0f;
    e.image = {};
    ++revision_;
}

void TextureLibrary::AddRows(std::string name, RowPainter painter, float aspect) {
    Entry& e = textures_[std::move(name)];
    e.painter = nullptr;
    e.rows = std::move(painter);
    e.aspect = aspect > 0.0f ? aspect : 1.0f;
    e.image = {};
    ++revision_;
}

void TextureLibrary::PaintAhead(std::string name, float pictureHeights) {
    // Written as a negation so that NaN is turned away along with zero and negatives.
    if (!(pictureHeights > 0.0f)) return;
    for (Ahead& a : ahead_) {
        if (a.name == name) {
            a.pictureHeights = pictureHeights;
            ++revision_;
            return;
        }
    }
    ahead_.push_back({std::move(name), pictureHeights});
    ++revision_;
}

void TextureLibrary::Add(std::string name, TextureImage image) {
    Entry& e = textures_[std::move(name)];
    e.painter = nullptr;
    e.rows = nullptr;
    e.aspect = image.width > 0 ? static_cast<float>(image.height) / static_cast<float>(image.width) : 1.0f;
    e.image = std::move(image);
    ++revision_;
}

int TextureLibrary::Step(float drawnWidth) {
    // Steps of about 1.5: 16, 24, 32, 48, 64, 96, ... 1024.
    int step = kMinWidth;
    for (int k = 0; step < kMaxWidth; ++k) {
        if (static_cast<float>(step) >= drawnWidth) return step;
        // Two steps double the width exactly, in whole numbers: 16 * 3 / 2 = 24, then 24 * 4 / 3 =
        // 32. A drawn width of 40 therefore gets 48.
        step = (k % 2 == 0) ? step * 3 / 2 : step * 4 / 3;
    }
    return kMaxWidth;
}

bool TextureLibrary::IsPainted(std::string_view name) const {
    const auto it = textures_.find(name);
    return it != textures_.end() && (static_cast<bool>(it->second.painter) || static_cast<bool>(it->second.rows));
}

TexturePainting TextureLibrary::Start(std::string_view name, int width) const {
    TexturePainting p;
    const auto it = textures_.find(name);
    if (it == textures_.end()) return p;
    const Entry& e = it->second;
    if (!e.painter && !e.rows) {
        p.image_ = e.image;
        // A finished image keeps its own size whatever width was asked for, and counts as fully
        // painted from the start.
        p.next_ = p.image_.height;
        return p;
    }
    p.name_ = std::string(name);
    p.whole_ = e.painter;
    p.rows_ = e.rows;
    p.image_.width = std::clamp(width, kMinWidth, kMaxWidth);
    // The aspect is height over width: 100 wide at 0.5 gives 50 rows. A very flat texture still
    // gets one row.
    p.image_.height = std::max(1, static_cast<int>(std::lround(static_cast<float>(p.image_.width) * e.aspect)));
    if (p.rows_) p.image_.pixels.resize(static_cast<size_t>(p.image_.width) * static_cast<size_t>(p.image_.height));
    return p;
}

TextureImage TextureLibrary::Paint(std::string_view name, int width) const {
    TexturePainting p = Start(name, width);
    p.Continue(p.image_.height);
    return p.Take();
}

bool TexturePainting::Continue(int rows) {
    if (done() || rows <= 0) return done();
    const int width = image_.width, height = image_.height;
    if (rows_) {
        // The last slice is cut short: at row 90 of 100, a request for 20 rows paints 10.
        const int end = std::min(height, next_ + rows);
        rows_(width, height, next_, end, image_.pixels.data() + static_cast<size_t>(next_) * static_cast<size_t>(width));
        next_ = end;
        return done();
    }
    TextureImage image = whole_(width, height);
    if (image.width != width || image.height != height ||
        image.pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        Log::Error("The texture '" + name_ + "' was painted at the wrong size; it is not drawn");
        failed_ = true;
    } else {
        image_ = std::move(image);
    }
    // Set after a failure too, so a caller looping on Continue stops; Take then returns an empty
    // image.
    next_ = height;
    return true;
}

TextureImage TexturePainting::Take() {
    if (!done() || failed_) return {};
    return std::move(image_);
}

}  // namespace engine
