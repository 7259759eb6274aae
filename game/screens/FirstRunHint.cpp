#include "screens/FirstRunHint.h"

#include "core/PlayerSettings.h"
#include "engine/KeyValueStore.h"
#include "engine/Scene.h"
#include "player/Swipe.h"
#include "texts/GameTexts.h"

namespace twinfall {

void FirstRunHint::Start() {
    engine::GameObject* panel = Panel.get();
    engine::KeyValueStore* store = services().store;
    if (!panel) return;
    // 1. Once only: a store that remembers the hint keeps it hidden.
    if (!store || store->GetInt(StoredKey::FirstRunHintShown, 0) > 0) {
        panel->SetActive(false);
        return;
    }
    // 2. Show it, and remember at once that it was shown.
    if (engine::Text* text = HintText.get()) text->text = GameTexts::STRING_FIRST_RUN_HINT();
    panel->SetActive(true);
    store->SetInt(StoredKey::FirstRunHintShown, 1);
    _shown = true;
    // 3. Gone after a while even without a tap.
    StartCoroutine(HideLater());
}

void FirstRunHint::FixedUpdate() {
    // The player's first tap or hold: the hint has done its work.
    if (const Swipe* swipe = SwipeControll.get(); _shown && swipe && (swipe->SwipeUp() || swipe->HoldOn())) Hide();
}

engine::Routine FirstRunHint::HideLater() {
    co_await engine::WaitForSeconds(ShowFor);
    Hide();
}

void FirstRunHint::Hide() {
    _shown = false;
    if (engine::GameObject* panel = Panel.get()) panel->SetActive(false);
}

}  // namespace twinfall
