// gloomhold_window_frames: the desktop game itself (the same entry as the gloomhold executable)
// playing a console script in its window, with every presented frame measured on its way out:
// the time since the last presented frame, the heap allocations the frame thread made since then
// (the global operator new of the benchmark binaries, and Dear ImGui's allocator, which goes
// around it), and where the game was (scene, scene loads so far, world frame). Resident memory is
// sampled after each start-up step the game takes through SDL, OpenGL and OpenAL, so the
// difference from a headless run can be split by what caused it.
//   gloomhold_window_frames OUT.tsv [--inactive-copies N] -- GAME OPTIONS...
// With --inactive-copies N, once a Gameplay level has loaded, every level root that is switched
// off is copied N times (the copies stay off): N + 1 times the inactive content the scene ships.
// With GLOOMHOLD_ALLOC_TRACE=FILE, every allocation the frame thread makes once a scene load has
// run GLOOMHOLD_ALLOC_TRACE_AFTER frames (120 unless set) writes its call stack to FILE
// (bench/alloc_stacks.py reads it), so a steady frame's allocations can be found.
// Writes OUT.tsv: "frame" lines (scene, loads, world frame, ms, allocations, imgui allocations,
// script lines run)
// and "memory" lines (step, resident kB).
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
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
};

struct MemoryRecord {
    const char* step;
    long residentKb;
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

void Sample(const char* step) {
    if (g_memory.size() < g_memory.capacity()) g_memory.push_back({step, ResidentKb()});
}

// The call stacks of steady frames' allocations, when asked for.
int g_traceFd = -1;
uint64_t g_traceAfter = 120;
pthread_t g_frameThread;

// A record: the allocation's size, its depth, then the return addresses (FILE.maps names where
// each library lies); a frame's end is a record of size 0 whose depth is the scene load.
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
    real(window);
    const Clock::time_point now = Clock::now();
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
    if (g_frames.size() < g_frames.capacity()) g_frames.push_back(r);
    if (g_traceFd >= 0) {
        static uint64_t load = ~uint64_t{0}, since = 0;
        if (r.loads != load) load = r.loads, since = 0;
        TraceRecord(0, r.loads, nullptr);
        g_tracedThisFrame = 0;
        bench::SetAllocationHook(++since > g_traceAfter ? TraceAllocation : nullptr);
    }
    if (g_frames.size() == 1) Sample("first frame presented");
    // Copies are made outside the measured work: the clock and the counts start again after them.
    if (g_inactiveCopies > 0 && engine::World::HasCurrent()) {
        engine::World& world = engine::World::Current();
        if (world.sceneName() == "Gameplay" && world.sceneLoads() != g_copiedForLoad) {
            g_copiedForLoad = world.sceneLoads();
            bench::CopyInactiveLevels(world, g_inactiveCopies);
        }
    }
    last = Clock::now();
    lastAllocations = bench::ThreadAllocations();
    lastImgui = g_imguiAllocations;
    lastLines = engine::Console::LinesRunEverywhere();
}

// Start-up steps whose memory is sampled as they return.
extern "C" int SDL_Init(Uint32 flags) {
    static auto real = Real<int (*)(Uint32)>("SDL_Init");
    const int r = real(flags);
    Sample("SDL_Init");
    return r;
}
extern "C" SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    static auto real = Real<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>("SDL_CreateWindow");
    SDL_Window* r = real(title, x, y, w, h, flags);
    Sample("window");
    return r;
}
extern "C" SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) {
    static auto real = Real<SDL_GLContext (*)(SDL_Window*)>("SDL_GL_CreateContext");
    SDL_GLContext r = real(window);
    Sample("OpenGL context");
    return r;
}
struct ALCdevice;
extern "C" ALCdevice* alcOpenDevice(const char* name) {
    static auto real = Real<ALCdevice* (*)(const char*)>("alcOpenDevice");
    Sample("before the sound device");
    ALCdevice* r = real(name);
    Sample("sound device");
    return r;
}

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
    g_memory.reserve(64);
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
            std::fprintf(f, "frame\t%s\t%llu\t%llu\t%.4f\t%llu\t%llu\t%llu\n", r.scene, (unsigned long long)r.loads,
                         (unsigned long long)r.frame, r.ms, (unsigned long long)r.allocations,
                         (unsigned long long)r.imguiAllocations, (unsigned long long)r.scriptLines);
        for (const MemoryRecord& m : g_memory) std::fprintf(f, "memory\t%s\t%ld\n", m.step, m.residentKb);
        std::fclose(f);
    }
    return status;
}
