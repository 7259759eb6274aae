/*
 * Lays out the main menu and connects it to a StartGameController on the canvas. Taps go through
 * wire to the controller's methods, and the controller gets refs to the parts it works with later:
 * records, replay button, bottom row and rating panel. Navigation captions are written here, while
 * the record and rating texts are left unset. The order of creation matters, because the rating
 * panel and then the leaderboard must lie over the buttons made before them.
 */
#include "scenes/StartGameUIScene.h"

#include <string>

#include "engine/Scene.h"
#include "scenes/MenuLayout.h"
#include "screens/StartGameController.h"
#include "texts/GameTexts.h"

namespace twinfall {

using namespace engine;
using namespace MenuLayout;

void BuildStartGameUI(Scene& scene) {
    GameObject& canvas = MenuCanvas(scene);
    auto& menu = canvas.AddComponent<StartGameController>();
    Ref<StartGameController> controller = menu.ref<StartGameController>();
    // Ties a button to a controller method that takes no arguments. The Ref and the member pointer
    // are copied into the listener, which does nothing when the controller can't be reached.
    const auto wire = [controller](Button& button, void (StartGameController::*operation)()) {
        button.AddListener([controller, operation] {
            if (StartGameController* c = controller.get()) (c->*operation)();
        });
    };

    // The game's name is its mark, the same in every language.
    Text& title = Label(scene, canvas, "Title", {0, 700}, {1000, 240}, 150);
    title.text = "TWINFALL";
    title.bold = true;
    title.color = kRecordColor;

    Text& bestScore = Label(scene, canvas, "BestScore", {0, 500}, {1000, 100}, 60);
    Text& bestLevel = Label(scene, canvas, "BestLevel", {0, 400}, {1000, 100}, 60);
    menu.BestScore = bestScore.ref<Text>();
    menu.BestLevel = bestLevel.ref<Text>();

    // The navigation captions are the scene's: the language's words where it has them, icons elsewhere.
    Text* caption = nullptr;
    // The one caption pointer is reused, and each CaptionButton call overwrites it. A button's
    // text and size must therefore be set before the next button is made.
    Button& start = CaptionButton(scene, canvas, "StartButton", "StartText", {0, 170}, {760, 180}, &caption);
    caption->text = GameTexts::STRING_START_GAME();
    // Replaces the 64 that CaptionButton sets, making the main choice larger than the entries
    // below it.
    caption->fontSize = 72;
    wire(start, &StartGameController::StartGame);
    Button& settings = CaptionButton(scene, canvas, "SettingsButton", "SettingsText", {0, -40}, {760, 160}, &caption);
    caption->text = GameTexts::STRING_SETTINGS();
    wire(settings, &StartGameController::GoToSettings);
    Button& shop = CaptionButton(scene, canvas, "ShopButton", "ShopText", {0, -240}, {760, 160}, &caption);
    caption->text = GameTexts::STRING_SHOP();
    wire(shop, &StartGameController::GoToShop);
    // Shown only when a best run is kept; the row below then moves down to make room for it.
    Button& watch = CaptionButton(scene, canvas, "WatchBestButton", "WatchBestText", {0, -440}, {760, 160}, &caption);
    caption->text = GameTexts::STRING_WATCH_BEST();
    caption->fontSize = 56;
    wire(watch, &StartGameController::WatchBestRun);
    menu.WatchBestButton = watch.ref<Button>();
    Button& info = CaptionButton(scene, canvas, "InfoButton", "InfoText", {-150, -470}, {220, 200}, &caption);
    caption->text = std::string("i");  // the info mark, the same in every language
    caption->fontSize = 120;
    wire(info, &StartGameController::GoToInfo);
    Button& score = IconButton(scene, canvas, "ScoreButton", "star", {150, -470}, {220, 200});
    wire(score, &StartGameController::GoToScore);
    // Both objects are handed over so that they can move as a row. As placed here they cover -570
    // to -370 in height, which crosses the watch button's -520 to -360.
    menu.BottomRow = {info.gameObject().ref(), score.gameObject().ref()};

    // ---- the rating panel ----
    GameObject& rating = Shade(scene, canvas, "RatingMenu", 0.7f);
    menu.RatingMenu = rating.ref();
    GameObject& card = scene.CreateObject("RatingPanel", &rating);
    Place(card, {0, 0}, {940, 960});
    auto& cardLook = card.AddComponent<Image>();
    cardLook.color = kPanelColor;
    cardLook.cornerRadius = 56;
    // The card takes taps on its own surface too, and no listener is attached to it, so a tap
    // beside its buttons triggers nothing.
    cardLook.raycastTarget = true;
    GameObject& stars = scene.CreateObject("RatingStars", &card);
    Place(stars, {0, 380}, {120, 120});
    auto& starLook = stars.AddComponent<Image>();
    starLook.icon = "star";
    starLook.color = kRecordColor;
    menu.RatingText = Label(scene, card, "RatingText", {0, 180}, {840, 260}, 54).ref<Text>();
    // The three answers are 170 apart and 150 high, leaving 20 between them. The last ends at
    // -465, just inside the card's lower edge at -480.
    Button& rate = CaptionButton(scene, card, "RateButton", "RatingButtonText", {0, -50}, {660, 150}, &caption);
    // The controller keeps a Ref to the label because the local pointer moves on to the next
    // button's caption.
    menu.RatingButtonText = caption->ref<Text>();
    wire(rate, &StartGameController::PressedRateButton);
    Button& later = CaptionButton(scene, card, "LaterButton", "LaterRatingButtonText", {0, -220}, {660, 150}, &caption);
    menu.LaterRatingButtonText = caption->ref<Text>();
    wire(later, &StartGameController::CloseRatingMenu);
    Button& never = CaptionButton(scene, card, "CloseRatingButton", "CloseRatingButtonText", {0, -390}, {660, 150}, &caption);
    menu.CloseRatingButtonText = caption->ref<Text>();
    wire(never, &StartGameController::NeverShowRatingMenu);
    // Hidden only after its children are made and wired, so the panel is complete when it is first
    // shown.
    rating.SetActive(false);

    AddLeaderboardOverlay(scene, canvas);
}

}  // namespace twinfall
