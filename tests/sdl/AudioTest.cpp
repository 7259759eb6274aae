// Sound on SDL_mixer, run on SDL's dummy driver (silent, but it plays in real time): a voice's
// life from play to stop, clips that end or loop, and the fall-backs when devices are missing
// or go away.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "engine/Log.h"
#include "engine/SdlAudio.h"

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

}  // namespace
