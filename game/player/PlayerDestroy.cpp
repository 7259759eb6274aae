#include "player/PlayerDestroy.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "art/ImpactFeedback.h"
#include "art/SwapSlide.h"
#include "core/Names.h"

#include "core/GameController.h"
#include "core/PlayerSettings.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "screens/AdLifeMenu.h"
#include "world/Mover.h"

namespace twinfall {

using engine::GameObject;
using engine::Renderer;
using engine::Rigidbody2D;

double PlayerDestroy::StartTime = PlayerDestroy::kNoRecovery;
bool PlayerDestroy::IsStartChange = false;
bool PlayerDestroy::WaitEndGame = false;
bool PlayerDestroy::waitLock = false;

namespace {
/// Seconds of scaled time between the fatal impact and the continue offer: long enough to see it.
constexpr float kImpactBeat = 0.4f;

void SetAlpha(GameObject* figure, float alpha) {
    if (!figure) return;
    if (auto* r = figure->GetComponent<Renderer>()) r->material.color.a = alpha;
}

float Alpha(GameObject* figure) {
    if (!figure) return 0.0f;
    auto* r = figure->GetComponent<Renderer>();
    return r ? r->material.color.a : 0.0f;
}
}  // namespace

void PlayerDestroy::Start() {
    // 1. The run controller.
    _gameController = GameController::Find(scene(), _gameController, engine::Log::Info);
    // 2. The continue overlay.
    if (auto* menu = scene().FindObjectOfType<AdLifeMenu>()) _adLiveMenu = menu->ref<AdLifeMenu>();
    // 3. A new load of the scene starts in play.
    waitLock = false;
    StartTime = kNoRecovery;
    WaitEndGame = false;
    _startDie = false;
    _reducedFlashing = PlayerSettings(services().store).ReducedFlashing() > 0;
}

float PlayerDestroy::PulseAlpha(double seconds) {
    constexpr double kTau = 6.283185307179586;
    const double t = std::clamp(seconds, 0.0, kRecoverySeconds);
    const double dip = 0.5 * (1.0 - std::cos(kTau * kPulsesPerSecond * t));
    return static_cast<float>(1.0 - (1.0 - kPulseLowest) * dip);
}

void PlayerDestroy::Update() {
    if (!_reducedFlashing || !waitLock || StartTime == kNoRecovery || _startDie) return;
    // Between the last two physics steps, as the figures themselves are drawn.
    const engine::Time& time = services().time;
    const double seconds = time.fixedTime() - StartTime + time.stepFraction() * time.fixedDeltaTime;
    SetAlpha(&gameObject(), PulseAlpha(seconds));
}

void PlayerDestroy::TryDie(engine::Collider2D& wall) {
    GameController* gc = _gameController.get();
    if (!gc) return;
    GameObject& block = wall.gameObject();
    // Runs for every pair a figure stays in, every step: the tags are compared length first, with
    // their lengths known when compiled.
    const std::string_view tag = block.tag();
    if (tag == std::string_view(Tag::Platform)) {
        Mover* mover = block.GetComponent<Mover>();
        if (!gc->IsGameOver() && mover && !mover->IsInTrigger) TakeGem(block);
    } else if (tag == std::string_view(Tag::ChangeColorPlatform)) {
        if (!gc->IsGameOver() && !IsStartChange) Swap(block);
    } else if (tag == std::string_view(Tag::PlusArea)) {
        if (!IsPlus) Deadly();
    } else if (tag == std::string_view(Tag::MinusArea)) {
        if (IsPlus) Deadly();
    } else if (tag == std::string_view(Tag::Grass)) {
        if (!gc->IsGameOver()) Deadly();
    }
}

void PlayerDestroy::TakeGem(GameObject& block) {
    Mover& mover = *block.GetComponent<Mover>();
    // 1. A gem gives its points once, however many figures or steps touch it.
    mover.IsInTrigger = true;
    // 2. The gem's velocity, for the burst.
    engine::Vector2 velocity{};
    if (auto* body = block.GetComponent<Rigidbody2D>()) velocity = body->velocity();
    // 3. Its points.
    _gameController->AddScore(mover.Score);
    // 4. The gem goes.
    scene().Destroy(block);
    // 5. The burst drifts on with the gem's velocity.
    if (GameObject* explose = Explose.get()) {
        GameObject& burst = scene().Instantiate(*explose, transform().position(), transform().rotation());
        if (auto* body = burst.GetComponent<Rigidbody2D>()) body->setVelocity(velocity);
    }
}

void PlayerDestroy::Swap(GameObject& block) {
    GameController& gc = *_gameController;
    GameObject* angel = gc.Angel.get();
    GameObject* demon = gc.Demon.get();
    // 1. A swap is under way: a colour-change contact meanwhile does nothing.
    IsStartChange = true;
    if (angel && demon) {
        // 2. Places, and a slide that shows the eye where each went.
        const engine::Vector3 a = angel->transform().position();
        const engine::Vector3 d = demon->transform().position();
        angel->transform().setPosition(d);
        demon->transform().setPosition(a);
        if (SwapSlide* slide = gc.Slide.get()) slide->Play(a, d, d, a);
        Rigidbody2D* ab = angel->GetComponent<Rigidbody2D>();
        Rigidbody2D* db = demon->GetComponent<Rigidbody2D>();
        if (ab && db) {
            // 3. Velocities.
            const engine::Vector2 v = ab->velocity();
            ab->setVelocity(db->velocity());
            db->setVelocity(v);
            // 4. Gravity, the demon's first.
            db->setGravityScale(-db->gravityScale());
            ab->setGravityScale(-ab->gravityScale());
        }
    }
    // 5. The block goes.
    scene().Destroy(block);
    // 6. The swap is over.
    IsStartChange = false;
}

void PlayerDestroy::Deadly() {
    if (!TryUseLive(false)) TryEndGame();
}

bool PlayerDestroy::RecoveryOver() const {
    return services().time.fixedTime() - StartTime >= kRecoverySeconds - 1e-6;
}

bool PlayerDestroy::TryUseLive(bool forcedLife) {
    GameController& gc = *_gameController;
    // 1. A recovery period is running: the contact is free.
    if (waitLock) return true;
    // 2. A period that has run its three seconds is over.
    if (StartTime != kNoRecovery && RecoveryOver()) StartTime = kNoRecovery;
    // 3. Use a life, or the one the continue grants.
    if (StartTime == kNoRecovery && (gc.Lives > 0 || forcedLife)) {
        if (!forcedLife) {
            gc.Lives -= 1;
            Impact();
        }
        StartTime = services().time.fixedTime();
        gc.CheckLives();
        SetAlpha(gc.Demon.get(), 1.0f);
        SetAlpha(gc.Angel.get(), 1.0f);
        waitLock = true;
        StartCoroutine(Flash());
    }
    // 4. True when a recovery period has begun.
    return StartTime != kNoRecovery;
}

engine::Routine PlayerDestroy::Flash() {
    // 1. The two figures.
    engine::Ref<GameObject> angel = _gameController->Angel;
    engine::Ref<GameObject> demon = _gameController->Demon;
    // 2. Blink both figures together every 0.1 s until three seconds have passed. With reduced
    // flashing the figures pulse instead (Update); the routine keeps its steps, so the period ends
    // where it always does.
    while (StartTime != kNoRecovery && !RecoveryOver()) {
        if (!_reducedFlashing) {
            const float a = Alpha(demon.get()) > 0.0f ? 0.0f : 1.0f;
            SetAlpha(demon.get(), a);
            SetAlpha(angel.get(), a);
        }
        co_await engine::WaitForSeconds(0.1f);
    }
    // 3. Both figures fully seen again, and contacts deadly once more.
    SetAlpha(demon.get(), 1.0f);
    SetAlpha(angel.get(), 1.0f);
    waitLock = false;
}

void PlayerDestroy::TryEndGame() {
    // 1. The overlay is already open.
    if (WaitEndGame) return;
    AdLifeMenu* menu = _adLiveMenu.get();
    // 2. The continue has been used or declined in this load of the scene.
    if (!menu || menu->DontWantAds) {
        EndGame();
        return;
    }
    // 3. Offer the continue, once the impact has been seen.
    WaitEndGame = true;
    Impact();
    StartCoroutine(OfferContinue());
}

engine::Routine PlayerDestroy::OfferContinue() {
    co_await engine::WaitForSeconds(kImpactBeat);
    if (AdLifeMenu* menu = _adLiveMenu.get()) menu->Pause();
}

void PlayerDestroy::Impact() {
    GameController& gc = *_gameController;
    if (GameObject* explose = Explose.get()) scene().Instantiate(*explose, transform().position(), transform().rotation());
    if (PlayerSettings(services().store).Sound() > 0) {
        if (auto* s = gc.HitSound.get()) {
            s->Stop();
            s->Play();
        }
    }
    if (ImpactFeedback* feedback = gc.Impact.get()) feedback->Play();
}

void PlayerDestroy::EndGame() {
    if (!_startDie) StartCoroutine(WaitGameOver());
}

engine::Routine PlayerDestroy::WaitGameOver() {
    GameController& gc = *_gameController;
    // 1. The death sequence has begun: it runs once.
    _startDie = true;
    // 2. The game-over sound, if sounds are on.
    if (PlayerSettings(services().store).Sound() > 0) {
        if (auto* s = gc.GameOverSound.get()) {
            s->Stop();
            s->Play();
        }
    }
    // 3. The music stops.
    if (auto* music = gc.BgSound.get()) music->Stop();
    engine::Ref<GameObject> angel = gc.Angel;
    engine::Ref<GameObject> demon = gc.Demon;
    // 4. The bursts on both figures.
    for (GameObject* figure : {angel.get(), demon.get()}) {
        if (!figure) continue;
        if (engine::Transform* explosive = figure->transform().Find("Explosive")) explosive->gameObject().SetActive(true);
        // 5. Frozen in place.
        if (auto* body = figure->GetComponent<Rigidbody2D>()) body->setConstraints(engine::RigidbodyConstraints2D::FreezeAll);
    }
    // 6. Fade out over 1.4 s.
    for (int i = 1; i < 15; ++i) {
        SetAlpha(demon.get(), Alpha(demon.get()) - 0.07f);
        SetAlpha(angel.get(), Alpha(angel.get()) - 0.07f);
        co_await engine::WaitForSeconds(0.1f);
    }
    // 7. The game-over card.
    gc.GameOver();
    _startDie = false;
}

}  // namespace twinfall
