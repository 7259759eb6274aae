#include "engine/Engine.h"

#include "engine/Log.h"

namespace engine {

Engine::Engine(Services& services) : services_(&services) {
    services_->loadScene = [this](const std::string& name) { requested_ = name; };
}

Engine::~Engine() {
    scene_.reset();
    services_->loadScene = nullptr;
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }

bool Engine::LoadNow(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Log::Error("No scene named '" + name + "'");
        return false;
    }
    if (scene_ && services_->sceneUnloading) services_->sceneUnloading(*scene_);
    scene_.reset();  // the old scene's objects go before the new scene's are made
    scene_ = std::make_unique<Scene>(name, *services_);
    it->second(*scene_);
    if (services_->sceneLoaded) services_->sceneLoaded(*scene_);
    return true;
}

void Engine::SetFocus(bool focused) { focusEvent_ = focused ? 1 : 0; }

void Engine::Frame(float unscaledDt) {
    Services& s = *services_;
    s.time.BeginFrame(unscaledDt);
    s.input.BeginFrame(unscaledDt);
    if (s.store) s.store->Pump();
    if (!scene_) return;
    Scene& scene = *scene_;
    if (focusEvent_ >= 0) {
        s.focused = focusEvent_ == 1;
        scene.SendFocus(s.focused);
        focusEvent_ = -1;
    }
    scene.RunPendingStarts();
    // Keys move the focus between buttons and press the focused one; where the screen leaves keys
    // to the game (a run), a key press lands nowhere and is the figures'.
    UIInput& ui = scene.uiInput();
    for (NavKey key : s.input.navigation()) ui.Navigate(scene, key);
    if (s.input.downFromKey()) {
        if (ui.keyboardNavigation && ui.Submit(scene)) s.input.ConsumePointerPress();
    } else if (s.input.GetMouseButtonDown(0) || !s.input.touchesBegun().empty()) {
        ui.HideFocus();
    }
    // Presses that land on the interface are its own: the physics steps (the game's gestures)
    // never see them.
    const auto onInterface = [&](Vector2 pixel) {
        return UIInput::Takes(scene, ScreenToCanvas(pixel, s.screen.width, s.screen.height));
    };
    if (s.input.GetMouseButtonDown(0) && !s.input.downFromKey() && onInterface(s.input.mousePosition())) {
        s.input.ClaimPointerPress();
    }
    for (const Touch& t : s.input.touchesBegun()) {
        if (onInterface(t.position)) s.input.ClaimTouch(t.fingerId);
    }
    // One step at a time: a step that pauses play is the last of its frame, and what a step made
    // starts before the next one, so that play depends on the steps alone, not on the frame rate.
    while (s.time.TakeFixedStep()) {
        scene.RunPendingStarts();
        s.time.AdvanceFixed();
        s.time.SetInFixedStep(true);
        s.input.BeginFixedStep(s.time.fixedDeltaTime);
        scene.FixedStep();
        s.input.EndFixedStep();
        scene.ResumeStepRoutines();
        // What the step destroyed goes now, before the next step (its OnDestroy may end a level).
        scene.EndOfFrame();
        s.time.SetInFixedStep(false);
    }
    s.time.EndFixedSteps();
    const Input& in = s.input;
    // Taps are the pointer's and the touch's; a key's press has no place on the screen.
    const bool down = in.GetMouseButtonDown(0) && !in.downFromKey();
    const bool up = in.GetMouseButtonUp(0) && !in.upFromKey();
    if (down || up) {
        const Vector2 p = ScreenToCanvas(in.mousePosition(), s.screen.width, s.screen.height);
        scene.uiInput().Process(scene, down, up, p);
    }
    scene.Update();
    scene.ResumeRoutines();
    scene.EndOfFrame();
    if (!requested_.empty()) {
        const std::string name = std::move(requested_);
        requested_.clear();
        LoadNow(name);
    }
}

}  // namespace engine
