#pragma once
// The main menu "StartGameUI": the records, the way to the game and to the other screens, the
// leaderboard, and on every third application start a panel that asks for a rating in the store.

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/UI.h"

namespace twinfall {

class StartGameController : public engine::ComponentOf<StartGameController> {
public:
    engine::Ref<engine::Text> BestScore;
    engine::Ref<engine::Text> BestLevel;
    /// The rating panel's question.
    engine::Ref<engine::Text> RatingText;
    engine::Ref<engine::Text> RatingButtonText;
    /// Caption of the button that closes the panel for good.
    engine::Ref<engine::Text> CloseRatingButtonText;
    engine::Ref<engine::Text> LaterRatingButtonText;
    /// The rating panel; hidden unless the rating rule shows it.
    engine::Ref<engine::GameObject> RatingMenu;
    /// Watches the best run kept; shown only when there is one, and then the bottom row (the info
    /// and leaderboard buttons) moves down by kWatchRow to make room for it.
    engine::Ref<engine::Button> WatchBestButton;
    std::vector<engine::Ref<engine::GameObject>> BottomRow;
    static constexpr float kWatchRow = 200.0f;

    /// Portrait, the online sign-in, the records (the best score is reported), the panel's captions,
    /// the offer to watch the best run and, once per application start, the rating rule.
    void Start() override;

    /// Loads "GameScene".
    void StartGame();
    /// Plays the best run kept in the game scene; back to the menu when it ends.
    void WatchBestRun();
    /// Loads "SettingsUI".
    void GoToSettings();
    /// Loads "Shop".
    void GoToShop();
    /// Loads "Info".
    void GoToInfo();
    /// Opens the view of all leaderboards; the menu stays.
    void GoToScore();
    /// Opens the game's page in the store app, or on the web when that fails, then closes the panel.
    /// Nothing escapes it: a failure of both addresses, or of the opener itself, is logged at error level.
    void PressedRateButton();
    /// Stores 1 under "is_close_rating_menu", then closes the panel.
    void NeverShowRatingMenu();
    /// Hides the rating panel.
    void CloseRatingMenu();
};

}  // namespace twinfall
