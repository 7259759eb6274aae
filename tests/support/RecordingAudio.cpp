/*
 * Logs each playback call before handing it on to SilentAudio. The clip last played is kept per
 * voice, because Stop, Pause and Resume receive only a voice number.
 */
#include "RecordingAudio.h"

#include <algorithm>

namespace enginetest {

// Grows the list on demand, so a voice that never played yields "". The voice must not be
// negative, and a later call that grows the list invalidates the returned reference.
const std::string& RecordingAudio::ClipOf(int voice) {
    if (voice >= static_cast<int>(voiceClips_.size())) voiceClips_.resize(static_cast<size_t>(voice) + 1);
    return voiceClips_[static_cast<size_t>(voice)];
}

void RecordingAudio::Play(int voice, const std::string& clip, bool loop, float volume) {
    // Called only to make room for the voice before the assignment below.
    ClipOf(voice);
    voiceClips_[static_cast<size_t>(voice)] = clip;
    calls.push_back({Call::Play, voice, clip});
    SilentAudio::Play(voice, clip, loop, volume);
}

void RecordingAudio::Stop(int voice) {
    // The stored clip is not cleared, so a second Stop still names it.
    calls.push_back({Call::Stop, voice, ClipOf(voice)});
    SilentAudio::Stop(voice);
}

void RecordingAudio::Pause(int voice) {
    calls.push_back({Call::Pause, voice, ClipOf(voice)});
    SilentAudio::Pause(voice);
}

void RecordingAudio::Resume(int voice) {
    calls.push_back({Call::Resume, voice, ClipOf(voice)});
    SilentAudio::Resume(voice);
}

int RecordingAudio::PlayCount(const std::string& clip) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const Call& c) { return c.kind == Call::Play && c.clip == clip; }));
}

}  // namespace enginetest
