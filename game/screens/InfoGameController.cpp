/*
 * Fills the labels once at start, then on each frame turns a back press that no open leaderboard
 * view claims into a return to the menu. The three leaderboard requests differ in whom they ask,
 * and all pass through one wrapper that logs a thrown standard exception.
 */
#include "screens/InfoGameController.h"

#include <exception>
#include <string>

#include "core/AppSettings.h"
#include "core/Names.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "online/GameServiceClient.h"
#include "online/Social.h"
#include "screens/LeaderboardOverlay.h"
#include "texts/GameTexts.h"

namespace twinfall {

namespace {
/// Runs a leaderboard request; a provider that throws is logged and the screen goes on.
template <class F>
void Guarded(F&& request) {
    try {
        request();
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
}
}  // namespace

void InfoGameController::Start() {
    const std::string lines[4] = {GameTexts::STRING_INFO_1(), GameTexts::STRING_INFO_2(), GameTexts::STRING_INFO_3(),
                                  GameTexts::STRING_INFO_4()};
    // With fewer than four labels the remaining lines are dropped; an unset label is skipped
    // without shifting the others.
    for (size_t i = 0; i < 4 && i < Texts.size(); ++i) {
        if (engine::Text* label = Texts[i].get()) label->text = lines[i];
    }
}

void InfoGameController::Update() {
    // An open leaderboard view takes the back key for itself.
    if (!services().input.backPressed()) return;
    // Asks tookBack, not isOpen: if the view updated first, it has already closed on this press,
    // which would otherwise also leave the screen.
    if (auto* view = scene().FindObjectOfType<LeaderboardOverlay>(); view && view->tookBack()) return;
    GoToMenu();
}

void InfoGameController::GoToMenu() { scene().LoadScene(SceneName::StartGameUI); }

void InfoGameController::Show1() {
    Guarded([] {
        // The pointer form of the cast gives null on a mismatch instead of throwing, so that case
        // is logged below.
        if (auto* client = dynamic_cast<GameServiceClient*>(&Social::Active())) {
            client->ShowLeaderboardUI(AppSettings::ScoreKey);
        } else {
            engine::Log::Error("The social interface is not served by the game-service client");
        }
    });
}

void InfoGameController::Show2() { Guarded([] { GameServiceClient::Instance().ShowLeaderboardUI(AppSettings::ScoreKey); }); }

void InfoGameController::Show3() { Guarded([] { Social::Active().ShowLeaderboardUI(); }); }

}  // namespace twinfall
