/*
 * Turns pointer and keyboard input into clicks on buttons and toggles. Pointer clicks need press
 * and release to hit the same topmost element. Keyboard focus moves through a list rebuilt from
 * the scene at each key, holding just the elements a tap at their centre would reach. The first
 * key only shows the focus; later ones move it or click. Pointer and keyboard keep separate state,
 * and both end in the element's own Click.
 */
#include "engine/UIInput.h"

#include <algorithm>
#include <cmath>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Toggle.h"

namespace engine {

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
        // interactable is not tested here: a greyed button still stops the tap from reaching what
        // lies beneath, and its Click then does nothing.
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
    // A bare panel also takes the pointer, though there is nothing on it to click.
    return HitTest(scene, pointer, &onPanel) != nullptr || onPanel;
}

void UIInput::Process(Scene& scene, bool down, bool up, Vector2 pointer) {
    // Down is handled before up, so a tap that begins and ends within one call still clicks.
    if (down) {
        Component* hit = HitTest(scene, pointer);
        pressed_ = hit ? hit->ref() : Ref<Component>();
    }
    if (up) {
        Component* pressed = pressed_.get();
        pressed_.reset();
        // Sliding off the element, or another one appearing on top of it, cancels the click.
        if (!pressed || HitTest(scene, pointer) != pressed) return;
        if (auto* b = dynamic_cast<Button*>(pressed)) {
            b->Click();
        } else if (auto* t = dynamic_cast<Toggle*>(pressed)) {
            t->Click();
        }
    }
}

// Keeps the scene's object order, which is the order Next and Previous follow. Each entry has a
// RectTransform, as Navigate's centre lookup needs.
std::vector<Component*> UIInput::Focusable(Scene& scene) {
    std::vector<Component*> out;
    for (const auto& o : scene.objects()) {
        if (o->isDestroyed() || o->isTemplate() || !o->activeInHierarchy()) continue;
        const auto* rt = o->GetComponent<RectTransform>();
        if (!rt) continue;
        Component* element = nullptr;
        if (auto* b = o->GetComponent<Button>(); b && b->enabled() && b->interactable) element = b;
        if (auto* t = o->GetComponent<Toggle>(); t && t->enabled() && t->interactable) element = t;
        // Only what a tap could reach: an element under a panel (or the panel itself, which closes
        // on a tap anywhere) is not offered.
        if (element && HitTest(scene, rt->WorldRect().center()) == element && rt->WorldRect().width < 1000.0f) {
            out.push_back(element);
        }
    }
    return out;
}

// Gives null while the focus is hidden or its element inactive, but leaves focused_ alone, so the
// focus can come back to the same element.
const Component* UIInput::focused() const {
    const Component* c = focused_.get();
    if (!focusShown_ || !keyboardNavigation || !c || !c->isActiveAndEnabled()) return nullptr;
    return c;
}

void UIInput::Navigate(Scene& scene, NavKey key) {
    if (!keyboardNavigation) return;
    const std::vector<Component*> all = Focusable(scene);
    if (all.empty()) {
        focusShown_ = false;
        return;
    }
    // Dereferences the RectTransform unchecked; pass it only elements from Focusable.
    const auto centre = [](const Component* c) { return c->GetComponent<RectTransform>()->WorldRect().center(); };
    Component* current = focused_.get();
    const bool known = current && std::find(all.begin(), all.end(), current) != all.end();
    // An element that is still reachable gets its focus back; otherwise the start is chosen
    // afresh. The key's direction plays no part in this call.
    if (!known || !focusShown_) {
        // The first key shows the focus where a reader starts: the element nearest the top left.
        Component* first = all.front();
        for (Component* c : all) {
            const Vector2 a = centre(c), b = centre(first);
            // Larger y is higher. Centres within 1 unit in height count as one row, where the
            // leftmost wins.
            if (a.y > b.y + 1.0f || (std::abs(a.y - b.y) <= 1.0f && a.x < b.x)) first = c;
        }
        focused_ = (known ? current : first)->ref();
        focusShown_ = true;
        return;
    }
    if (key == NavKey::Next || key == NavKey::Previous) {
        const auto at = std::find(all.begin(), all.end(), current) - all.begin();
        const auto n = static_cast<long>(all.size());
        // Adding n - 1 steps back without going negative: from index 0 of 5, Previous gives 4.
        const long next = (at + (key == NavKey::Next ? 1 : n - 1)) % n;
        focused_ = all[static_cast<size_t>(next)]->ref();
        return;
    }
    const Vector2 from = centre(current);
    const Vector2 way = key == NavKey::Up ? Vector2{0, 1} : key == NavKey::Down ? Vector2{0, -1}
                        : key == NavKey::Left ? Vector2{-1, 0} : Vector2{1, 0};
    Component* best = nullptr;
    float bestScore = 0;
    for (Component* c : all) {
        if (c == current) continue;
        const Vector2 d = centre(c) - from;
        const float along = d.x * way.x + d.y * way.y;
        // Leaves out what lies behind or level with the current element.
        if (along <= 1.0f) continue;
        const float across = std::abs(d.x * way.y - d.y * way.x);
        // Sideways distance counts double. Going right, an element 100 ahead and 30 off scores 160
        // and beats one 170 straight ahead.
        const float score = along + 2.0f * across;
        if (!best || score < bestScore) {
            best = c;
            bestScore = score;
        }
    }
    // With nothing in that direction the focus stays put; arrows do not wrap round.
    if (best) focused_ = best->ref();
}

// Returns true when the key was used, even if it only brought the focus into view.
bool UIInput::Submit(Scene& scene) {
    if (!keyboardNavigation) return false;
    Component* current = focused_.get();
    const std::vector<Component*> all = Focusable(scene);
    // The list is rebuilt first, so an element that has since been covered, disabled or hidden is
    // not clicked.
    if (!focusShown_ || !current || std::find(all.begin(), all.end(), current) == all.end()) {
        if (all.empty()) return false;
        Navigate(scene, NavKey::Next);  // shows the focus; a second press uses it
        return true;
    }
    if (auto* b = dynamic_cast<Button*>(current)) {
        b->Click();
    } else if (auto* t = dynamic_cast<Toggle*>(current)) {
        t->Click();
    }
    return true;
}

}  // namespace engine
