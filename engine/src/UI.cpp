/*
 * Lays out UI rectangles in canvas units and turns pointer presses into clicks. A rectangle is
 * worked out from its parent's on demand, and hit testing uses those rectangles from the last
 * object to the first. A press remembers the element hit; the release clicks it only if the same
 * element is still on top there. ScreenToCanvas maps pixels into the canvas units the hit test
 * expects.
 */
#include "engine/UI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

// Only the direct parent is asked: its RectTransform, else its Canvas, else the default size.
// Nothing is cached, so the cost grows with depth.
Rect RectTransform::WorldRect() const {
    Rect parentRect{0, 0, 1080, 1920};
    const Transform* p = transform().parent();
    if (p) {
        if (const auto* prt = p->gameObject().GetComponent<RectTransform>()) {
            parentRect = prt->WorldRect();
        } else if (const auto* canvas = p->gameObject().GetComponent<Canvas>()) {
            parentRect = {0, 0, canvas->referenceResolution.x, canvas->referenceResolution.y};
        }
    }
    const Vector2 amin{parentRect.x + parentRect.width * anchorMin.x, parentRect.y + parentRect.height * anchorMin.y};
    const Vector2 amax{parentRect.x + parentRect.width * anchorMax.x, parentRect.y + parentRect.height * anchorMax.y};
    // In a 1080 by 1920 parent, anchors and pivot at 0.5 with sizeDelta 200 by 100 give the
    // rectangle 440, 910, 200, 100. Anchors 0 to 1 with a sizeDelta.x of -40 stretch it to 1040
    // wide.
    const Vector2 size{amax.x - amin.x + sizeDelta.x, amax.y - amin.y + sizeDelta.y};
    const Vector2 ref{amin.x + (amax.x - amin.x) * pivot.x, amin.y + (amax.y - amin.y) * pivot.y};
    return {ref.x + anchoredPosition.x - size.x * pivot.x, ref.y + anchoredPosition.y - size.y * pivot.y, size.x, size.y};
}

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    // A handler may load another scene or hide this button; run a copy of the list.
    auto handlers = onClick;
    for (auto& h : handlers) h();
}

void Toggle::ShowGraphic() {
    if (Image* g = graphic.get()) g->setEnabled(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::setIsOn(bool on) {
    if (isOn_ == on) return;
    isOn_ = on;
    ShowGraphic();
    // The state is already set, so a handler that sets the same value again returns at once
    // instead of looping.
    auto handlers = onValueChanged;
    for (auto& h : handlers) h(on);
}

void Toggle::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    setIsOn(!isOn_);
}

namespace {
/// The topmost element under the pointer that takes taps: the last one made wins, as it is
/// drawn last. Returns nullptr when a plain raycast-target panel is on top; `onPanel` then tells.
Component* HitTest(Scene& scene, Vector2 p, bool* onPanel = nullptr) {
    const auto& objects = scene.objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        GameObject& o = **it;
        if (o.isDestroyed() || o.isTemplate() || !o.activeInHierarchy()) continue;
        auto* rt = o.GetComponent<RectTransform>();
        if (!rt || !rt->WorldRect().Contains(p)) continue;
        if (auto* b = o.GetComponent<Button>(); b && b->enabled()) return b;
        if (auto* t = o.GetComponent<Toggle>(); t && t->enabled()) return t;
        if (auto* img = o.GetComponent<Image>(); img && img->enabled() && img->raycastTarget) {
            if (onPanel) *onPanel = true;
            return nullptr;
        }
    }
    return nullptr;
}
}  // namespace

bool UIInput::Takes(Scene& scene, Vector2 pointer) {
    bool onPanel = false;
    return HitTest(scene, pointer, &onPanel) != nullptr || onPanel;
}

void UIInput::Process(Scene& scene, bool down, bool up, Vector2 pointer) {
    if (down) {
        Component* hit = HitTest(scene, pointer);
        pressed_ = hit ? hit->ref() : Ref<Component>();
    }
    if (up) {
        Component* pressed = pressed_.get();
        // Cleared before the click, so a handler finds no element held.
        pressed_.reset();
        if (!pressed || HitTest(scene, pointer) != pressed) return;
        if (auto* b = dynamic_cast<Button*>(pressed)) {
            b->Click();
        } else if (auto* t = dynamic_cast<Toggle*>(pressed)) {
            t->Click();
        }
    }
}

Vector2 ScreenToCanvas(Vector2 pixel, int screenWidth, int screenHeight, Vector2 reference) {
    if (screenWidth <= 0 || screenHeight <= 0) return {};
    // The smaller ratio fits the whole canvas, centred. For 1080 by 1920 on a 1080 by 2400 screen,
    // scale is 1 and oy 240, so pixel y 240 maps to 0. Pixels in the margins map outside the
    // canvas.
    const float scale = std::min(screenWidth / reference.x, screenHeight / reference.y);
    const float ox = (screenWidth - reference.x * scale) * 0.5f;
    const float oy = (screenHeight - reference.y * scale) * 0.5f;
    return {(pixel.x - ox) / scale, (pixel.y - oy) / scale};
}

}  // namespace engine
