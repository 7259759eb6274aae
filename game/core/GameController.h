#pragma once
// The run controller of the game scene: score, level, lives, the block templates, the labels and the
// run's level list. It sets the run up in its first frame, plays the levels with the wave spawner,
// adds points over time, and keeps the score and lives labels current. Other components find it on
// the object tagged "GameController".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/LevelReader.h"
#include "core/PlayerSettings.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/UI.h"

namespace engine {
class Scene;
}

namespace twinfall {

class ImpactFeedback;
class SwapSlide;

class GameController : public engine::ComponentOf<GameController> {
public:
    // Block templates, one per kind of block.
    engine::Ref<engine::GameObject> Rhombus;
    engine::Ref<engine::GameObject> PlusObject;
    engine::Ref<engine::GameObject> MinusObject;
    engine::Ref<engine::GameObject> PlatformGrass;
    engine::Ref<engine::GameObject> Ellipse;
    engine::Ref<engine::GameObject> TriangleObject;
    engine::Ref<engine::GameObject> ChangeColor;
    engine::Ref<engine::GameObject> Live;
    /// Life icons; only the first is ever shown.
    std::vector<engine::Ref<engine::GameObject>> LiveImages;
    engine::Ref<engine::GameObject> Angel;
    engine::Ref<engine::GameObject> Demon;
    engine::Ref<engine::Text> ScoreText;
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Text> RestartText;
    engine::Ref<engine::Text> GameOverText;
    engine::Ref<engine::Text> BestScore;
    engine::Ref<engine::Text> BestLevel;
    engine::Ref<engine::Button> RestartButton;
    engine::Ref<engine::Button> MenuButton;
    engine::Ref<engine::Button> QuitButton;
    engine::Ref<engine::Text> QuitText;
    /// The game-over screen's lines for this run: its score and the level it reached.
    engine::Ref<engine::Text> RunScore;
    engine::Ref<engine::Text> RunLevel;
    /// Shown beside a record line when this run has beaten that record.
    engine::Ref<engine::GameObject> NewBestScore;
    engine::Ref<engine::GameObject> NewBestLevel;
    /// The game screen's pause button, hidden once the run is over.
    engine::Ref<engine::Button> PauseButton;
    /// Seconds of scaled time before the first level is spawned.
    float StartWait = 2.0f;
    /// Seconds of scaled time between the end of one level and the next.
    float WavesWait = 1.0f;
    /// x: the lateral reference width of a level row (world units); y: the world height of the spawn row.
    engine::Vector2 SpawnPosition{10.0f, 20.0f};
    /// The run's score.
    int32_t Score = 0;
    /// Number of the level being played, counted from 1.
    int32_t Level = 0;
    engine::Ref<engine::AudioSource> BgSound;
    engine::Ref<engine::AudioSource> JumpSound;
    engine::Ref<engine::AudioSource> GetLiveSound;
    engine::Ref<engine::AudioSource> GameOverSound;
    /// The thud of a life lost on impact, and the shake and flash that come with it.
    engine::Ref<engine::AudioSource> HitSound;
    engine::Ref<ImpactFeedback> Impact;
    /// Shows a colour-change swap as a short slide.
    engine::Ref<SwapSlide> Slide;
    /// Lives left; never below 0.
    int32_t Lives = 0;
    /// The lives counter: an object with a text label on it or among its children.
    engine::Ref<engine::GameObject> LivesText;
    /// Seconds of scaled time between two points at the speed multiplier 1.
    float UpdateScoreWait = 0.4f;
    /// Set when the player takes the continue; the spawner clears it at the next level's first record.
    bool RestartLevel = false;
    /// False for a run played back from a recording: it stores no record and reports no score, and
    /// its game-over screen shows the records of the store as they are.
    bool KeepsRecords = true;

    /// The current level's last block has left the watcher's area (also true at the start and after a
    /// continue); the spawner waits for it before the next level.
    bool LastBlockOnLevel() const { return _lastBlockOnLevel; }
    void SetLastBlockOnLevel(bool value) { _lastBlockOnLevel = value; }

    /// The set-up of the run, steps 1 to 15.
    void Start() override;

    /// How a component finds the run controller in its creation step: the component on the object
    /// tagged "GameController" when there is one, otherwise `current` (the reference the scene set).
    /// When neither exists, `log` gets "Cannot find 'GameController' script".
    static engine::Ref<GameController> Find(engine::Scene& scene, engine::Ref<GameController> current,
                                            void (*log)(std::string_view));

    /// Adds `score` (may be 0 or negative) and shows "{STRING_SCORE} {Score}". The score saturates at
    /// the limits of a 32-bit integer instead of wrapping.
    void AddScore(int32_t score);
    /// Shows the first life icon, hides the others, and shows "X{Lives}".
    void CheckLives();
    /// Jump feedback: restarts the jump sound when sound is on, vibrates 50 ms when vibration is on.
    void OnPlayerJump();
    /// The run has ended.
    bool IsGameOver() const { return _gameOver; }
    /// The number the next level will show on the label; 0 once the levels come round again (only
    /// the first cycle is counted).
    int32_t NextLevelNumber() const { return _changeLevelText ? Level + 1 : 0; }

    // The end of a run.

    /// Ends the run: keeps beaten records, shows the game-over screen (this run's score and level,
    /// the records, each beaten one marked in gold), hides the pause button, removes the figures
    /// and stops the music.
    void GameOver();
    /// Keeps beaten records, then plays the game scene again.
    void RestartGame();
    /// Keeps beaten records, then goes back to the main menu.
    void GoToMenu();
    /// Quits the application; a run left this way keeps no record.
    void QuitGame();

    /// The scoring routine: a point now, then one every UpdateScoreWait x (2 - ObjectsSpeed) seconds of
    /// scaled time until the run ends.
    engine::Routine MorePoints();
    /// The wave spawner: the first level after StartWait, each later one WavesWait (to WavesWait + 1)
    /// seconds after the last block of the one before has left the watcher's area.
    engine::Routine SpawnWaves();

    /// The level-list builder: appends one cycle of levels to the level list (the chosen catalogues
    /// shuffled, then three different opening levels, which are played first).
    void ParseBlocks();
    /// Reads each text in order and appends its levels to the level list (LevelReader::AppendLevels).
    void AppendLevels(const std::vector<CatalogueText>& texts);
    /// Splits one level text into levels (LevelReader::ReadLevelText).
    static std::vector<LevelBlocks> ReadLevelText(std::string_view text) { return LevelReader::ReadLevelText(text); }
    /// The run's level list; the spawner takes levels from its end.
    const std::vector<LevelBlocks>& Blocks() const { return _blocks; }

    /// World units per percent of the spawn row: the row's lateral scale.
    float SpawnCoef() const { return SpawnPosition.x / 100.0f; }
    /// Creates every block of `level` at once (spawner step 9) on the spawn row whose lateral scale is
    /// `spawnCoef` world units per percent, and marks the object made from the last record
    /// (BlockBuilder::SpawnLevel).
    void SpawnLevel(const LevelBlocks& level, float spawnCoef);
    /// Clears the field for a continue: destroys every object tagged "PlusArea", "MinusArea",
    /// "ChangeColorPlatform" or "Grass"; pick-ups and scoring blocks stay.
    void DestroyAllPlatforms();

private:
    /// Stores the run's score and level where they beat the records (equal values change nothing).
    void SavePoints();
    /// Adds the three extra lives of every run and one per point life stored as exactly 1.
    void SetLives();

    bool _lastBlockOnLevel = false;
    PlayerSettings _playerSettings;
    bool _gameOver = false;
    std::vector<LevelBlocks> _blocks;
    bool _changeLevelText = true;
};

}  // namespace twinfall
