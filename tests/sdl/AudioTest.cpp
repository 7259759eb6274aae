// Sound on SDL_mixer, run on SDL's dummy driver (silent, but it plays in real time): a voice's
// life from play to stop, clips that end or loop, and the fall-backs when devices are missing
// or go away.

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>

#include "engine/Log.h"
#include "SdlAudio.h"

using namespace engine;

namespace {

AudioClip Tone(const std::string& name, double seconds) {
    AudioClip clip{name, 22050, {}};
    for (int i = 0; i < static_cast<int>(seconds * clip.sampleRate); ++i) {
        clip.samples.push_back(0.3f * static_cast<float>(std::sin(i * 0.05)));
    }
    return clip;
}

/// Waits for `done` for up to three seconds of real time; whether it came.
bool Eventually(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int LinesStartingWith(const LogCapture& log, const std::string& start) {
    int n = 0;
    for (const LogLine& l : log.lines()) n += l.text.rfind(start, 0) == 0;
    return n;
}

TEST(AudioTest, AVoicePlaysPausesResumesAndStops) {
    SdlAudio audio;
    ASSERT_TRUE(audio.open());
    audio.AddClip(Tone("hum", 2.0));
    const int v = audio.NewVoice();
    audio.Play(v, "hum", false, 1.0f);
    EXPECT_TRUE(audio.IsPlaying(v));
    audio.Pause(v);
    EXPECT_FALSE(audio.IsPlaying(v));
    audio.Resume(v);
    EXPECT_TRUE(audio.IsPlaying(v));
    audio.Stop(v);
    EXPECT_FALSE(audio.IsPlaying(v));
    // Playing again starts from the beginning of the clip.
    audio.Play(v, "hum", false, 0.5f);
    EXPECT_TRUE(audio.IsPlaying(v));
}

TEST(AudioTest, AShortClipEndsByItselfAndALoopGoesOn) {
    SdlAudio audio;
    audio.AddClip(Tone("blip", 0.05));
    const int once = audio.NewVoice();
    const int loop = audio.NewVoice();
    audio.Play(once, "blip", false, 1.0f);
    audio.Play(loop, "blip", true, 1.0f);
    EXPECT_TRUE(Eventually([&] { return !audio.IsPlaying(once); }));
    EXPECT_TRUE(audio.IsPlaying(loop));
}

TEST(AudioTest, ManyVoicesEachKeepTheirOwnSound) {
    SdlAudio audio;
    audio.AddClip(Tone("hum", 2.0));
    std::vector<int> voices;
    for (int i = 0; i < 40; ++i) voices.push_back(audio.NewVoice());
    for (int v : voices) audio.Play(v, "hum", false, 1.0f);
    audio.Stop(voices[3]);
    for (int v : voices) EXPECT_EQ(audio.IsPlaying(v), v != voices[3]) << v;
}

TEST(AudioTest, AnUnknownClipIsSilentAndLoggedOnce) {
    SdlAudio audio;
    LogCapture log;
    const int v = audio.NewVoice();
    audio.Play(v, "missing", false, 1.0f);
    audio.Play(v, "missing", false, 1.0f);
    EXPECT_FALSE(audio.IsPlaying(v));
    EXPECT_EQ(log.Count("No sound clip named 'missing'"), 1);
}

TEST(AudioTest, WithoutAUsableDeviceTheDummyDriverPlaysAfterOneLogLine) {
    const std::string before = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    {
        SdlAudio audio;
        EXPECT_TRUE(audio.open());
        EXPECT_EQ(audio.driver(), "dummy");
        audio.AddClip(Tone("hum", 1.0));
        const int v = audio.NewVoice();
        audio.Play(v, "hum", true, 1.0f);
        EXPECT_TRUE(audio.IsPlaying(v));
    }
    EXPECT_EQ(LinesStartingWith(log, "No audio device"), 1);
    EXPECT_EQ(log.lines().size(), 1u);
    setenv("SDL_AUDIODRIVER", before.c_str(), 1);
}

TEST(AudioTest, ALostDeviceKeepsTheMusicGoingAndTheGameRunning) {
    SdlAudio audio;
    audio.AddClip(Tone("music", 1.0));
    audio.AddClip(Tone("jump", 1.0));
    const int music = audio.NewVoice();
    const int jump = audio.NewVoice();
    const int paused = audio.NewVoice();
    audio.Play(music, "music", true, 0.8f);
    audio.Play(jump, "jump", false, 1.0f);
    audio.Play(paused, "music", true, 1.0f);
    audio.Pause(paused);
    LogCapture log;
    SDL_Event removed{};
    removed.type = SDL_AUDIODEVICEREMOVED;
    removed.adevice.which = 2;
    EXPECT_TRUE(audio.Handle(removed));
    EXPECT_TRUE(audio.open());
    EXPECT_TRUE(audio.IsPlaying(music));
    EXPECT_FALSE(audio.IsPlaying(jump)) << "a one-shot that was cut off is over";
    EXPECT_FALSE(audio.IsPlaying(paused));
    audio.Resume(paused);
    EXPECT_TRUE(audio.IsPlaying(paused)) << "a paused loop can still be resumed";
    EXPECT_EQ(LinesStartingWith(log, "The audio device went away"), 1);
}

TEST(AudioTest, OpeningLaterKeepsWhatWasStartedBefore) {
    SdlAudio audio(SdlAudio::Open::Later);
    EXPECT_FALSE(audio.open());
    audio.AddClip(Tone("music", 1.0));
    const int v = audio.NewVoice();
    audio.Play(v, "music", true, 1.0f);
    EXPECT_TRUE(audio.IsPlaying(v));
    audio.OpenNow();
    ASSERT_TRUE(audio.open());
    EXPECT_TRUE(audio.IsPlaying(v));
}

TEST(AudioTest, ClipsStillBeingMadeAreWaitedForOnlyWhenTheDeviceOpens) {
    // The game starts its music before the clips are made; the first frame must not wait.
    SdlAudio audio(SdlAudio::Open::Later);
    bool made = false;
    audio.AddClipsLater(std::async(std::launch::deferred, [&made] {
        made = true;
        return std::vector<AudioClip>{Tone("music", 1.0)};
    }));
    LogCapture log;
    const int v = audio.NewVoice();
    audio.Play(v, "music", true, 1.0f);
    EXPECT_FALSE(made) << "starting a voice waited for the clips";
    EXPECT_TRUE(audio.IsPlaying(v));
    audio.OpenNow();
    ASSERT_TRUE(audio.open());
    EXPECT_TRUE(made);
    EXPECT_TRUE(audio.IsPlaying(v)) << "the music started before the clips came is not sounding";
    EXPECT_EQ(LinesStartingWith(log, "No sound clip"), 0);
}

/// What the mixer sends to the device, as signed 16-bit mono at 44100 Hz.
struct MixRecorder {
    std::mutex lock;
    std::vector<int16_t> samples;
    static void SDLCALL Take(void* self, Uint8* stream, int len) {
        auto* r = static_cast<MixRecorder*>(self);
        std::lock_guard hold(r->lock);
        const auto* s = reinterpret_cast<const int16_t*>(stream);
        r->samples.insert(r->samples.end(), s, s + len / 2);
    }
    size_t Count() {
        std::lock_guard hold(lock);
        return samples.size();
    }
};

// A clip made at half the mixer's rate (as the music is) is resampled as it plays: it must come
// out at its own pitch and loudness, and a loop must go on past the clip's end.
TEST(AudioTest, AClipAtHalfTheMixersRateSoundsAtItsOwnPitchAndLoops) {
    SdlAudio audio;
    ASSERT_TRUE(audio.open());
    // 0.2 s of a 1000 Hz tone at 22050 Hz, a whole number of cycles so the loop has no seam.
    AudioClip clip{"tone", 22050, {}};
    for (int i = 0; i < 4410; ++i) {
        clip.samples.push_back(0.3f * static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * i / 22050.0)));
    }
    audio.AddClip(clip);
    MixRecorder recorder;
    Mix_SetPostMix(&MixRecorder::Take, &recorder);
    const int v = audio.NewVoice();
    audio.Play(v, "tone", true, 1.0f);
    // Half a second: longer than the clip, so the loop has come round.
    EXPECT_TRUE(Eventually([&] { return recorder.Count() >= 44100; }));
    Mix_SetPostMix(nullptr, nullptr);
    std::vector<int16_t> s;
    {
        std::lock_guard hold(recorder.lock);
        s = recorder.samples;
    }
    const auto first = std::find_if(s.begin(), s.end(), [](int16_t x) { return std::abs(x) > 1000; });
    ASSERT_NE(first, s.end()) << "nothing sounded";
    const std::vector<int16_t> heard(first, first + std::min<long>(s.end() - first, 17640));  // 0.4 s
    ASSERT_EQ(heard.size(), 17640u) << "the tone stopped";
    int crossings = 0;
    int peak = 0;
    for (size_t i = 1; i < heard.size(); ++i) {
        crossings += (heard[i - 1] < 0) != (heard[i] < 0);
        peak = std::max(peak, std::abs(static_cast<int>(heard[i])));
    }
    // 1000 Hz for 0.4 s: 800 crossings (a clip taken at the mixer's rate would give 1600).
    EXPECT_NEAR(crossings, 800, 8);
    EXPECT_NEAR(peak, 0.3 * 32767, 0.03 * 32767);
}

}  // namespace
