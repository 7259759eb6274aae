// The run controller. The set-up, the scoring routine and the wave spawner are written as the
// numbered steps of their behaviour; the block builder is a set of class-level operations because
// each of them edits a template in place before it is copied.

#include "core/GameController.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

#include "core/AppSettings.h"
#include "core/Format.h"
#include "core/Names.h"
#include "core/RootObject.h"
#include "core/data/GameObjects.h"
#include "core/data/GameObjectsAdditionally.h"
#include "core/data/GameObjectsFirst.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"
#include "online/GameServiceClient.h"
#include "online/Social.h"
#include "screens/PauseMenu.h"
#include "texts/GameTexts.h"
#include "world/Mover.h"

namespace twinfall {

using engine::GameObject;
using engine::Quaternion;
using engine::Routine;
using engine::Vector3;
using engine::WaitForSeconds;
using GameCore::Models::BaseBlock;

namespace {

/// Every keyword the spawner makes an object for.
constexpr std::array<std::string_view, 8> kObjectKinds = {
    BlockKind::Square,      BlockKind::Plus,        BlockKind::Minus, BlockKind::Triangle,
    BlockKind::GameEllipse, BlockKind::ChangeColor, BlockKind::Live,  BlockKind::Rhombus};

bool MakesObject(std::string_view type) {
    return std::find(kObjectKinds.begin(), kObjectKinds.end(), type) != kObjectKinds.end();
}

template <size_t N>
void AppendCatalogue(std::vector<CatalogueText>& pool, std::string_view catalogue,
                     const std::array<std::string_view, N>& items) {
    for (size_t i = 0; i < N; ++i) pool.push_back({catalogue, static_cast<int>(i), items[i]});
}

/// The life pick-up's orientation at creation: 120 degrees about (1, 1, 1) carries x onto y, y onto z
/// and z onto x.
Quaternion LiveOrientation() { return Quaternion::AngleAxis(120.0f, {1.0f, 1.0f, 1.0f}); }

/// A record line that this run has beaten.
constexpr engine::Color kNewBestColor{1.0f, 0.86f, 0.45f, 1.0f};

void SetLabel(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.get()) t->text = std::move(text);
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
    if (auto* menuLabel = MenuButton->gameObject().GetComponentInChildren<engine::Text>()) {
        menuLabel->text = GameTexts::STRING_MENU();
    }
    // 7. No end-of-run button is shown while the run goes on.
    MenuButton->gameObject().SetActive(false);
    RestartButton->gameObject().SetActive(false);
    QuitButton->gameObject().SetActive(false);
    GameOverText->setEnabled(false);
    BestScore->setEnabled(false);
    BestLevel->setEnabled(false);
    for (const auto* label : {&RunScore, &RunLevel}) {
        if (engine::Text* t = label->get()) t->setEnabled(false);
    }
    for (const auto* mark : {&NewBestScore, &NewBestLevel}) {
        if (GameObject* m = mark->get()) m->SetActive(false);
    }
    // 8. Silence the jump until the first one.
    JumpSound->Stop();
    // 9. The music, if the player wants it.
    if (_playerSettings.Music() > 0) BgSound->Play();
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
    LivesText->SetActive(true);
    if (auto* label = LivesText->GetComponentInChildren<engine::Text>()) {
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

void GameController::Shuffle(std::vector<CatalogueText>& texts) {
    engine::Random& random = services().random;
    std::vector<std::pair<std::array<uint8_t, 16>, CatalogueText>> keyed;
    keyed.reserve(texts.size());
    for (const CatalogueText& text : texts) keyed.emplace_back(random.Uuid(), text);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = keyed[i].second;
}

void GameController::ParseBlocks() {
    // 1. The pool of level texts.
    std::vector<CatalogueText> pool;
    pool.reserve(GameObjectsAdditionally::Items.size() + GameObjects::Items.size() + 3);
    // 2. The additional levels, if chosen.
    if (_playerSettings.AdditionalLevels() > 0) {
        AppendCatalogue(pool, "GameObjectsAdditionally", GameObjectsAdditionally::Items);
    }
    // 3. The standard levels, if chosen.
    if (_playerSettings.StandartLevels() > 0) AppendCatalogue(pool, "GameObjects", GameObjects::Items);
    // 4. Neither chosen: the standard ones.
    if (pool.empty()) AppendCatalogue(pool, "GameObjects", GameObjects::Items);
    // 5. In a random order.
    Shuffle(pool);
    // 6. Three of the opening levels, in a random order; they are played first.
    std::vector<CatalogueText> opening;
    AppendCatalogue(opening, "GameObjectsFirst", GameObjectsFirst::Items);
    Shuffle(opening);
    pool.insert(pool.end(), opening.begin(), opening.begin() + 3);
    // 7. and 8.: appended after whatever the list still holds.
    AppendLevels(pool);
}

void GameController::AppendLevels(const std::vector<CatalogueText>& texts) {
    for (const CatalogueText& source : texts) {
        try {
            std::vector<LevelBlocks> levels = ReadLevelText(source.text);
            for (LevelBlocks& level : levels) _blocks.push_back(std::move(level));
        } catch (const std::exception& error) {
            engine::Log::Error("Level " + std::to_string(source.index) + " of " + std::string(source.catalogue) +
                               " is left out: " + error.what());
        }
    }
}

std::vector<LevelBlocks> GameController::ReadLevelText(std::string_view text) {
    // 7.1
    std::string wrapped;
    wrapped.reserve(text.size() + 11);
    wrapped.append("{\"blocks\":").append(text).append("}");
    RootObject root = RootObject::FromJson(wrapped);
    // 7.2 to 7.4
    std::vector<LevelBlocks> levels;
    auto first = root.blocks.begin();
    for (auto it = first; it != root.blocks.end(); ++it) {
        if (it->Type != "NewLevel") continue;
        levels.emplace_back(std::make_move_iterator(first), std::make_move_iterator(it));
        first = it + 1;
    }
    if (first == root.blocks.begin()) {
        if (!root.blocks.empty()) levels.push_back(std::move(root.blocks));
    } else if (first != root.blocks.end()) {
        levels.emplace_back(std::make_move_iterator(first), std::make_move_iterator(root.blocks.end()));
    }

    // What the spawner relies on: a level that broke it would stall the run or place nothing.
    if (levels.empty()) throw std::invalid_argument("it holds no block records");
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelBlocks& l = levels[i];
        const std::string which = levels.size() > 1 ? "level " + std::to_string(i + 1) + " of the text" : "the level";
        if (l.empty()) throw std::invalid_argument(which + " holds no block records");
        if (!MakesObject(l.back().Type)) {
            throw std::invalid_argument(which + " ends in \"" + l.back().Type + "\", which makes no object");
        }
        for (const BaseBlock& b : l) {
            if (!(b.Width > 0.0f) || !(b.Height > 0.0f)) {
                throw std::invalid_argument(which + " has a \"" + b.Type + "\" block of size " +
                                            std::to_string(b.Width) + " by " + std::to_string(b.Height));
            }
            // What the builder and the boundary can hold: a block outside these is never destroyed,
            // so its level would never end; one too thin has no shape for the physics.
            const auto outside = [&](const char* field, float v, float lo, float hi) {
                if (v >= lo && v <= hi) return;
                throw std::invalid_argument(which + " has a \"" + b.Type + "\" block with " + field + " " +
                                            std::to_string(v) + ", outside " + std::to_string(lo) + " to " +
                                            std::to_string(hi));
            };
            outside("X", b.X, kLevelBounds.minX, kLevelBounds.maxFarEdge - b.Height);
            outside("Y", b.Y, kLevelBounds.minY, kLevelBounds.maxY);
            outside("Width", b.Width, kLevelBounds.minSize, kLevelBounds.maxWidth);
            outside("Height", b.Height, kLevelBounds.minSize, kLevelBounds.maxFarEdge - kLevelBounds.minX);
        }
    }
    return levels;
}

// ---- the wave spawner ----

Routine GameController::SpawnWaves() {
    // 1. The first wave waits a moment after the start.
    co_await WaitForSeconds(StartWait);
    // 2. Levels are counted from 0; blocks spawn across the field's width.
    const float spawnCoef = SpawnPosition.x / 100.0f;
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
    const size_t count = level.size();
    for (size_t i = 0; i < count; ++i) {
        // 9.1 A continue taken before this level: the level starts from its first record.
        if (RestartLevel) {
            RestartLevel = false;
            i = 0;
        }
        // 9.2
        const BaseBlock& block = level[i];
        GameObject* newGameObj = CreateBlock(block, spawnCoef);
        // 9.3
        if (!newGameObj) continue;
        if (block.Rotation != 0) RotateObject(*newGameObj, block.Rotation);
        if (i == count - 1) {
            if (auto* mover = newGameObj->GetComponent<Mover>()) mover->IsLastPlatform = true;
        }
    }
}

GameObject* GameController::CreateBlock(const BaseBlock& block, float spawnCoef) {
    engine::Scene& scene = this->scene();
    // The row point: the block's left edge on the spawn row.
    Vector3 spawnPosition{block.Y * spawnCoef, SpawnPosition.y, 0.0f};
    const std::string& type = block.Type;
    auto outlined = [&](GameObject& shape, void (*step)(GameObject&, const BaseBlock&, Vector3&)) -> GameObject* {
        step(shape, block, spawnPosition);
        return &scene.Instantiate(shape, spawnPosition, Quaternion::identity());
    };
    if (type == BlockKind::Square) return outlined(*PlatformGrass, TransformSquareShapeObject);
    if (type == BlockKind::Plus) return outlined(*PlusObject, TransformSquareShapeObject);
    if (type == BlockKind::Minus) return outlined(*MinusObject, TransformSquareShapeObject);
    if (type == BlockKind::Triangle) return outlined(*TriangleObject, TransformTriangleShapeObject);
    if (type == BlockKind::GameEllipse) return outlined(*Ellipse, TransformObject);
    if (type == BlockKind::ChangeColor) return outlined(*ChangeColor, TransformObject);
    if (type == BlockKind::Rhombus) return outlined(*Rhombus, TransformObject);
    if (type == BlockKind::Live) {
        TransformObject(*Live, block, spawnPosition);
        return &scene.Instantiate(*Live, spawnPosition, LiveOrientation());
    }
    return nullptr;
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

// ---- the block builder ----

void GameController::TransformObject(GameObject& newGameObj, const BaseBlock& block, Vector3& spawnPosition) {
    const float w = block.Width / 10.0f;
    const float h = block.Height / 10.0f;
    const Vector3 transformLocalScale{w, h, w};
    newGameObj.transform().setLocalScale(transformLocalScale);
    SetPosition(block, spawnPosition, transformLocalScale);
}

void GameController::TransformSquareShapeObject(GameObject& newGameObj, const BaseBlock& block,
                                                Vector3& spawnPosition) {
    const float w = block.Width / 10.0f;
    const float h = block.Height / 10.0f;
    if (auto* outline = newGameObj.GetComponent<engine::Outline>()) {
        outline->SetPosition(0, {-w * 0.5f, -h * 0.5f});
        outline->SetPosition(1, {-w * 0.5f, h * 0.5f});
        outline->SetPosition(2, {w * 0.5f, h * 0.5f});
        outline->SetPosition(3, {w * 0.5f, -h * 0.5f});
    }
    SetPosition(block, spawnPosition, {w, h, w});
}

void GameController::TransformTriangleShapeObject(GameObject& newGameObj, const BaseBlock& block,
                                                  Vector3& spawnPosition) {
    const float w = block.Width / 10.0f;
    const float h = block.Height / 10.0f;
    if (auto* outline = newGameObj.GetComponent<engine::Outline>()) {
        outline->SetPosition(0, {-w * 0.5f, -h * 0.5f});
        outline->SetPosition(1, {-w * 0.5f, h * 0.5f});
        outline->SetPosition(2, {w * 0.5f, h * 0.5f});
    }
    SetPosition(block, spawnPosition, {w, h, w});
}

void GameController::SetPosition(const BaseBlock& block, Vector3& spawnPosition, Vector3 transformLocalScale) {
    spawnPosition.x = spawnPosition.x + transformLocalScale.x * 0.5f;
    spawnPosition.y = spawnPosition.y + (transformLocalScale.y * 0.5f + block.X / 10.0f);
    spawnPosition.z = -1.0f;
}

void GameController::RotateObject(GameObject& newGameObj, int32_t rotation) {
    newGameObj.transform().setLocalRotation(Quaternion::AngleAxis(static_cast<float>(rotation), {0.0f, 0.0f, 1.0f}));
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
