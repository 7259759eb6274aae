#pragma once
// Plays a shared sound when the object starts, if the player has sound on: a gem's burst rings
// from one source of the scene, however many bursts there are.

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace twinfall {

class SoundOnStart : public engine::ComponentOf<SoundOnStart> {
public:
    engine::Ref<engine::AudioSource> Source;

    void Start() override;
};

}  // namespace twinfall
