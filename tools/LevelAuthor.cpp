// The level authoring tool: designs candidate levels for the three catalogues, plays each one with
// the level check, chooses among those that pass so that every catalogue keeps its rules and
// figures, and writes the catalogues' source files. The same seed writes the same files.
//
//   twinfall_levels --out game/core/data [--seed N] [--jobs N] [--scale F]

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "CandidateChecks.h"
#include "CatalogueSelection.h"
#include "CatalogueWriter.h"
#include "LevelDesigner.h"
#include "core/Names.h"
#include "engine/Log.h"

using namespace twinfall;

namespace {

// The three levels every build of the game carries as they are.
const char* const kOpeningSample =
    R"([{"Rotation":0,"X":-0.2,"Y":-0.2,"Width":50.0,"Height":80.0,"Type":"Plus"},{"Rotation":0,"X":-0.2,"Y":50.0,"Width":50.0,"Height":80.0,"Type":"Minus"},{"Rotation":0,"X":239.9,"Y":49.9,"Width":50.0,"Height":80.0,"Type":"Plus"},{"Rotation":0,"X":239.9,"Y":-0.2,"Width":50.0,"Height":80.0,"Type":"Minus"}])";
const char* const kStandardSample =
    R"([{"Rotation":0,"X":29.8,"Y":9.9,"Width":10.0,"Height":40.0,"Type":"Square"},{"Rotation":0,"X":70.0,"Y":80.0,"Width":10.0,"Height":40.0,"Type":"Square"},{"Rotation":0,"X":70.0,"Y":42.4,"Width":15.0,"Height":15.0,"Type":"Live"},{"Rotation":0,"X":159.9,"Y":44.7,"Width":10.0,"Height":40.0,"Type":"Square"},{"Rotation":0,"X":260.1,"Y":19.7,"Width":10.0,"Height":40.0,"Type":"Square"},{"Rotation":0,"X":270.0,"Y":90.0,"Width":10.0,"Height":40.0,"Type":"Square"},{"Rotation":0,"X":370.0,"Y":49.9,"Width":10.0,"Height":40.0,"Type":"Square"}])";
const char* const kAdditionalSample =
    R"([{"Rotation":0,"X":39.9,"Y":-0.2,"Width":50.0,"Height":10.0,"Type":"Plus"},{"Rotation":0,"X":100.0,"Y":-0.3,"Width":50.0,"Height":10.0,"Type":"ChangeColor"},{"Rotation":0,"X":179.9,"Y":49.9,"Width":50.0,"Height":10.0,"Type":"Minus"},{"Rotation":0,"X":250.0,"Y":-0.3,"Width":50.0,"Height":10.0,"Type":"ChangeColor"},{"Rotation":0,"X":319.9,"Y":50.0,"Width":50.0,"Height":10.0,"Type":"Plus"},{"Rotation":0,"X":380.0,"Y":-0.2,"Width":50.0,"Height":10.0,"Type":"ChangeColor"}])";

// One row of the plan for a run: main walks these in order and takes each through drawing,
// checking, choosing and writing.
struct Catalogue {
    CatalogueKind kind;
    const char* role;
    const char* sample;
    // Distinct levels to draw before the check, ahead of the --scale factor; the fixed sample
    // comes on top of this number.
    int candidates;
    // Top of the difficulty sweep handed to LevelDesigner::Next, which clamps what it gets to
    // 0..1.
    double maxDifficulty;
    /// Hard levels wanted (many inputs, or inputs less than a second apart).
    int hard;
    /// For a gentle catalogue, the inputs a level may ask for without counting against it.
    int gentleInputs;
};

// Screens a drawn level by its shape alone, so that the costly check is spent only on levels the
// catalogue could hold. The size test has to stay first: with minEntries at least 1, it keeps
// back() from being called on an empty level.
bool KeepsRules(const LevelBlocks& level, const CatalogueRules& rules) {
    const int n = static_cast<int>(level.size());
    if (n < rules.minEntries || n > rules.maxEntries) return false;
    if (level.back().Type == BlockKind::Live) return false;
    // Height runs along X, so a block ends at X + Height. The furthest end need not belong to the
    // last block, as a long early one can outreach it; hence the maximum over all blocks.
    double far = -1e9;
    for (size_t i = 0; i < level.size(); ++i) {
        const auto& b = level[i];
        if (i > 0 && b.X < level[i - 1].X) return false;
        far = std::max(far, static_cast<double>(b.X + b.Height));
    }
    // The ends are float sums while the limits are doubles, so a sum such as 239.9 + 80.0 may miss
    // 319.9 by a hair; the margin keeps levels lying exactly on a limit.
    return far >= rules.farMin - 1e-3 && far <= rules.farMax + 1e-3;
}

// Sort key for the chosen levels, built from the larger input count and the smaller gap of the two
// results. Four inputs with a smallest gap of 0.5 s score 4 + 2 / 0.5 = 8; four inputs with no
// finite gap score 4.
double Difficulty(const CandidateResult& r) {
    const double gap = std::min(r.smallestGap[0], r.smallestGap[1]);
    return std::max(r.inputs[0], r.inputs[1]) + (std::isfinite(gap) ? 2.0 / gap : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    uint64_t seed = 2024;
    // sysconf gives -1 when it can't tell, which the maximum turns into one job.
    int jobs = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    double scale = 1.0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps i past the value it returns, so the loop doesn't read that value as an option. At
        // the end of the line it gives an empty string: --seed then becomes 0, --jobs 1, --scale
        // 0.05, and --out is refused below.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--out") {
            out = next();
        } else if (a == "--seed") {
            seed = std::strtoull(next().c_str(), nullptr, 10);
        } else if (a == "--jobs") {
            jobs = std::max(1, std::atoi(next().c_str()));
        } else if (a == "--scale") {
            scale = std::max(0.05, std::atof(next().c_str()));
        } else {
            std::fprintf(stderr, "usage: twinfall_levels --out DIR [--seed N] [--jobs N] [--scale F]\n");
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "twinfall_levels: --out DIR is needed\n");
        return 2;
    }
    engine::Log::SetConsole(false);

    const Catalogue catalogues[] = {
        {CatalogueKind::Opening, "The opening levels", kOpeningSample, 160, 0.3, 0, 2},
        {CatalogueKind::Standard, "The standard levels", kStandardSample, 1000, 1.0, 18, 0},
        {CatalogueKind::Additional, "The additional levels", kAdditionalSample, 700, 1.0, 9, 0},
    };
    // Indexed by c together with catalogues, so both arrays must keep the same order.
    const char* classes[] = {"GameObjectsFirst", "GameObjects", "GameObjectsAdditionally"};
    int failures = 0;
    for (int c = 0; c < 3; ++c) {
        const Catalogue& catalogue = catalogues[c];
        const CatalogueRules& rules = CatalogueRules::For(catalogue.kind);
        // Multiplying spreads neighbouring seeds apart. With seed + c alone, the second catalogue
        // of seed 1 would draw from the same generator seed as the first catalogue of seed 2.
        LevelDesigner designer(catalogue.kind, seed * 7919 + static_cast<uint64_t>(c));
        std::vector<LevelBlocks> pool;
        std::set<std::string> texts;
        // The sample takes index 0 here and keeps it in passing and results, which the selection
        // and the sort rely on.
        pool.push_back(GameController::ReadLevelText(catalogue.sample)[0]);
        // The sample is spelled just as LevelDesigner::Text spells a level, so a drawn copy of it
        // is caught as a duplicate.
        texts.insert(catalogue.sample);
        const int wanted = static_cast<int>(catalogue.candidates * scale);
        // Only an accepted level advances i, so a rejected draw is tried again with the same
        // difficulty and lives. The cap of 20 tries per wanted level ends the loop even if the
        // rules turn nearly everything away; the pool is then smaller.
        for (int i = 0, tries = 0; i < wanted && tries < wanted * 20; ++tries) {
            // Sweeps eleven even steps from 0 to the maximum: for the opening levels 0, 0.03, 0.06
            // and so on up to 0.3.
            const double difficulty = catalogue.maxDifficulty * (i % 11) / 10.0;
            const int lives = catalogue.kind == CatalogueKind::Standard && i % 12 == 5 ? 1 : 0;
            LevelBlocks level = designer.Next(difficulty, lives);
            // Fills the level up to the entry limit with decorations, before the rules are tested.
            // It never meets a level that asked for a life: i % 12 == 5 leaves 2 when divided by
            // 3, i % 15 == 7 leaves 1.
            if (catalogue.kind == CatalogueKind::Standard && i % 15 == 7) level = designer.Padded(level, rules.maxEntries);
            if (!KeepsRules(level, rules)) continue;
            if (!texts.insert(LevelDesigner::Text(level)).second) continue;
            pool.push_back(std::move(level));
            ++i;
        }
        std::printf("%s: %zu candidates, checking on %d processes\n", rules.name, pool.size() - 1, jobs);
        std::fflush(stdout);
        // Leaves out the sample, so checked[i] belongs to toCheck[i], which is pool[i + 1].
        std::vector<LevelBlocks> toCheck(pool.begin() + 1, pool.end());
        const std::vector<CandidateResult> checked = CandidateChecks::Run(toCheck, jobs);
        const CandidateResult sample = CandidateChecks::Check(pool[0]);

        // The sample goes in whether or not it passed. From here on one index means the same level
        // in passing, results and demands.
        std::vector<LevelBlocks> passing{pool[0]};
        std::vector<CandidateResult> results{sample};
        for (size_t i = 0; i < checked.size(); ++i) {
            if (!checked[i].passed) continue;
            passing.push_back(toCheck[i]);
            results.push_back(checked[i]);
        }
        std::printf("%s: %zu passed%s\n", rules.name, passing.size() - 1,
                    sample.passed ? "" : " (the fixed sample level does not pass every variant)");
        {
            int buckets[5] = {0, 0, 0, 0, 0};
            for (const CandidateResult& r : results) {
                const double g = std::min(r.smallestGap[0], r.smallestGap[1]);
                // The test for no finite gap comes first, since infinity would also satisfy >=
                // 1.5. A gap of 1.2 s lands in bucket 2.
                buckets[!std::isfinite(g) ? 0 : g >= 1.5 ? 1 : g >= 1.0 ? 2 : g >= 0.6 ? 3 : 4] += 1;
            }
            std::printf("%s: smallest gap among those passing: none %d, >=1.5 s %d, 1.0-1.5 s %d, 0.6-1.0 s %d, below %d\n",
                        rules.name, buckets[0], buckets[1], buckets[2], buckets[3], buckets[4]);
        }
        // The count includes the sample. A shortfall skips only this catalogue; the others are
        // still made.
        if (static_cast<int>(passing.size()) < rules.count) {
            std::fprintf(stderr, "%s: too few levels pass\n", rules.name);
            ++failures;
            continue;
        }
        std::vector<CandidateDemand> demands;
        for (const CandidateResult& r : results) {
            demands.push_back({std::max(r.inputs[0], r.inputs[1]), std::min(r.smallestGap[0], r.smallestGap[1])});
        }
        const CatalogueSelection selection(rules, seed + static_cast<uint64_t>(c), catalogue.hard, catalogue.gentleInputs);
        // The {0} stands for the sample. The sort below starts at the second entry, so it needs
        // index 0 at the front of the result.
        std::vector<size_t> chosen = selection.Choose(passing, demands, {0});
        std::printf("%s\n", selection.Report(passing, chosen).c_str());
        // The fixed level first, then from the gentlest to the densest.
        std::stable_sort(chosen.begin() + 1, chosen.end(),
                         [&](size_t a, size_t b) { return Difficulty(results[a]) < Difficulty(results[b]); });
        {
            // The spread of what the chosen levels ask of a player.
            std::vector<int> inputs;
            std::vector<double> gaps;
            for (size_t i : chosen) {
                inputs.push_back(std::max(results[i].inputs[0], results[i].inputs[1]));
                gaps.push_back(std::min(results[i].smallestGap[0], results[i].smallestGap[1]));
            }
            std::sort(inputs.begin(), inputs.end());
            // Infinite gaps sort to the end, so a quartile can print as inf when many levels have
            // no gap.
            std::sort(gaps.begin(), gaps.end());
            const size_t n = inputs.size();
            int hard = 0;
            for (size_t i : chosen) hard += demands[i].Hard() ? 1 : 0;
            std::printf("%s: inputs per level %d/%d/%d/%d/%d (min, quartiles, max); smallest gap %.2f/%.2f/%.2f s; "
                        "%d hard (5 inputs or more, or two within a second)\n",
                        rules.name, inputs[0], inputs[n / 4], inputs[n / 2], inputs[3 * n / 4], inputs[n - 1], gaps[0],
                        gaps[n / 4], gaps[n / 2], hard);
        }
        std::vector<std::string> written;
        for (size_t i : chosen) written.push_back(LevelDesigner::Text(passing[i]));
        if (!CatalogueWriter::Write(out, classes[c], catalogue.role, written)) {
            std::fprintf(stderr, "cannot write %s/%s.cpp\n", out.c_str(), classes[c]);
            ++failures;
        }
    }
    // Exit status 1 means at least one catalogue wasn't written, though others may have been; 2 is
    // kept for a bad command line.
    return failures ? 1 : 0;
}
