#pragma once
// Deciding whether a replay file is a run the board takes: it must read as a sound file, be no
// longer than the board's bound on simulated steps, and play headless to the very score, level,
// lives lost and length its summary claims. Playing uses the game's process-wide state, so one
// process verifies one run at a time (VerifierPool runs several processes).

#include <cstdint>
#include <string>
#include <vector>

#include "replay/ReplayFile.h"

namespace twinfall::board {

/// The physics steps (0.02 s each) a run may take at most by default: an hour of play.
inline constexpr uint32_t kDefaultMaxSteps = 3600u * 50u;

struct Verdict {
    enum class Outcome : uint8_t { Verified, Malformed, TooLong, Mismatch, Failed };
    Outcome outcome = Outcome::Failed;
    /// What the file claims (when it could be read) and what play came to (when it was played).
    ReplaySummary claimed;
    ReplaySummary replayed;
    /// Empty when verified; otherwise a one-line reason a person can read.
    std::string reason;
    bool verified() const { return outcome == Outcome::Verified; }
};

/// Verifies `bytes` in this process. Not safe to call from two threads at once.
Verdict VerifyReplayBytes(const std::vector<uint8_t>& bytes, uint32_t maxSteps);

/// One line of JSON for the verdict, and back (what the verifier processes answer).
std::string VerdictToJson(const Verdict& verdict);
Verdict VerdictFromJson(const std::string& line);

}  // namespace twinfall::board
