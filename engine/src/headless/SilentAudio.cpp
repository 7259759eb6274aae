/*
 * Plays nothing and only tracks which voices would be playing or paused, so callers can ask as
 * they would with real sound.
 */
#include "engine/SilentAudio.h"

namespace engine {

// Grows the list on demand; voice must not be negative. A later growth invalidates the returned
// reference.
SilentAudio::Voice& SilentAudio::At(int voice) {
    if (voice >= static_cast<int>(voices_.size())) voices_.resize(static_cast<size_t>(voice) + 1);
    return voices_[static_cast<size_t>(voice)];
}

void SilentAudio::Play(int voice, const std::string&, bool, float) { At(voice) = {true, false}; }

void SilentAudio::Stop(int voice) { At(voice) = {false, false}; }

void SilentAudio::Pause(int voice) {
    Voice& v = At(voice);
    if (v.playing) v.paused = true;
}

void SilentAudio::Resume(int voice) { At(voice).paused = false; }

bool SilentAudio::IsPlaying(int voice) const {
    if (voice < 0 || voice >= static_cast<int>(voices_.size())) return false;
    const Voice& v = voices_[static_cast<size_t>(voice)];
    return v.playing && !v.paused;
}

}  // namespace engine
