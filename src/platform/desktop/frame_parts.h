// A frame cut into its parts and timed, for finding where an uneven frame's time goes. Off unless
// GLOOMHOLD_FRAME_PARTS=FILE is set: then each drawn frame writes one line to FILE, the wall time
// of every part in milliseconds, the process's CPU time, and how long its threads waited for a CPU
// (taken by other programs, or by its own threads from each other). While on, the GL work of a part
// is finished inside it (glFinish), so the software renderer's drawing is counted where it was
// asked for, not at the swap.
#pragma once
#include <cstdint>
#include <cstdio>

namespace desktop {

// Nanoseconds the process's threads (the software renderer's among them) have spent so far ready
// to run but waiting for a CPU: taken by other programs, or by its own threads from each other.
int64_t ProcessWaitedNanos();

class FrameParts {
public:
    enum Part { Events, World, Recorder, Bookkeeping, Sound, Layout, Gather, Scene3D, Interface, InterfaceDraw, Swap, Count };

    FrameParts();
    ~FrameParts();
    FrameParts(const FrameParts&) = delete;
    FrameParts& operator=(const FrameParts&) = delete;

    bool on() const { return file_ != nullptr; }
    // The time since the last mark (or the frame's start) belongs to `part`; `gl` finishes the GL
    // work first.
    void Mark(Part part, bool gl = false);
    // Ends a frame that was drawn and writes its line; a frame not drawn is folded into the next.
    void EndFrame(uint64_t worldFrame);

private:
    std::FILE* file_ = nullptr;
    int64_t last_ = 0, frameStart_ = 0, cpuStart_ = 0, waitStart_ = 0;
    double ms_[Count] = {};
};

}  // namespace desktop
