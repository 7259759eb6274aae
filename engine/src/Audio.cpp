#include "engine/Audio.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

RecordingAudio::Voice& RecordingAudio::At(int voice) {
    if (voice >= static_cast<int>(voices_.size())) voices_.resize(static_cast<size_t>(voice) + 1);
    return voices_[static_cast<size_t>(voice)];
}

void RecordingAudio::Play(int voice, const std::string& clip, bool, float) {
    calls.push_back({Call::Play, voice, clip});
    At(voice) = {clip, true, false};
}

void RecordingAudio::Stop(int voice) {
    Voice& v = At(voice);
    calls.push_back({Call::Stop, voice, v.clip});
    v.playing = false;
    v.paused = false;
}

void RecordingAudio::Pause(int voice) {
    Voice& v = At(voice);
    calls.push_back({Call::Pause, voice, v.clip});
    if (v.playing) v.paused = true;
}

void RecordingAudio::Resume(int voice) {
    Voice& v = At(voice);
    calls.push_back({Call::Resume, voice, v.clip});
    v.paused = false;
}

bool RecordingAudio::IsPlaying(int voice) const {
    if (voice < 0 || voice >= static_cast<int>(voices_.size())) return false;
    const Voice& v = voices_[static_cast<size_t>(voice)];
    return v.playing && !v.paused;
}

int RecordingAudio::PlayCount(const std::string& clip) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const Call& c) { return c.kind == Call::Play && c.clip == clip; }));
}

AudioDevice* AudioSource::Device() const { return attached() ? services().audio : nullptr; }

void AudioSource::Awake() {
    if (AudioDevice* d = Device()) voice_ = d->NewVoice();
    if (playOnAwake) Play();
}

void AudioSource::OnDestroy() {
    if (voice_ >= 0 && isPlaying()) Stop();
}

void AudioSource::Play() {
    if (AudioDevice* d = Device(); d && voice_ >= 0) d->Play(voice_, clip, loop, volume);
}

void AudioSource::Stop() {
    if (AudioDevice* d = Device(); d && voice_ >= 0) d->Stop(voice_);
}

void AudioSource::Pause() {
    if (AudioDevice* d = Device(); d && voice_ >= 0) d->Pause(voice_);
}

void AudioSource::UnPause() {
    if (AudioDevice* d = Device(); d && voice_ >= 0) d->Resume(voice_);
}

bool AudioSource::isPlaying() const {
    const AudioDevice* d = Device();
    return d && voice_ >= 0 && d->IsPlaying(voice_);
}

}  // namespace engine
