#pragma once
// Sound on SDL2_mixer: each voice is a mixer channel, each clip a chunk converted once from the
// game's float samples to the mixer's 16-bit mono at 44100 Hz (the float samples are then let go);
// a clip made at a lower rate (the music) is kept at it, half the size, and resampled as it plays;
// SDL converts the mix to the device's format. With no usable sound device the mixer runs on
// SDL's dummy driver (silent, but clips still take their time), after one log line. A device that
// goes away while playing is replaced the same way: looping voices carry on, the game never stops.

#include <cstdint>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "engine/Audio.h"

union SDL_Event;
struct Mix_Chunk;

namespace engine {

class SdlAudio : public AudioDevice {
public:
    enum class Open { Now, Later };
    /// Opens the default output device, or the dummy driver when there is none; with Later, only
    /// when OpenNow() is called (clips and voices are kept until then).
    explicit SdlAudio(Open when = Open::Now);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void AddClip(const AudioClip& clip) override;
    /// Taken when the device opens, or when a clip is played after it opened.
    void AddClipsLater(std::future<std::vector<AudioClip>> clips) override;
    void Play(int voice, const std::string& clip, bool loop, float volume) override;
    void Stop(int voice) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    bool IsPlaying(int voice) const override;
    int NewVoice() override;

    /// Opens the device if it is not open yet; looping voices already started begin to sound.
    void OpenNow();
    /// Handles an audio device event; true when it was one.
    bool Handle(const SDL_Event& event);
    /// The output went away: open another (or the dummy driver) and carry on the looping voices.
    void OnDeviceLost();

    /// The SDL audio driver in use ("pulseaudio", "dummy"...); "" when the mixer is closed.
    const std::string& driver() const { return driver_; }
    bool open() const { return open_; }

private:
    /// The mixer's rate: the clips' own, so they are converted without resampling.
    static constexpr int kMixRate = 44100;
    struct Clip {
        AudioClip source;
        /// 16-bit at the mixer's rate; a streamed clip's mono at its own rate.
        std::vector<uint8_t> converted;
        Mix_Chunk* chunk = nullptr;
        /// Made at another rate than the mixer's: resampled as it plays, with no chunk.
        bool streamed = false;
    };
    struct Voice {
        std::string clip;
        bool loop = false;
        float volume = 1;
        bool playing = false;
        bool paused = false;
    };
    bool OpenMixer(std::string* why);
    /// The default device, else the dummy driver; false when neither opens.
    bool OpenWithFallback(std::string* why, bool* fellBack);
    void RestartLoops();
    void CloseMixer();
    void Convert(Clip& clip);
    void Add(AudioClip source);
    Voice& At(int voice);
    /// Adds the clips handed over with AddClipsLater, waiting for them if need be.
    void TakeLaterClips();

    std::future<std::vector<AudioClip>> laterClips_;
    std::map<std::string, Clip> clips_;
    std::vector<Voice> voices_;
    std::vector<std::string> unknownClipsLogged_;
    int nextVoice_ = 0;
    int channels_ = 0;
    bool open_ = false;
    bool tried_ = false;
    std::string driver_;
    /// The silent chunk that streamed clips' channels play.
    Mix_Chunk* silence_ = nullptr;
    int frequency_ = 0;
    uint16_t format_ = 0;
    int outputChannels_ = 0;
};

}  // namespace engine
