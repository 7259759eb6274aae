#include "screens/StartGameController.h"

#include <exception>
#include <limits>
#include <string>

#include "core/AppSettings.h"
#include "core/Format.h"
#include "core/Names.h"
#include "core/PlayerSettings.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "online/OnlineSignIn.h"
#include "online/Social.h"
#include "online/StorePage.h"
#include "replay/RunArchive.h"
#include "texts/GameTexts.h"

namespace twinfall {

namespace {
void SetLabel(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.get()) t->text = std::move(text);
}
}  // namespace

void StartGameController::Start() {
    engine::Services& services = this->services();
    engine::KeyValueStore* store = services.store;
    auto stored = [store](std::string_view key) { return store ? store->GetInt(key, 0) : 0; };
    // 1. Portrait only.
    if (services.app) services.app->SetOrientation(engine::ScreenOrientation::Portrait);
    // 2. Completes later, through its callbacks; the menu does not wait.
    OnlineSignIn::MainMenu();
    // 3. Setting the best score reports it.
    AppSettings::SetBestScore(stored(StoredKey::BestScore));
    // 4. The best score's line.
    SetLabel(BestScore, Format("{1}: {0}", {std::to_string(AppSettings::BestScore()), GameTexts::STRING_BESTSCORE()}));
    // 5. The best level, and its line.
    AppSettings::SetBestLevel(stored(StoredKey::BestLevel));
    SetLabel(BestLevel, Format("{1}: {0}", {std::to_string(AppSettings::BestLevel()), GameTexts::STRING_BESTLEVEL()}));
    // 6. The rating prompt's texts in the player's language.
    SetLabel(RatingText, GameTexts::STRING_RATING_TEXT());
    SetLabel(RatingButtonText, GameTexts::STRING_RATING_BUTTON_TEXT());
    SetLabel(CloseRatingButtonText, GameTexts::STRING_CLOSE_RATING_BUTTON_TEXT());
    SetLabel(LaterRatingButtonText, GameTexts::STRING_LATER_RATING_BUTTON_TEXT());
    // The best run, when one is kept.
    const RunArchive* archive = RunArchive::Active();
    const bool watchable = archive && archive->bestRun();
    if (engine::Button* watch = WatchBestButton.get()) watch->gameObject().SetActive(watchable);
    if (watchable) {
        for (const auto& button : BottomRow) {
            if (auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr) rect->anchoredPosition.y -= kWatchRow;
        }
    }
    // 7. Once per application start.
    if (AppSettings::IsAppStarted) return;
    // 7.1
    const int n = stored(StoredKey::AppLaunch);
    const int c = stored(StoredKey::IsCloseRatingMenu);
    // 7.2 In 64 bits, so that a stored count at the top of the range cannot overflow.
    const long long next = static_cast<long long>(n) + 1;
    if (n != 0 && c == 0 && next % 3 == 0) {
        if (engine::GameObject* panel = RatingMenu.get()) panel->SetActive(true);
    }
    // 7.3 A count at the top of the range stays there rather than wrapping round.
    if (store) store->SetInt(StoredKey::AppLaunch, n == std::numeric_limits<int>::max() ? n : n + 1);
    // 7.4
    AppSettings::IsAppStarted = true;
}

void StartGameController::StartGame() { scene().LoadScene(SceneName::GameScene); }

void StartGameController::WatchBestRun() {
    if (RunArchive* archive = RunArchive::Active()) archive->WatchBestRun(scene());
}

void StartGameController::GoToSettings() { scene().LoadScene(SceneName::SettingsUI); }

void StartGameController::GoToShop() { scene().LoadScene(SceneName::Shop); }

void StartGameController::GoToInfo() { scene().LoadScene(SceneName::Info); }

void StartGameController::GoToScore() {
    try {
        Social::Active().ShowLeaderboardUI();
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
}

void StartGameController::PressedRateButton() {
    // A failure here must not leave the handler: an error out of a button would end the game.
    try {
        engine::Application* app = services().app;
        // 1. The store's own page first.
        const std::string storeAddress = StorePage::StoreAddress();
        if (!app || !StorePage::Open(*app, storeAddress)) {
            // 2. Else its web page; an error is logged when neither opens.
            const std::string webAddress = StorePage::WebAddress();
            if (!app || !StorePage::Open(*app, webAddress)) {
                engine::Log::Error("Cannot open the store page " + storeAddress + " nor " + webAddress);
            }
        }
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("Cannot open the store page: ") + error.what());
    } catch (...) {
        engine::Log::Error("Cannot open the store page");
    }
    // 3. The prompt closes either way.
    CloseRatingMenu();
}

void StartGameController::NeverShowRatingMenu() {
    if (engine::KeyValueStore* store = services().store) store->SetInt(StoredKey::IsCloseRatingMenu, 1);
    CloseRatingMenu();
}

void StartGameController::CloseRatingMenu() {
    if (engine::GameObject* panel = RatingMenu.get()) panel->SetActive(false);
}

}  // namespace twinfall
