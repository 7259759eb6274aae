// The run controller. The set-up, the scoring routine and the wave spawner are written as the
// numbered steps of their behaviour; the level texts are read by LevelReader and their blocks made
// by BlockBuilder.

#include "core/GameController.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/AppSettings.h"
#include "core/BlockBuilder.h"
#include "core/Format.h"
#include "core/Names.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "online/GameServiceClient.h"
#include "online/Social.h"
#include "screens/PauseMenu.h"
#include "texts/GameTexts.h"

namespace twinfall {

using engine::GameObject;
using engine::Routine;
using engine::WaitForSeconds;

namespace {

/// A record line that this run has beaten.
constexpr engine::Color kNewBestColor{1.0f, 0.86f, 0.45f, 1.0f};

void SetLabel(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.get()) t->text = std::move(text);
}

/// The target of a reference the scene is to set, or null, logged, when it is missing.
template <class T>
T* Required(const engine::Ref<T>& ref, std::string_view field) {
    T* target = ref.get();
    if (!target) engine::Log::Error("GameController: '" + std::string(field) + "' is not set");
    return target;
}

}  // namespace

// ---- set-up, lives, score, jump ----

void GameController::Start() {
    engine::Services& services = this->services();
    // 1. Sign in; neither request is waited for.
    GameServiceClient::Instance().SignIn(false, [](bool) {});
    Social::Active().AuthenticateLocalUser(
        [](bool signedIn) { engine::Log::Info(signedIn ? "Login OK" : "Login failed"); });
    // 2. The player's settings, read from the store.
    _playerSettings = PlayerSettings(services.store);
    // 3. The run starts with the lives the process gives.
    Lives = AppSettings::Lives;
    // 4. Setting the best score reports it; a run played back reports nothing.
    const int32_t storedBestScore = services.store ? services.store->GetInt(StoredKey::BestScore, 0) : 0;
    const int32_t storedBestLevel = services.store ? services.store->GetInt(StoredKey::BestLevel, 0) : 0;
    if (KeepsRecords) {
        AppSettings::SetBestScore(storedBestScore);
        AppSettings::SetBestLevel(storedBestLevel);
    }
    // 5. Portrait only.
    if (services.app) services.app->SetOrientation(engine::ScreenOrientation::Portrait);
    // 6. The game-over card's captions in the player's language.
    SetLabel(QuitText, GameTexts::STRING_QUIT());
    SetLabel(RestartText, GameTexts::STRING_RESTART());
    SetLabel(GameOverText, GameTexts::STRING_GAMEOVER());
    engine::Button* menu = Required(MenuButton, "MenuButton");
    if (auto* menuLabel = menu ? menu->gameObject().GetComponentInChildren<engine::Text>() : nullptr) {
        menuLabel->text = GameTexts::STRING_MENU();
    }
    // 7. No end-of-run button is shown while the run goes on.
    if (menu) menu->gameObject().SetActive(false);
    if (engine::Button* restart = Required(RestartButton, "RestartButton")) restart->gameObject().SetActive(false);
    if (engine::Button* quit = Required(QuitButton, "QuitButton")) quit->gameObject().SetActive(false);
    if (engine::Text* gameOver = Required(GameOverText, "GameOverText")) gameOver->setEnabled(false);
    if (engine::Text* best = Required(BestScore, "BestScore")) best->setEnabled(false);
    if (engine::Text* best = Required(BestLevel, "BestLevel")) best->setEnabled(false);
    for (const auto* label : {&RunScore, &RunLevel}) {
        if (engine::Text* t = label->get()) t->setEnabled(false);
    }
    for (const auto* mark : {&NewBestScore, &NewBestLevel}) {
        if (GameObject* m = mark->get()) m->SetActive(false);
    }
    // 8. Silence the jump until the first one.
    if (engine::AudioSource* jump = Required(JumpSound, "JumpSound")) jump->Stop();
    // 9. The music, if the player wants it.
    if (_playerSettings.Music() > 0) {
        if (engine::AudioSource* music = Required(BgSound, "BgSound")) music->Play();
    }
    // 10. The list of levels to play.
    ParseBlocks();
    // 11. Its first step runs now: the wait of StartWait begins.
    StartCoroutine(SpawnWaves());
    // 12. Its first step runs now: the first point, unless the game is paused.
    StartCoroutine(MorePoints());
    // 13. The score label.
    AddScore(0);
    // 14. Three more lives, and one for each point life bought.
    SetLives();
    // 15. The heart icons and their count.
    CheckLives();
}

void GameController::SetLives() {
    // 1. Three more lives.
    Lives += 3;
    // 2. Only the value 1 unlocks a point life.
    engine::KeyValueStore* store = services().store;
    for (std::string_view key : {StoredKey::PointLife1, StoredKey::PointLife2, StoredKey::PointLife3}) {
        if (store && store->GetInt(key, 0) == 1) Lives += 1;
    }
}

void GameController::CheckLives() {
    // 1. Only the first heart icon is shown.
    for (size_t i = 0; i < LiveImages.size(); ++i) {
        if (GameObject* icon = LiveImages[i].get()) icon->SetActive(i == 0);
    }
    // 2. The count beside it.
    GameObject* counter = Required(LivesText, "LivesText");
    if (!counter) return;
    counter->SetActive(true);
    if (auto* label = counter->GetComponentInChildren<engine::Text>()) {
        label->text = Format("X{0}", {std::to_string(Lives)});
    }
}

void GameController::AddScore(int32_t score) {
    // 1. Saturating: a run can never wrap round to a negative record.
    const int64_t sum = static_cast<int64_t>(Score) + score;
    Score = static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
    // 2. The score label shows the new score.
    SetLabel(ScoreText, Format("{0} {1}", {GameTexts::STRING_SCORE(), std::to_string(Score)}));
}

void GameController::OnPlayerJump() {
    // 1. The jump sound, from its start, if sounds are on.
    if (_playerSettings.Sound() > 0) {
        JumpSound->Stop();
        JumpSound->Play();
    }
    // 2. A short buzz, if vibration is on.
    if (_playerSettings.Vibration() > 0) {
        if (engine::Application* app = services().app) app->Vibrate(50);
    }
}

Routine GameController::MorePoints() {
    for (;;) {
        // 1. Scoring stops at the game over.
        if (_gameOver) co_return;
        // 2. After the wait the point is given without looking at the flag again.
        if (PauseMenu::GameIsPaused) co_await WaitForSeconds(0.5f);
        // 3. One point.
        AddScore(1);
        // 4. The next point comes sooner as the blocks speed up.
        co_await WaitForSeconds(UpdateScoreWait * ((1.0f - AppSettings::ObjectsSpeed) + 1.0f));
    }
}

// ---- the level list ----

void GameController::ParseBlocks() {
    // 1. to 6. The texts of one cycle; 7. and 8.: appended after whatever the list still holds.
    AppendLevels(LevelReader::CycleTexts(_playerSettings, services().random));
}

void GameController::AppendLevels(const std::vector<CatalogueText>& texts) { LevelReader::AppendLevels(_blocks, texts); }

// ---- the wave spawner ----

Routine GameController::SpawnWaves() {
    // 1. The first wave waits a moment after the start.
    co_await WaitForSeconds(StartWait);
    // 2. Levels are counted from 0; blocks spawn across the field's width.
    const float spawnCoef = SpawnCoef();
    Level = 0;
    const int32_t maxLevel = static_cast<int32_t>(_blocks.size());
    SetLastBlockOnLevel(true);
    bool waitAfterLastBlock = true;
    int waves = 0;  // for the diagnostic line only
    for (;;) {
        // 3. Until the last block of the level on the field has gone, look again each second.
        if (!LastBlockOnLevel()) {
            co_await WaitForSeconds(1.0f);
            continue;
        }
        // 4. Then a pause between waves, once per level.
        if (!waitAfterLastBlock) {
            waitAfterLastBlock = true;
            co_await WaitForSeconds(WavesWait);
            continue;
        }
        // 5. A new cycle of levels; only the first cycle is counted on the label.
        if (_blocks.empty()) {
            ParseBlocks();
            _changeLevelText = false;
            if (_blocks.empty()) {
                engine::Log::Error("No level of the chosen catalogues can be played; no more levels come");
                co_return;
            }
        }
        // 6. No more waves after the game over.
        if (_gameOver) co_return;
        // 7. The level label counts up, during the first cycle only.
        if (_changeLevelText) {
            Level += 1;
            SetLabel(LevelText,
                     Format("{1}/{2} {0}", {GameTexts::STRING_LEVEL(), std::to_string(Level), std::to_string(maxLevel)}));
        }
        // 8. The next level off the list.
        const LevelBlocks level = std::move(_blocks.back());
        _blocks.pop_back();
        // 9. Its blocks, above the field.
        SpawnLevel(level, spawnCoef);
        engine::Log::Debug("Wave " + std::to_string(++waves) + ": " + std::to_string(level.size()) + " blocks, " +
                           std::to_string(_blocks.size()) + " levels left in the list");
        // 10. The game may have ended while it was built.
        if (_gameOver) co_return;
        // 11. Watch for this level's last block.
        SetLastBlockOnLevel(false);
        waitAfterLastBlock = false;
        // 12. The movers of the level just made read the multiplier in their first frame, after this.
        if (AppSettings::ObjectsSpeed < 1.0f) AppSettings::ObjectsSpeed += 0.02f;
        // 13. Back to step 3, which now waits a second first.
    }
}

void GameController::SpawnLevel(const LevelBlocks& level, float spawnCoef) {
    BlockBuilder::SpawnLevel(scene(), *this, level, spawnCoef);
}

void GameController::DestroyAllPlatforms() {
    // 1. Every block on the field: walls, plus and minus areas, colour-change blocks.
    std::vector<GameObject*> platforms;
    for (std::string_view tag : {Tag::PlusArea, Tag::MinusArea, Tag::ChangeColorPlatform, Tag::Grass}) {
        const std::vector<GameObject*> tagged = scene().FindObjectsWithTag(tag);
        platforms.insert(platforms.end(), tagged.begin(), tagged.end());
    }
    // 2. All of them go.
    for (GameObject* platform : platforms) scene().Destroy(*platform);
}

engine::Ref<GameController> GameController::Find(engine::Scene& scene, engine::Ref<GameController> current,
                                                 void (*log)(std::string_view)) {
    if (GameObject* holder = scene.FindWithTag(Tag::GameController)) {
        if (auto* controller = holder->GetComponent<GameController>()) current = controller->ref<GameController>();
    }
    if (!current && log) log("Cannot find 'GameController' script");
    return current;
}

// ---- the end of a run ----

void GameController::SavePoints() {
    if (!KeepsRecords) return;
    engine::KeyValueStore* store = services().store;
    // 1. The score, reported as the new best.
    if (AppSettings::BestScore() < Score) {
        AppSettings::SetBestScore(Score);
        if (store) store->RaiseInt(StoredKey::BestScore, Score);
    }
    // 2. The level.
    if (AppSettings::BestLevel() < Level) {
        AppSettings::SetBestLevel(Level);
        if (store) store->RaiseInt(StoredKey::BestLevel, Level);
    }
}

void GameController::GameOver() {
    // 1. Which records this run beats, then keep them.
    const bool newBestScore = KeepsRecords && Score > AppSettings::BestScore();
    const bool newBestLevel = KeepsRecords && Level > AppSettings::BestLevel();
    SavePoints();
    // 2, 3. The records as they stand now, so a run that set one shows its own; this run's score
    // and level above them. A run played back shows the store's.
    engine::KeyValueStore* store = services().store;
    const int32_t bestScore = KeepsRecords || !store ? AppSettings::BestScore() : store->GetInt(StoredKey::BestScore, 0);
    const int32_t bestLevel = KeepsRecords || !store ? AppSettings::BestLevel() : store->GetInt(StoredKey::BestLevel, 0);
    SetLabel(BestScore, Format("{1}: {0}", {std::to_string(bestScore), GameTexts::STRING_BESTSCORE()}));
    SetLabel(BestLevel, Format("{1}: {0}", {std::to_string(bestLevel), GameTexts::STRING_BESTLEVEL()}));
    SetLabel(RunScore, Format("{1}: {0}", {std::to_string(Score), GameTexts::STRING_SCORE()}));
    SetLabel(RunLevel, Format("{1}: {0}", {std::to_string(Level), GameTexts::STRING_LEVEL()}));
    const auto mark = [](const engine::Ref<GameObject>& marker, const engine::Ref<engine::Text>& line, bool beaten) {
        if (GameObject* m = marker.get()) m->SetActive(beaten);
        if (engine::Text* t = line.get(); t && beaten) t->color = kNewBestColor;
    };
    mark(NewBestScore, BestScore, newBestScore);
    mark(NewBestLevel, BestLevel, newBestLevel);
    // 4. The end-of-run buttons appear.
    for (const auto* button : {&RestartButton, &QuitButton, &MenuButton}) {
        // Where the platform cannot quit (a web page), no quit is offered.
        const engine::Application* app = services().app;
        if (button == &QuitButton && app && !app->CanQuit()) continue;
        if (engine::Button* b = button->get()) b->gameObject().SetActive(true);
    }
    if (engine::Button* pause = PauseButton.get()) pause->gameObject().SetActive(false);
    // 5. The records and this run's lines.
    for (const auto* label : {&GameOverText, &BestScore, &BestLevel, &RunScore, &RunLevel}) {
        if (engine::Text* t = label->get()) t->setEnabled(true);
    }
    // 6. The spawner, the scoring and the pause button stop at their next look.
    _gameOver = true;
    // 7. The figures go.
    if (GameObject* a = Angel.get()) scene().Destroy(*a);
    if (GameObject* d = Demon.get()) scene().Destroy(*d);
    // 8. The music stops.
    if (_playerSettings.Music() > 0) {
        if (engine::AudioSource* music = BgSound.get()) music->Stop();
    }
}

void GameController::RestartGame() {
    SavePoints();
    scene().LoadScene(SceneName::GameScene);
}

void GameController::GoToMenu() {
    SavePoints();
    if (engine::Application* app = services().app) app->SetOrientation(engine::ScreenOrientation::Portrait);
    scene().LoadScene(SceneName::StartGameUI);
}

void GameController::QuitGame() {
    if (engine::Application* app = services().app) app->Quit();
}

}  // namespace twinfall
