#pragma once
// Chooses a catalogue's levels among the candidates that passed: as many as the catalogue holds,
// the fixed ones always among them, so that the kinds and the entries add up exactly to the
// catalogue's figures, every rotation of its set is used, (for the standard set) the life pick-ups
// number exactly what they should and the largest level is as large as allowed, and the levels
// ask of a player what the catalogue is for: little in the opening set, a spread elsewhere.

#include <cstdint>
#include <string>
#include <vector>

#include "LevelDesigner.h"

namespace twinfall {

/// What playing a candidate asks for: its inputs and the smallest gap between two of them.
struct CandidateDemand {
    int inputs = 0;
    double smallestGap = 0.0;
    /// Many inputs, or two of them less than a second apart.
    bool Hard() const { return inputs >= 5 || smallestGap < 1.0; }
};

class CatalogueSelection {
public:
    /// `hard`: how many hard levels the catalogue should hold; `gentleInputs`: above this many
    /// inputs a level counts against a gentle catalogue (0: no limit).
    CatalogueSelection(const CatalogueRules& rules, uint64_t seed, int hard, int gentleInputs)
        : rules_(rules), seed_(seed), hard_(hard), gentleInputs_(gentleInputs) {}

    /// Indices into `pool` of the chosen levels; `fixed` are taken whatever they cost.
    std::vector<size_t> Choose(const std::vector<LevelBlocks>& pool, const std::vector<CandidateDemand>& demands,
                               const std::vector<size_t>& fixed) const;
    /// How far a choice is from the catalogue's figures (0: every figure met).
    double Cost(const std::vector<LevelBlocks>& pool, const std::vector<CandidateDemand>& demands,
                const std::vector<size_t>& chosen) const;
    /// How many entries and blocks of each kind a choice is away from the catalogue's figures.
    int Mismatch(const std::vector<LevelBlocks>& pool, const std::vector<size_t>& chosen) const;
    /// A line per kind: chosen total against the catalogue's figure.
    std::string Report(const std::vector<LevelBlocks>& pool, const std::vector<size_t>& chosen) const;

private:
    const CatalogueRules& rules_;
    uint64_t seed_;
    int hard_;
    int gentleInputs_;
};

}  // namespace twinfall
