// A library preloaded (LD_PRELOAD) into a program to time its start: on the Nth SDL_GL_SwapWindow
// ($GLOOMHOLD_FIRST_FRAME_SWAP, default 1) it writes the monotonic clock in nanoseconds to the
// file $GLOOMHOLD_FIRST_FRAME_OUT, once the swap and the drawing before it are done, and ends the
// program there. The launcher reads the same clock just before it starts the program.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

struct SDL_Window;

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static int swaps = 0;
    real(window);
    const char* want = std::getenv("GLOOMHOLD_FIRST_FRAME_SWAP");
    if (++swaps != (want ? std::atoi(want) : 1)) return;
    using Finish = void (*)();
    if (auto finish = reinterpret_cast<Finish>(dlsym(RTLD_DEFAULT, "glFinish"))) finish();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char* out = std::getenv("GLOOMHOLD_FIRST_FRAME_OUT")) {
        if (FILE* f = std::fopen(out, "w")) {
            std::fprintf(f, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fclose(f);
        }
    }
    _exit(0);
}
