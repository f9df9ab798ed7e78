// gloomhold_window_probe: the cost of a drawn frame of each Gameplay level against a frame that only
// clears and swaps, in one window and one process, blocks of each kind taking turns. A drawn frame
// is what the desktop game does each frame: the world's frame, the 3D picture, the interface
// through Dear ImGui, the swap (and glFinish, for both kinds, so the software renderer's work lands
// inside the frame that caused it); the frame's CPU time of all the process's threads beside its wall time,
// steadier on a shared machine. Draw calls are counted on the way to OpenGL: the renderer's
// through the functions below, the interface's from ImGui's draw lists (one call per command).
// Prints one JSON line per level and graphics quality (low, medium, high; --quality for one).
#include <dlfcn.h>

#include <GL/gl.h>
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "desktop/ad_overlay.h"
#include "desktop/frame_view.h"
#include "desktop/renderer.h"
#include "desktop/ui_draw.h"
#include "desktop/ui_layout.h"
#include "gameplay_fixture.h"
#include "log.h"

namespace {
long g_drawCalls = 0;

template <class Fn>
Fn Real(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}
}  // namespace

// The renderer's draw calls pass through here on their way to the GL library.
extern "C" {
void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    static auto real = Real<void (*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
    ++g_drawCalls;
    real(mode, count, type, indices);
}
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    static auto real = Real<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    ++g_drawCalls;
    real(mode, first, count);
}
}

namespace {

using Clock = std::chrono::steady_clock;

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    desktop::Renderer renderer;
    desktop::UiPainter painter;
    int width = 1280, height = 720;
    desktop::Quality quality = desktop::Quality::Medium;

    bool Open(std::string& error) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return error = SDL_GetError(), false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("Gloomhold window probe", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_OPENGL);
        if (!window) return error = SDL_GetError(), false;
        gl = SDL_GL_CreateContext(window);
        if (!gl) return error = SDL_GetError(), false;
        SDL_GL_MakeCurrent(window, gl);
        SDL_GL_SetSwapInterval(0);
        if (!renderer.Init(error)) return false;
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::StyleColorsDark();
        if (!painter.LoadFonts(GLOOMHOLD_FONT_DIR, error)) engine::DefaultLog().Error(error);
        ImGui_ImplSDL2_InitForOpenGL(window, gl);
        ImGui_ImplOpenGL3_Init("#version 330 core");
        return true;
    }

    void Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) ImGui_ImplSDL2_ProcessEvent(&e);
    }

    void Present() {
        SDL_GL_SwapWindow(window);
        glFinish();
    }

    // What the game draws in play: the 3D picture, then the interface.
    long Draw(engine::World& world) {
        g_drawCalls = 0;
        SDL_GL_GetDrawableSize(window, &width, &height);
        desktop::ViewOptions vo;
        vo.seconds = static_cast<float>(world.realTime());
        desktop::FrameView view = desktop::GatherFrame(world, vo);
        renderer.Draw(view, width, height, vo.seconds, quality);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        const auto map = desktop::ScreenMap::ForWindow(static_cast<float>(width), static_cast<float>(height));
        const auto items = desktop::LayoutWidgets(world, map);
        painter.DrawWidgets(items, map, vo.seconds, desktop::PointerLook{});
        painter.DrawCaption(view.caption, map);
        painter.DrawCrosshair(map);
        painter.DrawBanners(desktop::AdOverlay::Banners(), map);
        ImGui::Render();
        const ImDrawData* data = ImGui::GetDrawData();
        long interfaceCalls = 0;
        for (int i = 0; i < data->CmdListsCount; ++i)
            for (const ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer) interfaceCalls += cmd.UserCallback == nullptr;
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        return g_drawCalls + interfaceCalls;
    }

    void Clear() {
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

// CPU time of the whole process (every renderer thread), steadier than the wall clock on a busy machine.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int blocks = 7, perBlock = 10, warmup = 30;
    std::string only, qualityName = "all";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--blocks") && i + 1 < argc) blocks = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) perBlock = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--level") && i + 1 < argc) only = argv[++i];
        else if (!std::strcmp(argv[i], "--quality") && i + 1 < argc) qualityName = argv[++i];
        else {
            std::fprintf(stderr, "usage: gloomhold_window_probe [--blocks N] [--frames N] [--level chX-LYY] [--quality low|medium|high|all]\n");
            return 2;
        }
    }
    engine::DefaultLog().SetEchoToStderr(false);
    Window w;
    std::string error;
    if (!w.Open(error)) {
        std::fprintf(stderr, "gloomhold_window_probe: %s\n", error.c_str());
        return 2;
    }
    std::vector<desktop::Quality> qualities;
    for (desktop::Quality q : {desktop::Quality::Low, desktop::Quality::Medium, desktop::Quality::High})
        if (qualityName == "all" || qualityName == desktop::QualityName(q)) qualities.push_back(q);
    for (const bench::LevelChoice& level : bench::AllLevels())
    for (desktop::Quality quality : qualities) {
        if (!only.empty() && only != level.Label()) continue;
        w.quality = quality;
        // Medium is the quality of record; the others are shown with half the measured frames.
        const bool ofRecord = quality == desktop::Quality::Medium;
        const int qualityBlocks = ofRecord ? blocks : std::max(2, blocks / 2);
        bench::GameplayInPlay game(level);
        for (int i = 0; i < (ofRecord ? warmup : warmup / 2); ++i) {
            w.Pump();
            game.Frame();
            w.Draw(game.world());
            w.Present();
        }
        std::vector<double> clearMs, frameMs, frameCpuMs;
        long maxCalls = 0;
        for (int b = 0; b < qualityBlocks; ++b) {
            for (int i = 0; i < perBlock; ++i) {
                const auto t0 = Clock::now();
                w.Pump();
                w.Clear();
                w.Present();
                clearMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
            for (int i = 0; i < perBlock; ++i) {
                const auto t0 = Clock::now();
                const double cpu0 = ProcessCpuMs();
                w.Pump();
                game.Frame();
                maxCalls = std::max(maxCalls, w.Draw(game.world()));
                w.Present();
                frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                frameCpuMs.push_back(ProcessCpuMs() - cpu0);
            }
        }
        std::printf("{\"level\": \"%s\", \"quality\": \"%s\", \"clear_ms\": %.4f, \"frame_ms\": %.4f, \"frame_cpu_ms\": %.4f, \"draw_calls\": %ld, \"in_play\": %s}\n",
                    level.Label().c_str(), std::string(desktop::QualityName(quality)).c_str(), Median(clearMs), Median(frameMs), Median(frameCpuMs), maxCalls,
                    game.InPlay() ? "true" : "false");
        std::fflush(stdout);
    }
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(w.gl);
    SDL_DestroyWindow(w.window);
    SDL_Quit();
    return 0;
}
