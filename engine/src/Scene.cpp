// Frame phases of a scene. Iteration is by index over the object list as it stood when the
// phase began: objects made during a phase wait for the next frame, and destruction is always
// deferred to EndOfFrame, so no phase ever walks a list that is shrinking under it.

#include "engine/Scene.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

namespace {
constexpr double kWaitTolerance = 1e-6;
}

Scene::Scene(std::string name, Services& services)
    : name_(std::move(name)), services_(&services), physics2D_(*this), physics3D_(*this) {}

Scene::~Scene() {
    for (auto& r : routines_) {
        if (r.handle) r.handle.destroy();
    }
    routines_.clear();
    for (const auto& o : objects_) {
        if (o->isTemplate()) continue;
        for (const auto& c : o->components_) {
            if (c->awoken_) c->OnDestroy();
        }
    }
    for (const auto& o : objects_) o->components_.clear();
    objects_.clear();
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    auto o = std::make_shared<GameObject>(*this, std::move(name));
    if (parent) o->transform().SetParent(&parent->transform());
    objects_.push_back(o);
    hookedDirty_ = true;
    return *o;
}

GameObject& Scene::CreateTemplate(std::string name) {
    GameObject& o = CreateObject(std::move(name));
    o.template_ = true;
    return o;
}

void Scene::CopyChildren(const GameObject& from, GameObject& to) {
    for (Transform* childT : from.transform().children()) {
        const GameObject& child = childT->gameObject();
        GameObject& copy = CreateObject(child.name(), &to);
        copy.tag_ = child.tag_;
        copy.layer_ = child.layer_;
        copy.active_ = child.active_;
        copy.transform().localPosition_ = child.transform().localPosition_;
        copy.transform().localRotation_ = child.transform().localRotation_;
        copy.transform().localScale_ = child.transform().localScale_;
        CopyComponents(child, copy);
        CopyChildren(child, copy);
    }
}

void Scene::CopyComponents(const GameObject& from, GameObject& to) {
    for (const auto& c : from.components_) {
        if (c->destroyPending_) continue;
        auto clone = c->Clone();
        clone->owner_ = &to;
        clone->hooks_ = clone->hooks();
        to.hooks_ |= clone->hooks_;
        to.components_.push_back(std::move(clone));
    }
}

GameObject& Scene::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation) {
    GameObject& copy = CreateObject(original.name());
    copy.tag_ = original.tag_;
    copy.layer_ = original.layer_;
    copy.active_ = original.active_;
    copy.transform().localScale_ = original.transform().lossyScale();
    copy.transform().localPosition_ = position;
    copy.transform().localRotation_ = rotation;
    CopyComponents(original, copy);
    CopyChildren(original, copy);
    // Wake the whole copy only once it stands complete and in place.
    std::vector<GameObject*> stack{&copy};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (size_t i = 0; i < o->components_.size(); ++i) OnAttached(*o->components_[i]);
        for (auto it = o->transform().children().rbegin(); it != o->transform().children().rend(); ++it) {
            stack.push_back(&(*it)->gameObject());
        }
    }
    return copy;
}

void Scene::OnAttached(Component& c) {
    if (c.owner_->isTemplate() || c.awoken_) return;
    c.awoken_ = true;
    c.Awake();
    pendingStart_.push_back(&c);
    startsDue_ = true;
}

void Scene::Destroy(GameObject& object, float delay) {
    if (object.destroyPending_) return;
    if (delay > 0.0f) {
        delayedDestroy_.emplace_back(object.ref(), time().time() + delay);
        return;
    }
    object.destroyPending_ = true;
    destroyQueue_.push_back(object.ref());
}

void Scene::Destroy(Component& component) {
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    componentDestroyQueue_.push_back(component.ref());
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_) {
        if (o->tag_ == tag && !o->destroyPending_ && !o->isTemplate() && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::FindObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (o->tag_ == tag && !o->destroyPending_ && !o->isTemplate() && o->activeInHierarchy()) out.push_back(o.get());
    }
    return out;
}

GameObject* Scene::Find(std::string_view name) const {
    for (const auto& o : objects_) {
        if (o->name_ == name && !o->destroyPending_ && !o->isTemplate() && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

void Scene::LoadScene(const std::string& name) {
    if (services_->loadScene) services_->loadScene(name);
}

void Scene::RunPendingStarts() {
    // The hidden and disabled components that wait for their Start are looked at again only
    // after something was shown or enabled.
    if (!startsDue_ || pendingStart_.empty()) return;
    startsDue_ = false;
    std::vector<Component*>& batch = startBatch_;  // kept, so a frame allocates nothing here
    batch.clear();
    batch.swap(pendingStart_);
    // A component waiting in the batch may have been destroyed already; its object tells.
    for (Component* c : batch) {
        GameObject* o = c->owner_;
        if (c->destroyPending_ || o->destroyPending_) continue;
        if (!c->enabled_ || !o->activeInHierarchy()) {
            pendingStart_.push_back(c);  // starts when it is first shown
            continue;
        }
        c->started_ = true;
        c->Start();
    }
}

void Scene::RebuildHooked() {
    hookedDirty_ = false;
    fixedHooked_.clear();
    updateHooked_.clear();
    constexpr unsigned kSteps = Component::kFixedUpdate | Component::kUpdate;
    // Where nothing is drawn, what only draws has nothing to do.
    const unsigned skipped = services_->drawn ? 0u : Component::kDrawing;
    for (const auto& o : objects_) {
        if (!(o->hooks_ & kSteps) || o->isTemplate()) continue;
        for (const auto& c : o->components_) {
            if (c->hooks_ & skipped) continue;
            if (c->hooks_ & Component::kFixedUpdate) fixedHooked_.push_back({o.get(), c.get()});
            if (c->hooks_ & Component::kUpdate) updateHooked_.push_back({o.get(), c.get()});
        }
    }
}

template <void (Component::*Call)()>
void Scene::CallHook(const std::vector<Hooked>& hooked) {
    // A copy of the list's length: objects made during the phase wait for the next one, and the
    // list is only rebuilt between phases. An object's state is read when the phase reaches it, so a
    // component that hides or destroys its own object still leaves the object's later components
    // their call in this phase.
    const size_t n = hooked.size();
    const GameObject* current = nullptr;
    bool live = false;
    for (size_t i = 0; i < n; ++i) {
        const Hooked& h = hooked[i];
        if (h.object != current) {
            current = h.object;
            live = !current->destroyPending_ && current->activeInHierarchy();
        }
        if (!live) continue;
        Component* c = h.component;
        if (c->started_ && c->enabled_ && !c->destroyPending_) (c->*Call)();
    }
}

void Scene::FixedStep() {
    if (hookedDirty_) RebuildHooked();
    CallHook<&Component::FixedUpdate>(fixedHooked_);
    const float dt = time().fixedDeltaTime;
    physics2D_.Step(dt);
    physics3D_.Step(dt);
}

void Scene::Update() {
    if (hookedDirty_) RebuildHooked();
    CallHook<&Component::Update>(updateHooked_);
}

void Scene::SendFocus(bool focused) {
    const size_t n = objects_.size();
    for (size_t i = 0; i < n; ++i) {
        GameObject* o = objects_[i].get();
        if (o->destroyPending_ || o->isTemplate() || !o->activeInHierarchy()) continue;
        for (size_t j = 0; j < o->components_.size(); ++j) {
            Component* c = o->components_[j].get();
            if (c->awoken_ && c->enabled_ && !c->destroyPending_) c->OnApplicationFocus(focused);
        }
    }
}

// ---- routines ----

void Scene::Schedule(RoutineEntry& e, WaitClock previousClock, double previousDue) {
    auto& p = e.handle.promise();
    p.waitRequested = false;
    e.clock = p.clock;
    // A wait that follows a finished wait on the same clock counts from when that one was due, not
    // from the frame that noticed it: a routine of many short waits keeps its pace instead of losing
    // part of a frame at every step. After a stall of more than one wait, it starts afresh.
    auto base = [&](double now) {
        if (previousClock == p.clock && now - previousDue < p.seconds) return previousDue;
        return now;
    };
    switch (p.clock) {
        case WaitClock::Scaled: e.readyAt = base(time().fixedTime()) + p.seconds; break;
        case WaitClock::Realtime: e.readyAt = base(time().unscaledTime()) + p.seconds; break;
        case WaitClock::NextFrame: e.readyAt = static_cast<double>(time().frameCount() + 1); break;
        case WaitClock::None: e.readyAt = 0; break;
    }
}

void Scene::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    // Listed, as running, before its first step: a stop inside that step must find it.
    routines_.push_back({&owner, h, WaitClock::None, 0.0, true});
    const std::string name = owner.gameObject().name();
    h.resume();
    Settle(h, name, WaitClock::None, 0.0);
}

void Scene::Settle(Routine::Handle h, const std::string& ownerName, WaitClock clock, double due) {
    // The entry may have moved if the routine started another one: it is found again by handle.
    for (auto& r : routines_) {
        if (r.handle != h) continue;
        r.running = false;
        if (!r.owner || h.done() || h.promise().error) {
            if (h.promise().error) {
                std::string why = "an error of unknown kind";
                try {
                    std::rethrow_exception(h.promise().error);
                } catch (const std::exception& error) {
                    why = error.what();
                } catch (...) {
                }
                Log::Error("A routine of '" + ownerName + "' stopped on an error: " + why);
            }
            h.destroy();
            r.handle = {};
        } else {
            Schedule(r, clock, due);
        }
        return;
    }
}

void Scene::StopRoutines(const Component& owner) {
    for (auto& r : routines_) {
        if (r.owner != &owner || !r.handle) continue;
        if (r.running) {
            r.owner = nullptr;  // destroyed by Resume once it has returned to us
            continue;
        }
        r.handle.destroy();
        r.handle = {};
    }
}

void Scene::Resume(RoutineEntry& e) {
    Routine::Handle h = e.handle;
    const std::string name = e.owner->gameObject().name();
    const WaitClock clock = e.clock;
    const double due = e.readyAt;
    e.running = true;
    h.resume();
    Settle(h, name, clock, due);
}

size_t Scene::routineCount() const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return r.handle && r.owner; }));
}

void Scene::ResumeRoutines() { ResumeWaiting(false); }

void Scene::ResumeStepRoutines() { ResumeWaiting(true); }

void Scene::ResumeWaiting(bool scaled) {
    const double physics = time().fixedTime();
    const double real = time().unscaledTime();
    const double frame = static_cast<double>(time().frameCount());
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = routines_[i];
        if (!e.handle || !e.owner) continue;
        if ((e.clock == WaitClock::Scaled) != scaled) continue;
        double now = 0;
        switch (e.clock) {
            case WaitClock::Scaled: now = physics; break;
            case WaitClock::Realtime: now = real; break;
            case WaitClock::NextFrame: now = frame; break;
            case WaitClock::None: now = 0; break;
        }
        if (now + kWaitTolerance < e.readyAt) continue;
        Component* owner = e.owner;
        if (owner->destroyPending_ || owner->owner_->destroyPending_) continue;
        Resume(routines_[i]);
    }
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
}

// ---- destruction ----

void Scene::CollectForDestroy(GameObject& o, std::vector<GameObject*>& out) {
    if (o.removing_) return;
    o.removing_ = true;
    o.destroyPending_ = true;
    out.push_back(&o);
    for (Transform* c : o.transform().children()) CollectForDestroy(c->gameObject(), out);
}

void Scene::RemoveObjects(const std::vector<GameObject*>& doomed) {
    // Every object in `doomed` is marked removing_; nothing else is.
    for (GameObject* o : doomed) {
        for (const auto& c : o->components_) {
            StopRoutines(*c);
            if (c->awoken_) {
                c->awoken_ = false;
                c->OnDestroy();
            }
        }
    }
    for (GameObject* o : doomed) o->transform().SetParent(nullptr);
    auto isDoomed = [](const GameObject* o) { return o->removing_; };
    std::erase_if(pendingStart_, [&](Component* c) { return isDoomed(c->owner_); });
    std::erase_if(objects_, [&](const std::shared_ptr<GameObject>& o) { return isDoomed(o.get()); });
    hookedDirty_ = true;
}

void Scene::EndOfFrame() {
    if (!delayedDestroy_.empty()) {
        const double now = time().time();
        for (auto& [ref, at] : delayedDestroy_) {
            if (GameObject* o = ref.get(); o && now + kWaitTolerance >= at) {
                Destroy(*o);
                ref.reset();
            }
        }
        std::erase_if(delayedDestroy_, [](const auto& d) { return !d.first; });
    }
    // OnDestroy handlers may destroy more; keep going until nothing is left.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(componentDestroyQueue_);
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            StopRoutines(*c);
            if (c->awoken_) {
                c->awoken_ = false;
                c->OnDestroy();
            }
            std::erase(pendingStart_, c);
            if (c->hooks_ & (Component::kFixedUpdate | Component::kUpdate)) NoteHooksChanged();
            auto& list = c->owner_->components_;
            std::erase_if(list, [c](const std::shared_ptr<Component>& p) { return p.get() == c; });
        }
        std::vector<Ref<GameObject>> objs;
        objs.swap(destroyQueue_);
        scratch_.clear();
        for (auto& ref : objs) {
            if (GameObject* o = ref.get()) CollectForDestroy(*o, scratch_);
        }
        // Parents before children, in the order they were destroyed.
        if (!scratch_.empty()) {
            std::vector<GameObject*> doomed = scratch_;
            RemoveObjects(doomed);
        }
    }
}

}  // namespace engine
