#pragma once
// A tappable element: a completed tap (or a key press while it has the focus) runs its handlers.

#include <functional>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace engine {

class Button : public ComponentOf<Button> {
public:
    Button() = default;
    Button(const Button& o) : ComponentOf(o), interactable(o.interactable) {}
    /// Taps and key presses reach it; off, it is shown but does nothing and takes no focus.
    bool interactable = true;
    /// Handlers are wiring of the scene, not field values: clones start without them.
    std::vector<std::function<void()>> onClick;
    /// Adds a handler, run after those added before it.
    void AddListener(std::function<void()> f) { onClick.push_back(std::move(f)); }
    /// What a completed tap on the button does: runs the handlers if it can be used.
    void Click();
};

}  // namespace engine
