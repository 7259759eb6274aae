/*
 * Restarts the shared source, cutting off a sound still playing, unless the setting is zero or
 * less.
 */
#include "art/SoundOnStart.h"

#include "core/PlayerSettings.h"
#include "engine/Scene.h"

namespace twinfall {

void SoundOnStart::Start() {
    if (PlayerSettings(services().store).Sound() <= 0) return;
    if (engine::AudioSource* source = Source.get()) {
        source->Stop();
        source->Play();
    }
}

}  // namespace twinfall
