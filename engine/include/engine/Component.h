#pragma once
// Base of every behaviour attached to a GameObject. The engine calls the virtual hooks in the
// frame order documented in Engine.h; a component's Start runs at the beginning of its first
// frame, not when its object is made. Components are copied field by field by Instantiate
// through Clone(), which ComponentOf<T> implements with T's copy constructor.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider2D;
class Collider3D;
class Services;

/// The class of a component, for GetComponent: every class made with ComponentOf has its own,
/// linked to its base class's, so that finding a component is a short walk instead of a
/// dynamic_cast (which compares type names as strings).
struct ComponentType {
    const ComponentType* base;
};

class Component : public std::enable_shared_from_this<Component> {
public:
    /// The class whose ComponentType kComponentType is (a class not made with ComponentOf has its base's).
    using ComponentTypeOwner = Component;
    static constexpr ComponentType kComponentType{nullptr};
    virtual const ComponentType* componentType() const { return &kComponentType; }

    Component() = default;
    /// Copies field values only: the owner, the started state and the routines stay behind.
    Component(const Component& other) : std::enable_shared_from_this<Component>(), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    /// A deep copy of this component's field values, not yet attached to any object.
    virtual std::shared_ptr<Component> Clone() const = 0;

    /// Which per-frame and trigger hooks the component's class overrides; the scene and the physics
    /// worlds call only those, so the many objects that only draw or only move cost nothing there.
    enum Hook : unsigned {
        kFixedUpdate = 1u,
        kUpdate = 2u,
        kTriggerEnter2D = 4u,
        kTriggerStay2D = 8u,
        kTriggerExit2D = 16u,
        kTrigger3D = 32u,  // enter or exit
        kAllHooks = 63u,
        /// Not a hook: the class only draws (it declares kDrawsOnly, see ComponentOf), so runs that
        /// draw nothing leave its FixedUpdate and Update out.
        kDrawing = 64u
    };
    virtual unsigned hooks() const { return kAllHooks; }
    /// Engine-internal: hooks() as kept when it was attached (0 before), read without a call.
    unsigned attachedHooks() const { return hooks_; }

    // Lifecycle hooks, all optional.
    virtual void Awake() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerStay2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}
    virtual void OnTriggerEnter(Collider3D&) {}
    virtual void OnTriggerExit(Collider3D&) {}
    /// The window gained (true) or lost (false) the input focus.
    virtual void OnApplicationFocus(bool) {}

    GameObject& gameObject() const { return *owner_; }
    // Defined inline in GameObject.h (which every user of a component's object includes): they
    // run in the frame loops and the physics callbacks of every object.
    inline Transform& transform() const;
    inline Scene& scene() const;
    inline Services& services() const;
    inline const std::string& tag() const;

    /// Disabled components get no Start, Update or FixedUpdate calls; renderers and labels are hidden.
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Its Start has run.
    bool hasStarted() const { return started_; }
    /// It has been added to an object.
    bool attached() const { return owner_ != nullptr; }
    /// Destroy() was called on it (or its object); it goes at the end of the frame.
    inline bool isDestroyed() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren() const;

    /// Starts a routine owned by this component; its first step runs now, up to its first wait.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

    template <class T = Component>
    Ref<T> ref() {
        return Ref<T>(std::static_pointer_cast<T>(shared_from_this()));
    }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    unsigned hooks_ = 0;  // hooks(), kept when it is attached: the frame loops skip what it leaves out
    bool enabled_ = true;
    bool started_ = false;
    bool awoken_ = false;
    bool destroyPending_ = false;
};

/// CRTP helper giving a component its Clone() from its copy constructor.
///
/// A class whose FixedUpdate and Update change only what is drawn (a texture, a colour, where a
/// decoration sits), never what play, input or another component reads, declares
/// `static constexpr bool kDrawsOnly = true;`: runs that draw nothing (Services::drawn false)
/// skip those two hooks of it. Its other hooks (Start, triggers, routines) run everywhere.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    using ComponentTypeOwner = Derived;
    static constexpr ComponentType kComponentType{&Base::kComponentType};
    const ComponentType* componentType() const override { return &kComponentType; }
    std::shared_ptr<Component> Clone() const override {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }
    unsigned hooks() const override {
        // A hook that no class down to Derived declares is still Component's own empty one.
        using Step = void (Component::*)();
        using Trigger2D = void (Component::*)(Collider2D&);
        using Trigger3D = void (Component::*)(Collider3D&);
        unsigned mask = 0;
        if constexpr (!std::is_same_v<decltype(&Derived::FixedUpdate), Step>) mask |= Component::kFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&Derived::Update), Step>) mask |= Component::kUpdate;
        if constexpr (!std::is_same_v<decltype(&Derived::OnTriggerEnter2D), Trigger2D>) mask |= Component::kTriggerEnter2D;
        if constexpr (!std::is_same_v<decltype(&Derived::OnTriggerStay2D), Trigger2D>) mask |= Component::kTriggerStay2D;
        if constexpr (!std::is_same_v<decltype(&Derived::OnTriggerExit2D), Trigger2D>) mask |= Component::kTriggerExit2D;
        if constexpr (!std::is_same_v<decltype(&Derived::OnTriggerEnter), Trigger3D> ||
                      !std::is_same_v<decltype(&Derived::OnTriggerExit), Trigger3D>) {
            mask |= Component::kTrigger3D;
        }
        if constexpr (requires { requires std::is_same_v<decltype(Derived::kDrawsOnly), const bool>; }) {
            if constexpr (Derived::kDrawsOnly) mask |= Component::kDrawing;
        }
        return mask;
    }
};

/// `c` as a T, or nullptr: by ComponentType when T is made with ComponentOf, else by dynamic_cast.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_same_v<typename T::ComponentTypeOwner, std::remove_cv_t<T>>) {
        for (const ComponentType* t = c->componentType(); t; t = t->base) {
            if (t == &T::kComponentType) return static_cast<T*>(c);
        }
        return nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace engine
