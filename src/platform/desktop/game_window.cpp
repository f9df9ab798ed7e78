// The window and the frame loop: opening SDL and OpenGL, the window's own events (quit, minimise,
// focus, full screen, the options screen's keys), the script words, the picture and the sound. The
// player's controls are the input router's (input_router.h), fed by device_input.
#define GL_GLEXT_PROTOTYPES 1
#include "desktop/game_window.h"

#include <GL/gl.h>
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "console.h"
#include "desktop/ad_overlay.h"
#include "desktop/audio.h"
#include "desktop/comfort_options.h"
#include "desktop/control_bindings.h"
#include "desktop/device_input.h"
#include "desktop/frame_parts.h"
#include "desktop/frame_view.h"
#include "desktop/gallery.h"
#include "desktop/graphics_quality.h"
#include "desktop/input_router.h"
#include "desktop/options_screen.h"
#include "desktop/png.h"
#include "desktop/renderer.h"
#include "desktop/script_pacer.h"
#include "desktop/scripted_devices.h"
#include "desktop/play_guides.h"
#include "desktop/ui_draw.h"
#include "desktop/ui_layout.h"
#include "log.h"
#include "options_opener.h"
#include "recording.h"
#include "settings_store.h"
#include "startup_steps.h"
#include "world.h"

#ifndef GLOOMHOLD_FONT_DIR
// The build may define its own font directory. This path is the fallback that Open passes to the
// painter's LoadFonts.
#define GLOOMHOLD_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace desktop {

namespace {

constexpr float kMaxFrameSeconds = 0.1f;
// A person's frames are handed to the world in whole 240ths of a second (the rest carried to the
// next frame): their times repeat, so a recording folds runs of them into one line.
constexpr double kFrameTick = 1.0 / 240.0;

// A menu's OPTIONS button, announced by the engine; the frame loop opens the screen.
bool optionsAsked = false;
const engine::OptionsAnnouncement::Filler optionsListener{engine::OptionsAsked(), engine::OptionsSlot::Window,
                                                          [] { optionsAsked = true; }};

bool KnownKey(std::string_view name) { return SDL_GetKeyFromName(std::string(name).c_str()) != SDLK_UNKNOWN; }
bool KnownButton(std::string_view name) {
    return SDL_GameControllerGetButtonFromString(std::string(name).c_str()) != SDL_CONTROLLER_BUTTON_INVALID;
}

// Room for twice what the picture of a scene's first frame holds, so that what switches on in play
// (a lit room, a figure, a longer caption) finds room without allocating.
void ReserveTwice(FrameView& v) {
    v.items.reserve(2 * v.items.size() + 64);
    v.lights.reserve(2 * v.lights.size() + 16);
    v.destinations.reserve(2 * v.destinations.size() + 8);
    v.caption.reserve(2 * v.caption.size() + 256);
    v.working.spots.reserve(2 * v.working.spots.size() + 16);
    v.working.swung.reserve(2 * v.working.swung.size() + 16);
    v.working.figureParts.reserve(2 * v.working.figureParts.size() + 64);
}

// A whole console word as a finite number.
bool ParseNumber(const std::string& word, float& out) {
    // strtof leaves `end` at the first character it could not use, so "12x" fails on the leftover
    // x. An empty word leaves `end` on the terminator and needs its own test. "inf", "nan" and an
    // overflowing "1e99" are read without leftovers and are refused by isfinite.
    char* end = nullptr;
    out = std::strtof(word.c_str(), &end);
    return !word.empty() && !*end && std::isfinite(out);
}

class Game {
public:
    Game(engine::World& world, engine::Console& console, const WindowOptions& options)
        : world_(world), console_(console), options_(options), router_(world, ads_), devices_(router_, bindings_) {
        prompt_.reserve(256);  // the longest prompt's words and keys, so a new one costs its frame nothing
    }
    ~Game() { Shutdown(); }

    bool Open();
    int Run();
    bool PrepareRenderer();
    void Shutdown();

private:
    void AddScriptWords();
    void HandleEvent(const SDL_Event& e);
    void Layout();
    void HoldPointer();
    void HoldToRefresh();
    void Draw();
    Quality CurrentQuality();
    bool Screenshot(const std::string& file, std::string& error);

    void SendAppPause(bool paused);
    void StartRecording();
    void StopRecording();
    void SaveKeptPlay();
    float PersonFrameTime(float realSeconds);
    void ToggleFullscreen();
    glm::vec2 WindowToDrawable() const;
    void OpenOptions(OptionsScreen::Page page, bool firstStart = false);
    bool OptionsKey(const SDL_Event& e);
    std::vector<std::string> OptionValues() const;

    engine::World& world_;
    engine::Console& console_;
    WindowOptions options_;
    std::unique_ptr<ScriptPacer> pacer_;
    ScriptedDevices scripted_;  // a script's controller, touches, clicks and keys

    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    bool imgui_ = false;
    Renderer renderer_;
    UiPainter painter_;
    QualityChooser qualityChooser_;  // the first start's measurement, while no quality is stored
    Uint64 lastDrawn_ = 0;
    Uint64 lastPresented_ = 0;
    bool drawing_ = true;  // a script may run frames without drawing them ("drawing off")
    AudioOutput audio_;
    AdOverlay ads_;
    AdView adView_;
    Rect adClose_;
    InputRouter router_;
    ControlBindings bindings_{KnownKey, KnownButton};
    DeviceInput devices_;
    FrameParts parts_;  // GLOOMHOLD_FRAME_PARTS: each frame's parts timed

    std::vector<UiItem> items_;  // as last laid out; pointers valid until the world runs again
    ScreenMap map_;
    ViewMemory viewMemory_;  // the figures' walks and the hit's shake, between frames
    FrameView frameView_;    // the picture's gathered state, kept for the room of its lists
    std::vector<BannerStrip> banners_;
    std::string prompt_;  // the action prompt, kept for its room
    engine::ObjectRef prompted_;  // what the prompt last named
    uint64_t warmedLoad_ = 0;    // the scene load whose first-use work was done
    uint64_t reservedLoad_ = 0;  // the scene load the picture's lists were given room for
    PromptKeys promptKeys_;  // the bound keys it names
    int drawW_ = 1280, drawH_ = 720;

    bool quit_ = false;
    bool minimised_ = false;
    bool pausedByWindow_ = false;
    std::unique_ptr<engine::PlayRecorder> recorder_;
    double frameCarry_ = 0;  // real time not yet handed to the world
    bool brightnessAsked_ = false;  // the first start's brightness screen has been shown
    // The splash's first frame is on screen: from then on the warm-up of what later scenes draw
    // runs (shaders once, then a symbol picture a frame), so none of it delays the splash.
    bool splashShown_ = false;
    bool rendererFailed_ = false;
    std::vector<std::string> optionValues_;  // the options' stored values before an event
};

// ---------------------------------------------------------------- opening and closing

bool Game::Open() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        std::cerr << "gloomhold: cannot start the window system: " << SDL_GetError() << "\n";
        return false;
    }
    engine::startup::Mark("SDL");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::cerr << "gloomhold: cannot open a window: " << SDL_GetError() << "\n";
        return false;
    }
    engine::startup::Mark("window");
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        std::cerr << "gloomhold: no OpenGL 3.3 context: " << SDL_GetError() << "\n";
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    // A person gets vsync; a script runs as fast as the machine draws.
    if (options_.script || SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    engine::startup::Mark("OpenGL context");

    std::string error;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    imgui_ = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the options window is kept between runs
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 6;
    ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    // The back end's objects are made while the atlas holds only the small built-in font, and
    // that picture is dropped: the letters go up in one channel (UploadLetters), not four.
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    io.Fonts->Clear();
    if (!painter_.LoadFonts(GLOOMHOLD_FONT_DIR, error)) engine::DefaultLog().Error("desktop: " + error + "; the built-in font is used");
    painter_.UploadLetters();
    engine::startup::Mark("interface and fonts");

    audio_.Open();
    engine::startup::Mark("sound device");
    devices_.OpenController();
    AddScriptWords();
    StartRecording();
    if (options_.script) {
        pacer_ = std::make_unique<ScriptPacer>(console_, *options_.script, options_.frameTime);
        std::string padError;
        if (!scripted_.Attach(padError)) engine::DefaultLog().Error("desktop: " + padError);
    }
    world_.urlOpener = [](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) engine::DefaultLog().Error(std::string("desktop: cannot open the address: ") + SDL_GetError());
    };
    engine::startup::Mark("controller and recording");
    return true;
}

// A script plays the player's hands too: a click at a place of the reference screen, a key, a
// controller button or stick and a tap go through the window's own event handling at the next frame.
void Game::AddScriptWords() {
    // Each word returns false with `err` filled when its arguments do not fit. The input words
    // queue events through scripted_ and do not touch the world here.
    Game* self = this;
    console_.AddCommand("screenshot", [self](const std::vector<std::string>& args, std::string& err) {
        if (args.size() != 1) {
            err = "screenshot FILE";
            return false;
        }
        return self->Screenshot(args[0], err);
    });
    console_.AddCommand("click", [self](const std::vector<std::string>& args, std::string& err) {
        float x = 0, y = 0;
        if (args.size() != 2 || !ParseNumber(args[0], x) || !ParseNumber(args[1], y)) {
            err = "click X Y (on the 1280x720 screen)";
            return false;
        }
        // The click goes from reference units to drawable pixels through map_, then to window
        // coordinates, which is what SDL mouse events carry. With no offset, a scale of 2 and two
        // drawable pixels per window coordinate, x = 640 becomes 1280 and then 640 again.
        // HandleEvent passes the opposite factor to devices_.
        const glm::vec2 k = 1.0f / self->WindowToDrawable();
        self->scripted_.Click(SDL_GetWindowID(self->window_), static_cast<int>((self->map_.offsetX + x * self->map_.scale) * k.x),
                              static_cast<int>((self->map_.offsetY + y * self->map_.scale) * k.y));
        return true;
    });
    console_.AddCommand("key", [self](const std::vector<std::string>& args, std::string& err) {
        // A wrong number of words and a name SDL does not know both end as SDLK_UNKNOWN, so one
        // test covers them.
        const SDL_Keycode k = args.size() == 1 ? SDL_GetKeyFromName(args[0].c_str()) : SDLK_UNKNOWN;
        if (k == SDLK_UNKNOWN) {
            err = "key NAME (as SDL names keys: Escape, E, F, Tab, F10)";
            return false;
        }
        self->scripted_.Key(SDL_GetWindowID(self->window_), k);
        return true;
    });
    console_.AddCommand("pad", [self](const std::vector<std::string>& args, std::string& err) {
        // One word is a button name. The stick form needs exactly four words: "stick", the side, X
        // and Y. Anything else falls through to the usage text.
        if (args.size() == 1) return self->scripted_.PressButton(args[0], err);
        float x = 0, y = 0;
        if (args.size() == 4 && args[0] == "stick" && ParseNumber(args[2], x) && ParseNumber(args[3], y))
            return self->scripted_.SetStick(args[1], x, y, err);
        err = "pad BUTTON, or pad stick left|right X Y";
        return false;
    });
    console_.AddCommand("touch", [self](const std::vector<std::string>& args, std::string& err) {
        float x = 0, y = 0;
        if (args.size() != 2 || !ParseNumber(args[0], x) || !ParseNumber(args[1], y)) {
            err = "touch X Y (on the 1280x720 screen)";
            return false;
        }
        // SDL gives finger positions as fractions of the window, so the drawable pixel is divided
        // by the drawable size. A pixel at x = 320 in a 1280 wide picture becomes 0.25. The max
        // keeps a size of zero from dividing.
        const glm::vec2 p(self->map_.offsetX + x * self->map_.scale, self->map_.offsetY + y * self->map_.scale);
        self->scripted_.Tap(p.x / std::max(1, self->drawW_), p.y / std::max(1, self->drawH_));
        return true;
    });
    // The picture test runs levels for seconds at a time: with drawing off those frames run the
    // world alone, and only what a screenshot photographs is drawn.
    console_.AddCommand("drawing", [self](const std::vector<std::string>& args, std::string& err) {
        if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) {
            err = "drawing on|off";
            return false;
        }
        self->drawing_ = args[0] == "on";
        return true;
    });
    console_.AddCommand("gallery", [self](const std::vector<std::string>& args, std::string& err) {
        // A wrong number of words and an unknown gallery name both give an empty optional, and so
        // the same usage text.
        const auto scene = args.size() == 1 ? GalleryScene(args[0]) : std::nullopt;
        if (!scene) {
            err = "gallery props|materials";
            return false;
        }
        if (!self->world_.LoadSceneFromText("Gallery", *scene)) {
            err = "the gallery scene did not load";
            return false;
        }
        return true;
    });
}

void Game::Shutdown() {
    StopRecording();
    if (router_.captured()) SDL_SetRelativeMouseMode(SDL_FALSE);
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        imgui_ = false;
    }
    devices_.Close();
    world_.urlOpener = nullptr;
    if (gl_) SDL_GL_DeleteContext(gl_), gl_ = nullptr;
    if (window_) SDL_DestroyWindow(window_), window_ = nullptr;
    SDL_Quit();
}

// ---------------------------------------------------------------- the frame loop

int Game::Run() {
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    Layout();
    engine::startup::Mark("first layout");
    Draw();  // the first picture before any commands
    engine::startup::Mark("first picture drawn");
    SDL_GL_SwapWindow(window_);
    engine::startup::Mark("first picture presented");
    while (!quit_) {
        // 1. window, keyboard, mouse, controller and touch events, against the interface as it
        //    stands now (a script's commands may have changed it since the last picture)
        SDL_Event e;
        if (minimised_ && !pacer_) SDL_WaitEventTimeout(nullptr, 100);
        Layout();
        while (SDL_PollEvent(&e)) HandleEvent(e);
        scripted_.AfterEvents();
        if (quit_) break;
        parts_.Mark(FrameParts::Events);

        // 2. how much time this frame takes: the script's fixed step, or the real time since the
        //    last frame (held back after a stall so the world does not jump)
        const Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>((now - last) / ticks);
        last = now;
        bool runFrame = !minimised_;
        const engine::RecordedFrame* recorded = nullptr;
        if (pacer_) {
            runFrame = pacer_->NextFrame();
            recorded = pacer_->recordedFrame();
            dt = recorded ? recorded->dt : options_.frameTime;
            if (pacer_->over()) quit_ = true;
        } else {
            dt = runFrame ? PersonFrameTime(dt) : 0.0f;
        }
        if (!recorded) dt = std::clamp(dt, 0.0f, kMaxFrameSeconds);

        // 3. the player's controls into the world (a script drives the player itself, except
        //    through its virtual controller's sticks; a recording plays its own), then the world's frame
        if (recorded) {
            engine::ApplyFrameInput(*recorded, world_.input());
        } else if (!pacer_) {
            router_.Feed(devices_.Read(false), dt);
        } else if (scripted_.SticksInUse()) {
            scripted_.SticksRead();
            router_.Feed(devices_.ReadController(), dt);
        }
        if (runFrame) world_.RunFrame(dt);
        if (!splashShown_) engine::startup::Mark("first frame (the splash loaded)");
        if (world_.sceneLoads() != warmedLoad_) {  // a scene came: its first-use work now, not in play
            warmedLoad_ = world_.sceneLoads();
            WarmLooks(world_);
        }
        parts_.Mark(FrameParts::World);
        recorder_->Tick(static_cast<double>(SDL_GetPerformanceCounter()) / ticks);
        parts_.Mark(FrameParts::Recorder);
        bindings_.Refresh(world_.settings(), world_.log());
        if (optionsAsked) {
            optionsAsked = false;
            OpenOptions(OptionsScreen::Page::General);
        }
        // The first start asks for the brightness once the splash is over.
        if (!brightnessAsked_ && !world_.settings().HasKey(kBrightnessKey) && !world_.sceneName().empty() &&
            world_.sceneName() != "Splash" && !adView_.showing) {
            brightnessAsked_ = true;
            OpenOptions(OptionsScreen::Page::Brightness, true);
        }
        // A page changed under the highlight: the new page's first button takes it.
        if (OptionsScreen* screen = OptionsScreen::Find(world_); screen && !router_.highlight()) {
            Layout();
            router_.Highlight(screen->FirstButton());
        }
        ads_.Update(world_.realTime());
        adView_ = ads_.View(world_.realTime());
        if (world_.quitRequested() || console_.quitRequested()) quit_ = true;

        // 4. what is heard and seen; the pointer is held while walking
        parts_.Mark(FrameParts::Bookkeeping);
        audio_.Sync(world_);
        parts_.Mark(FrameParts::Sound);
        Layout();
        HoldPointer();
        parts_.Mark(FrameParts::Layout);
        if ((!minimised_ || pacer_) && drawing_) {
            Draw();
            if (!splashShown_) engine::startup::Mark("splash drawn");
            SDL_GL_SwapWindow(window_);
            if (!pacer_) HoldToRefresh();
            parts_.Mark(FrameParts::Swap);
            parts_.EndFrame(world_.frameCount());
        }
        if (!splashShown_) {
            splashShown_ = true;
            engine::startup::Mark("splash presented");
            // Once the splash is on screen, the renderer is made and every shader meets its states
            // once while it shows: no later scene's first frame waits on it. Its time is not the world's.
            if (PrepareRenderer()) renderer_.Warm(StoredQuality(world_.settings()).value_or(Quality::Medium));
            engine::startup::Mark("warm-up while the splash shows");
            engine::DefaultLog().Info(engine::startup::Line());
            last = SDL_GetPerformanceCounter();
        }
    }
    if (rendererFailed_) return 2;
    if (pacer_) return console_.exitStatus();
    return 0;
}

// The renderer's programs, meshes and textures, made the first time something needs them: the
// splash (a backdrop and text) draws nothing of them, so it comes up without waiting for them.
bool Game::PrepareRenderer() {
    if (renderer_.ready() || rendererFailed_) return renderer_.ready();
    std::string error;
    if (renderer_.Init(error)) return true;
    std::cerr << "gloomhold: " << error << "\n";
    rendererFailed_ = quit_ = true;
    return false;
}

// The interface as it stands, for the router and the picture.
void Game::Layout() {
    // Drawable pixels, which can outnumber window coordinates on a high-DPI display. The screen
    // map, the layout and the router's positions are all in these pixels.
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
    map_ = ScreenMap::ForWindow(static_cast<float>(drawW_), static_cast<float>(drawH_));
    LayoutWidgets(world_, map_, items_);
    router_.SetScreen(items_, map_, adView_.showing, adClose_);
}

// A person's frames come no faster than the display shows them, where the swap does not wait for
// it (no vertical sync: some drivers, a virtual display): steps the game takes per frame (the
// level list's held arrows) keep their pace, and a still menu does not spin a core.
void Game::HoldToRefresh() {
    SDL_DisplayMode mode;
    const int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 period = frequency / static_cast<Uint64>(hz);
    Uint64 now = SDL_GetPerformanceCounter();
    if (lastPresented_ != 0 && now - lastPresented_ < period) {
        const Uint64 due = lastPresented_ + period;
        SDL_Delay(static_cast<Uint32>((due - now) * 1000 / frequency));
        while ((now = SDL_GetPerformanceCounter()) < due) {
        }
    }
    lastPresented_ = now;
}

// The pointer is the player's eyes while walking.
void Game::HoldPointer() {
    const bool capture = router_.WantsCapture(pacer_ != nullptr, OptionsScreen::Find(world_) != nullptr);
    if (capture == router_.captured()) return;
    SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE);
    router_.SetCaptured(capture);
    if (capture) ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    else ImGui::GetIO().ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
}

void Game::Draw() {
    ViewOptions vo;
    if (world_.settings().HasKey(kFieldOfViewKey)) vo.fieldOfView = world_.settings().GetFloat(kFieldOfViewKey, 60.0f);
    vo.seconds = static_cast<float>(world_.realTime());
    vo.memory = &viewMemory_;
    const HitLook hit = HitLookFor(world_.settings());
    vo.hitShake = hit.shake;
    GatherFrame(world_, vo, frameView_);
    if (!frameView_.items.empty()) PrepareRenderer();
    if (world_.sceneLoads() != reservedLoad_) {  // a new scene: room for twice its picture's lists
        reservedLoad_ = world_.sceneLoads();
        ReserveTwice(frameView_);
    }
    parts_.Mark(FrameParts::Gather);
    const FrameView& view = frameView_;
    renderer_.SetBrightness(StoredBrightness(world_.settings()));
    // Under an opaque backdrop (the menu) the 3D picture would be drawn for nobody, and the
    // backdrop is the window's clear.
    const int backdrop = HidingBackdrop(items_, map_);
    if (backdrop >= 0) renderer_.DrawHidden(view, drawW_, drawH_, CurrentQuality(), UiPainter::BackingColour(items_[static_cast<size_t>(backdrop)]));
    else renderer_.Draw(view, drawW_, drawH_, vo.seconds, CurrentQuality());
    parts_.Mark(FrameParts::Scene3D, true);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    painter_.ReserveRoom();
    const bool inPlay = router_.InPlay();
    const MarkerPlace marker = PlaceMarker(view.camera, view.destinations, static_cast<float>(drawW_), static_cast<float>(drawH_), 48 * map_.scale);
    const EdgeArrow arrow = ApplyMarker(items_, marker);
    PointerLook look;
    look.hover = router_.hovered();
    engine::Button* highlight = router_.highlight();
    if (highlight) look.hover = highlight;
    look.pressed = router_.held();
    painter_.SetHitTint(hit.tintAlpha);
    painter_.SetDevice(router_.lastDevice());
    painter_.DrawWidgets(items_, map_, vo.seconds, look, backdrop);
    if (highlight)
        for (const UiItem& it : items_)
            if (it.widget == highlight) {
                ImGui::GetForegroundDrawList()->AddRect(ImVec2(it.rect.x0 - 4, it.rect.y0 - 4), ImVec2(it.rect.x1 + 4, it.rect.y1 + 4),
                                                        IM_COL32(250, 210, 130, 230), 10, 0, 3);
            }
    painter_.DrawCaption(view.caption, map_, CaptionPixels(StoredSubtitleSize(world_.settings())));
    if (router_.captured() && inPlay) painter_.DrawCrosshair(map_);
    if (arrow.drawn) painter_.DrawEdgeArrow(marker.at, marker.angle, arrow.color, map_);
    if (inPlay) {
        // The prompt names the keys as bound (assigning into the kept names allocates nothing once they hold them).
        promptKeys_.action = bindings_.Key(KeyControl::Action);
        promptKeys_.door = bindings_.Key(KeyControl::Door);
        promptKeys_.padAction = ShownButtonName(bindings_.Button(PadControl::Action));
        promptKeys_.padDoor = ShownButtonName(bindings_.Button(PadControl::Door));
        FindPrompt(world_, view.camera, items_, router_.screen(), router_.lastDevice(), prompt_, prompted_, promptKeys_);
        painter_.DrawPrompt(prompt_, map_);
    }
    const TouchState touchState = router_.touch();
    TouchLook touch;
    touch.shown = router_.touchMode() && inPlay;
    for (const UiItem& it : items_)  // the scene's own stick, when it has one
        if (it.object->name == "MoveStick" && Shows(it) && !touchState.stickHeld) touch.shown = false;
    touch.stickRadius = InputRouter::kTouchStickRadius * map_.scale;
    touch.stickCentre = touchState.stickHeld ? touchState.stickOrigin
                                             : glm::vec2(map_.offsetX + 170 * map_.scale, map_.offsetY + 560 * map_.scale);
    touch.stickKnob = touchState.stickHeld ? touchState.stickAt : touch.stickCentre;
    painter_.DrawTouch(touch, map_);
    AdOverlay::Banners(banners_);
    if (!OptionsScreen::Find(world_)) painter_.DrawBanners(banners_, map_);  // the options cover the whole screen
    adClose_ = painter_.DrawAd(adView_, map_, vo.seconds);
    if (world_.NoticeShowing()) painter_.DrawNotice(world_.notice().text, map_);
    if (splashShown_) painter_.WarmNextSymbol();  // one a frame while the splash shows, not before it
    ImGui::Render();
    parts_.Mark(FrameParts::Interface);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    parts_.Mark(FrameParts::InterfaceDraw, true);
}

// The stored quality; on a first start medium, while the frames drawn in play are timed, until the
// chooser decides and the choice is stored (the player may change it in the options).
Quality Game::CurrentQuality() {
    // The setting is read again for each picture, so a change in the options shows in the next
    // one. Once a quality is stored, nothing below runs any more.
    if (auto stored = StoredQuality(world_.settings())) return *stored;
    const Uint64 now = SDL_GetPerformanceCounter();
    // An interval counts only if there was an earlier picture and the game is in play. On the
    // first call lastDrawn_ is 0 and the difference is meaningless, so `timing` keeps it out.
    const bool timing = lastDrawn_ != 0 && router_.InPlay() && !minimised_;
    const double ms = 1000.0 * static_cast<double>(now - lastDrawn_) / static_cast<double>(SDL_GetPerformanceFrequency());
    // Updated outside play as well. The first timed frame in play is then measured from the
    // picture before it and not from before a long stay in a menu.
    lastDrawn_ = now;
    if (timing) {
        if (auto chosen = qualityChooser_.Feed(ms)) {
            // Storing the choice makes StoredQuality answer from the next picture on, which ends
            // the measuring on later starts too.
            world_.settings().SetInt(kGraphicsQualityKey, static_cast<int>(*chosen));
            engine::DefaultLog().Info("desktop: graphics quality " + std::string(QualityName(*chosen)) + " chosen from the frame time");
            return *chosen;
        }
    }
    return Quality::Medium;
}

bool Game::Screenshot(const std::string& file, std::string& error) {
    // The commands before this one may have changed the world, so the interface is laid out
    // afresh. Drawing directly, without swapping, makes this work with "drawing off" as well.
    Layout();
    Draw();
    std::vector<uint8_t> pixels = renderer_.ReadPixels(drawW_, drawH_);
    std::filesystem::path path(file);
    std::error_code ec;
    // A bare file name has no parent and needs no directory. Passing `ec` keeps create_directories
    // from throwing; whether the file could be written is decided by WritePng below.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (!WritePng(path, drawW_, drawH_, 3, pixels.data(), error)) return false;
    console_.Print("screenshot " + file + " " + std::to_string(drawW_) + "x" + std::to_string(drawH_));
    return true;
}

// ---------------------------------------------------------------- the window's own state

void Game::SendAppPause(bool paused) {
    if (paused) {
        if (!world_.appPaused()) {
            recorder_->Event("app pause");
            world_.SetAppPaused(true);
            pausedByWindow_ = true;
        }
    } else if (pausedByWindow_) {
        pausedByWindow_ = false;
        recorder_->Event("app resume");
        world_.SetAppPaused(false);
    }
}

// ---------------------------------------------------------------- the recording of play

// The recorder hears every frame the world runs, every command a script runs, the router's
// effects and the settings the window writes itself.
void Game::StartRecording() {
    recorder_ = std::make_unique<engine::PlayRecorder>(world_, options_.recording);
    engine::PlayRecorder* r = recorder_.get();
    r->SetConsole(&console_);
    world_.frameStarts = [r](float dt) { r->Frame(dt); };
    world_.frameEnds = [r] { r->FrameEnded(); };
    console_.lineStarts = [r](const std::vector<std::string>& words, const std::string& line) {
        if (!engine::RecordsConsoleLine(words)) return false;
        r->BeginCommand(line);
        return true;
    };
    console_.lineEnds = [r] { r->EndCommand(); };
    world_.settings().changeWatcher = [r](std::string_view key) { r->SettingWritten(key); };
    router_.SetRecorder(r);
    r->Tick(0);  // the crash copy holds the start
    engine::WriteRecordingOnCrash(*r, world_.options().dataDir / "crash-recording.script");
    if (options_.recordFile) {
        std::string error;
        if (!r->StartFile(*options_.recordFile, error)) engine::DefaultLog().Error("recording: " + error);
    }
}

void Game::StopRecording() {
    if (!recorder_) return;
    engine::StopWritingRecordingOnCrash();
    recorder_->StopFile();
    router_.SetRecorder(nullptr);
    world_.frameStarts = nullptr;
    world_.frameEnds = nullptr;
    console_.lineStarts = nullptr;
    console_.lineEnds = nullptr;
    world_.settings().changeWatcher = nullptr;
    recorder_.reset();
}

// F9: the last minutes, next to the log, for a report.
void Game::SaveKeptPlay() {
    const std::filesystem::path file = recorder_->NewFileName("recording");
    std::string error;
    if (recorder_->WriteKept(file, &console_, error)) {
        engine::DefaultLog().Info("recording: the last minutes of play are in " + file.string());
        world_.ShowNotice("The last minutes of play were saved to " + file.string());
    } else {
        engine::DefaultLog().Error("recording: " + error);
        world_.ShowNotice("The last minutes of play could not be saved");
    }
}

float Game::PersonFrameTime(float realSeconds) {
    frameCarry_ += std::clamp(realSeconds, 0.0f, kMaxFrameSeconds);
    double ticks = std::floor(frameCarry_ / kFrameTick + 0.5);
    if (ticks < 1) ticks = 1;  // never a frame of no time; the carry catches up
    frameCarry_ -= ticks * kFrameTick;
    return static_cast<float>(ticks * kFrameTick);
}

void Game::ToggleFullscreen() {
    // The desktop kind of full screen keeps the display's own mode and stretches the window over
    // it. Passing 0 goes back to a normal window.
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Drawable pixels per window coordinate, each way.
glm::vec2 Game::WindowToDrawable() const {
    // A 1280 wide window with a 2560 wide drawable gives 2. The max keeps a window size of zero
    // from dividing.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    return {static_cast<float>(drawW_) / std::max(1, ww), static_cast<float>(drawH_) / std::max(1, wh)};
}

void Game::HandleEvent(const SDL_Event& e) {
    if (imgui_) ImGui_ImplSDL2_ProcessEvent(&e);
    switch (e.type) {
        case SDL_QUIT: quit_ = true; return;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            SendAppPause(true);
            audio_.SetSuspended(true);
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            SendAppPause(false);
            audio_.SetSuspended(false);
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised_ = true;
                    SendAppPause(true);
                    audio_.SetSuspended(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    if (minimised_) {
                        minimised_ = false;
                        SendAppPause(false);
                        audio_.SetSuspended(false);
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST: router_.SetWindowFocus(false); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: router_.SetWindowFocus(true); break;
                default: break;
            }
            return;
        case SDL_KEYDOWN: {
            if (e.key.repeat) return;
            const SDL_Keycode k = e.key.keysym.sym;
            const bool alt = e.key.keysym.mod & KMOD_ALT;
            if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
                ToggleFullscreen();
                return;
            }
            if (k == SDLK_F10) {
                if (OptionsScreen* open = OptionsScreen::Find(world_)) {
                    open->Close();
                } else {
                    if (router_.InPlay()) router_.Start();  // in play the game pauses first, as from the pause panel
                    OpenOptions(OptionsScreen::Page::General);
                }
                return;
            }
            if (k == SDLK_F9) {
                SaveKeptPlay();
                return;
            }
            break;
        }
        default: break;
    }
    if (OptionsKey(e)) return;  // what it changes is recorded as the settings it writes
    // The options screen's buttons are not recorded (a playback has no window to show them), so
    // what they store is, as the settings the window writes.
    const bool options = OptionsScreen::Find(world_) != nullptr;
    if (options) optionValues_ = OptionValues();
    recorder_->BeginDevices();  // what the devices do is recorded as the router does it
    devices_.Handle(e, WindowToDrawable(), {static_cast<float>(drawW_), static_cast<float>(drawH_)}, false, false);
    recorder_->EndDevices();
    if (options) {
        const std::vector<std::string> now = OptionValues(), keys = OptionsScreen::Keys();
        for (size_t i = 0; i < keys.size(); ++i)
            if (now[i] != optionValues_[i]) recorder_->SettingWritten(keys[i]);
    }
}

// ---------------------------------------------------------------- the options screen

void Game::OpenOptions(OptionsScreen::Page page, bool firstStart) {
    bindings_.Refresh(world_.settings(), world_.log());
    OptionsScreen* screen = OptionsScreen::Open(world_, bindings_, page, firstStart);
    // The keyboard and the pad start on the page's first button.
    router_.Highlight(screen->FirstButton());
}

// The options' stored values as words, in the order of OptionsScreen::Keys().
std::vector<std::string> Game::OptionValues() const {
    std::vector<std::string> values;
    const engine::SettingsStore& s = world_.settings();
    for (const std::string& key : OptionsScreen::Keys()) {
        const auto type = s.TypeOf(key);
        if (!type) values.emplace_back();
        else if (*type == engine::SettingsStore::Type::Int) values.push_back("i" + std::to_string(s.GetInt(key, 0)));
        else if (*type == engine::SettingsStore::Type::Float) values.push_back("f" + std::to_string(s.GetFloat(key, 0)));
        else values.push_back("s" + s.GetString(key, ""));
    }
    return values;
}

// The keys the options screen takes before the player's controls: a binding waiting for its key
// or button, and on the brightness page the arrows adjusting and Enter, Escape, A or B confirming.
bool Game::OptionsKey(const SDL_Event& e) {
    OptionsScreen* screen = OptionsScreen::Find(world_);
    if (!screen) return false;
    const bool key = e.type == SDL_KEYDOWN && !e.key.repeat, pad = e.type == SDL_CONTROLLERBUTTONDOWN;
    if (!key && !pad) return false;
    router_.SetDevice(key ? InputDevice::KeyboardMouse : InputDevice::Controller);
    const SDL_Keycode k = key ? e.key.keysym.sym : SDLK_UNKNOWN;
    const auto b = pad ? static_cast<SDL_GameControllerButton>(e.cbutton.button) : SDL_CONTROLLER_BUTTON_INVALID;
    switch (screen->waiting()) {
        case OptionsScreen::Waiting::Key:
            if (pad || k == SDLK_ESCAPE) screen->CancelWait();
            else screen->TakeKey(SDL_GetKeyName(k));
            return true;
        case OptionsScreen::Waiting::Button:
            if (key || b == SDL_CONTROLLER_BUTTON_DPAD_UP || b == SDL_CONTROLLER_BUTTON_DPAD_DOWN || b == SDL_CONTROLLER_BUTTON_DPAD_LEFT ||
                b == SDL_CONTROLLER_BUTTON_DPAD_RIGHT)
                screen->CancelWait();
            else screen->TakeButton(SDL_GameControllerGetStringForButton(b));
            return true;
        case OptionsScreen::Waiting::Nothing: break;
    }
    if (screen->page() != OptionsScreen::Page::Brightness) return false;
    if (k == SDLK_LEFT || b == SDL_CONTROLLER_BUTTON_DPAD_LEFT) screen->AdjustBrightness(-1);
    else if (k == SDLK_RIGHT || b == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) screen->AdjustBrightness(1);
    else if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_ESCAPE || b == SDL_CONTROLLER_BUTTON_A || b == SDL_CONTROLLER_BUTTON_B ||
             b == SDL_CONTROLLER_BUTTON_START)
        screen->ConfirmBrightness();
    else return false;
    if (OptionsScreen* still = OptionsScreen::Find(world_)) router_.Highlight(still->FirstButton());
    return true;
}

}  // namespace

// The Game lives on this stack frame, so its destructor closes the window on every return,
// including the one after a failed Open.
int RunWindow(engine::World& world, engine::Console& console, const WindowOptions& options) {
    Game game(world, console, options);
    if (!game.Open()) return 2;
    return game.Run();
}

}  // namespace desktop
