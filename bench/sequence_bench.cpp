// Timed sequences against the plain alternative: a timer queue of std::function callbacks with the
// same shape as the scheduler (a list checked against the clock). Both sides keep 100 waits going,
// and every resume or callback adds one to the owning component's counter.
#include <functional>
#include <vector>

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "sequence_rig.h"

namespace {

using namespace bench;

// The callback side: each timer fires when due and either re-arms (repeating) or is dropped. Like
// the scheduler, it sweeps fired timers out only when there are some.
class TimerQueue {
public:
    void Schedule(double at, double period, std::function<void()> fn) {
        timers_.push_back(Timer{at, period, std::move(fn), false});
    }
    void RunDue(double now) {
        size_t fired = 0;
        for (Timer& t : timers_) {
            if (t.fired || now + kEpsilon < t.at) continue;
            if (t.period > 0) {
                t.at = now + t.period;
            } else {
                t.fired = true;
                ++fired;
            }
            t.fn();
        }
        if (fired > 0) std::erase_if(timers_, [](const Timer& t) { return t.fired; });
    }

private:
    struct Timer {
        double at, period;
        std::function<void()> fn;
        bool fired;
    };
    std::vector<Timer> timers_;
};

}  // namespace

ENGINE_COMPONENT(Sequencer)

static void BM_Sequence_Resume(benchmark::State& state) {
    SequenceRig rig;
    for (int i = 0; i < kWaits; ++i) rig.owner->StartSequence(rig.owner->Loop());
    rig.Pass();
    bench::AllocationScope allocations;
    for (auto _ : state) rig.Pass();
    state.counters["allocs_per_resume"] = double(allocations.count()) / double(state.iterations() * kWaits);
    benchmark::DoNotOptimize(rig.owner->counter);
    state.SetItemsProcessed(state.iterations() * kWaits);
}
BENCHMARK(BM_Sequence_Resume);

// The equivalent callback acts on the same component and, as a sequence does, must not outlive
// it: it holds a weak handle to its owner and tests it when it fires.
static void BM_Callback_Fire(benchmark::State& state) {
    SequenceRig rig;
    engine::Ref<Sequencer> owner(rig.owner);
    TimerQueue queue;
    double now = 0;
    for (int i = 0; i < kWaits; ++i)
        queue.Schedule(kPeriod, kPeriod, [owner] {
            if (Sequencer* s = owner.get()) ++s->counter;
        });
    bench::AllocationScope allocations;
    for (auto _ : state) queue.RunDue(now += kPeriod);
    state.counters["allocs_per_resume"] = double(allocations.count()) / double(state.iterations() * kWaits);
    benchmark::DoNotOptimize(rig.owner->counter);
    state.SetItemsProcessed(state.iterations() * kWaits);
}
BENCHMARK(BM_Callback_Fire);

// The same with a bare pointer to the counter: no owner to outlive, shown for comparison.
static void BM_Callback_FireBare(benchmark::State& state) {
    TimerQueue queue;
    long counter = 0;
    double now = 0;
    for (int i = 0; i < kWaits; ++i) queue.Schedule(kPeriod, kPeriod, [&counter] { ++counter; });
    for (auto _ : state) queue.RunDue(now += kPeriod);
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kWaits);
}
BENCHMARK(BM_Callback_FireBare);

static void BM_Sequence_StartFinish(benchmark::State& state) {
    SequenceRig rig;
    bench::AllocationScope allocations;
    for (auto _ : state) StartFinishRound(rig);
    state.counters["allocs_per_start"] = double(allocations.count()) / double(state.iterations() * kWaits);
    benchmark::DoNotOptimize(rig.owner->counter);
    state.SetItemsProcessed(state.iterations() * kWaits);
}
BENCHMARK(BM_Sequence_StartFinish);

static void BM_Callback_ScheduleFire(benchmark::State& state) {
    SequenceRig rig;
    TimerQueue queue;
    double now = 0;
    bench::AllocationScope allocations;
    for (auto _ : state) {
        for (int i = 0; i < kWaits; ++i)
            queue.Schedule(now + kPeriod, 0, [owner = engine::Ref<Sequencer>(rig.owner)] {
                if (Sequencer* s = owner.get()) ++s->counter;
            });
        queue.RunDue(now += kPeriod);
    }
    state.counters["allocs_per_start"] = double(allocations.count()) / double(state.iterations() * kWaits);
    benchmark::DoNotOptimize(rig.owner->counter);
    state.SetItemsProcessed(state.iterations() * kWaits);
}
BENCHMARK(BM_Callback_ScheduleFire);

static void BM_Callback_ScheduleFirePlain(benchmark::State& state) {
    SequenceRig rig;
    PlainTimerQueue queue;
    double now = 0;
    bench::AllocationScope allocations;
    for (auto _ : state) PlainCallbackRound(rig, queue, now);
    state.counters["allocs_per_start"] = double(allocations.count()) / double(state.iterations() * kWaits);
    benchmark::DoNotOptimize(rig.owner->counter);
    state.SetItemsProcessed(state.iterations() * kWaits);
}
BENCHMARK(BM_Callback_ScheduleFirePlain);

static void BM_Callback_ScheduleFireBare(benchmark::State& state) {
    TimerQueue queue;
    long counter = 0;
    double now = 0;
    for (auto _ : state) {
        for (int i = 0; i < kWaits; ++i) queue.Schedule(now + kPeriod, 0, [&counter] { ++counter; });
        queue.RunDue(now += kPeriod);
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kWaits);
}
BENCHMARK(BM_Callback_ScheduleFireBare);
