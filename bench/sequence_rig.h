// What the sequence benchmarks share (gloomhold_bench times them, gloomhold_sequence_probe counts
// their instructions): a component with the sequences measured, the allocation-free callback queue
// they are compared with, and a world whose scheduler is stepped by hand.
#pragma once
#include <cstdint>
#include <vector>

#include "game_object.h"
#include "world.h"

namespace bench {

constexpr int kWaits = 100;
constexpr double kPeriod = 0.01;
constexpr double kEpsilon = 1e-6;  // as the scheduler allows for rounding

class Sequencer : public engine::Component {
public:
    long counter = 0;
    engine::Sequence Loop() {
        for (;;) {
            ++counter;
            co_await engine::Wait{kPeriod};
        }
    }
    engine::Sequence Once() {
        co_await engine::Wait{kPeriod};
        ++counter;
    }
    static void Describe(engine::TypeBuilder<Sequencer>&) {}
};

// The callback side without allocations: a plain function and the owner's weak handle kept in the
// queue's own entry (the entries are reserved up front), with a serial as the handle to cancel by.
// This is the cheapest fair form of "run this later on that component".
class PlainTimerQueue {
public:
    using Fn = void (*)(Sequencer&);
    PlainTimerQueue() { timers_.reserve(4 * kWaits); }
    uint64_t Schedule(double at, Fn fn, engine::Ref<Sequencer> owner) {
        timers_.push_back(Timer{at, fn, std::move(owner), ++serial_, false});
        return serial_;
    }
    void RunDue(double now) {
        size_t fired = 0;
        for (Timer& t : timers_) {
            if (t.fired || now + kEpsilon < t.at) continue;
            t.fired = true;
            ++fired;
            if (Sequencer* s = t.owner.get()) t.fn(*s);
        }
        if (fired > 0) std::erase_if(timers_, [](const Timer& t) { return t.fired; });
    }

private:
    struct Timer {
        double at;
        Fn fn;
        engine::Ref<Sequencer> owner;
        uint64_t serial;
        bool fired;
    };
    std::vector<Timer> timers_;
    uint64_t serial_ = 0;
};

struct SequenceRig {
    engine::World world;
    Sequencer* owner = world.CreateObject("Owner")->Add<Sequencer>();
    double now = 0;
    uint64_t frame = 0;
    void Pass() {
        now += kPeriod;
        world.scheduler().SetClock(now, ++frame);
        world.scheduler().RunDue();
    }
};

// Both sides at once: 100 sequences started and finished, and 100 plain callbacks scheduled and fired.
inline void StartFinishRound(SequenceRig& rig) {
    for (int i = 0; i < kWaits; ++i) rig.owner->StartSequence(rig.owner->Once());
    rig.Pass();
}
inline void PlainCallbackRound(SequenceRig& rig, PlainTimerQueue& queue, double& now) {
    for (int i = 0; i < kWaits; ++i)
        queue.Schedule(now + kPeriod, [](Sequencer& s) { ++s.counter; }, engine::Ref<Sequencer>(rig.owner));
    queue.RunDue(now += kPeriod);
}

}  // namespace bench
