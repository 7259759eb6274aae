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
#include "autopilot/FieldWatch.h"
#include "autopilot/PairMotion.h"
#include "autopilot/Planner.h"
#include "autopilot/PointerScript.h"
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
    const std::vector<InputMoment>& Inputs() const { return _pointer.Inputs(); }
    /// Plans made so far, and those among them that could not avoid every deadly contact.
    long Plans() const { return _plans; }
    long UnsafePlans() const { return _unsafePlans; }
    /// Physics steps the planner has simulated in all.
    long PlannerWork() const { return _work; }
    /// The plan being followed, and the physics step its step 0 stands for.
    const Plan& CurrentPlan() const { return _pointer.CurrentPlan(); }
    long PlanBase() const { return _pointer.PlanBase(); }
    /// Overlay and game-over buttons pressed.
    int ButtonsPressed() const { return _pointer.ButtonsPressed(); }

    void Start() override;
    void Update() override;

private:
    bool FindScene();
    void Play();
    void AnswerScreens();
    void Replan(long stepsDone);
    long StepsDone() const;
    /// What the field watcher sees from, with the settings as they are now.
    FieldWatch::View View() const { return {_figures, _sightTop, settings.sightLimited, settings.lookahead}; }

    engine::Ref<GameController> _gameController;
    engine::Ref<engine::GameObject> _angel;
    engine::Ref<engine::GameObject> _demon;
    PairMotion _motion;
    FieldForecast::Figures _figures;
    float _sightTop = 17.8f;
    /// Where the pointer presses, screen pixels.
    engine::Vector2 _pixel{};
    int _livesSeen = -1;
    bool _wantReplan = true;

    FieldWatch _field;
    PointerScript _pointer;
    long _plans = 0;
    long _unsafePlans = 0;
    long _work = 0;
};

}  // namespace twinfall
