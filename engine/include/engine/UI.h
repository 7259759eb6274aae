#pragma once
// The user-interface model: a canvas of 1080 x 1920 reference units scaled to the window,
// anchored rectangles, labels, buttons and toggles. Panels are objects shown and hidden whole.
// Reference units have the origin at the canvas's bottom-left corner, y up.

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"

namespace engine {

/// The canvas in reference units: a 9:16 portrait screen.
inline constexpr Vector2 kCanvasSize{1080, 1920};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

/// Marks the root of a UI tree.
class Canvas : public ComponentOf<Canvas> {
public:
    Vector2 referenceResolution = kCanvasSize;
    int sortingOrder = 0;
};

/// Placement of a UI element inside its parent's rectangle.
class RectTransform : public ComponentOf<RectTransform> {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};

    /// The rectangle in canvas reference units.
    Rect WorldRect() const;
};

enum class TextAlign { Left, Center, Right };

class Text : public ComponentOf<Text> {
public:
    std::string text;
    /// Reference units (canvas pixels at 1080 x 1920).
    float fontSize = 48;
    Color color{1, 1, 1, 1};
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
};

/// A filled rectangle or rounded panel behind UI elements.
class Image : public ComponentOf<Image> {
public:
    Color color{1, 1, 1, 1};
    float cornerRadius = 0;
    /// Name of a generated icon drawn inside the rectangle; empty for a plain fill.
    std::string icon;
    /// Receives pointer hits (and so blocks what lies below it).
    bool raycastTarget = false;
};

class Button : public ComponentOf<Button> {
public:
    Button() = default;
    Button(const Button& o) : ComponentOf(o), interactable(o.interactable) {}
    bool interactable = true;
    /// Handlers are wiring of the scene, not field values: clones start without them.
    std::vector<std::function<void()>> onClick;
    void AddListener(std::function<void()> f) { onClick.push_back(std::move(f)); }
    /// What a completed tap on the button does: runs the handlers if it can be used.
    void Click();
};

class Toggle : public ComponentOf<Toggle> {
public:
    Toggle() = default;
    Toggle(const Toggle& o) : ComponentOf(o), interactable(o.interactable), graphic(o.graphic), isOn_(o.isOn_) {}
    bool interactable = true;
    /// Shown while the toggle is on (a tick, a knob), hidden while it is off.
    Ref<Image> graphic;
    std::vector<std::function<void(bool)>> onValueChanged;
    void AddListener(std::function<void(bool)> f) { onValueChanged.push_back(std::move(f)); }

    bool isOn() const { return isOn_; }
    /// Sets the state; the handlers run only when the state changes.
    void setIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void Click();
    void Start() override { ShowGraphic(); }

private:
    void ShowGraphic();
    bool isOn_ = false;
};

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
    void Navigate(class Scene& scene, NavKey key);
    /// A key press: presses the focused element, or first shows the focus. False when nothing on
    /// the screen can take the focus.
    bool Submit(class Scene& scene);
    /// The pointer is in use again: the focus is no longer shown.
    void HideFocus() { focusShown_ = false; }
    /// `pointer` in canvas reference units.
    void Process(class Scene& scene, bool down, bool up, Vector2 pointer);
    /// True when a press at `pointer` (canvas reference units) lands on the interface: on a button
    /// or toggle, or on a panel that takes hits. Such a press belongs to the interface alone.
    static bool Takes(class Scene& scene, Vector2 pointer);

    /// Buttons and toggles that a tap at their centre would reach, in the screen's order.
    static std::vector<Component*> Focusable(class Scene& scene);
    Ref<Component> pressed_;
    Ref<Component> focused_;
    bool focusShown_ = false;
};

/// Converts window pixels to canvas reference units for a letterboxed 9:16 canvas.
Vector2 ScreenToCanvas(Vector2 pixel, int screenWidth, int screenHeight, Vector2 reference = kCanvasSize);
/// The other way: the window pixel at a point of the letterboxed canvas.
Vector2 CanvasToScreen(Vector2 canvas, int screenWidth, int screenHeight, Vector2 reference = kCanvasSize);

}  // namespace engine
