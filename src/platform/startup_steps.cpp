// The start's steps: a fixed list of marks, filled on the frame thread before the first frames.
#include "startup_steps.h"

#include <chrono>
#include <cstdio>

// A measuring program (bench/window_frames) may define this to sample the memory at every step;
// the game itself leaves it undefined.
extern "C" void gloomhold_memory_step(const char* step) __attribute__((weak));

namespace engine::startup {

namespace {
using Clock = std::chrono::steady_clock;
struct Step {
    const char* name;
    Clock::time_point end;
};
constexpr int kMaxSteps = 32;
Step g_steps[kMaxSteps];
int g_count = 0;
Clock::time_point g_begin{};
bool g_begun = false;
}  // namespace

void Begin() {
    g_begin = Clock::now();
    g_begun = true;
    g_count = 0;
}

void Mark(const char* step) {
    if (gloomhold_memory_step) gloomhold_memory_step(step);
    if (!g_begun || g_count == kMaxSteps) return;
    g_steps[g_count++] = Step{step, Clock::now()};
}

std::string Line() {
    if (!g_begun || g_count == 0) return {};
    std::string line = "start-up, ms after main, step by step:";
    Clock::time_point last = g_begin;
    char number[32];
    for (int i = 0; i < g_count; ++i) {
        std::snprintf(number, sizeof number, " %.1f", std::chrono::duration<double, std::milli>(g_steps[i].end - last).count());
        line.append(i ? ", " : " ").append(g_steps[i].name).append(number);
        last = g_steps[i].end;
    }
    return line;
}

}  // namespace engine::startup
