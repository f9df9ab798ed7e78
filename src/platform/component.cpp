// Component base: access to the world, owned timed sequences and delayed calls.
#include "component.h"

#include "game_object.h"
#include "log.h"
#include "world.h"

namespace engine {

std::weak_ptr<const void> WeakTokenOf(const Component* p) {
    // Not owned yet (still being made): nothing to keep, ask again next time.
    if (p->token_.use_count() == 0) p->token_ = p->weak_from_this();
    return p->token_;
}

World& Component::world() const { return object_->world(); }

std::string_view Component::typeName() const { return type_ ? std::string_view(type_->name) : "Component"; }

bool Component::isActive() const { return object_ && !object_->destroyed() && object_->IsOnInTree(); }

SequenceHandle Component::StartSequence(Sequence s) {
    // An object that is off runs nothing, so it cannot start a sequence either.
    if (!isActive()) {
        DefaultLog().Error("cannot start a timed sequence on inactive object " + object_->Path());
        return {};
    }
    return world().scheduler().Start(*this, std::move(s));
}

void Component::CallLater(std::string op, double delaySeconds) {
    world().scheduler().ScheduleCall(*this, std::move(op), delaySeconds);
}

void StartSequenceOn(Component& c, Sequence&& s) { c.StartSequence(std::move(s)); }

}  // namespace engine
