#pragma once
// Designs candidate levels for the three catalogues from a small vocabulary of patterns laid out
// along the travel axis: posts in the middle that forbid crossing while they pass, lane walls,
// walls at the edges that the pair must pass in mid-swing, gates of plus and minus areas to hold
// through (or to stay at rest in), long dividers, turned bars, slaloms, gem trails and, for the
// additional set, colour changes that turn the meaning of the gates round. Every value is kept in
// the catalogue's ranges and written with one digit after the point; whether a candidate can be
// played is for the level check to say.

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/GameController.h"

namespace twinfall {

enum class CatalogueKind { Opening, Standard, Additional };

/// What a catalogue's texts must keep to.
struct CatalogueRules {
    const char* name = "";
    int count = 0;
    int minEntries = 0;
    int maxEntries = 0;
    /// Entries of all its texts together.
    int entries = 0;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0, wMin = 0, wMax = 0, hMin = 0, hMax = 0;
    /// Largest X + Height of a level.
    double farMin = 0, farMax = 0;
    std::vector<int> rotations;
    /// Entries of each kind in all its texts together.
    std::map<std::string, int> kinds;

    static const CatalogueRules& For(CatalogueKind kind);
};

class LevelDesigner {
public:
    LevelDesigner(CatalogueKind kind, uint64_t seed);

    /// A new candidate. `difficulty` from 0 (gentle: few inputs, wide spacing) to 1 (dense);
    /// `lives` pick-ups to include.
    LevelBlocks Next(double difficulty, int lives);

    /// `level` with harmless blocks reaching in from beyond the left edge added, up to `entries`
    /// records (its last record stays last).
    LevelBlocks Padded(LevelBlocks level, int entries);

    /// Writes `level` in the level text format.
    static std::string Text(const LevelBlocks& level);

private:
    using Block = GameCore::Models::BaseBlock;

    // The patterns; each starts at `x` (tenths along the travel axis) and returns its length.
    double Post(double x);
    double Grille(double x);
    double Gate(double x, bool crossed);
    double Squeeze(double x);
    double Ramp(double x);
    double Gems(double x);
    double Swap(double x);
    double CentreSwap(double x);
    double Life(double x);
    double Divider(double x);
    double Bar(double x);
    double Slalom(double x);
    double Decoration(double x);
    double ColourRun(double x);
    double Column(double x);

    void Put(int rotation, double x, double y, double w, double h, const char* type);
    double Uniform(double lo, double hi);
    int Pick(int lo, int hi);
    bool Chance(double p);
    int Rotation(std::initializer_list<int> wanted);

    CatalogueKind kind_;
    const CatalogueRules& rules_;
    std::mt19937_64 rng_;
    LevelBlocks blocks_;
    double difficulty_ = 0.5;
    /// Colour changes taken for sure so far, mod 2; -1 once one may or may not have been taken.
    int parity_ = 0;
};

}  // namespace twinfall
