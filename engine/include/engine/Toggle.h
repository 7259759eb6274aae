#pragma once
// An on/off switch: a tap flips it, and its graphic shows while it is on.

#include <functional>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Ref.h"

namespace engine {

class Toggle : public ComponentOf<Toggle> {
public:
    Toggle() = default;
    Toggle(const Toggle& o) : ComponentOf(o), interactable(o.interactable), graphic(o.graphic), isOn_(o.isOn_) {}
    /// Taps and key presses reach it; off, it is shown but does nothing and takes no focus.
    bool interactable = true;
    /// Shown while the toggle is on (a tick, a knob), hidden while it is off.
    Ref<Image> graphic;
    /// Handlers of a change of state, given the new state; clones start without them.
    std::vector<std::function<void(bool)>> onValueChanged;
    /// Adds a handler, run after those added before it.
    void AddListener(std::function<void(bool)> f) { onValueChanged.push_back(std::move(f)); }

    bool isOn() const { return isOn_; }
    /// Sets the state; the handlers run only when the state changes.
    void setIsOn(bool on);
    /// Sets the state and shows it without running the handlers.
    void SetIsOnWithoutNotify(bool on);
    /// What a completed tap does: flips the state if it can be used.
    void Click();
    void Start() override { ShowGraphic(); }

private:
    void ShowGraphic();
    bool isOn_ = false;
};

}  // namespace engine
