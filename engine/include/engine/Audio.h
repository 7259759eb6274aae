#pragma once
// Sound behind a narrow device interface. Clips are named buffers of mono float samples that the
// game synthesises at start-up; an AudioSource plays one clip on a voice of its own.

#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;  // mono, -1..1
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void AddClip(const AudioClip& clip) = 0;
    /// Clips still being made (on another thread, or when first asked for): a device may wait
    /// for them until it first needs them. This one takes them at once.
    virtual void AddClipsLater(std::future<std::vector<AudioClip>> clips) {
        for (const AudioClip& clip : clips.get()) AddClip(clip);
    }
    /// Starts `clip` from its beginning on `voice`, replacing what the voice played.
    virtual void Play(int voice, const std::string& clip, bool loop, float volume) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    /// A fresh voice number for a new source.
    virtual int NewVoice() = 0;
};

class AudioSource : public ComponentOf<AudioSource> {
public:
    std::string clip;
    bool loop = false;
    float volume = 1.0f;
    bool playOnAwake = false;

    AudioSource() = default;
    AudioSource(const AudioSource& o) : ComponentOf(o), clip(o.clip), loop(o.loop), volume(o.volume),
                                        playOnAwake(o.playOnAwake) {}
    void Awake() override;
    void OnDestroy() override;

    /// Plays the clip from its start.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;

private:
    AudioDevice* Device() const;
    int voice_ = -1;
};

}  // namespace engine
