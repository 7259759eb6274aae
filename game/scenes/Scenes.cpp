/*
 * Pairs each scene name with the function that builds that scene and hands the pairs to the
 * engine, calling no builder itself; a scene added to the game needs its pair here.
 */
#include "scenes/Scenes.h"

#include "core/Names.h"
#include "engine/Engine.h"
#include "scenes/GameScene.h"
#include "scenes/InfoScene.h"
#include "scenes/SettingsUIScene.h"
#include "scenes/ShopScene.h"
#include "scenes/StartGameUIScene.h"

namespace twinfall {

void RegisterGameScenes(engine::Engine& engine) {
    engine.RegisterScene(SceneName::GameScene, BuildGameScene);
    engine.RegisterScene(SceneName::StartGameUI, BuildStartGameUI);
    engine.RegisterScene(SceneName::SettingsUI, BuildSettingsUI);
    engine.RegisterScene(SceneName::Shop, BuildShop);
    engine.RegisterScene(SceneName::Info, BuildInfo);
}

}  // namespace twinfall
