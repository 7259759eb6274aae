// A long unattended session of the whole game on a simulated clock, for the sanitizer build: spells
// of the autopilot alternate with spells of seeded random input, which taps and holds at random,
// loses lives, takes or declines the continue, dies, restarts and goes to the menu and back. The
// records live in an SQLite store in a fresh folder, written by its writer thread as in the game.
//
// Prints one JSON line: what happened, the error lines logged, and the resident memory after the
// first tenth of the session and at its end. Exits 1 when an error was logged or when the session
// did not go through a lost life, a continue, a game over and a restart.
// Usage: twinfall_soak SECONDS [SEED]

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "core/AppSettings.h"
#include "core/GameController.h"
#include "core/Names.h"
#include "core/PlayerSettings.h"
#include "engine/GameObject.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "online/OfflineGameService.h"
#include "online/GameServiceClient.h"
#include "online/Social.h"
#include "scenes/Scenes.h"
#include "screens/PauseMenu.h"

namespace {

using namespace twinfall;

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

GameController* ControllerOf(engine::Scene& scene) {
    engine::GameObject* holder = scene.FindWithTag(Tag::GameController);
    return holder ? holder->GetComponent<GameController>() : nullptr;
}

bool Shown(engine::HeadlessRunner& runner, const char* name) {
    engine::GameObject* o = runner.Find(name);
    return o && o->activeInHierarchy();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SECONDS [SEED]\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    const unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1;
    const auto wallStart = std::chrono::steady_clock::now();
    engine::Log::SetConsole(false);
    engine::LogCapture errors(engine::LogCapture::Keep::Errors);
    const auto folder = std::filesystem::temp_directory_path() / ("twinfall-soak-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);

    OfflineGameService service;
    Social::SetActive(&service);
    GameServiceClient::SetInstance(&service);
    AppSettings::ResetForTests();
    PauseMenu::GameIsPaused = false;
    int livesLost = 0, continues = 0, declined = 0, gameOvers = 0, restarts = 0, menus = 0, loads = 0;
    long rssStart = -1, rssEnd = -1, taps = 0;
    {
        engine::HeadlessOptions options;
        options.dataDir = folder.string();
        options.seed = seed;
        options.frameTime = 0.02f;
        engine::HeadlessRunner runner(options);
        runner.store().SetInt(StoredKey::StandartLevels, 1);
        runner.store().SetInt(StoredKey::AdditionalLevels, 1);
        RegisterGameScenes(runner.engine());
        runner.Load(SceneName::GameScene);

        std::mt19937_64 random(seed);
        auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
        bool piloted = true;
        double phaseEnds = uniform(20, 90);
        double nextInput = 0.0;
        engine::Scene* scene = nullptr;
        std::string lastName;
        bool startedBefore = false;
        int lives = -1;
        bool wasOver = false;
        Autopilot::Settings pilotSettings;
        while (runner.now() < seconds) {
            // A load is seen by its name, or, for a game scene loaded again, by a run controller that
            // has not started yet (a new scene may take the old one's address).
            scene = runner.engine().scene();
            GameController* fresh = scene->name() == SceneName::GameScene ? ControllerOf(*scene) : nullptr;
            const bool reloaded = fresh && !fresh->hasStarted() && startedBefore;
            if (scene->name() != lastName || reloaded) {
                ++loads;
                lives = -1;
                wasOver = false;
                if (scene->name() == SceneName::StartGameUI) ++menus;
                if (scene->name() == SceneName::GameScene && loads > 1) ++restarts;
                lastName = scene->name();
            }
            startedBefore = fresh && fresh->hasStarted();
            if (runner.now() >= phaseEnds) {
                piloted = !piloted;
                phaseEnds = runner.now() + (piloted ? uniform(30, 120) : uniform(20, 60));
            }
            GameController* gc = scene->name() == SceneName::GameScene ? ControllerOf(*scene) : nullptr;
            if (gc && gc->hasStarted()) {
                if (lives >= 0 && gc->Lives < lives) livesLost += lives - gc->Lives;
                lives = gc->Lives;
                if (gc->IsGameOver() && !wasOver) ++gameOvers;
                wasOver = gc->IsGameOver();
            }
            if (piloted && scene->name() == SceneName::GameScene) {
                Autopilot::Follow(*scene, pilotSettings);
            } else if (!piloted) {
                if (Autopilot* pilot = scene->FindObjectOfType<Autopilot>()) scene->Destroy(pilot->gameObject());
            }
            // Random input: the continue offer, the game over and the menu are answered at random;
            // on the field, taps and holds of random length.
            if ((!piloted || scene->name() != SceneName::GameScene) && runner.now() >= nextInput) {
                nextInput = runner.now() + uniform(0.1, 1.2);
                const double pick = uniform(0, 1);
                if (Shown(runner, "AdResumeButton")) {
                    if (pick < 0.5) {
                        runner.Click(*runner.Find("AdResumeButton"));
                        ++continues;
                    } else if (pick < 0.8) {
                        runner.Click(*runner.Find("CancelButton"));
                        ++declined;
                    }
                } else if (Shown(runner, "RestartButton")) {
                    runner.Click(*runner.Find(pick < 0.8 ? "RestartButton" : "MenuButton"));
                } else if (Shown(runner, "StartButton")) {
                    if (Shown(runner, "LaterButton")) runner.Click(*runner.Find("LaterButton"));
                    else runner.Click(*runner.Find("StartButton"));
                } else if (Shown(runner, "ResumeButton")) {
                    runner.Click(*runner.Find("ResumeButton"));
                } else if (scene->name() == SceneName::GameScene) {
                    if (pick < 0.03 && Shown(runner, "PauseButton")) {
                        runner.Click(*runner.Find("PauseButton"));
                    } else {
                        runner.Tap({static_cast<float>(uniform(100, 440)), static_cast<float>(uniform(150, 500))}, uniform(0.03, 0.8));
                        ++taps;
                    }
                }
            }
            runner.Frame();
            if (rssStart < 0 && runner.now() >= seconds / 10) rssStart = ResidentKilobytes();
        }
        rssEnd = ResidentKilobytes();
    }
    Social::SetActive(nullptr);
    GameServiceClient::SetInstance(nullptr);
    std::filesystem::remove_all(folder);
    const auto lines = errors.lines();
    for (const auto& line : lines) std::cerr << "[error] " << line.text << "\n";
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("{\"simulated_seconds\":%.0f,\"lives_lost\":%d,\"continues\":%d,\"continues_declined\":%d,"
                "\"game_overs\":%d,\"restarts\":%d,\"menus\":%d,\"random_taps\":%ld,\"errors\":%zu,"
                "\"rss_kb_start\":%ld,\"rss_kb_end\":%ld,\"wall_seconds\":%.1f}\n",
                seconds, livesLost, continues, declined, gameOvers, restarts, menus, taps, lines.size(), rssStart,
                rssEnd, wall);
    const bool exercised = livesLost > 0 && continues > 0 && gameOvers > 0 && restarts > 0;
    if (!exercised) std::fprintf(stderr, "twinfall_soak: the session did not lose a life, continue, die and restart\n");
    return lines.empty() && exercised ? 0 : 1;
}
