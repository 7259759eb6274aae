#pragma once
// A silent sound device that also writes down every call, so that tests can read which sounds
// the game played, stopped, paused and resumed.

#include <string>
#include <vector>

#include "engine/SilentAudio.h"

namespace enginetest {

class RecordingAudio : public engine::SilentAudio {
public:
    struct Call {
        enum Kind { Play, Stop, Pause, Resume } kind;
        int voice;
        /// The clip the voice last played ("" before its first Play).
        std::string clip;
    };
    void AddClip(const engine::AudioClip& clip) override { clips.push_back(clip.name); }
    void Play(int voice, const std::string& clip, bool loop, float volume) override;
    void Stop(int voice) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    /// Number of Play calls of `clip`.
    int PlayCount(const std::string& clip) const;

    /// Names of the clips added, in order.
    std::vector<std::string> clips;
    std::vector<Call> calls;

private:
    const std::string& ClipOf(int voice);
    std::vector<std::string> voiceClips_;
};

}  // namespace enginetest
