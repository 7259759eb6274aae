#pragma once

#include <functional>
#include <string>
#include <vector>

#include "texts/LanguageEntry.h"

namespace twinfall {

/// Every word the game puts on a label, in the current system language (UTF-8).
/// Each STRING_* read asks the language source afresh, so a change of language shows at the next read;
/// a language outside the twelve entries gets the English text. Nothing is trimmed or re-cased.
class GameTexts {
public:
    GameTexts() = delete;

    /// Installs the function that reports the system language ("fr_FR", "zh-Hant", ...); it is called on
    /// every read. An empty function, or none installed, reports "" (English).
    static void SetLanguageSource(std::function<std::string()> source);

    /// The entry the language source reports right now (a source that throws counts as English).
    static LanguageEntry CurrentLanguage();

    /// Every text of one language, in no particular order (what the cut-down fonts must hold).
    static std::vector<std::string> AllTexts(LanguageEntry entry);

    /// Game-over label of the game scene.
    static std::string STRING_GAMEOVER();
    /// Best-score record caption (game over, main menu).
    static std::string STRING_BESTSCORE();
    /// Best-level record caption (game over, main menu).
    static std::string STRING_BESTLEVEL();
    /// Quit button (game scene, pause menu, continue overlay).
    static std::string STRING_QUIT();
    /// Continue overlay: accept button.
    static std::string STRING_AD_RESUME();
    /// Continue overlay: give-up button.
    static std::string STRING_AD_CANCEL();
    /// Continue overlay: the question (some languages end in a space).
    static std::string STRING_AD_QUESTION();
    /// Pause menu resume button.
    static std::string STRING_RESUME();
    /// Start-game caption; no screen shows it.
    static std::string STRING_START_GAME();
    /// Settings: sound toggle.
    static std::string STRING_SOUND();
    /// Settings: music toggle.
    static std::string STRING_MUSIC();
    /// Settings: vibration toggle.
    static std::string STRING_VIBRATION();
    /// Back caption, the same text as STRING_RESUME; no screen shows it.
    static std::string STRING_BACK();
    /// Settings: new-levels toggle.
    static std::string STRING_NEW_LEVELS();
    /// Settings: standard-levels toggle.
    static std::string STRING_STANDARD_LEVELS();
    /// Settings caption; no screen shows it.
    static std::string STRING_SETTINGS();
    /// Shop caption; no screen shows it.
    static std::string STRING_SHOP();
    /// Menu button (game scene, pause menu, continue overlay).
    static std::string STRING_MENU();
    /// Game scene restart button.
    static std::string STRING_RESTART();
    /// Game scene score label.
    static std::string STRING_SCORE();
    /// Shop: points label.
    static std::string STRING_POINTS_LEFT();
    /// Lives caption; no screen shows it.
    static std::string STRING_LIVES();
    /// Shop: life buttons.
    static std::string STRING_1_LIVE();
    /// Game scene level label.
    static std::string STRING_LEVEL();
    /// Information line 1.
    static std::string STRING_INFO_1();
    /// Information line 2.
    static std::string STRING_INFO_2();
    /// Information line 3.
    static std::string STRING_INFO_3();
    /// Information line 4.
    static std::string STRING_INFO_4();
    /// Main menu rating prompt: the request.
    static std::string STRING_RATING_TEXT();
    /// Main menu rating prompt: rate button.
    static std::string STRING_RATING_BUTTON_TEXT();
    /// Main menu rating prompt: close button.
    static std::string STRING_CLOSE_RATING_BUTTON_TEXT();
    /// Main menu rating prompt: later button.
    static std::string STRING_LATER_RATING_BUTTON_TEXT();

    // Texts of screens beyond the catalogue above.
    /// Shop: why a life cannot be unlocked yet; "{0}" is the number of points still missing.
    static std::string STRING_POINTS_SHORT();
    /// Game scene: the hint of the very first run.
    static std::string STRING_FIRST_RUN_HINT();
    /// Game-over screen: watch the run just played.
    static std::string STRING_WATCH();
    /// Main menu: watch the best run kept.
    static std::string STRING_WATCH_BEST();
    /// The mark on the screen while a recorded run plays.
    static std::string STRING_REPLAY();
    /// A recorded run: the fast-forward switch (four times as fast).
    static std::string STRING_FAST_FORWARD();
    /// Settings: the reduced-flashing switch.
    static std::string STRING_REDUCED_FLASHING();
};

}  // namespace twinfall
