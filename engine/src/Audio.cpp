/*
 * Plays one clip through a device voice that Awake takes and the other methods pass back by
 * number. Without a device or a valid voice the controls do nothing and isPlaying gives false.
 */
#include "engine/Audio.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

AudioDevice* AudioSource::Device() const { return attached() ? services().audio : nullptr; }

void AudioSource::Awake() {
    // The voice must be taken before Play, which ignores a negative voice_.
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
