#define GL_GLEXT_PROTOTYPES 1
#include "desktop/frame_parts.h"

#include <GL/gl.h>
#include <dirent.h>
#include <time.h>

#include <cstdlib>
#include <cstring>

namespace desktop {

namespace {

int64_t Nanos(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

// The second field of each thread's schedstat.
int64_t ProcessWaitedNanos() {
    int64_t total = 0;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return 0;
    while (const dirent* d = readdir(dir)) {
        if (d->d_name[0] == '.') continue;
        char path[300];
        std::snprintf(path, sizeof path, "/proc/self/task/%s/schedstat", d->d_name);
        if (std::FILE* f = std::fopen(path, "r")) {
            unsigned long long run = 0, wait = 0;
            if (std::fscanf(f, "%llu %llu", &run, &wait) == 2) total += static_cast<int64_t>(wait);
            std::fclose(f);
        }
    }
    closedir(dir);
    return total;
}

namespace {

constexpr const char* kNames[FrameParts::Count] = {"events", "world", "recorder", "bookkeeping", "sound", "layout",
                                                   "gather", "scene3d", "interface", "interface_draw", "swap"};

}  // namespace

FrameParts::FrameParts() {
    const char* path = std::getenv("GLOOMHOLD_FRAME_PARTS");
    if (!path || !*path) return;
    file_ = std::fopen(path, "w");
    if (!file_) return;
    std::fprintf(file_, "frame\ttotal");
    for (const char* n : kNames) std::fprintf(file_, "\t%s", n);
    std::fprintf(file_, "\tcpu\twaited\n");
    last_ = frameStart_ = Nanos(CLOCK_MONOTONIC);
    cpuStart_ = Nanos(CLOCK_PROCESS_CPUTIME_ID);
    waitStart_ = ProcessWaitedNanos();
}

FrameParts::~FrameParts() {
    if (file_) std::fclose(file_);
}

void FrameParts::Mark(Part part, bool gl) {
    if (!file_) return;
    if (gl) glFinish();
    const int64_t now = Nanos(CLOCK_MONOTONIC);
    ms_[part] += static_cast<double>(now - last_) / 1e6;
    last_ = now;
}

void FrameParts::EndFrame(uint64_t worldFrame) {
    if (!file_) return;
    const int64_t now = Nanos(CLOCK_MONOTONIC), cpu = Nanos(CLOCK_PROCESS_CPUTIME_ID), waited = ProcessWaitedNanos();
    std::fprintf(file_, "%llu\t%.3f", static_cast<unsigned long long>(worldFrame), static_cast<double>(now - frameStart_) / 1e6);
    for (double& ms : ms_) {
        std::fprintf(file_, "\t%.3f", ms);
        ms = 0;
    }
    std::fprintf(file_, "\t%.3f\t%.3f\n", static_cast<double>(cpu - cpuStart_) / 1e6, static_cast<double>(waited - waitStart_) / 1e6);
    // The file's own writing is the next frame's.
    last_ = frameStart_ = now;
    cpuStart_ = cpu;
    waitStart_ = waited;
}

}  // namespace desktop
