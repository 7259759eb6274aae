// The pair rests with its figures at x 0.6 and 9.4 (Y 6 and 94) and, held across, at the same two
// places swapped; in between, the two figures mirror each other about the middle. So a wall in the
// middle forbids crossing while it passes, a wall at an edge forbids both rest and crossed (the pair
// must be in mid-swing), a wall between edge and middle forbids the swing's first and last part,
// and plus and minus areas tell rest from crossed by which figure may be where.

#include "LevelDesigner.h"
#include "core/Names.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace twinfall {

namespace {

double Snap(double v) {
    const double s = std::round(v * 10.0) / 10.0;
    return s == 0.0 ? 0.0 : s;  // never "-0.0"
}

/// Pieces of a figure's path at rest, as Y percent: a block reaching into them meets a resting figure.
constexpr double kRestLeftEnd = 11.0;
constexpr double kRestRightStart = 89.0;

}  // namespace

const CatalogueRules& CatalogueRules::For(CatalogueKind kind) {
    static const CatalogueRules opening = {
        "GameObjectsFirst", 20, 4, 17, 158, -0.2, 474.1, -18.7, 90.4, 10.0, 80.0, 10.0, 80.0, 319.9, 484.1,
        {-90, -45, 0, 45, 90, 180},
        {{BlockKind::Square, 99}, {BlockKind::Triangle, 10}, {BlockKind::GameEllipse, 15}, {BlockKind::Plus, 17},
         {BlockKind::Minus, 17}}};
    static const CatalogueRules standard = {
        "GameObjects", 82, 5, 39, 1060, -50.2, 589.9, -58.9, 95.4, 5.0, 80.0, 5.0, 400.0, 330.1, 620.1,
        {-180, -135, -90, -45, -30, 0, 30, 45, 90, 135, 180, 225},
        {{BlockKind::Square, 590}, {BlockKind::Triangle, 124}, {BlockKind::GameEllipse, 114}, {BlockKind::Plus, 119},
         {BlockKind::Minus, 109}, {BlockKind::Live, 4}}};
    static const CatalogueRules additional = {
        "GameObjectsAdditionally", 40, 6, 28, 563, -50.2, 559.7, -50.2, 94.0, 5.0, 100.0, 5.0, 400.0, 328.0, 599.7,
        {-180, -90, -45, 0, 45, 90, 135, 180},
        {{BlockKind::Square, 153}, {BlockKind::Triangle, 43}, {BlockKind::GameEllipse, 9}, {BlockKind::Plus, 136},
         {BlockKind::Minus, 119}, {BlockKind::ChangeColor, 103}}};
    switch (kind) {
        case CatalogueKind::Opening: return opening;
        case CatalogueKind::Standard: return standard;
        case CatalogueKind::Additional: return additional;
    }
    return standard;
}

LevelDesigner::LevelDesigner(CatalogueKind kind, uint64_t seed)
    : kind_(kind), rules_(CatalogueRules::For(kind)), rng_(seed) {}

double LevelDesigner::Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
int LevelDesigner::Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
bool LevelDesigner::Chance(double p) { return Uniform(0.0, 1.0) < p; }

int LevelDesigner::Rotation(std::initializer_list<int> wanted) {
    std::vector<int> allowed;
    for (int r : wanted) {
        if (std::find(rules_.rotations.begin(), rules_.rotations.end(), r) != rules_.rotations.end()) {
            allowed.push_back(r);
        }
    }
    if (allowed.empty()) return 0;
    return allowed[static_cast<size_t>(Pick(0, static_cast<int>(allowed.size()) - 1))];
}

void LevelDesigner::Put(int rotation, double x, double y, double w, double h, const char* type) {
    Block b;
    b.Rotation = rotation;
    b.X = static_cast<float>(Snap(std::clamp(x, rules_.xMin, rules_.xMax)));
    b.Y = static_cast<float>(Snap(std::clamp(y, rules_.yMin, rules_.yMax)));
    b.Width = static_cast<float>(Snap(std::clamp(w, rules_.wMin, rules_.wMax)));
    b.Height = static_cast<float>(Snap(std::clamp(h, rules_.hMin, rules_.hMax)));
    b.Type = type;
    blocks_.push_back(std::move(b));
}

// ---- the patterns ----

double LevelDesigner::Post(double x) {
    const bool opening = kind_ == CatalogueKind::Opening;
    if (Chance(0.22)) {
        // A wedge in the middle.
        const double s = Uniform(15.0, 22.0);
        Put(Rotation({0, 90, 180, -90, -180}), x, 50.0 - s * 0.5 + Uniform(-4.0, 4.0), s, s, BlockKind::Triangle);
        return s;
    }
    if (Chance(0.2)) {
        // A turned square: a diamond.
        const double s = Uniform(10.0, 17.0);
        Put(Rotation({45, -45, 135, -135, 225}), x, 50.0 - s * 0.5 + Uniform(-3.0, 3.0), s, s, BlockKind::Square);
        return s * 1.3;
    }
    const double w = Uniform(8.0, 14.0);
    const double h = opening ? Uniform(10.0, 40.0) : Uniform(10.0, 60.0);
    Put(Chance(0.08) ? Rotation({180, -180}) : 0, x, 50.0 - w * 0.5 + Uniform(-5.0, 5.0), w, h, BlockKind::Square);
    return h;
}

double LevelDesigner::Grille(double x) {
    const double w = Uniform(8.0, 12.0);
    const double h = Uniform(10.0, kind_ == CatalogueKind::Opening ? 30.0 : 45.0);
    const double left = Uniform(15.0, 27.0);
    const double shift = Chance(0.5) ? 0.0 : Uniform(0.0, std::min(10.0, h * 0.5));
    Put(0, x, left, w, h, BlockKind::Square);
    Put(0, x + shift, 100.0 - left - w + Uniform(-2.0, 2.0), w, h, BlockKind::Square);
    if (Chance(0.5)) {
        const double pw = Uniform(8.0, 12.0);
        Put(0, x + Uniform(0.0, h * 0.5), 50.0 - pw * 0.5, pw, Uniform(10.0, h), BlockKind::Square);
    }
    return h + shift;
}

double LevelDesigner::Gate(double x, bool crossed) {
    if (parity_ < 0) return Post(x);
    // Which side each sign goes on: while the angel leads (parity 0) the angel rests on the right,
    // so plus on the left and minus on the right ask for the pair held across.
    const bool plusLeft = crossed == (parity_ == 0);
    const double split = Uniform(44.0, 56.0);
    double h = Uniform(10.0, kind_ == CatalogueKind::Opening ? 80.0 : 120.0);
    if (kind_ != CatalogueKind::Opening && Chance(0.12)) h = Uniform(150.0, 400.0);
    const char* left = plusLeft ? BlockKind::Plus : BlockKind::Minus;
    const char* right = plusLeft ? BlockKind::Minus : BlockKind::Plus;
    const int sides = Chance(0.7) ? 2 : (Chance(0.5) ? 0 : 1);  // both, or the left or the right alone
    if (sides != 1) Put(0, x, -0.2, split + 0.2, h, left);
    if (sides != 0) Put(0, x, split, 100.0 - split, h, right);
    return h;
}

double LevelDesigner::Squeeze(double x) {
    const double h = Uniform(10.0, kind_ == CatalogueKind::Opening ? 12.0 : 20.0);
    const double reach = kind_ == CatalogueKind::Opening ? 15.0 : 21.0;
    const int sides = Chance(0.5) ? 2 : Pick(0, 1);  // 0 left, 1 right, 2 both
    if (sides != 1) {
        const double edge = Uniform(kRestLeftEnd + 1.0, reach);
        const double y = Chance(0.3) ? Uniform(std::max(rules_.yMin, -18.7), -0.2) : -0.2;
        Put(0, x, y, edge - y, h, BlockKind::Square);
    }
    if (sides != 0) {
        const double w = Uniform(100.0 - kRestRightStart + 1.0, reach);
        Put(0, x + (sides == 2 && Chance(0.4) ? Uniform(0.0, 4.0) : 0.0), 100.0 - w, w, h, BlockKind::Square);
    }
    return h + 4.0;
}

double LevelDesigner::Ramp(double x) {
    const double s = Uniform(15.0, 22.0);
    const bool left = Chance(0.5);
    Put(Rotation({0, 90, -90, 180, -180}), x, left ? -0.2 : 100.0 - s, s, s, BlockKind::Triangle);
    if (Chance(0.4)) Put(Rotation({0, 90, -90, 180}), x + Uniform(0.0, 3.0), left ? 100.0 - s : -0.2, s, s, BlockKind::Triangle);
    return s;
}

double LevelDesigner::Gems(double x) {
    const int n = Pick(1, kind_ == CatalogueKind::Additional ? 1 : 4);
    const int mode = Pick(0, 2);
    double step = Uniform(12.0, 22.0);
    for (int i = 0; i < n; ++i) {
        double y = 45.0;
        if (mode == 1) y = 10.0 + 75.0 * (n == 1 ? Uniform(0.0, 1.0) : static_cast<double>(i) / (n - 1));  // a trail
        if (mode == 2) y = Chance(0.5) ? Uniform(0.5, 3.0) : Uniform(87.0, 89.5);  // where a figure rests
        Put(0, x + step * i, y, 10.0, 10.0, BlockKind::GameEllipse);
    }
    return step * (n - 1) + 10.0;
}

double LevelDesigner::Swap(double x) {
    const int shape = Pick(0, 5);
    if (shape == 0) {
        Put(0, x, -0.2, 100.0, 10.0, BlockKind::ChangeColor);
    } else if (shape <= 3) {
        Put(0, x, -0.3, 50.0, 10.0, BlockKind::ChangeColor);
    } else {
        Put(0, x, 50.0, 50.0, 10.0, BlockKind::ChangeColor);
    }
    if (parity_ >= 0) parity_ ^= 1;
    return 10.0;
}

double LevelDesigner::CentreSwap(double x) {
    const double w = Uniform(8.0, 16.0);
    Put(0, x, 50.0 - w * 0.5, w, 10.0, BlockKind::ChangeColor);
    parity_ = -1;
    return 10.0;
}

double LevelDesigner::Life(double x) {
    Put(0, x, 42.4, 15.0, 15.0, BlockKind::Live);
    return 15.0;
}

double LevelDesigner::Divider(double x) {
    const double h = Uniform(100.0, 300.0);
    const double w = Uniform(8.0, 12.0);
    Put(0, x, 50.0 - w * 0.5, w, h, BlockKind::Square);
    if (parity_ >= 0 && Chance(0.5)) {
        // Areas along it: the pair spends the divider held across, or at rest.
        const bool crossed = Chance(0.5);
        const bool plusLeft = crossed == (parity_ == 0);
        const double ah = h * Uniform(0.4, 0.9);
        const double ax = x + Uniform(0.0, h - ah);
        Put(0, ax, -0.2, 50.2, ah, plusLeft ? BlockKind::Plus : BlockKind::Minus);
        Put(0, ax, 50.0, 50.0, ah, plusLeft ? BlockKind::Minus : BlockKind::Plus);
    }
    return h;
}

double LevelDesigner::Bar(double x) {
    const double h = Uniform(35.0, 60.0);
    const int rotation = Rotation({30, -30, 45, -45, 135, -135, 225, 90, -90});
    Put(rotation, x, 50.0 - 5.0 + Uniform(-4.0, 4.0), 10.0, h, BlockKind::Square);
    return h;
}

double LevelDesigner::Slalom(double x) {
    double at = x;
    const int turns = Pick(2, 3);
    for (int i = 0; i < turns; ++i) {
        at += Squeeze(at);
        at += Uniform(45.0, 90.0);
        if (i + 1 < turns) {
            at += Post(at);
            at += Uniform(45.0, 90.0);
        }
    }
    return at - x;
}

double LevelDesigner::ColourRun(double x) {
    // Half-field areas one after another, some of them after a colour change that turns their
    // meaning round: the sign on each side says where the angel and the demon must be.
    double at = x;
    const int steps = kind_ == CatalogueKind::Additional ? Pick(4, 8) : Pick(3, 5);
    for (int i = 0; i < steps; ++i) {
        if (kind_ == CatalogueKind::Additional && i > 0 && Chance(0.4)) {
            at += Swap(at);
        } else if (parity_ >= 0) {
            const bool crossed = Chance(0.45);
            const bool plusLeft = crossed == (parity_ == 0);
            const double h = Uniform(10.0, 40.0);
            // Both sides, or one; plus areas alone are the commoner.
            const int plusSide = plusLeft ? 0 : 1;
            const int sides = Chance(0.6) ? 2 : (Chance(0.65) ? plusSide : 1 - plusSide);
            if (sides != 1) Put(0, at, Chance(0.5) ? -0.2 : -0.3, 50.0 + Uniform(-4.0, 4.0), h, plusLeft ? BlockKind::Plus : BlockKind::Minus);
            if (sides != 0) Put(0, at + (sides == 2 ? 0.0 : 0.0), 50.0 + Uniform(-4.0, 4.0), 50.0, h, plusLeft ? BlockKind::Minus : BlockKind::Plus);
            at += h;
        } else {
            at += Post(at);
        }
        at += Uniform(45.0, 95.0) * (1.2 - 0.5 * difficulty_);
    }
    return at - x;
}

double LevelDesigner::Column(double x) {
    // Two or three blocks in the middle, stacked or side by side: crossing waits until they are by.
    const int n = Pick(2, 3);
    double at = x;
    const double w = Uniform(7.0, 11.0);
    for (int i = 0; i < n; ++i) {
        const double h = Uniform(10.0, 20.0);
        const bool beside = i > 0 && Chance(0.3);
        Put(0, beside ? at - h : at, beside ? 50.0 + Uniform(-2.0, 4.0) : 50.0 - w + Uniform(-3.0, 3.0), w, h, BlockKind::Square);
        if (!beside) at += h + Uniform(0.0, 12.0);
    }
    return at - x;
}

double LevelDesigner::Decoration(double x) {
    // A block reaching in from beyond the left edge, stopping short of the resting figure.
    const double y = Uniform(rules_.yMin, -30.0);
    const double end = Uniform(-1.0, 0.3);
    const double h = Uniform(10.0, 40.0);
    Put(0, x, y, std::min(rules_.wMax, end - y), h, BlockKind::Square);
    return 0.0;
}

// ---- a level ----

LevelBlocks LevelDesigner::Next(double difficulty, int lives) {
    blocks_.clear();
    parity_ = 0;
    difficulty_ = std::clamp(difficulty, 0.0, 1.0);
    const bool opening = kind_ == CatalogueKind::Opening;
    const bool additional = kind_ == CatalogueKind::Additional;
    const double target = Uniform(rules_.farMin + 5.0, rules_.farMax - 8.0);
    // Spacing between patterns, in tenths: long when gentle, short when dense.
    const double gapLong = opening ? 100.0 : additional ? 70.0 : 95.0;
    const double gapShort = opening ? 50.0 : additional ? 10.0 : 18.0;
    double x = opening ? Uniform(-0.2, 40.0) : Uniform(0.0, 40.0);
    if (!opening && Chance(0.08)) x = Uniform(rules_.xMin, -10.0);  // the level opens on the screen
    int livesLeft = lives;
    while (x < target - 25.0) {
        double len = 0.0;
        const double roll = Uniform(0.0, 1.0);
        if (livesLeft > 0 && (Chance(0.35) || x > target * 0.6)) {
            len = Life(x);
            --livesLeft;
        } else if (opening) {
            if (roll < 0.12) len = Post(x);
            else if (roll < 0.26) len = Column(x);
            else if (roll < 0.44) len = Grille(x);
            else if (roll < 0.63) len = Gate(x, Chance(0.45));
            else if (roll < 0.72) len = Gems(x);
            else if (roll < 0.92) len = Squeeze(x);
            else len = Ramp(x);
        } else if (additional) {
            if (roll < 0.16) len = Swap(x);
            else if (roll < 0.38) len = ColourRun(x);
            else if (roll < 0.54) len = Gate(x, Chance(0.5));
            else if (roll < 0.66) len = Squeeze(x);
            else if (roll < 0.72) len = Post(x);
            else if (roll < 0.80) len = Grille(x);
            else if (roll < 0.88) len = Ramp(x);
            else if (roll < 0.92) len = Bar(x);
            else if (roll < 0.94) len = Column(x);
            else if (roll < 0.96) len = Divider(x);
            else if (roll < 0.985) len = CentreSwap(x);
            else len = Gems(x);
        } else {
            if (roll < 0.14) len = Post(x);
            else if (roll < 0.24) len = Grille(x);
            else if (roll < 0.38) len = Squeeze(x);
            else if (roll < 0.51) len = Ramp(x);
            else if (roll < 0.65) len = Gate(x, Chance(0.55));
            else if (roll < 0.70) len = ColourRun(x);
            else if (roll < 0.78) len = Gems(x);
            else if (roll < 0.83) len = Bar(x);
            else if (roll < 0.87) len = Divider(x);
            else if (roll < 0.95) len = Slalom(x);
            else len = Decoration(x);
        }
        const double gap = (gapLong + (gapShort - gapLong) * difficulty_) * Uniform(0.75, 1.35);
        x += len + gap;
    }
    while (livesLeft-- > 0) Life(std::min(x, target - 20.0));

    std::stable_sort(blocks_.begin(), blocks_.end(), [](const Block& a, const Block& b) { return a.X < b.X; });
    // The far end within the catalogue's range: drop what reaches beyond it.
    std::erase_if(blocks_, [&](const Block& b) { return b.X + b.Height > rules_.farMax; });
    // The last block ends the level: it must make an object and not be a pick-up.
    while (!blocks_.empty() && blocks_.back().Type == BlockKind::Live) blocks_.pop_back();
    double far = -1e9;
    for (const Block& b : blocks_) far = std::max(far, static_cast<double>(b.X + b.Height));
    if (blocks_.empty() || far < rules_.farMin) {
        const double h = Uniform(10.0, 30.0);
        const double w = Uniform(8.0, 12.0);
        const double at = std::max(far < rules_.farMin ? rules_.farMin + Uniform(0.5, 8.0) - h : 0.0,
                                   blocks_.empty() ? 0.0 : static_cast<double>(blocks_.back().X));
        Put(0, at, 50.0 - w * 0.5, w, h, BlockKind::Square);
    }
    return blocks_;
}

LevelBlocks LevelDesigner::Padded(LevelBlocks level, int entries) {
    if (level.size() < 2) return level;
    const Block last = level.back();
    level.pop_back();
    blocks_ = std::move(level);
    const double first = blocks_.front().X;
    while (static_cast<int>(blocks_.size()) + 1 < entries) Decoration(Uniform(first, last.X));
    std::stable_sort(blocks_.begin(), blocks_.end(), [](const Block& a, const Block& b) { return a.X < b.X; });
    blocks_.push_back(last);
    return blocks_;
}

std::string LevelDesigner::Text(const LevelBlocks& level) {
    std::string text = "[";
    char buffer[200];
    for (size_t i = 0; i < level.size(); ++i) {
        const Block& b = level[i];
        std::snprintf(buffer, sizeof buffer,
                      R"({"Rotation":%d,"X":%.1f,"Y":%.1f,"Width":%.1f,"Height":%.1f,"Type":"%s"})", b.Rotation,
                      static_cast<double>(b.X), static_cast<double>(b.Y), static_cast<double>(b.Width),
                      static_cast<double>(b.Height), b.Type.c_str());
        if (i) text += ",";
        text += buffer;
    }
    return text + "]";
}

}  // namespace twinfall
