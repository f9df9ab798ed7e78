// gloomhold_frame_probe: steady frames of the Gameplay scene, level by level. For each level it
// brings the level into play, lets it settle, then runs the measured frames and prints one line:
//   LABEL <tab> frames <tab> allocations <tab> nanoseconds per frame <tab> in-play|ended <tab> note
// With --inactive-copies N each level is measured with its switched-off level roots copied N times
// (the copies stay off) and its label gets a "+copies" suffix.
// Under callgrind (bench/run starts it with --instr-atstart=no) it counts instructions of the
// measured frames only and dumps them under the level's label.
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "alloc_counter.h"
#include "gameplay_fixture.h"
#include "log.h"

int main(int argc, char** argv) {
    int warmup = 60, frames = 120, copies = 0;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--warmup") && i + 1 < argc) warmup = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--level") && i + 1 < argc) only = argv[++i];
        else if (!std::strcmp(argv[i], "--inactive-copies") && i + 1 < argc) copies = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: gloomhold_frame_probe [--warmup N] [--frames N] [--level chX-LYY] [--inactive-copies N]\n");
            return 2;
        }
    }
    engine::DefaultLog().SetEchoToStderr(false);
    for (const bench::LevelChoice& level : bench::AllLevels()) {
        if (!only.empty() && only != level.Label()) continue;
        const std::string label = level.Label() + (copies ? "+copies" : "");
        bench::GameplayInPlay game(level);
        if (copies) bench::CopyInactiveLevels(game.world(), copies);
        for (int i = 0; i < warmup; ++i) game.Frame();
        const bool inPlayBefore = game.InPlay();

        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        bench::AllocationScope allocations;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) game.Frame();
        const auto stop = std::chrono::steady_clock::now();
        const uint64_t allocated = allocations.count();
        CALLGRIND_DUMP_STATS_AT(label.c_str());
        CALLGRIND_STOP_INSTRUMENTATION;

        const double ns = std::chrono::duration<double, std::nano>(stop - start).count() / frames;
        const bool inPlay = inPlayBefore && game.InPlay();
        std::printf("%s\t%d\t%llu\t%.0f\t%s\t%s\n", label.c_str(), frames,
                    static_cast<unsigned long long>(allocated), ns, inPlay ? "in-play" : "ended",
                    game.problem().c_str());
        std::fflush(stdout);
    }
    return 0;
}
