/*
 * Decides whether a replay's claimed result is what playing it gives, and carries that decision
 * between processes as JSON. VerifyReplayBytes decodes the file, rejects claimed lengths that are
 * zero or over the bound, and then plays it and compares. Each early return leaves the later
 * fields of the verdict at their defaults. VerdictToJson and VerdictFromJson are a pair: the keys
 * and the numeric values of Outcome are the format they share.
 */
#include "RunVerifier.h"

#include <nlohmann/json.hpp>

#include "replay/RunReplay.h"

namespace twinfall::board {

namespace {

std::string Describe(const ReplaySummary& s) {
    return "score " + std::to_string(s.score) + ", level " + std::to_string(s.level) + ", " +
           std::to_string(s.livesLost) + " lives lost, " + std::to_string(s.steps) + " steps";
}

nlohmann::json SummaryJson(const ReplaySummary& s) {
    return {{"score", s.score}, {"level", s.level}, {"lives_lost", s.livesLost}, {"steps", s.steps}};
}

// A key that is absent reads as 0. The names must match those SummaryJson writes.
ReplaySummary SummaryFrom(const nlohmann::json& j) {
    ReplaySummary s;
    s.score = j.value("score", 0);
    s.level = j.value("level", 0);
    s.livesLost = j.value("lives_lost", 0);
    s.steps = j.value("steps", 0u);
    return s;
}

}  // namespace

Verdict VerifyReplayBytes(const std::vector<uint8_t>& bytes, uint32_t maxSteps) {
    Verdict verdict;
    const ReplayRead read = DecodeReplay(bytes);
    if (!read.error.empty()) {
        verdict.outcome = Verdict::Outcome::Malformed;
        verdict.reason = "not a sound replay file: " + read.error;
        return verdict;
    }
    const ReplayFile& file = read.file;
    verdict.claimed = file.summary;
    // Tested on the claimed count before play starts, so an overlong claim costs no more than
    // decoding. A count equal to maxSteps is still accepted.
    if (file.summary.steps > maxSteps) {
        verdict.outcome = Verdict::Outcome::TooLong;
        verdict.reason = "the run claims " + std::to_string(file.summary.steps) + " steps; the board takes at most " +
                         std::to_string(maxSteps);
        return verdict;
    }
    if (file.summary.steps == 0) {
        verdict.outcome = Verdict::Outcome::Malformed;
        verdict.reason = "the run has no steps";
        return verdict;
    }
    const ReplayOutcome outcome = PlayReplay(file, {});
    verdict.replayed = outcome.summary;
    if (outcome.matches(file)) {
        verdict.outcome = Verdict::Outcome::Verified;
        return verdict;
    }
    verdict.outcome = Verdict::Outcome::Mismatch;
    verdict.reason = "the run plays to " + Describe(outcome.summary) + " where the file claims " + Describe(file.summary);
    // Added to the reason because the totals alone may not show why the run differs.
    if (!outcome.finished) verdict.reason += "; play ended before the run's length";
    if (outcome.unused > 0) verdict.reason += "; " + std::to_string(outcome.unused) + " recorded entries were never used";
    return verdict;
}

std::string VerdictToJson(const Verdict& verdict) {
    const nlohmann::json j = {{"outcome", static_cast<int>(verdict.outcome)},
                              {"claimed", SummaryJson(verdict.claimed)},
                              {"replayed", SummaryJson(verdict.replayed)},
                              {"reason", verdict.reason}};
    // An indent of -1 keeps the output on one line, and newlines inside strings are escaped. The
    // reason can carry text from the decoder; with the default handler, bytes that are not UTF-8
    // would make dump throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Verdict VerdictFromJson(const std::string& line) {
    Verdict verdict;
    // With exceptions off, bad input gives a discarded value, which is not an object. The verdict
    // then keeps its default outcome, Failed.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) {
        verdict.reason = "the verifier answered nonsense";
        return verdict;
    }
    const int outcome = j.value("outcome", static_cast<int>(Verdict::Outcome::Failed));
    // Checked before the cast so that an unknown number cannot become an outcome: 3 reads as
    // Mismatch, while 7 or -1 reads as Failed. Failed must stay the last enumerator for this test
    // to hold.
    verdict.outcome = outcome >= 0 && outcome <= static_cast<int>(Verdict::Outcome::Failed)
                          ? static_cast<Verdict::Outcome>(outcome)
                          : Verdict::Outcome::Failed;
    if (j.contains("claimed")) verdict.claimed = SummaryFrom(j["claimed"]);
    if (j.contains("replayed")) verdict.replayed = SummaryFrom(j["replayed"]);
    verdict.reason = j.value("reason", std::string());
    return verdict;
}

}  // namespace twinfall::board
