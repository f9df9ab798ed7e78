// gloomhold_window_frames: the desktop game itself (the same entry as the gloomhold executable)
// playing a console script in its window, with every presented frame measured on its way out:
// the time since the last presented frame, the heap allocations the frame thread made since then
// (the global operator new of the benchmark binaries, and Dear ImGui's allocator, which goes
// around it), and where the game was (scene, scene loads so far, world frame). Resident memory is
// sampled after each start-up step the game marks and at each scene load, so the difference from a
// headless run can be split by what caused it.
//   gloomhold_window_frames OUT.tsv [--inactive-copies N] -- GAME OPTIONS...
// With --inactive-copies N, once a Gameplay level has loaded, every level root that is switched
// off is copied N times (the copies stay off): N + 1 times the inactive content the scene ships.
// With GLOOMHOLD_ALLOC_TRACE=FILE, every allocation the frame thread makes once a scene load has
// run GLOOMHOLD_ALLOC_TRACE_AFTER frames (120 unless set) writes its call stack to FILE
// (bench/alloc_stacks.py reads it), so a steady frame's allocations can be found.
// Writes OUT.tsv: "frame" lines (scene, loads, world frame, ms, allocations, imgui allocations,
// script lines run, CPU ms of all threads, ms the threads waited for a CPU)
// and "memory" lines (step, resident kB, peak resident kB so far).
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <sys/resource.h>
#include <unistd.h>

#include <GL/gl.h>
#include <SDL.h>
#include <imgui.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "console.h"
#include "desktop/frame_parts.h"
#include "gameplay_fixture.h"
#include "headless.h"
#include "options.h"
#include "world.h"

namespace {

using Clock = std::chrono::steady_clock;

struct FrameRecord {
    char scene[24];
    uint64_t loads, frame;
    double ms;
    uint64_t allocations, imguiAllocations;
    uint64_t scriptLines;  // console lines the script ran in this frame: its own allocations, not the game's
    double cpuMs;     // the process's CPU time in the frame (all its threads)
    double waitedMs;  // its threads' time ready to run but without a CPU (other programs', or each other's)
};

struct MemoryRecord {
    char step[48];
    long residentKb, peakKb;
};

std::vector<FrameRecord> g_frames;
std::vector<MemoryRecord> g_memory;
uint64_t g_imguiAllocations = 0;
int g_inactiveCopies = 0;
uint64_t g_copiedForLoad = ~uint64_t{0};

long ResidentKb() {
    long kb = -1;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (!std::strncmp(line, "VmRSS:", 6)) kb = std::atol(line + 6);
        std::fclose(f);
    }
    return kb;
}

int64_t CpuNanos() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A step is kept the first time it is reached (the window names some on every frame).
void Sample(const char* step) {
    if (g_memory.size() >= g_memory.capacity()) return;
    for (const MemoryRecord& m : g_memory)
        if (!std::strncmp(m.step, step, sizeof m.step)) return;
    MemoryRecord r{};
    std::snprintf(r.step, sizeof r.step, "%s", step);
    r.residentKb = ResidentKb();
    r.peakKb = PeakKb();
    g_memory.push_back(r);
}

// The call stacks of steady frames' allocations, when asked for.
int g_traceFd = -1;
uint64_t g_traceAfter = 120;
pthread_t g_frameThread;

// A record: the allocation's size, its depth, then the return addresses (FILE.maps names where
// each library lies); a frame's end is a record of size 0 whose depth is the scene load, plus the
// console lines the script ran in the frame times 2^40 (those frames' allocations are the script's).
void TraceRecord(uint64_t size, uint64_t depth, void* const* stack) {
    uint64_t head[2] = {size, depth};
    if (write(g_traceFd, head, sizeof head) < 0 ||
        (stack && write(g_traceFd, stack, depth * sizeof(void*)) < 0))
        g_traceFd = -1;
}

uint64_t g_tracedThisFrame = 0;
constexpr uint64_t kTracedPerFrame = 400;  // more is a scene load's frame, which allocates by design

void TraceAllocation(std::size_t n) {
    static bool inside = false;
    if (inside || g_traceFd < 0 || !pthread_equal(pthread_self(), g_frameThread)) return;
    if (++g_tracedThisFrame > kTracedPerFrame) return;
    inside = true;
    void* stack[24];
    const int depth = backtrace(stack, 24);
    if (depth > 2) TraceRecord(n, static_cast<uint64_t>(depth - 2), stack + 2);
    inside = false;
}

void* ImGuiAlloc(size_t n, void*) {
    ++g_imguiAllocations;
    TraceAllocation(n);
    return std::malloc(n);
}
void ImGuiFree(void* p, void*) { std::free(p); }

template <class Fn>
Fn Real(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// Every presented frame of the game passes through here.
extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    static auto real = Real<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
    static Clock::time_point last = Clock::now();
    static uint64_t lastAllocations = bench::ThreadAllocations(), lastImgui = 0, lastLines = 0;
    static int64_t lastCpu = CpuNanos(), lastWaited = desktop::ProcessWaitedNanos();
    real(window);
    const Clock::time_point now = Clock::now();
    const int64_t cpu = CpuNanos(), waited = desktop::ProcessWaitedNanos();
    FrameRecord r{};
    if (engine::World::HasCurrent()) {
        engine::World& world = engine::World::Current();
        std::snprintf(r.scene, sizeof r.scene, "%s", world.sceneName().c_str());
        r.loads = world.sceneLoads();
        r.frame = world.frameCount();
    }
    r.ms = std::chrono::duration<double, std::milli>(now - last).count();
    r.allocations = bench::ThreadAllocations() - lastAllocations;
    r.imguiAllocations = g_imguiAllocations - lastImgui;
    r.scriptLines = engine::Console::LinesRunEverywhere() - lastLines;
    r.cpuMs = static_cast<double>(cpu - lastCpu) / 1e6;
    r.waitedMs = static_cast<double>(waited - lastWaited) / 1e6;
    if (g_frames.size() < g_frames.capacity()) g_frames.push_back(r);
    if (g_traceFd >= 0) {
        static uint64_t load = ~uint64_t{0}, since = 0;
        if (r.loads != load) load = r.loads, since = 0;
        TraceRecord(0, r.loads | (r.scriptLines << 40), nullptr);
        g_tracedThisFrame = 0;
        bench::SetAllocationHook(++since > g_traceAfter ? TraceAllocation : nullptr);
    }
    // Each scene load's first frame: where the peak is reached.
    static uint64_t sampledLoad = 0;
    if (r.loads != sampledLoad) {
        sampledLoad = r.loads;
        char step[48];
        std::snprintf(step, sizeof step, "load %llu %s", static_cast<unsigned long long>(r.loads), r.scene);
        Sample(step);
    }
    // Copies are made outside the measured work: the clock and the counts start again after them.
    if (g_inactiveCopies > 0 && engine::World::HasCurrent()) {
        engine::World& world = engine::World::Current();
        if (world.sceneName() == "Gameplay" && world.sceneLoads() != g_copiedForLoad) {
            g_copiedForLoad = world.sceneLoads();
            bench::CopyInactiveLevels(world, g_inactiveCopies);
        }
    }
    last = Clock::now();
    lastCpu = CpuNanos();
    lastWaited = desktop::ProcessWaitedNanos();
    lastAllocations = bench::ThreadAllocations();
    lastImgui = g_imguiAllocations;
    lastLines = engine::Console::LinesRunEverywhere();
}

// Each start-up step the game marks (startup_steps.h) is a memory sample.
extern "C" void gloomhold_memory_step(const char* step) { Sample(step); }

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gloomhold_window_frames OUT.tsv [--inactive-copies N] -- GAME OPTIONS...\n");
        return 2;
    }
    const char* out = argv[1];
    int i = 2;
    for (; i < argc && std::strcmp(argv[i], "--"); ++i)
        if (!std::strcmp(argv[i], "--inactive-copies") && i + 1 < argc) g_inactiveCopies = std::atoi(argv[++i]);
    std::vector<std::string> args;
    for (++i; i < argc; ++i) args.emplace_back(argv[i]);
    std::string error;
    auto options = app::ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "gloomhold_window_frames: %s\n", error.c_str());
        return 2;
    }
    g_frames.reserve(200000);
    g_memory.reserve(256);
    Sample("process start");
    ImGui::SetAllocatorFunctions(ImGuiAlloc, ImGuiFree, nullptr);
    if (const char* trace = std::getenv("GLOOMHOLD_ALLOC_TRACE")) {
        void* warm[1];
        backtrace(warm, 1);  // its first call loads what it needs, allocating
        g_frameThread = pthread_self();
        g_traceFd = open(trace, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (const char* after = std::getenv("GLOOMHOLD_ALLOC_TRACE_AFTER")) g_traceAfter = std::strtoull(after, nullptr, 10);
    }
    const int status = app::RunDesktop(*options);
    Sample("after the game");
    if (g_traceFd >= 0) {
        bench::SetAllocationHook(nullptr);
        close(g_traceFd);
        const std::string maps = std::string(std::getenv("GLOOMHOLD_ALLOC_TRACE")) + ".maps";
        if (FILE* in = std::fopen("/proc/self/maps", "r")) {
            if (FILE* f = std::fopen(maps.c_str(), "w")) {
                char line[512];
                while (std::fgets(line, sizeof line, in)) std::fputs(line, f);
                std::fclose(f);
            }
            std::fclose(in);
        }
    }
    if (FILE* f = std::fopen(out, "w")) {
        for (const FrameRecord& r : g_frames)
            std::fprintf(f, "frame\t%s\t%llu\t%llu\t%.4f\t%llu\t%llu\t%llu\t%.4f\t%.4f\n", r.scene, (unsigned long long)r.loads,
                         (unsigned long long)r.frame, r.ms, (unsigned long long)r.allocations,
                         (unsigned long long)r.imguiAllocations, (unsigned long long)r.scriptLines, r.cpuMs, r.waitedMs);
        for (const MemoryRecord& m : g_memory) std::fprintf(f, "memory\t%s\t%ld\t%ld\n", m.step, m.residentKb, m.peakKb);
        std::fclose(f);
    }
    return status;
}
