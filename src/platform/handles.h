// Weak handles to scene objects and components. A handle reads as empty once its target has been
// freed, so a field that points at a destroyed object can never dangle.
#pragma once
#include <memory>

namespace engine {

class GameObject;
class Component;

// Liveness tokens of objects and components (defined with those classes; frame thread only).
std::weak_ptr<const void> WeakTokenOf(const GameObject* p);
std::weak_ptr<const void> WeakTokenOf(const Component* p);

// A raw pointer plus a weak token of the target's control block: reading costs one atomic load.
template <class T>
class Ref {
public:
    using element_type = T;
    Ref() = default;
    Ref(std::nullptr_t) {}
    template <class U>
    Ref(const std::shared_ptr<U>& p) : raw_(p.get()), alive_(p) {}
    template <class U>
    Ref(const Ref<U>& other) : raw_(other.raw_), alive_(other.alive_) {}
    // From a raw pointer of an object that lives in a shared_ptr (objects and components do).
    Ref(T* p);

    T* get() const { return (raw_ && !alive_.expired()) ? raw_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { raw_ = nullptr; alive_.reset(); }

private:
    template <class U> friend class Ref;
    T* raw_ = nullptr;
    std::weak_ptr<const void> alive_;
};

template <class T>
Ref<T>::Ref(T* p) : raw_(p) {
    if (p) alive_ = WeakTokenOf(p);
}

using ObjectRef = Ref<GameObject>;
using ComponentRef = Ref<Component>;

}  // namespace engine
