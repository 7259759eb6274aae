#include "SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.h"

#if defined(__linux__)
#include <dlfcn.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {

#if defined(__linux__)
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

/// ALSA prints its own lines for every device it fails to open; the one line of ours says enough.
void SilenceAlsa() {
#if defined(__linux__)
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::string(driver) != "alsa") return;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsa);
    dlclose(alsa);
#endif
}

/// A voice playing a clip kept at its own rate (the music, made at half the mixer's): its channel
/// plays a silent chunk and this effect puts the clip's samples in the silence's place, resampled
/// by SDL a buffer at a time, then the channel's volume, pause and halt apply as to any chunk.
struct StreamedVoice {
    const std::vector<uint8_t>* samples = nullptr;  // 16-bit mono at the clip's rate
    bool loop = false;
    size_t at = 0;  // bytes of `samples` handed to the stream
    bool flushed = false;
    SDL_AudioStream* stream = nullptr;
};

void SDLCALL FillStreamed(int, void* out, int len, void* data) {
    auto* v = static_cast<StreamedVoice*>(data);
    auto* bytes = static_cast<uint8_t*>(out);
    int done = 0;
    while (done < len) {
        if (const int ready = SDL_AudioStreamAvailable(v->stream); ready > 0) {
            const int got = SDL_AudioStreamGet(v->stream, bytes + done, std::min(ready, len - done));
            if (got <= 0) break;
            done += got;
            continue;
        }
        if (v->flushed) break;
        const size_t size = v->samples->size();
        if (v->at >= size) {
            if (v->loop && size > 0) {
                v->at = 0;  // the stream goes on across the seam, so the loop has none
            } else {
                v->flushed = true;
                if (SDL_AudioStreamFlush(v->stream) != 0) break;
                continue;
            }
        }
        const size_t n = std::min<size_t>(4096, size - v->at);
        if (SDL_AudioStreamPut(v->stream, v->samples->data() + v->at, static_cast<int>(n)) != 0) break;
        v->at += n;
    }
    if (done < len) std::memset(bytes + done, 0, static_cast<size_t>(len - done));  // signed 16-bit silence
}

void SDLCALL EndStreamed(int, void* data) {
    auto* v = static_cast<StreamedVoice*>(data);
    SDL_FreeAudioStream(v->stream);
    delete v;
}

/// What a streamed voice's channel plays under the effect.
uint8_t kSilence[4096] = {};

}  // namespace

SdlAudio::SdlAudio(Open when) {
    if (when == Open::Now) OpenNow();
}

void SdlAudio::OpenNow() {
    if (tried_) return;
    tried_ = true;
    std::string why;
    bool fellBack = false;
    const bool opened = OpenWithFallback(&why, &fellBack);
    // Taken once the mixer is open, so each clip's float samples go as soon as it is converted.
    TakeLaterClips();
#if defined(__GLIBC__)
    // The float samples were made on another thread, whose heap the C library keeps as it was.
    malloc_trim(0);
#endif
    // No sound card (a server, a container, CI): the dummy driver keeps time without a device.
    if (fellBack) {
        Log::Info(opened ? "No audio device (" + why + "); sound goes to the silent dummy driver"
                         : "No audio device (" + why + "); sound is off");
    }
    RestartLoops();
}

bool SdlAudio::OpenWithFallback(std::string* why, bool* fellBack) {
    *fellBack = false;
    if (OpenMixer(why)) return true;
    *fellBack = true;
    CloseMixer();
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    std::string dummyWhy;
    const bool opened = OpenMixer(&dummyWhy);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return opened;
}

void SdlAudio::RestartLoops() {
    for (int v = 0; v < static_cast<int>(voices_.size()); ++v) {
        const Voice voice = voices_[static_cast<size_t>(v)];
        if (!voice.playing || !voice.loop) continue;
        Play(v, voice.clip, voice.loop, voice.volume);
        if (voice.paused) Pause(v);
    }
}

SdlAudio::~SdlAudio() { CloseMixer(); }

bool SdlAudio::OpenMixer(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *why = SDL_GetError();
        return false;
    }
    SilenceAlsa();
    // The mixer always works in 16-bit mono at the clips' rate, whatever the device: the clips
    // are converted once to that, half the size of their float samples, and SDL converts the mixed
    // sound to the device's own format as it plays (a buffer at a time).
    if (Mix_OpenAudioDevice(kMixRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
        *why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    open_ = true;
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "";
    Mix_QuerySpec(&frequency_, &format_, &outputChannels_);
    channels_ = Mix_AllocateChannels(std::max(16, nextVoice_));
    silence_ = Mix_QuickLoad_RAW(kSilence, sizeof kSilence);
    for (auto& [name_, clip] : clips_) {
        if (clip.converted.empty()) {
            Convert(clip);
        } else if (!clip.streamed) {
            clip.chunk = Mix_QuickLoad_RAW(clip.converted.data(), static_cast<Uint32>(clip.converted.size()));
        }
    }
    Log::Debug("Audio on " + driver_ + " at " + std::to_string(frequency_) + " Hz");
    return true;
}

void SdlAudio::CloseMixer() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    // The converted samples stay: the mixer's format is the same when it opens again.
    for (auto& [name, clip] : clips_) {
        if (clip.chunk) Mix_FreeChunk(clip.chunk);
        clip.chunk = nullptr;
    }
    if (silence_) Mix_FreeChunk(silence_);
    silence_ = nullptr;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
    driver_.clear();
    channels_ = 0;
}

void SdlAudio::Convert(Clip& clip) {
    if (!open_ || clip.source.samples.empty()) return;
    // Converted through a stream a piece at a time, straight into a buffer of about the size of
    // the result: converting a whole clip at once needs room for several times the result. A clip
    // made at another rate than the mixer's keeps its own (mono, the mixer's sample format) and is
    // resampled as it plays.
    clip.streamed = clip.source.sampleRate != frequency_;
    const int rate = clip.streamed ? clip.source.sampleRate : frequency_;
    const int channels = clip.streamed ? 1 : outputChannels_;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_F32SYS, 1, clip.source.sampleRate, format_, static_cast<Uint8>(channels), rate);
    if (!stream) {
        Log::Error("Cannot convert the clip " + clip.source.name + ": " + SDL_GetError());
        return;
    }
    const size_t frameBytes = static_cast<size_t>(SDL_AUDIO_BITSIZE(format_) / 8) * static_cast<size_t>(channels);
    const size_t frames = clip.source.samples.size() * static_cast<size_t>(rate) /
                          static_cast<size_t>(std::max(clip.source.sampleRate, 1));
    clip.converted.clear();
    clip.converted.reserve((frames + frames / 100 + 1024) * frameBytes);
    bool failed = false;
    const auto drain = [&] {
        for (int ready = SDL_AudioStreamAvailable(stream); ready > 0 && !failed; ready = SDL_AudioStreamAvailable(stream)) {
            const size_t old = clip.converted.size();
            clip.converted.resize(old + static_cast<size_t>(ready));
            const int got = SDL_AudioStreamGet(stream, clip.converted.data() + old, ready);
            failed = got < 0;
            clip.converted.resize(old + static_cast<size_t>(std::max(got, 0)));
        }
    };
    constexpr size_t kPiece = 16384;
    const std::vector<float>& samples = clip.source.samples;
    for (size_t at = 0; at < samples.size() && !failed; at += kPiece) {
        const size_t n = std::min(kPiece, samples.size() - at);
        failed = SDL_AudioStreamPut(stream, samples.data() + at, static_cast<int>(n * sizeof(float))) != 0;
        drain();
    }
    if (!failed) failed = SDL_AudioStreamFlush(stream) != 0;
    drain();
    SDL_FreeAudioStream(stream);
    if (failed) {
        Log::Error("Cannot convert the clip " + clip.source.name + ": " + SDL_GetError());
        clip.converted.clear();
        return;
    }
    // The chunk borrows the converted samples, which live as long as the clip; the float ones are
    // not needed again.
    clip.converted.shrink_to_fit();
    std::vector<float>().swap(clip.source.samples);  // `= {}` would keep the capacity
    if (!clip.streamed) clip.chunk = Mix_QuickLoad_RAW(clip.converted.data(), static_cast<Uint32>(clip.converted.size()));
}

void SdlAudio::AddClipsLater(std::future<std::vector<AudioClip>> clips) {
    TakeLaterClips();
    laterClips_ = std::move(clips);
    if (tried_) TakeLaterClips();
}

void SdlAudio::TakeLaterClips() {
    if (!laterClips_.valid()) return;
    std::vector<AudioClip> clips = laterClips_.get();
    // Each clip's float samples go once it is converted (or wait in it for the device).
    for (AudioClip& clip : clips) Add(std::move(clip));
}

void SdlAudio::AddClip(const AudioClip& source) { Add(AudioClip(source)); }

void SdlAudio::Add(AudioClip source) {
    Clip& clip = clips_[source.name];
    if (clip.chunk || clip.streamed) {
        // Replacing a clip that a channel may be playing: stop those channels first.
        for (int v = 0; v < static_cast<int>(voices_.size()); ++v) {
            if (voices_[static_cast<size_t>(v)].clip == source.name) Stop(v);
        }
        if (clip.chunk) Mix_FreeChunk(clip.chunk);
        clip.chunk = nullptr;
    }
    clip.streamed = false;
    clip.source = std::move(source);
    clip.converted.clear();
    Convert(clip);
}

SdlAudio::Voice& SdlAudio::At(int voice) {
    if (voice >= static_cast<int>(voices_.size())) voices_.resize(static_cast<size_t>(voice) + 1);
    return voices_[static_cast<size_t>(voice)];
}

int SdlAudio::NewVoice() {
    const int voice = nextVoice_++;
    At(voice);
    if (open_ && voice >= channels_) channels_ = Mix_AllocateChannels(std::max(channels_ * 2, voice + 1));
    return voice;
}

void SdlAudio::Play(int voice, const std::string& name, bool loop, float volume) {
    if (voice < 0) return;
    Voice& v = At(voice);
    v = {name, loop, volume, true, false};
    auto it = clips_.find(name);
    if (it == clips_.end() && laterClips_.valid()) {
        // Before the device opens a voice keeps only its state, which needs no clip yet.
        if (!tried_) return;
        TakeLaterClips();
        it = clips_.find(name);
    }
    if (it == clips_.end()) {
        if (std::find(unknownClipsLogged_.begin(), unknownClipsLogged_.end(), name) == unknownClipsLogged_.end()) {
            unknownClipsLogged_.push_back(name);
            Log::Error("No sound clip named '" + name + "'");
        }
        v.playing = false;
        return;
    }
    if (!open_) return;  // silence keeps the voice's state
    const Clip& clip = it->second;
    if (clip.streamed ? clip.converted.empty() || !silence_ : !clip.chunk) {
        v.playing = false;
        return;
    }
    Mix_Volume(voice, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (!clip.streamed) {
        if (Mix_PlayChannel(voice, clip.chunk, loop ? -1 : 0) < 0) v.playing = false;
        return;
    }
    // The silence loops for as long as the clip sounds; a clip played once ends with its length.
    const size_t bytesPerSecond =
        static_cast<size_t>(SDL_AUDIO_BITSIZE(format_) / 8) * static_cast<size_t>(std::max(clip.source.sampleRate, 1));
    const int ms = loop ? -1 : static_cast<int>(clip.converted.size() * 1000 / bytesPerSecond) + 1;
    if (Mix_PlayChannelTimed(voice, silence_, -1, ms) < 0) {
        v.playing = false;
        return;
    }
    auto* streamed = new StreamedVoice{&clip.converted, loop, 0, false,
                                       SDL_NewAudioStream(format_, 1, clip.source.sampleRate, format_,
                                                          static_cast<Uint8>(outputChannels_), frequency_)};
    // Registered after the channel starts: starting a busy channel ends the effects it had.
    if (!streamed->stream || Mix_RegisterEffect(voice, FillStreamed, EndStreamed, streamed) == 0) {
        if (streamed->stream) SDL_FreeAudioStream(streamed->stream);
        delete streamed;
        Mix_HaltChannel(voice);
        v.playing = false;
    }
}

void SdlAudio::Stop(int voice) {
    if (voice < 0) return;
    Voice& v = At(voice);
    v.playing = v.paused = false;
    if (open_ && voice < channels_) Mix_HaltChannel(voice);
}

void SdlAudio::Pause(int voice) {
    if (voice < 0) return;
    Voice& v = At(voice);
    if (v.playing) v.paused = true;
    if (open_ && voice < channels_) Mix_Pause(voice);
}

void SdlAudio::Resume(int voice) {
    if (voice < 0) return;
    At(voice).paused = false;
    if (open_ && voice < channels_) Mix_Resume(voice);
}

bool SdlAudio::IsPlaying(int voice) const {
    if (voice < 0 || voice >= static_cast<int>(voices_.size())) return false;
    const Voice& v = voices_[static_cast<size_t>(voice)];
    if (!open_) return v.playing && !v.paused && v.loop;  // silence: only a loop goes on for ever
    return voice < channels_ && Mix_Playing(voice) != 0 && Mix_Paused(voice) == 0;
}

bool SdlAudio::Handle(const SDL_Event& event) {
    if (event.type != SDL_AUDIODEVICEREMOVED && event.type != SDL_AUDIODEVICEADDED) return false;
    // The mixer's output is the only device this program opens, so a removed output is ours.
    if (event.type == SDL_AUDIODEVICEREMOVED && !event.adevice.iscapture && open_) OnDeviceLost();
    return true;
}

void SdlAudio::OnDeviceLost() {
    // What was playing when the device went: loops carry on after the change, one-shots are over.
    for (int v = 0; v < static_cast<int>(voices_.size()); ++v) {
        Voice& voice = voices_[static_cast<size_t>(v)];
        const bool sounding = open_ && v < channels_ && Mix_Playing(v) != 0;
        voice.playing = voice.playing && voice.loop && (sounding || voice.paused);
    }
    CloseMixer();
    std::string why;
    bool fellBack = false;
    const bool reopened = OpenWithFallback(&why, &fellBack);
    Log::Info(reopened ? "The audio device went away; sound continues on " + driver_
                       : "The audio device went away; sound is off");
    RestartLoops();
}

}  // namespace engine
