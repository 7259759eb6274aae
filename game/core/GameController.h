#pragma once
// The run controller of the game scene: score, level, lives, the block templates, the labels and the
// run's level list. It sets the run up in its first frame, plays the levels with the wave spawner,
// adds points over time, and keeps the score and lives labels current. Other components find it on
// the object tagged "GameController".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "GameCore/Models/BaseBlock.h"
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

/// One level: its block records in the order its text lists them.
using LevelBlocks = std::vector<GameCore::Models::BaseBlock>;

/// A level text and where it comes from, for the log when it cannot be played.
struct CatalogueText {
    std::string_view catalogue;
    int index = 0;
    std::string_view text;
};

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
    /// Reads each text in order and appends its levels to the level list. A text that does not parse
    /// or breaks a rule the spawner relies on is logged at error level with its catalogue and index and
    /// left out; the others are still read.
    void AppendLevels(const std::vector<CatalogueText>& texts);
    /// The numbers a block may hold, in the text's units (tenths of a world unit; Y in percent of the
    /// spawn row). The boundary reaches 20 units below the spawn row and 80 above it.
    struct LevelBounds {
        float minX = -200.0f;
        /// X + Height: the far edge of the block.
        float maxFarEdge = 800.0f;
        float minY = -100.0f;
        float maxY = 200.0f;
        float minSize = 1.0f;
        float maxWidth = 400.0f;
    };
    static constexpr LevelBounds kLevelBounds{-200.0f, 800.0f, -100.0f, 200.0f, 1.0f, 400.0f};
    /// Splits one level text into levels at its "NewLevel" records (the separators themselves are
    /// dropped; a trailing separator adds no empty level). Throws std::exception with the reason when
    /// the text does not parse, or when a level would have no records, end in a record that makes no
    /// object, or hold a block of non-positive size or with a number outside kLevelBounds.
    static std::vector<LevelBlocks> ReadLevelText(std::string_view text);
    /// The run's level list; the spawner takes levels from its end.
    const std::vector<LevelBlocks>& Blocks() const { return _blocks; }

    /// Creates every block of `level` at once (spawner step 9) on the spawn row whose lateral scale is
    /// `spawnCoef` world units per percent, and marks the object made from the last record.
    void SpawnLevel(const LevelBlocks& level, float spawnCoef);
    /// Clears the field for a continue: destroys every object tagged "PlusArea", "MinusArea",
    /// "ChangeColorPlatform" or "Grass"; pick-ups and scoring blocks stay.
    void DestroyAllPlatforms();

    // The block builder. Each shape step edits the template itself, which is then copied at the
    // position the step leaves in `spawnPosition`; w = Width / 10 and h = Height / 10 world units.

    /// Scale step: the template's scale becomes (w, h, w); then SetPosition.
    static void TransformObject(engine::GameObject& newGameObj, const GameCore::Models::BaseBlock& block,
                                engine::Vector3& spawnPosition);
    /// Rectangle outline step: the four outline points become (-w/2, -h/2), (-w/2, h/2), (w/2, h/2),
    /// (w/2, -h/2); the scale is left alone; then SetPosition.
    static void TransformSquareShapeObject(engine::GameObject& newGameObj, const GameCore::Models::BaseBlock& block,
                                           engine::Vector3& spawnPosition);
    /// Triangle outline step: the three outline points become (-w/2, -h/2), (-w/2, h/2), (w/2, h/2), a
    /// right angle at the top-left corner; then SetPosition.
    static void TransformTriangleShapeObject(engine::GameObject& newGameObj, const GameCore::Models::BaseBlock& block,
                                             engine::Vector3& spawnPosition);
    /// Moves `spawnPosition` from the block's lower-left corner on the row to its centre, at z = -1:
    /// x + w/2, y + h/2 + X/10. `transformLocalScale` is (w, h, w).
    static void SetPosition(const GameCore::Models::BaseBlock& block, engine::Vector3& spawnPosition,
                            engine::Vector3 transformLocalScale);
    /// Replaces the object's orientation by a turn of `rotation` degrees about the forward axis
    /// (positive: counter-clockwise on the screen).
    static void RotateObject(engine::GameObject& newGameObj, int32_t rotation);

private:
    /// Stores the run's score and level where they beat the records (equal values change nothing).
    void SavePoints();
    /// Adds the three extra lives of every run and one per point life stored as exactly 1.
    void SetLives();
    /// Builds and creates the object of one record (spawner step 9.2); null for a kind that makes none.
    engine::GameObject* CreateBlock(const GameCore::Models::BaseBlock& block, float spawnCoef);
    /// Orders `texts` by a fresh random 128-bit key each.
    void Shuffle(std::vector<CatalogueText>& texts);

    bool _lastBlockOnLevel = false;
    PlayerSettings _playerSettings;
    bool _gameOver = false;
    std::vector<LevelBlocks> _blocks;
    bool _changeLevelText = true;
};

}  // namespace twinfall
