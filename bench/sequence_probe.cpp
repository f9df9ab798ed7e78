// gloomhold_sequence_probe: instructions of a sequence's start and finish against the
// allocation-free callback's schedule and fire, counted by callgrind (bench/run starts it with
// --instr-atstart=no) over the same rounds as gloomhold_bench's BM_Sequence_StartFinish and
// BM_Callback_ScheduleFirePlain, once both are warm. Prints, per side:
//   LABEL <tab> starts measured
#include <valgrind/callgrind.h>

#include <cstdio>

#include "sequence_rig.h"

using bench::Sequencer;
ENGINE_COMPONENT(Sequencer)

namespace {
constexpr int kWarmRounds = 50;
constexpr int kRounds = 200;

template <class Round>
void Measure(const char* label, Round&& round) {
    for (int i = 0; i < kWarmRounds; ++i) round();
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < kRounds; ++i) round();
    CALLGRIND_DUMP_STATS_AT(label);
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("%s\t%d\n", label, kRounds * bench::kWaits);
}
}  // namespace

int main() {
    bench::SequenceRig rig;
    Measure("sequence-start-finish", [&] { bench::StartFinishRound(rig); });
    bench::PlainTimerQueue queue;
    double now = 0;
    Measure("plain-callback-schedule-fire", [&] { bench::PlainCallbackRound(rig, queue, now); });
    return rig.owner->counter > 0 ? 0 : 1;
}
