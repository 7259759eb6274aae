#pragma once
// The routing of pointer taps and focus keys to the interface's buttons and toggles. The Engine
// feeds it each frame; game code chooses whether keys move the focus and reads where it is.

#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class Scene;

/// Routes pointer taps to buttons and toggles: pressed and released over the same element. Keys
/// and a gamepad move a visible focus between the buttons and toggles that can be tapped (those
/// no panel covers) and press the focused one.
class UIInput {
public:
    /// Whether keys move the focus and press it; off, they are left to the game (a run's figures).
    bool keyboardNavigation = true;
    /// The element with the visible focus, or nullptr (also while it is hidden or keys are the game's).
    const Component* focused() const;
    /// The button or toggle the pointer is holding down, or nullptr (for drawing a pressed state).
    const Component* pressed() const { return pressed_.get(); }

private:
    // The frame loop's side: the Engine routes each frame's keys and taps here.
    friend class Engine;
    /// Moves the focus: the nearest element that way, or the next or previous in the screen's
    /// order; the first key only shows the focus, on the element at the top left.
    void Navigate(Scene& scene, NavKey key);
    /// A key press: presses the focused element, or first shows the focus. False when nothing on
    /// the screen can take the focus.
    bool Submit(Scene& scene);
    /// The pointer is in use again: the focus is no longer shown.
    void HideFocus() { focusShown_ = false; }
    /// Routes this frame's press (`down`) and release (`up`) of the pointer at `pointer`, in canvas
    /// units: a release over the element that took the press clicks it.
    void Process(Scene& scene, bool down, bool up, Vector2 pointer);
    /// True when a press at `pointer` (canvas units) lands on the interface: on a button
    /// or toggle, or on a panel that takes hits. Such a press belongs to the interface alone.
    static bool Takes(Scene& scene, Vector2 pointer);

    /// Buttons and toggles that a tap at their centre would reach, in the screen's order.
    static std::vector<Component*> Focusable(Scene& scene);
    Ref<Component> pressed_;
    Ref<Component> focused_;
    bool focusShown_ = false;
};

}  // namespace engine
