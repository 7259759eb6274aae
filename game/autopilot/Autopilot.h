#pragma once
// The autopilot: plays the game scene through the same pointer a player uses. Attached to a
// loaded "GameScene", it watches the blocks on the field and the figures, plans presses and
// releases with the Planner, and queues them on the engine's input one frame ahead of the physics
// step that is to see them. It answers the continue overlay with a continue and the game-over
// screen with a restart, as a player who wants to go on would.
//
// It plans from every block on the field, as a player who knows the level would; it can also be
// told to plan only from what the screen shows.

#include <cstdint>
#include <vector>

#include "autopilot/FieldForecast.h"
#include "autopilot/PairMotion.h"
#include "autopilot/Planner.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Scene;
class Rigidbody2D;
}  // namespace engine

namespace twinfall {

class GameController;

/// One input of the autopilot: a tap, the press that starts a hold, or the release that ends one.
struct InputMoment {
    enum class Kind : uint8_t { Tap, HoldPress, HoldRelease };
    /// Simulated real seconds when the input was made.
    double time = 0.0;
    /// The physics step that sees it.
    long step = 0;
    Kind kind = Kind::Tap;
};

class Autopilot : public engine::ComponentOf<Autopilot> {
public:
    struct Settings {
        /// Plan only from blocks that have come into view; otherwise from every block on the field,
        /// as a player who knows the level.
        bool sightLimited = false;
        /// How far above the top of the view a block is already seen, world units.
        float lookahead = 0.0f;
        /// Answer the continue overlay and the game-over screen so that play goes on.
        bool playsOn = true;
        /// Distance kept from everything deadly, world units.
        float margin = 0.02f;
        /// Replan when the pair is further than this from where the plan put it, world units.
        float tolerance = 0.02f;
        Planner::Settings planner;
    };

    /// Adds an autopilot to `scene` (a loaded game scene) on an object of its own; it starts
    /// playing in the next frame.
    static Autopilot& Attach(engine::Scene& scene, const Settings& settings);
    static Autopilot& Attach(engine::Scene& scene) { return Attach(scene, Settings{}); }
    /// For a runner that loads scenes itself (the window demo): the scene's autopilot, attached now
    /// if `scene` is a game scene that has none yet; nullptr for any other scene. Call it after every
    /// load (a restart loads a new game scene) or simply every frame.
    static Autopilot* Follow(engine::Scene& scene, const Settings& settings);

    Settings settings;

    /// Every input made so far, in order.
    const std::vector<InputMoment>& Inputs() const { return _inputs; }
    /// Plans made so far, and those among them that could not avoid every deadly contact.
    long Plans() const { return _plans; }
    long UnsafePlans() const { return _unsafePlans; }
    /// Physics steps the planner has simulated in all.
    long PlannerWork() const { return _work; }
    /// The plan being followed, and the physics step its step 0 stands for.
    const Plan& CurrentPlan() const { return _plan; }
    long PlanBase() const { return _planBase; }
    /// Overlay and game-over buttons pressed.
    int ButtonsPressed() const { return _buttons; }

    void Start() override;
    void Update() override;

private:
    /// A block being followed.
    struct Tracked {
        engine::Ref<engine::GameObject> object;
        bool visible = false;
        /// A wall, area or colour change in view (gems and pick-ups are taken on purpose).
        bool matters = false;
        /// It has gone past the figures.
        bool passed = false;
        /// Its lowest and highest points, from its centre.
        float bottom = 0.0f;
        float top = 0.0f;
    };

    bool FindScene();
    void Play();
    void AnswerScreens();
    void Rescan();
    bool ViewChanged();
    bool Sight(engine::GameObject& o, Sighting& out) const;
    void Replan(long stepsDone);
    void Queue(long stepsDone);
    void Press(engine::Vector2 pixel);
    void Release(engine::Vector2 pixel);
    void ClickButton(engine::GameObject& button);
    long StepsDone() const;
    /// A block whose top is below this has gone past the figures.
    float PassedBelow() const { return _figures.y - _figures.radius - 1.0f; }

    engine::Ref<GameController> _gameController;
    engine::Ref<engine::GameObject> _angel;
    engine::Ref<engine::GameObject> _demon;
    PairMotion _motion;
    FieldForecast::Figures _figures;
    float _sightTop = 17.8f;
    engine::Vector2 _pixel{};

    std::vector<Tracked> _tracked;
    size_t _sceneObjects = 0;
    const engine::GameObject* _lastObject = nullptr;
    int _livesSeen = -1;

    // The plan being followed: its edges are at steps _planBase + edge.step.
    Plan _plan;
    long _planBase = -1;
    size_t _nextEdge = 0;
    bool _wantReplan = true;

    // What the pointer is doing, as the game will see it.
    bool _down = false;
    long _pressStep = 0;
    long _tapReleaseStep = 0;  // 0: the press under way is a hold
    long _lastInputStep = -100000;
    long _lastQueuedStep = -1;
    // A button click under way: frames until its release.
    int _clickFrames = 0;
    int _clickPause = 0;
    engine::Vector2 _clickPixel{};

    std::vector<InputMoment> _inputs;
    long _plans = 0;
    long _unsafePlans = 0;
    long _work = 0;
    int _buttons = 0;
};

}  // namespace twinfall
