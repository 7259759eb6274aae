#pragma once
// A loaded scene: its objects, templates, physics worlds and running routines. The Engine drives
// it through the phases of a frame; game code uses the queries and the object operations.

#include "engine/Coroutine.h"
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Physics2D.h"
#include "engine/Physics3D.h"
#include "engine/Routine.h"
#include "engine/Services.h"
#include "engine/UI.h"

namespace engine {

class Scene {
public:
    Scene(std::string name, Services& services);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Services& services() const { return *services_; }
    Time& time() const { return services_->time; }
    Physics2D& physics2D() { return physics2D_; }
    Physics3D& physics3D() { return physics3D_; }

    /// A new active object at the origin, optionally under `parent`.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    /// A new template: kept out of the world until copied by Instantiate.
    GameObject& CreateTemplate(std::string name);
    /// A deep copy of `original` (components with their field values, and children), placed at
    /// `position` and `rotation` (world values), not a template. Its Start runs next frame.
    GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation);
    GameObject& Instantiate(const GameObject& original) {
        return Instantiate(original, original.transform().localPosition(), original.transform().localRotation());
    }

    /// Removes the object and its children at the end of the frame (or after `delay` seconds of
    /// scaled time).
    void Destroy(GameObject& object, float delay = 0.0f);
    /// Removes one component at the end of the frame.
    void Destroy(Component& component);

    /// The first active object with the tag, in creation order, or nullptr.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
    /// The first active object with the name, or nullptr.
    GameObject* Find(std::string_view name) const;
    /// The first enabled component of type T on an active object.
    template <class T>
    T* FindObjectOfType() const {
        for (const auto& o : objects_) {
            if (o->destroyPending_ || !o->activeInHierarchy() || o->isTemplate()) continue;
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (const auto& o : objects_) {
            if (o->destroyPending_ || !o->activeInHierarchy() || o->isTemplate()) continue;
            for (T* t : o->GetComponents<T>()) out.push_back(t);
        }
        return out;
    }
    /// Every object, templates included, in creation order.
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }

    /// Asks for another scene at the end of this frame.
    void LoadScene(const std::string& name);

    /// The interface's pointer and key routing (its focus, whether keys move it).
    UIInput& uiInput() { return uiInput_; }
    /// Routines still running.
    size_t routineCount() const;

private:
    // Frame phases, called by the Engine in this order (EngineAccess gives the engine's test
    // support and benchmarks the same).
    friend class Engine;
    friend class EngineAccess;
    void RunPendingStarts();
    void FixedStep();
    void Update();
    /// Routines waiting on real time or for the next frame.
    void ResumeRoutines();
    /// Routines waiting on scaled time, after each physics step: their waits count physics time,
    /// so they resume in the same step at any frame rate.
    void ResumeStepRoutines();
    void EndOfFrame();
    /// Sends OnApplicationFocus to every active component.
    void SendFocus(bool focused);

    // The objects' and components' side.
    friend class GameObject;
    friend class Component;
    friend class Transform;
    void StartRoutine(Component& owner, Routine routine);
    void StopRoutines(const Component& owner);
    void OnAttached(Component& c);
    /// Something was shown or enabled: components waiting to start look again next frame.
    void NoteShown() { startsDue_ = true; }
    /// An object was made, removed, moved in the hierarchy, or given or rid of a component with
    /// per-frame hooks: the lists the frame loops walk are rebuilt before the next phase.
    void NoteHooksChanged() { hookedDirty_ = true; }

    struct RoutineEntry {
        Component* owner;
        Routine::Handle handle;
        WaitClock clock;
        double readyAt;
        bool running = false;
    };
    void Schedule(RoutineEntry& e, WaitClock previousClock, double previousDue);
    void Resume(RoutineEntry& e);
    void ResumeWaiting(bool scaled);
    /// After a step of `h`: ends it (logging an error it raised) or schedules its next step.
    void Settle(Routine::Handle h, const std::string& ownerName, WaitClock clock, double due);
    /// Copies of the components of `from` that are not being destroyed, added to `to`.
    void CopyComponents(const GameObject& from, GameObject& to);
    void CopyChildren(const GameObject& from, GameObject& to);
    void CollectForDestroy(GameObject& o, std::vector<GameObject*>& out);
    void RemoveObjects(const std::vector<GameObject*>& doomed);
    /// A component whose class overrides a phase's hook, with its object.
    struct Hooked {
        GameObject* object;
        Component* component;
    };
    /// Lists, objects in creation order and each object's components in its order, the components
    /// (of objects that are not templates) whose class overrides FixedUpdate, and those whose class
    /// overrides Update: each phase walks only its own. Runs that draw nothing leave out the
    /// components that only draw.
    void RebuildHooked();
    /// Calls `Call` on the started, enabled components of `hooked`, of objects active and not
    /// being destroyed (looked at once per object, when the phase reaches its first component).
    template <void (Component::*Call)()>
    void CallHook(const std::vector<Hooked>& hooked);

    std::string name_;
    Services* services_;
    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<RoutineEntry> routines_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<std::pair<Ref<GameObject>, double>> delayedDestroy_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;
    bool startsDue_ = false;  // new components, or something shown, since the last look
    std::vector<Hooked> fixedHooked_;
    std::vector<Hooked> updateHooked_;
    bool hookedDirty_ = true;
    std::vector<GameObject*> scratch_;
    Physics2D physics2D_;
    Physics3D physics3D_;
    UIInput uiInput_;
};

}  // namespace engine
