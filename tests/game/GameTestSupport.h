#pragma once
// Shared set-up of the game's scene tests: a headless runner with the game's scenes, a fresh
// process state (the class-level values a new process would have), the offline game service and
// English texts.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "RecordingRunner.h"
#include "core/AppSettings.h"
#include "core/GameController.h"
#include "core/Names.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "online/GameServiceClient.h"
#include "online/OfflineGameService.h"
#include "online/Social.h"
#include "player/PlayerDestroy.h"
#include "scenes/Scenes.h"
#include "screens/PauseMenu.h"
#include "texts/GameTexts.h"
#include "world/Mover.h"

namespace twinfalltest {

namespace BlockKind = twinfall::BlockKind;
namespace SceneName = twinfall::SceneName;
namespace Tag = twinfall::Tag;

/// Puts the process-wide values back as a new process has them, and routes the game service to
/// `service` (nullptr: the built-in one).
inline void FreshProcess(twinfall::OfflineGameService* service) {
    twinfall::AppSettings::ResetForTests();
    twinfall::PauseMenu::GameIsPaused = false;
    twinfall::Social::SetActive(service);
    twinfall::GameServiceClient::SetInstance(service);
    twinfall::GameTexts::SetLanguageSource({});
    engine::Log::SetConsole(false);
}

/// The run controller of the loaded scene (objects are found whether or not they have started).
inline twinfall::GameController& ControllerOf(engine::HeadlessRunner& runner) {
    for (const auto& o : runner.scene().objects()) {
        if (auto* gc = o->GetComponent<twinfall::GameController>()) return *gc;
    }
    throw std::runtime_error("the scene has no GameController");
}

/// Every block on the field (objects made from a template that carry a Mover).
inline std::vector<engine::GameObject*> BlocksOnField(engine::HeadlessRunner& runner) {
    std::vector<engine::GameObject*> out;
    for (const auto& o : runner.scene().objects()) {
        if (o->isTemplate() || o->isDestroyed() || o->CompareTag(Tag::BgPlatform)) continue;
        if (o->GetComponent<twinfall::Mover>()) out.push_back(o.get());
    }
    return out;
}

/// Turns off the figures' contact handling, for tests that watch levels go by without a player.
inline void UntouchableFigures(engine::HeadlessRunner& runner) {
    for (const auto& o : runner.scene().objects()) {
        if (o->isTemplate()) continue;
        if (auto* contacts = o->GetComponent<twinfall::PlayerDestroy>()) contacts->setEnabled(false);
    }
}

class GameSceneTest : public ::testing::Test {
protected:
    GameSceneTest() : GameSceneTest(engine::HeadlessOptions{}) {}
    explicit GameSceneTest(engine::HeadlessOptions options) : runner(options) {
        FreshProcess(&service);
        twinfall::RegisterGameScenes(runner.engine());
    }
    ~GameSceneTest() override { FreshProcess(nullptr); }

    /// Loads "GameScene" without running a frame: its components have not started yet, so a test can
    /// change scene values first, as the editor would.
    twinfall::GameController& Load() {
        EXPECT_TRUE(runner.Load(SceneName::GameScene));
        return ControllerOf(runner);
    }
    /// Loads "GameScene" and runs its first frame, in which the run is set up.
    twinfall::GameController& Start() {
        twinfall::GameController& gc = Load();
        runner.Frame();
        return gc;
    }
    /// Runs frames until `done` holds; false if it did not within `maxSeconds`.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
        return runner.RunWhile([&] { return !done(); }, maxSeconds);
    }
    double SceneTime() { return runner.services().time.time(); }

    twinfall::OfflineGameService service;  // declared first: it outlives the runner's scene
    enginetest::RecordingRunner runner;
};

}  // namespace twinfalltest
