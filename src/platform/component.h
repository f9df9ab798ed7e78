// The base of every controller and engine component attached to a scene object. A component
// overrides only the hooks it needs; the world calls them in the order written in ARCHITECTURE.md.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "handles.h"
#include "reflection.h"
#include "scheduler.h"
#include "sequence.h"

namespace engine {

class GameObject;
class World;
class Collider;

class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component();

    // Hooks.
    virtual void OnCreate() {}                    // once, when the object is first active
    virtual void OnFirstFrame() {}                // before the first per-frame step
    virtual void OnFrame() {}                     // every frame while active
    virtual void OnPhysicsStep() {}               // every fixed step of game time while active
    virtual void OnVolumeEntered(Collider&) {}     // another collider entered a trigger (ours or theirs)
    virtual void OnVolumeStay(Collider&) {}      // ... and is still inside, every physics step
    virtual void OnActivated() {}                 // the object became active in the hierarchy
    virtual void OnDeactivated() {}               // the object stopped being active in the hierarchy
    virtual void OnAppPause(bool /*paused*/) {}   // the app went to the background or came back
    virtual void OnDestroyed() {}                 // the object is being freed
    // True for the few components whose per-frame step goes on while the world is held (the ad
    // networks' report delivery, so a full-screen ad can close and pay).
    virtual bool RunsWhileWorldHeld() const { return false; }

    GameObject& object() const { return *object_; }
    World& world() const;
    const TypeInfo* type() const { return type_; }
    std::string_view typeName() const;
    bool created() const { return created_; }
    bool started() const { return started_; }
    bool isActive() const;  // its object is active in the hierarchy

    // Timed sequences owned by this component.
    SequenceHandle StartSequence(Sequence s);
    // Delayed call of one of this component's operations, by name, after game-time seconds.
    void CallLater(std::string op, double delaySeconds);

private:
    friend class GameObject;
    friend class World;
    friend class Scheduler;
    friend std::weak_ptr<const void> WeakTokenOf(const Component* p);
    // The liveness token references copy, made once: converting weak_from_this() to a token takes
    // a lock of the reference count each time, copying a made one does not.
    mutable std::weak_ptr<const void> token_;
    // The sequences this component has running, and the scheduler they run in (its world's): the
    // destructor stops them, and the scheduler counts them back as they end (it clears them all
    // when it goes first).
    Scheduler* sequenceScheduler_ = nullptr;
    uint32_t runningSequences_ = 0;
    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool created_ = false;
    bool started_ = false;
};

}  // namespace engine
