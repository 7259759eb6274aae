#include "player/PlayerDestroy3D.h"

#include "core/GameController.h"
#include "core/Names.h"
#include "core/PlayerSettings.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"

namespace twinfall {

void PlayerDestroy3D::Start() {
    _gameController = GameController::Find(scene(), _gameController, engine::Log::Info);
}

void PlayerDestroy3D::OnTriggerEnter(engine::Collider3D& other) {
    // 1. Only a life pick-up counts.
    if (other.tag() != Tag::Live) return;
    GameController* gc = _gameController.get();
    if (!gc) return;
    // 2. No upper limit.
    gc->Lives += 1;
    // 3. The heart icons and their count.
    gc->CheckLives();
    // 4. The pick-up cannot be taken twice; its object stays for the fade.
    scene().Destroy(other);
    // 5. The pick-up fades out.
    StartCoroutine(DieWall(other.gameObject().ref()));
    // 6. The pick-up sound, if sounds are on.
    if (PlayerSettings(services().store).Sound() > 0) {
        if (auto* s = gc->GetLiveSound.get()) {
            s->Stop();
            s->Play();
        }
    }
}

engine::Routine PlayerDestroy3D::DieWall(engine::Ref<engine::GameObject> wall) {
    // 1. The pick-up's renderer, if it still has one.
    engine::Ref<engine::Renderer> renderer;
    if (engine::GameObject* o = wall.get()) {
        if (auto* r = o->GetComponent<engine::Renderer>()) renderer = r->ref<engine::Renderer>();
    }
    // 2. Ten steps of 0.1 alpha, 0.1 s apart.
    for (int i = 1; i < 11; ++i) {
        if (engine::Renderer* r = renderer.get()) r->material.color.a -= 0.1f;
        co_await engine::WaitForSeconds(0.1f);
    }
}

}  // namespace twinfall
