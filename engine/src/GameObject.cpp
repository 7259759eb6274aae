/*
 * Builds scene objects, shows and hides them and attaches their components, telling the owning
 * scene of each change that affects its routines or frame loops.
 */
#include "engine/GameObject.h"

#include "engine/Scene.h"

#include <algorithm>

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), services_(&scene.services()), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) { layer_ = std::clamp(layer, 0, Physics2D::kLayerCount - 1); }

// The mark is inherited: the walk starts at the object's own transform and climbs to the root, so
// a child of a template is one too.
bool GameObject::isTemplate() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (t->gameObject().template_) return true;
    }
    return false;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    if (active) scene_->NoteShown();
    if (!active && !isTemplate()) {
        // Hiding an object ends the routines of everything under it.
        std::vector<GameObject*> stack{this};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            for (const auto& c : o->components_) scene_->StopRoutines(*c);
            for (Transform* child : o->transform_.children()) stack.push_back(&child->gameObject());
        }
    }
}

void GameObject::Attach(std::shared_ptr<Component> component) {
    component->owner_ = this;
    component->hooks_ = component->hooks();
    // The object's mask only gains bits here: one component with kUpdate and another with
    // kFixedUpdate leave both set.
    hooks_ |= component->hooks_;
    // The frame loops list components, not objects: a new one with a per-frame hook joins them.
    if (component->hooks_ & (Component::kFixedUpdate | Component::kUpdate)) scene_->NoteHooksChanged();
    components_.push_back(component);
    // Comes last, so that the component already has its owner and its place in the list when the
    // scene hears of it.
    scene_->OnAttached(*component);
}

}  // namespace engine
