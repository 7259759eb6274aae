#include "scenes/Scenes.h"

#include "engine/Engine.h"

namespace twinfall {

void RegisterGameScenes(engine::Engine& engine) { (void)engine; }

}  // namespace twinfall
