#pragma once
// A non-owning reference to a scene object or component that knows when its target is gone.
// Scene fields that point at other objects (templates, labels, figures) are Refs, so code can ask
// "is it still there?" after a deferred destruction has run, the way the game's rules expect.

#include <memory>
#include <type_traits>

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& target) : target_(target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : target_(other.weak()) {}

    /// The target, or nullptr once it has been destroyed (or was never set).
    T* get() const { return target_.expired() ? nullptr : target_.lock().get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return !target_.expired(); }
    bool operator==(std::nullptr_t) const { return target_.expired(); }
    template <class U>
    bool operator==(const Ref<U>& o) const { return get() == o.get(); }

    const std::weak_ptr<T>& weak() const { return target_; }
    void reset() { target_.reset(); }

private:
    std::weak_ptr<T> target_;
};

}  // namespace engine
