#include "scenes/Scenes.h"

#include "engine/Engine.h"
#include "scenes/GameScene.h"

namespace twinfall {

void RegisterGameScenes(engine::Engine& engine) { engine.RegisterScene("GameScene", BuildGameScene); }

}  // namespace twinfall
