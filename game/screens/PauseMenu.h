#pragma once
// The pause menu of the game scene. For now it carries the flag that the run's scoring reads.

#include "engine/Component.h"

namespace twinfall {

class PauseMenu : public engine::ComponentOf<PauseMenu> {
public:
    /// True while the pause menu holds the game; shared by every scene of the process.
    static inline bool GameIsPaused = false;
};

}  // namespace twinfall
