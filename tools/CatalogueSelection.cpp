/*
 * Picks levels by local search: a seeded random start, then random swaps that may briefly get
 * worse, then the best single swaps until the figures are met or no swap helps. Cost weighs all
 * the aims as one number and steers the random part; Mismatch counts only entries and kinds and
 * takes priority in the last part. Levels are handled as indices into the pool, so the demands
 * must be in the pool's order. The fixed levels fill the first slots of the choice, and swaps
 * touch only the slots after them.
 */
#include "CatalogueSelection.h"
#include "core/Names.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

namespace twinfall {

double CatalogueSelection::Cost(const std::vector<LevelBlocks>& pool, const std::vector<CandidateDemand>& demands,
                                const std::vector<size_t>& chosen) const {
    std::map<std::string, int> kinds;
    std::set<int> rotations;
    int entries = 0;
    bool largest = false;
    int hard = 0;
    int tooMuch = 0;
    for (size_t i : chosen) {
        entries += static_cast<int>(pool[i].size());
        largest |= static_cast<int>(pool[i].size()) == rules_.maxEntries;
        hard += demands[i].Hard() ? 1 : 0;
        // Only the excess counts: with a limit of 3, a level of 5 inputs adds 2, which costs 20
        // below.
        if (gentleInputs_ > 0) tooMuch += std::max(0, demands[i].inputs - gentleInputs_);
        for (const auto& b : pool[i]) {
            kinds[b.Type] += 1;
            rotations.insert(b.Rotation);
        }
    }
    double cost = 0.0;
    for (const auto& [kind, target] : rules_.kinds) {
        const int have = kinds.count(kind) ? kinds.at(kind) : 0;
        // A missing or surplus life costs a flat 1000, while other kinds are charged relative to
        // their target: 5 off a target of 50 costs 10. The floor of 10 keeps small targets from
        // dominating, so 2 off a target of 4 costs 20 and not 50. Kinds absent from the rules are
        // charged only in Mismatch.
        if (kind == BlockKind::Live) {
            cost += 1000.0 * std::abs(have - target);
        } else {
            cost += 100.0 * std::abs(have - target) / std::max(10, target);
        }
    }
    // Also relative: 10 entries off a figure of 400 cost 5. The figure must not be zero.
    cost += 200.0 * std::abs(entries - rules_.entries) / rules_.entries;
    for (int r : rules_.rotations) {
        if (!rotations.count(r)) cost += 40.0;
    }
    if (!largest) cost += 300.0;
    cost += 6.0 * std::abs(hard - hard_) + 10.0 * tooMuch;
    return cost;
}

std::vector<size_t> CatalogueSelection::Choose(const std::vector<LevelBlocks>& pool,
                                               const std::vector<CandidateDemand>& demands,
                                               const std::vector<size_t>& fixed) const {
    const size_t n = static_cast<size_t>(rules_.count);
    // All random choices draw from this one generator, so with the same standard library the same
    // seed and input give the same levels.
    std::mt19937_64 rng(seed_);
    std::vector<size_t> free;
    for (size_t i = 0; i < pool.size(); ++i) {
        if (std::find(fixed.begin(), fixed.end(), i) == fixed.end()) free.push_back(i);
    }
    std::shuffle(free.begin(), free.end(), rng);
    std::vector<size_t> chosen = fixed;
    size_t split = 0;
    while (chosen.size() < n && split < free.size()) chosen.push_back(free[split++]);
    // From here on chosen and rest share out the free levels between them. Every change is a swap
    // between the two, so no level can be chosen twice and the number of levels stays the same.
    std::vector<size_t> rest(free.begin() + static_cast<long>(split), free.end());
    double cost = Cost(pool, demands, chosen);
    // Swap one chosen level for one left out while that brings the figures closer; a few worse
    // swaps early on keep it from settling too soon.
    const int rounds = 60000;
    for (int round = 0; round < rounds && !rest.empty(); ++round) {
        const size_t a = fixed.size() + std::uniform_int_distribution<size_t>(0, chosen.size() - fixed.size() - 1)(rng);
        const size_t b = std::uniform_int_distribution<size_t>(0, rest.size() - 1)(rng);
        // The swap is made in place so that Cost can judge it, and is undone below if refused.
        std::swap(chosen[a], rest[b]);
        const double next = Cost(pool, demands, chosen);
        // Falls steadily from 2 towards 0. A swap that costs 2 more is accepted with a chance of
        // about 0.37 in the first round, about 0.14 halfway, and almost never at the end.
        const double temperature = 2.0 * (1.0 - static_cast<double>(round) / rounds);
        if (next <= cost || std::uniform_real_distribution<double>(0.0, 1.0)(rng) < std::exp((cost - next) / std::max(1e-9, temperature))) {
            cost = next;
        } else {
            std::swap(chosen[a], rest[b]);
        }
    }
    // The figures are exact, not close: while a kind or the entries are off, take the single swap
    // that brings them nearest (the other figures deciding between equals). A choice that is exact
    // already is left as it is.
    const auto exactCost = [&](const std::vector<size_t>& c) { return 1e6 * Mismatch(pool, c) + Cost(pool, demands, c); };
    // The factor of 1e6 lets one unit of mismatch outweigh any difference in Cost below a million,
    // so Cost decides only between choices of equal mismatch.
    double best = exactCost(chosen);
    // Each pass tries every pair of a free slot and a level left out, then makes the best swap.
    // The best value must fall strictly each time, so the loop cannot cycle.
    while (Mismatch(pool, chosen) > 0) {
        size_t bestA = 0, bestB = 0;
        double bestNext = best;
        for (size_t a = fixed.size(); a < chosen.size(); ++a) {
            for (size_t b = 0; b < rest.size(); ++b) {
                std::swap(chosen[a], rest[b]);
                const double next = exactCost(chosen);
                std::swap(chosen[a], rest[b]);
                if (next < bestNext) {
                    bestNext = next;
                    bestA = a;
                    bestB = b;
                }
            }
        }
        if (bestNext >= best) break;  // no single swap helps: the report shows what is left
        std::swap(chosen[bestA], rest[bestB]);
        best = bestNext;
    }
    return chosen;
}

// Adds up absolute differences. With targets of 10 and 4 for two kinds and 14 entries, a choice of
// 12 entries, all one block of the first kind, gives 2 + 2 + 4 = 8.
int CatalogueSelection::Mismatch(const std::vector<LevelBlocks>& pool, const std::vector<size_t>& chosen) const {
    std::map<std::string, int> kinds;
    int entries = 0;
    for (size_t i : chosen) {
        entries += static_cast<int>(pool[i].size());
        for (const auto& b : pool[i]) kinds[b.Type] += 1;
    }
    int off = std::abs(entries - rules_.entries);
    for (const auto& [kind, count] : kinds) {
        const auto it = rules_.kinds.find(kind);
        // A kind the rules do not name has a target of zero, so all its blocks count as surplus.
        off += std::abs(count - (it == rules_.kinds.end() ? 0 : it->second));
    }
    for (const auto& [kind, target] : rules_.kinds) {
        // Kinds with no block chosen do not appear in the loop above, so their whole target is
        // added here.
        if (!kinds.count(kind)) off += target;
    }
    return off;
}

// Builds a single line without a line break. Each kind in the rules is shown as chosen/target, so
// 3/4 means one short; kinds outside the rules are not listed.
std::string CatalogueSelection::Report(const std::vector<LevelBlocks>& pool, const std::vector<size_t>& chosen) const {
    std::map<std::string, int> kinds;
    int entries = 0;
    for (size_t i : chosen) {
        entries += static_cast<int>(pool[i].size());
        for (const auto& b : pool[i]) kinds[b.Type] += 1;
    }
    std::string out = std::string(rules_.name) + ": " + std::to_string(chosen.size()) + " levels, " +
                      std::to_string(entries) + " entries (figure " + std::to_string(rules_.entries) + ");";
    for (const auto& [kind, target] : rules_.kinds) {
        out += " " + kind + " " + std::to_string(kinds.count(kind) ? kinds.at(kind) : 0) + "/" + std::to_string(target);
    }
    return out;
}

}  // namespace twinfall
