#include "screens/ReplayControls.h"

#include <algorithm>

#include "core/GameController.h"
#include "core/Names.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "replay/RunArchive.h"
#include "scenes/Style.h"
#include "screens/Captions.h"
#include "screens/PauseMenu.h"
#include "texts/GameTexts.h"

namespace twinfall {

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

template <class T>
void Show(const engine::Ref<T>& component, bool shown) {
    if (T* c = component.get()) c->gameObject().SetActive(shown);
}

void MoveDown(engine::GameObject* object, float by, float grow = 0.0f) {
    if (!object) return;
    if (auto* rect = object->GetComponent<engine::RectTransform>()) {
        rect->anchoredPosition.y -= by;
        rect->sizeDelta.y += grow;
    }
}

}  // namespace

void ReplayControls::Start() {
    _gameController = GameController::Find(scene(), _gameController, engine::Log::Info);
    SetCaption(WatchButton, GameTexts::STRING_WATCH());
    SetCaption(FastButton, GameTexts::STRING_FAST_FORWARD());
    if (engine::Text* t = MarkText.get()) t->text = GameTexts::STRING_REPLAY();
    Show(WatchButton, false);
    Show(Mark, _watching);
    Show(FastButton, _watching);
    if (_watching) {
        Show(PauseQuitButton, false);
        if (engine::GameObject* card = PauseCard.get()) {
            auto* rect = card->GetComponent<engine::RectTransform>();
            if (rect) {
                const float grow = kPauseCardHeight - rect->sizeDelta.y;
                rect->anchoredPosition.y = kPauseCardY;
                rect->sizeDelta.y = kPauseCardHeight;
                if (engine::Transform* face = card->transform().Find(card->name() + "Face")) MoveDown(&face->gameObject(), 0.0f, grow);
            }
        }
    }
    ShowFast();
}

void ReplayControls::Begin(RunArchive&) { _watching = true; }

void ReplayControls::ToggleFast() {
    if (!_watching || _ended) return;
    _fast = !_fast;
    ShowFast();
}

void ReplayControls::ShowFast() {
    engine::Button* b = FastButton.get();
    if (!b) return;
    // On, the switch takes the gold of a screen's main choice.
    if (auto* look = b->GetComponent<engine::Image>()) look->color = _fast ? Style::kAccentButton : Style::kButton;
    if (auto* label = b->GetComponentInChildren<engine::Text>()) label->color = _fast ? Style::kAccentCaption : Style::kCaption;
}

void ReplayControls::WatchRun() {
    if (RunArchive* archive = RunArchive::Active()) archive->WatchLastRun(scene());
}

void ReplayControls::OfferWatch() {
    _offered = true;
    RunArchive* archive = RunArchive::Active();
    if (!archive || (!archive->watching() && !archive->lastRun() && !archive->recorder().recording())) return;
    // The watch row comes in under the restart button; the rows below it and the card's foot move down.
    Show(WatchButton, true);
    for (const auto* below : {&MenuButton, &QuitButton}) {
        if (engine::Button* b = below->get()) MoveDown(&b->gameObject(), kWatchRow);
    }
    // Where no quit is offered (a web page), the menu button takes its empty place and the card
    // holds as it is.
    const engine::Button* quit = QuitButton.get();
    if (engine::GameObject* card = Card.get(); card && quit && quit->gameObject().activeSelf()) {
        MoveDown(card, kWatchRow * 0.5f, kWatchRow);
        if (engine::Transform* face = card->transform().Find(card->name() + "Face")) MoveDown(&face->gameObject(), 0.0f, kWatchRow);
    }
}

void ReplayControls::Update() {
    GameController* gc = _gameController.get();
    const bool over = gc && gc->IsGameOver();
    if (over && !_offered) OfferWatch();
    if (!_watching) return;
    RunArchive* archive = RunArchive::Active();
    const RunReplayer* replayer = archive && archive->watching() ? archive->replayer() : nullptr;
    if (!replayer) return;
    engine::Time& time = services().time;
    if (!_ended && replayer->done()) {
        // The recording has been played to its end.
        _ended = true;
        _endedAt = time.unscaledTime();
        _fast = false;
        Show(FastButton, false);
        if (over) archive->LetPlayOnAfterTheEnd();
    }
    // Right (a d-pad's right) toggles fast-forward while play runs; on a panel it moves the focus.
    if (!PauseMenu::GameIsPaused && !over) {
        const auto& keys = services().input.navigation();
        if (std::find(keys.begin(), keys.end(), engine::NavKey::Right) != keys.end()) ToggleFast();
    }
    // The pause panel and the continue overlay put the time scale back to 1 when they close.
    if (!PauseMenu::GameIsPaused && time.timeScale > 0.0f) time.timeScale = _fast ? kFastScale : 1.0f;
    if (_ended && archive->origin() != WatchOrigin::GameOver && time.unscaledTime() - _endedAt >= kBackAfter) {
        _watching = false;
        if (gc) {
            gc->GoToMenu();
        } else {
            scene().LoadScene(SceneName::StartGameUI);
        }
    }
}

}  // namespace twinfall
