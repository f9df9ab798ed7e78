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

Component::~Component() {
    if (runningSequences_ == 0) return;
    // A stopped frame's destructors run now; without an object this component starts no more.
    object_ = nullptr;
    sequenceScheduler_->StopAllOf(*this);
}

World& Component::world() const { return object_->world(); }

std::string_view Component::typeName() const { return type_ ? std::string_view(type_->name) : "Component"; }

bool Component::isActive() const { return object_ && !object_->destroyed() && object_->IsOnInTree(); }

namespace {
[[gnu::cold, gnu::noinline]] void RefuseSequence(const GameObject* object) {
    DefaultLog().Error("cannot start a timed sequence on inactive object " + (object ? object->Path() : std::string("(none)")));
}
}  // namespace

SequenceHandle Component::StartSequence(Sequence s) {
    // An object that is off runs nothing, so it cannot start a sequence either. Being in the world's
    // list of objects that are on is that test without walking up the parents (an object not yet in
    // the world, a scene still being built, is not on either).
    const GameObject* o = object_;
    if (!o || !o->listed_ || o->destroyed_) [[unlikely]] {
        RefuseSequence(o);
        return {};
    }
    return o->world_->scheduler().Start(*this, std::move(s));
}

void Component::CallLater(std::string op, double delaySeconds) {
    world().scheduler().ScheduleCall(*this, std::move(op), delaySeconds);
}

void StartSequenceOn(Component& c, Sequence&& s) { c.StartSequence(std::move(s)); }

}  // namespace engine
