#include "screens/LevelBanner.h"

#include <algorithm>
#include <string>

#include "core/Format.h"
#include "core/GameController.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "texts/GameTexts.h"

namespace twinfall {

void LevelBanner::Start() {
    _gameController = GameController::Find(scene(), _gameController, nullptr);
    if (engine::Text* t = Banner.get()) t->setEnabled(false);
}

void LevelBanner::Update() {
    GameController* gc = _gameController.get();
    engine::Text* banner = Banner.get();
    if (!gc || !banner) return;
    // The moment the field empties after a level (not the run's start): announce the next one.
    const bool empty = gc->LastBlockOnLevel();
    if (empty && !_lastSeen && !gc->IsGameOver() && gc->NextLevelNumber() > 0) {
        banner->text = Format("{0} {1}", {GameTexts::STRING_LEVEL(), std::to_string(gc->NextLevelNumber())});
        _shown = 0.0f;
    }
    _lastSeen = empty;
    if (_shown < 0.0f) return;
    _shown += services().time.deltaTime();
    // In for a quarter of a second, out over the last half; gone with the game over.
    const float in = std::min(1.0f, _shown / 0.25f);
    const float out = std::clamp((ShowFor - _shown) / 0.5f, 0.0f, 1.0f);
    const float alpha = gc->IsGameOver() ? 0.0f : std::min(in, out);
    banner->color.a = 0.55f * alpha;
    banner->setEnabled(alpha > 0.0f);
    if (_shown >= ShowFor || gc->IsGameOver()) _shown = -1.0f;
}

}  // namespace twinfall
