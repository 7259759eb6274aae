// Every label of every scene, in each of the twelve languages, drawn with the real fonts at the
// screenshot size: each of its characters must be drawn by the face or a fallback face (no box),
// and its text must fit the label's rectangle (wrapped to its width, within its height). Records
// and scores are six digits long, more than a player is likely to see.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "CommandLine.h"
#include "core/GameController.h"
#include "core/PlayerSettings.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "TextRenderer.h"
#include "engine/UI.h"
#include "screens/ShopGameController.h"
#include "texts/GameTexts.h"

namespace {

using namespace engine;

const char* const kLanguages[] = {"en", "fr", "de", "es", "pt", "ru", "tr", "ja", "ko", "zh", "zh-Hans", "zh-Hant"};
namespace SceneName = twinfall::SceneName;
const char* const kScenes[] = {SceneName::GameScene, SceneName::StartGameUI, SceneName::SettingsUI, SceneName::Shop,
                               SceneName::Info};

FontFace FaceFor(twinfall::LanguageEntry entry) {
    switch (entry) {
        case twinfall::LanguageEntry::Korean:
            return FontFace::Korean;
        case twinfall::LanguageEntry::ChineseSimplified:
            return FontFace::SimplifiedChinese;
        case twinfall::LanguageEntry::Chinese:
        case twinfall::LanguageEntry::ChineseTraditional:
            return FontFace::TraditionalChinese;
        default:
            return FontFace::Japanese;
    }
}

std::string Hex(const std::u32string& chars) {
    std::ostringstream out;
    for (char32_t c : chars) out << " U+" << std::hex << std::uppercase << static_cast<uint32_t>(c);
    return out.str();
}

/// The labels of `scene` that lack a glyph or do not fit, one line each.
std::vector<std::string> Overflowing(const Scene& scene, TextRenderer& text, const std::string& where) {
    constexpr float kUnit = 0.5f;  // 540 x 960 pixels for the 1080 x 1920 canvas
    std::vector<std::string> out;
    for (const auto& o : scene.objects()) {
        if (o->isTemplate()) continue;
        const auto* label = o->GetComponent<Text>();
        const auto* rect = o->GetComponent<RectTransform>();
        if (!label || !rect || label->text.empty()) continue;
        const Rect r = rect->WorldRect();
        TextStyle style;
        style.pixelSize = static_cast<int>(std::lround(label->fontSize * kUnit));
        style.bold = label->bold;
        style.alignment = label->alignment;
        style.wrapWidth = static_cast<int>(r.width * kUnit);
        if (const std::u32string missing = text.MissingGlyphs(label->text, label->bold); !missing.empty()) {
            out.push_back(where + " " + o->name() + " \"" + label->text + "\": no face draws" + Hex(missing));
        }
        const engine::SurfacePtr drawn = text.RenderSurface(label->text, style);
        if (!drawn) continue;
        const int w = drawn->w, h = drawn->h;
        if (static_cast<float>(w) <= r.width * kUnit + 1.0f && static_cast<float>(h) <= r.height * kUnit + 1.0f) continue;
        std::ostringstream line;
        line << where << " " << o->name() << " \"" << label->text << "\": " << w << "x" << h << " px in "
             << r.width * kUnit << "x" << r.height * kUnit;
        out.push_back(line.str());
    }
    return out;
}

class LabelFitTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LabelFitTest, EveryLabelOfEveryScreenFitsItsRectangle) {
    Log::SetConsole(false);
    const std::string lang = GetParam();
    twinfall::GameTexts::SetLanguageSource([lang] { return lang; });
    FontSettings fonts;
    fonts.face = FaceFor(twinfall::GameTexts::CurrentLanguage());
    TextRenderer text(fonts);
    ASSERT_TRUE(text.ok()) << text.error();

    std::vector<std::string> problems;
    for (const std::string scene : kScenes) {
        HeadlessRunner runner;
        runner.store().SetInt(twinfall::StoredKey::BestScore, 999999);
        runner.store().SetInt(twinfall::StoredKey::BestLevel, 999);
        twinfall::RegisterScenes(runner.engine());
        ASSERT_TRUE(runner.Load(scene)) << scene;
        runner.Seconds(0.5);
        if (auto* gc = runner.scene().FindObjectOfType<twinfall::GameController>()) {
            // The longest score a run shows, and the game-over screen with its records.
            gc->AddScore(899999);
            runner.Frame();
            const auto playing = Overflowing(runner.scene(), text, lang + " " + scene + " (playing)");
            problems.insert(problems.end(), playing.begin(), playing.end());
            gc->GameOver();
            runner.Frame();
        }
        if (auto* shop = runner.scene().FindObjectOfType<twinfall::ShopGameController>()) {
            // The line that says why a life stays locked, with the most points missing.
            runner.store().SetInt(twinfall::StoredKey::BestScore, 0);
            shop->PointLifeBuy(2);
            runner.Frame();
        }
        const auto found = Overflowing(runner.scene(), text, lang + " " + scene);
        problems.insert(problems.end(), found.begin(), found.end());
    }
    std::ostringstream all;
    for (const std::string& p : problems) all << "\n  " << p;
    EXPECT_TRUE(problems.empty()) << problems.size() << " labels lack glyphs or overflow:" << all.str();
    twinfall::GameTexts::SetLanguageSource({});
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelFitTest, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

}  // namespace
