#include "scenes/Scenes.h"

#include "engine/Engine.h"
#include "scenes/GameScene.h"
#include "scenes/InfoScene.h"
#include "scenes/SettingsUIScene.h"
#include "scenes/ShopScene.h"
#include "scenes/StartGameUIScene.h"

namespace twinfall {

void RegisterGameScenes(engine::Engine& engine) {
    engine.RegisterScene("GameScene", BuildGameScene);
    engine.RegisterScene("StartGameUI", BuildStartGameUI);
    engine.RegisterScene("SettingsUI", BuildSettingsUI);
    engine.RegisterScene("Shop", BuildShop);
    engine.RegisterScene("Info", BuildInfo);
}

}  // namespace twinfall
