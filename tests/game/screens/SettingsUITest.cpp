// The settings screen as a player sees it: what each switch stores and how its label looks, the
// standard level set kept on when both are off, and the struck-through text in every script.

#include <string>

#include "MenuTestSupport.h"
#include "engine/Scene.h"
#include "core/PlayerSettings.h"
#include "screens/SettingsController.h"
#include "texts/GameTexts.h"

namespace twinfalltest {
namespace {

using twinfall::SettingsController;
namespace StoredKey = twinfall::StoredKey;

/// S, O, U, N, D, each followed by U+0336.
const std::string kStruckSound = "S\u0336O\u0336U\u0336N\u0336D\u0336";

// Ties a toggle's object name to the key it stores under and to its plain English caption. The key
// is a view, so it must refer to a string that outlives the table.
struct Switch {
    const char* toggle;
    std::string_view key;
    const char* text;
};
// The captions are the English ones, so a test that walks this table needs English as the current
// language. A new switch on the screen needs a row here to be covered by these loops.
const Switch kSwitches[] = {
    {"SoundToggle", StoredKey::Sound, "SOUND"},
    {"MusicToggle", StoredKey::Music, "MUSIC"},
    {"VibrationToggle", StoredKey::Vibration, "VIBRATION"},
    {"AdditionalLevelsToggle", StoredKey::AdditionalLevels, "NEW LEVELS"},
    {"StandartLevelsToggle", StoredKey::StandartLevels, "STANDARD LEVELS"},
    {"ReducedFlashingToggle", StoredKey::ReducedFlashing, "REDUCED FLASHING"},
};

class SettingsUITest : public MenuTest {
protected:
    // The label is looked up below the toggle on each call, so the helper still finds the right
    // one after the scene has been loaded again.
    engine::Text& Label(const std::string& toggle) {
        return *runner.Find(toggle)->GetComponentInChildren<engine::Text>();
    }
    bool IsOn(const std::string& toggle) { return runner.Find(toggle)->GetComponent<engine::Toggle>()->isOn(); }
    /// The label reads `text` plain in the on colour (on) or struck through in the dark colour (off).
    void ExpectStyle(const std::string& toggle, const std::string& text, bool on) {
        SCOPED_TRACE(toggle);
        EXPECT_EQ(IsOn(toggle), on);
        // The expected text is built with StrikeThrough itself, so this checks that the label uses
        // it on the plain text, not that its result is right. The comparisons with kStruckSound
        // and StrikeThroughTest check the result.
        EXPECT_EQ(Label(toggle).text, on ? text : SettingsController::StrikeThrough(text));
        EXPECT_EQ(Label(toggle).color, on ? SettingsController::kOnColor : SettingsController::kOffColor);
    }
};

TEST_F(SettingsUITest, AFreshInstallShowsEverythingOffButTheStandardLevels) {
    Open(SceneName::SettingsUI);
    for (const Switch& s : kSwitches) {
        // The standard level set is the one switch that starts on and stores 1; the other five
        // start off with 0.
        const bool standard = s.key == StoredKey::StandartLevels;
        ExpectStyle(s.toggle, s.text, standard);
        EXPECT_EQ(Stored(s.key), standard ? 1 : 0) << s.toggle;
    }
    // Compared with the literal, so a mistake inside StrikeThrough cannot hide on both sides of
    // the check.
    EXPECT_EQ(Label("SoundToggle").text, kStruckSound);
}

TEST_F(SettingsUITest, OffLabelsAreDarkerThanOnLabelsYetReadableOnTheirSwitch) {
    Open(SceneName::SettingsUI);
    for (const Switch& s : kSwitches) {
        SCOPED_TRACE(s.toggle);
        // The background is the Image on the toggle object itself, read from the scene, so a
        // changed switch colour is tested against both label colours.
        const engine::Color face = runner.Find(s.toggle)->GetComponent<engine::Image>()->color;
        const engine::Color off = SettingsController::kOffColor;
        const engine::Color on = SettingsController::kOnColor;
        EXPECT_GE(ContrastRatio(off, face), 3.0);
        // A higher ratio stands out more, so this keeps the on label the clearer of the two even
        // if both colours are changed.
        EXPECT_GT(ContrastRatio(on, face), ContrastRatio(off, face)) << "the off label is the dimmer one";
    }
}

TEST_F(SettingsUITest, EachSwitchStoresItsStateAndRestylesItsLabelFromTheTextNeverFromTheLabel) {
    Open(SceneName::SettingsUI);
    for (const Switch& s : kSwitches) {
        SCOPED_TRACE(s.toggle);
        // Read from the screen, not assumed, because the standard level set starts on while the
        // others start off.
        const bool startsOn = IsOn(s.toggle);
        // Three taps: the label is always rebuilt from the plain text, so strokes never pile up.
        for (int tap = 1; tap <= 3; ++tap) {
            Tap(s.toggle);
            // An odd number of taps flips the starting state. SOUND starts off and goes on, off,
            // on; STANDARD LEVELS starts on and goes off, on, off.
            const bool on = (tap % 2 == 1) != startsOn;
            EXPECT_EQ(Stored(s.key), on ? 1 : 0);
            ExpectStyle(s.toggle, s.text, on);
        }
    }
    // Even a handler told "off" twice strikes the plain text once.
    auto* settings = runner.scene().FindObjectOfType<SettingsController>();
    // The handler is called directly, past the toggle, so the second call repeats a state the
    // label already shows. Striking the label's own text would put two strokes after each letter
    // here.
    settings->OnChangeSound(false);
    settings->OnChangeSound(false);
    EXPECT_EQ(Label("SoundToggle").text, kStruckSound);
    settings->OnChangeSound(true);
    // The settings reach the stored preferences the game reads.
    const twinfall::PlayerSettings stored(&runner.store());
    // Sound is 1 from the last handler call. The standard set started on and had three taps, so it
    // ends at 0.
    EXPECT_EQ(stored.Sound(), 1);
    EXPECT_EQ(stored.StandartLevels(), 0);
}

TEST_F(SettingsUITest, BothLevelSetsOffAreUndoneTheNextTimeTheScreenOpens) {
    Open(SceneName::SettingsUI);
    Tap("StandartLevelsToggle");
    // The tap alone may leave both sets off, since the additional set was never switched on. These
    // two checks make sure the state to be repaired really exists before the screen is left.
    ASSERT_EQ(Stored(StoredKey::StandartLevels), 0);
    ASSERT_EQ(Stored(StoredKey::AdditionalLevels), 0);
    Tap("BackButton");
    ASSERT_EQ(SceneName(), SceneName::StartGameUI);

    Open(SceneName::SettingsUI);
    EXPECT_EQ(Stored(StoredKey::StandartLevels), 1);
    ExpectStyle("StandartLevelsToggle", "STANDARD LEVELS", true);
    // With the additional set on, the standard set may stay off.
    Tap("AdditionalLevelsToggle");
    // The order matters: the additional set is already on when the standard one goes off, so the
    // two are never off together and the next opening has nothing to undo.
    Tap("StandartLevelsToggle");
    Open(SceneName::SettingsUI);
    EXPECT_EQ(Stored(StoredKey::StandartLevels), 0);
    ExpectStyle("StandartLevelsToggle", "STANDARD LEVELS", false);
    ExpectStyle("AdditionalLevelsToggle", "NEW LEVELS", true);
}

TEST_F(SettingsUITest, StoredValuesAreOnAboveZeroAndAHandlerStoresOneOrZero) {
    // Both values lie outside the usual 0 and 1: 5 counts as on and -3 as off. Checking them
    // before any tap shows what opening the screen alone does to the store.
    runner.store().SetInt(StoredKey::Sound, 5);
    runner.store().SetInt(StoredKey::Music, -3);
    Open(SceneName::SettingsUI);
    ExpectStyle("SoundToggle", "SOUND", true);
    ExpectStyle("MusicToggle", "MUSIC", false);
    EXPECT_EQ(Stored(StoredKey::Sound), 5) << "an unchanged switch stores nothing";
    EXPECT_EQ(Stored(StoredKey::Music), 0) << "the switch that changed stored 0";
    Tap("SoundToggle");
    // One tap turns the stored 5 into 0, so the old number is not kept or restored.
    EXPECT_EQ(Stored(StoredKey::Sound), 0);
}

TEST_F(SettingsUITest, TheLabelsFollowTheLanguageOfTheMomentTheyAreSet) {
    twinfall::GameTexts::SetLanguageSource([] { return std::string("ru_RU"); });
    Open(SceneName::SettingsUI);
    ExpectStyle("SoundToggle", twinfall::GameTexts::STRING_SOUND(), false);
    // Taken while the source still reports Russian, because the text functions answer in the
    // language of the moment they are called.
    const std::string russianMusic = SettingsController::StrikeThrough(twinfall::GameTexts::STRING_MUSIC());
    twinfall::GameTexts::SetLanguageSource([] { return std::string("ja_JP"); });
    // Only the tapped switch is restyled, so SOUND turns Japanese while MUSIC keeps the label it
    // got on opening.
    Tap("SoundToggle");
    ExpectStyle("SoundToggle", twinfall::GameTexts::STRING_SOUND(), true);
    Tap("SoundToggle");
    ExpectStyle("SoundToggle", twinfall::GameTexts::STRING_SOUND(), false);
    EXPECT_EQ(Label("MusicToggle").text, russianMusic) << "untouched since the screen opened in Russian";
}

TEST(StrikeThroughTest, OneStrokeFollowsEveryCharacterWholeCharactersOnly) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    // Each undecodable byte gives its own replacement character with its own stroke: the two bytes
    // of the cut-off sequence give two, the three of the surrogate half give three. A space is
    // struck like a letter, and an empty text stays empty.
    const Case cases[] = {
        {"empty", "", ""},
        {"latin", "SOUND", kStruckSound},
        {"space", "A B", "A\u0336 \u0336B\u0336"},
        {"two-byte and three-byte", "é日", "é\u0336日\u0336"},
        {"outside the basic plane: one stroke after the whole character", "a\U0001F600b",
         "a\u0336\U0001F600\u0336b\u0336"},
        {"a stray byte becomes one struck replacement character", "a\xFF", "a\u0336\uFFFD\u0336"},
        {"a cut-off sequence", "\xE6\x97", "\uFFFD\u0336\uFFFD\u0336"},
        {"an encoded surrogate half is not a character", "\xED\xA0\x80", "\uFFFD\u0336\uFFFD\u0336\uFFFD\u0336"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsController::StrikeThrough(c.in), c.out) << c.name;
    }
}

}  // namespace
}  // namespace twinfalltest
