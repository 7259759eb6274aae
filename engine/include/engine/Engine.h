#pragma once
// The frame loop. One frame, in order:
//   1. input is read (Input::BeginFrame);
//   2. pending Starts run (a component's Start at the beginning of its first frame);
//   3. presses that land on the interface are claimed for it (steps never see them); then
//      physics steps, as many as the accumulated scaled time asks (0.02 s each, none at time
//      scale 0, and none after a step that set it to 0), each one: the Starts of what the last
//      step made, every FixedUpdate, the 2D and 3D steps, trigger callbacks, then the routines
//      whose wait on scaled (physics) time is over;
//   4. UI taps are routed to buttons and toggles, then every Update runs;
//   5. routines whose wait on real time or for the next frame is over resume;
//   6. deferred destruction, then a requested scene load;
//   7. the back end draws, each body between its last two physics steps by Time::stepFraction()
//      (the time left in the accumulator after step 3, over the step length): bodies move as
//      evenly as the frames come, at any display rate, one step behind the simulation. Only the
//      drawing uses those poses; every component, in Update as in FixedUpdate, reads and writes
//      the simulated transform (see Transform.h).

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Scene.h"
#include "engine/Services.h"

namespace engine {

using SceneBuilder = std::function<void(Scene&)>;

class Engine {
public:
    explicit Engine(Services& services);
    ~Engine();

    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return builders_.count(name) > 0; }
    /// Loads a scene now (used at start-up); false for an unknown name.
    bool LoadNow(const std::string& name);
    /// Runs one frame of `unscaledDt` seconds.
    void Frame(float unscaledDt);
    /// Reports a change of window focus to the scene's components (at the next frame).
    void SetFocus(bool focused);

    Scene* scene() const { return scene_.get(); }
    Services& services() const { return *services_; }
    /// Canvas size in pixels, for routing pointer positions to the UI.
    void SetScreen(int width, int height) { services_->screen = {width, height}; }

private:
    Services* services_;
    std::map<std::string, SceneBuilder> builders_;
    std::unique_ptr<Scene> scene_;
    std::string requested_;
    int focusEvent_ = -1;  // -1 none, 0 lost, 1 gained
};

}  // namespace engine
