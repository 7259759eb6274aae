/*
 * Copies the watched object's active state onto this object's Image; an empty reference hides it.
 */
#include "art/ShowWhileActive.h"

#include "engine/UI.h"

namespace twinfall {

void ShowWhileActive::Update() {
    const engine::GameObject* watched = Watched.get();
    const bool shown = watched && watched->activeInHierarchy();
    if (auto* image = GetComponent<engine::Image>()) image->setEnabled(shown);
}

}  // namespace twinfall
