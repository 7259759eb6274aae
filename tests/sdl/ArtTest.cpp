// The game's own art and sound: every texture and clip the game scene names exists, the sounds sit
// at comfortable levels without clicks, the music loops without a seam, and textures that polygons
// cut carry colour right to their edges (where the anti-aliasing fringe takes its colour from).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "CommandLine.h"
#include "RecordingRunner.h"
#include "art/Art.h"
#include "art/SoundSynth.h"
#include "art/TextureCycle.h"
#include "art/TexturePainter.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/TextureLibrary.h"

namespace {

using namespace engine;
using twinfall::SoundSynth;
using twinfall::TexturePainter;
namespace SceneName = twinfall::SceneName;

// One row of expectations for a clip, with both ends of the range in seconds allowed. Rows are
// matched to clips by position, so their order must follow that of SoundSynth::All().
struct ClipCase {
    const char* name;
    float minSeconds, maxSeconds;
};

TEST(ArtTest, EachSoundIsShortOrLongAsItsUseAndAtAComfortableLevelWithoutClicks) {
    const ClipCase cases[] = {{"jump", 0.05f, 0.2f},  {"burst", 0.2f, 0.6f},   {"life", 0.3f, 0.8f},
                              {"gameover", 1.0f, 2.5f}, {"hit", 0.15f, 0.4f}, {"music", 12.0f, 30.0f}};
    const auto clips = SoundSynth::All();
    // Must stop the test on a mismatch: the loop indexes the table by clip number and would read
    // past its end if there were more clips than rows.
    ASSERT_EQ(clips.size(), std::size(cases));
    for (size_t i = 0; i < clips.size(); ++i) {
        const AudioClip& clip = clips[i];
        SCOPED_TRACE(clip.name);
        EXPECT_EQ(clip.name, cases[i].name);
        // One sample per tick of the rate: 2205 samples at 22050 Hz would be 0.1 s, inside the
        // range for "jump".
        const float seconds = static_cast<float>(clip.samples.size()) / static_cast<float>(clip.sampleRate);
        EXPECT_GE(seconds, cases[i].minSeconds);
        EXPECT_LE(seconds, cases[i].maxSeconds);
        // Loud enough to hear, with headroom below clipping when sounds overlap.
        const float peak = SoundSynth::Peak(clip);
        EXPECT_GE(peak, 0.4f);
        EXPECT_LE(peak, 0.7f);
        // The music is exempt because it loops: its ends have to meet each other, not silence,
        // which the next test checks.
        if (clip.name != "music") {
            EXPECT_LT(std::abs(clip.samples.front()), 0.02f) << "starts with a click";
            EXPECT_LT(std::abs(clip.samples.back()), 0.02f) << "ends with a click";
        }
    }
}

TEST(ArtTest, TheMusicLoopsWithoutASeamAndStaysUnderTheEffects) {
    const AudioClip music = SoundSynth::Music();
    float largestStep = 0;
    double energy = 0;
    // Writing i + 1 < size, rather than i < size - 1, keeps the unsigned arithmetic from wrapping
    // round when there are no samples.
    for (size_t i = 0; i + 1 < music.samples.size(); ++i) {
        largestStep = std::max(largestStep, std::abs(music.samples[i + 1] - music.samples[i]));
        energy += static_cast<double>(music.samples[i]) * music.samples[i];
    }
    // The wrap from last sample to first is judged against the steps inside the clip. If the
    // steepest of those were 0.05, a seam of 0.04 would pass and one of 0.2 would fail.
    const float seam = std::abs(music.samples.front() - music.samples.back());
    EXPECT_LE(seam, largestStep) << "the jump from the last sample to the first is a click";
    const double rms = std::sqrt(energy / static_cast<double>(music.samples.size()));
    // RMS measures average loudness, where the peak sees a single sample. A steady sine peaking at
    // 0.4, the least any clip may peak at, has an RMS near 0.28, so the upper limit keeps the
    // music below that.
    EXPECT_GT(rms, 0.04);
    EXPECT_LT(rms, 0.2);
}

TEST(ArtTest, EveryTextureAndSoundTheGameSceneNamesIsRegistered) {
    Log::SetConsole(false);
    enginetest::RecordingRunner runner;
    twinfall::RegisterArt(runner.services());
    twinfall::RegisterScenes(runner.engine());
    ASSERT_TRUE(runner.Load(SceneName::GameScene));
    ASSERT_NE(runner.services().textures, nullptr);
    const TextureLibrary& library = *runner.services().textures;
    std::set<std::string> named, clips;
    for (const auto& o : runner.scene().objects()) {
        for (const auto& c : o->components()) {
            if (const auto* r = dynamic_cast<const Renderer*>(c.get()); r && !r->material.texture.empty()) {
                named.insert(r->material.texture);
            }
            // A renderer holds one texture name at a time, so the other frames of a cycle are
            // found only through its own list.
            if (const auto* cycle = dynamic_cast<const twinfall::TextureCycle*>(c.get())) {
                named.insert(cycle->Frames.begin(), cycle->Frames.end());
            }
            if (const auto* source = dynamic_cast<const AudioSource*>(c.get())) clips.insert(source->clip);
        }
    }
    // Guards against an empty pass: if the walk found no names, the loop below would check nothing
    // and succeed.
    EXPECT_GE(named.size(), 10u);
    for (const std::string& name : named) EXPECT_TRUE(library.Has(name)) << "no texture '" << name << "'";
    const auto& registered = runner.audio().clips;
    // A set counts a clip shared by several sources once, so this is the number of different
    // clips.
    EXPECT_EQ(clips.size(), 6u);
    for (const std::string& clip : clips) {
        EXPECT_NE(std::find(registered.begin(), registered.end(), clip), registered.end()) << "no clip '" << clip << "'";
    }
}

TEST(ArtTest, EarthPaintedAFewRowsAtATimeIsEarthPaintedWhole) {
    // The browser paints it between frames, in runs of rows of any length.
    const TextureImage whole = TexturePainter::Earth(40, 120);
    std::vector<uint32_t> parts(whole.pixels.size());
    // Run lengths go 1, 2, ... 7 and then 1 again, so runs start at rows 0, 1, 3, 6, 10 and so on.
    // The row must advance before the run changes. The last run starts at row 118 with length 4
    // and is cut to end at 120.
    for (int row = 0, run = 1; row < 120; row += run, run = run % 7 + 1) {
        const int end = std::min(120, row + run);
        // The pointer is to the run's first row, not to the top of the picture: a run from row 3
        // writes from pixel 120 on.
        TexturePainter::EarthRows(40, 120, row, end, parts.data() + static_cast<ptrdiff_t>(row) * 40);
    }
    EXPECT_EQ(parts, whole.pixels);
}

TEST(ArtTest, TexturesComeAtTheSizeAskedAndCutTexturesHaveColourToTheirEdges) {
    const TextureLibrary& library = twinfall::ArtTextures();
    for (const std::string& name : TexturePainter::Names()) {
        for (int width : {24, 100}) {
            SCOPED_TRACE(name + " at " + std::to_string(width));
            const TextureImage image = library.Paint(name, width);
            ASSERT_EQ(image.width, width);
            EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
        }
    }
    for (const char* name : {"earth", "plus", "minus", "gem", "swirl0"}) {
        SCOPED_TRACE(name);
        const TextureImage image = library.Paint(name, 64);
        // Starts at the highest alpha there is, so any edge pixel can only lower it. Alpha is the
        // top byte, hence the shift by 24: 0x50FFFFFF gives 80.
        uint32_t faintest = 255;
        for (int x = 0; x < image.width; ++x) {
            for (int y : {0, image.height - 1}) {
                faintest = std::min(faintest, image.pixels[static_cast<size_t>(y * image.width + x)] >> 24);
            }
        }
        // The side columns visit the corners a second time, which does not change a minimum.
        for (int y = 0; y < image.height; ++y) {
            for (int x : {0, image.width - 1}) {
                faintest = std::min(faintest, image.pixels[static_cast<size_t>(y * image.width + x)] >> 24);
            }
        }
        // One fainter pixel anywhere on the border is enough to fail.
        EXPECT_GE(faintest, 80u);
    }
}

}  // namespace
