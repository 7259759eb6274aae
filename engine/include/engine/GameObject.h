#pragma once
// A named, tagged node of a scene with a Transform and components. Objects are owned by their
// Scene; code keeps Ref<GameObject> to them. Templates are objects kept out of the world (no
// updates, no physics, not found by queries) that Scene::Instantiate deep-copies.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace engine {

class Scene;
class Services;
class Rigidbody2D;
class Rigidbody3D;

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    /// The collision layer, 0 to 15: which shapes its colliders can meet (Physics2D::IgnoreLayerCollision).
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return active_; }
    /// Active itself and every parent active.
    bool activeInHierarchy() const {
        for (const GameObject* o = this;;) {
            if (!o->active_) return false;
            const Transform* parent = o->transform_.parent();
            if (!parent) return true;
            o = &parent->gameObject();
        }
    }
    /// Hiding an object stops the routines of its components (and of its children's).
    void SetActive(bool active);
    /// A template or a child of one.
    bool isTemplate() const;
    bool isDestroyed() const { return destroyPending_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    /// Its scene's services.
    Services& services() const { return *services_; }

    /// Adds a component made with T's constructor arguments; returns it.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }

    /// The first component of type T on this object, or nullptr.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->destroyPending_) continue;
            if (auto* t = ComponentCast<T>(c.get())) return t;
        }
        return nullptr;
    }
    /// This object first, then its children depth first.
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children()) {
            if (auto* t = child->gameObject().GetComponentInChildren<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyPending_) out.push_back(t);
        }
        return out;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    Ref<GameObject> ref() { return Ref<GameObject>(shared_from_this()); }

    /// Engine-internal: the union of its components' Component::hooks() (kept, never narrowed),
    /// which the physics worlds read before sending trigger callbacks.
    unsigned hooks() const { return hooks_; }

private:
    friend class Scene;
    friend class Rigidbody2D;
    friend class Rigidbody3D;
    friend class Collider2D;
    friend class Collider3D;
    friend class Transform;
    void Attach(std::shared_ptr<Component> component);
    /// The body of this object, kept so transform writes reach physics.
    Rigidbody2D* body2D() const { return body2D_; }
    Rigidbody3D* body3D() const { return body3D_; }
    Scene* scene_;
    Services* services_;  // the scene's, which it keeps for its whole life
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool template_ = false;
    bool destroyPending_ = false;
    bool removing_ = false;  // collected by the end-of-frame removal now under way
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
    Rigidbody2D* body2D_ = nullptr;
    Rigidbody3D* body3D_ = nullptr;
    unsigned hooks_ = 0;  // the union of its components' hooks(), for the scene's frame loops
};

inline Transform& Component::transform() const { return owner_->transform(); }
inline Scene& Component::scene() const { return owner_->scene(); }
inline Services& Component::services() const { return owner_->services(); }
inline const std::string& Component::tag() const { return owner_->tag(); }
inline bool Component::isDestroyed() const { return destroyPending_ || (owner_ && owner_->isDestroyed()); }

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren() const {
    return owner_->GetComponentInChildren<T>();
}

}  // namespace engine
