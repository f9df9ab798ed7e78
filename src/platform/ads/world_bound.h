// Holder of a back end of the outside world (an ad network, the analytics service, the services
// core) whose state belongs to one world. A process has one such service, as a phone has one ad
// network library, but every new world gets a fresh one: fills, queued reports and recorded events
// of one run (or one test) never leak into the next.
#pragma once
#include <memory>

#include "scheduler.h"
#include "world.h"

namespace engine {

template <class T>
class WorldBound {
public:
    // For the main thread only. Recreates the service when the current world is not the one it
    // was made for; a world is recognised by its scheduler, which lives and dies with it.
    T& Get() {
        Scheduler* current = World::HasCurrent() ? &World::Current().scheduler() : nullptr;
        if (!value_ || bound_.lock().get() != current) {
            value_.reset();  // the old service finishes its own work (threads) first
            bound_ = current ? current->weak_from_this() : std::weak_ptr<Scheduler>();
            value_ = std::make_unique<T>();
        }
        return *value_;
    }

private:
    std::unique_ptr<T> value_;
    std::weak_ptr<Scheduler> bound_;
};

}  // namespace engine
