#pragma once
// The sound device of a headless run: it plays nothing but keeps each voice's state, so that
// what the game asks of a source (is it playing?) is answered as a sound card would.

#include <string>
#include <vector>

#include "engine/Audio.h"

namespace engine {

class SilentAudio : public AudioDevice {
public:
    void AddClip(const AudioClip&) override {}
    void Play(int voice, const std::string& clip, bool loop, float volume) override;
    void Stop(int voice) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    /// Playing from its last Play until a Stop, and not paused.
    bool IsPlaying(int voice) const override;
    int NewVoice() override { return nextVoice_++; }

private:
    struct Voice {
        bool playing = false;
        bool paused = false;
    };
    Voice& At(int voice);
    std::vector<Voice> voices_;
    int nextVoice_ = 0;
};

}  // namespace engine
