#pragma once
// A recorded run: what decides it (seed, settings, the input each physics step saw, the answers
// to the continue overlay) and what it came to, in a small versioned file (docs/replays.md).
// A file read from outside is untrusted: every length and count is bounded, and whatever is
// wrong with it is reported, never trusted.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Input.h"

namespace twinfall {

/// The settings that change play, as they were when the run began.
struct ReplaySettings {
    bool standardLevels = true;
    bool additionalLevels = true;
    /// The point lives bought in the shop (1, 2, 3): each adds a starting life.
    bool pointLife[3] = {false, false, false};
    /// The base lives of the process (AppSettings::Lives).
    int32_t baseLives = 1;
    /// The blocks' speed multiplier when the run began (a restart goes on at the speed reached).
    float objectsSpeed = 0.7f;
    bool operator==(const ReplaySettings&) const = default;
};

/// What the run came to.
struct ReplaySummary {
    int32_t score = 0;
    /// The level on the label when the run ended.
    int32_t level = 0;
    int32_t livesLost = 0;
    /// Physics steps from the first step of the run to its end.
    uint32_t steps = 0;
    bool operator==(const ReplaySummary&) const = default;
};

/// One entry of a recording, stamped with the step of the run (counted from 1) it belongs to.
struct ReplayEntry {
    enum class Kind : uint8_t { Input, Answer } kind = Kind::Input;
    uint32_t step = 0;
    /// Input: what the step saw (touches' deltas are not kept: a step sees deltaTime = the step
    /// length, 0 in the step a touch begins, and deltaPosition = 0).
    engine::StepInput input;
    /// Answer: the continue overlay opened in this step was answered "continue" (true) or
    /// "give up" (false).
    bool continued = false;
};

struct ReplayFile {
    static constexpr uint16_t kVersion = 1;
    std::string gameVersion;
    uint64_t seed = 1;
    ReplaySettings settings;
    ReplaySummary summary;
    std::vector<ReplayEntry> entries;
};

/// Bounds of what a file may hold.
inline constexpr size_t kMaxReplayBytes = 64u << 20;
inline constexpr size_t kMaxGameVersionLength = 64;
inline constexpr uint32_t kMaxReplaySteps = 50u * 86400u * 2u;
inline constexpr size_t kMaxTouchesPerStep = 10;

/// The step view that follows `previous` when nothing new happens: edges last one step, touches
/// that began or moved stand still, ended ones are gone.
engine::StepInput QuietStep(const engine::StepInput& previous);
/// Two step views the game cannot tell apart: the pointer's position only counts while it is
/// pressed, pressed or released.
bool SameStep(const engine::StepInput& a, const engine::StepInput& b);

std::vector<uint8_t> EncodeReplay(const ReplayFile& file);

struct ReplayRead {
    ReplayFile file;
    /// Empty when the file is sound.
    std::string error;
};
ReplayRead DecodeReplay(const std::vector<uint8_t>& bytes);

/// Reads and decodes a file (at most kMaxReplayBytes); the error names what is wrong.
ReplayRead ReadReplayFile(const std::string& path);
/// Writes the file whole (to a temporary name, then renamed); false with `why` on failure.
bool WriteReplayFile(const std::string& path, const ReplayFile& file, std::string* why);

uint32_t Crc32(const uint8_t* data, size_t size);

}  // namespace twinfall
