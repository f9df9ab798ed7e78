// The accessor behind every controller's `Instance`: the registered controller while it lives,
// else the first active one in the loaded scenes, kept until it dies (a kept reference dies with
// its scene, because references are weak).
#pragma once
#include "handles.h"
#include "reflection.h"
#include "world.h"

namespace engine {

// What the console reads to find "the instance" of a type by name.
ComponentRef KeptInstance(const TypeInfo* type);
void SetKeptInstance(const TypeInfo* type, Component* c);

template <class T>
class Singleton {
public:
    static T* Get() {
        if (T* p = kept_.get(); p && !p->object().destroyed()) return p;
        if (!World::HasCurrent()) return nullptr;
        T* found = World::Current().template FindFirst<T>();
        Keep(found);
        return found;
    }
    static void Register(T* c) { Keep(c); }
    // The registered one only, without searching (for "does one exist" tests of self-registering
    // controllers).
    static T* Registered() {
        T* p = kept_.get();
        return p && !p->object().destroyed() ? p : nullptr;
    }
    static void Clear() { Keep(nullptr); }

private:
    static void Keep(T* c) {
        kept_ = Ref<T>(c);
        SetKeptInstance(TypeRegistry::Get().Of<T>(), c);
    }
    inline static Ref<T> kept_;
};

}  // namespace engine
