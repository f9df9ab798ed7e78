// The window, the frame loop and the controls.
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
#include "cutscene_player.h"
#include "desktop/ad_overlay.h"
#include "desktop/audio.h"
#include "desktop/frame_view.h"
#include "desktop/png.h"
#include "desktop/renderer.h"
#include "desktop/script_pacer.h"
#include "desktop/scripted_devices.h"
#include "desktop/ui_draw.h"
#include "desktop/ui_layout.h"
#include "log.h"
#include "physics.h"
#include "settings_store.h"
#include "widgets.h"
#include "world.h"

#ifndef GLOOMHOLD_FONT_DIR
#define GLOOMHOLD_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace desktop {

namespace {

// Names of the on-screen buttons that keys and controller buttons press (see README).
constexpr const char* kActionButton = "ActionButton";
constexpr const char* kAttackButton = "AttackButton";
constexpr const char* kDoorButton = "DoorButton";
constexpr const char* kPauseButton = "PauseButton";
constexpr const char* kResumeButton = "ResumeButton";
constexpr const char* kBackButton = "BackButton";
// The scene's on-screen controls, used with a touch screen.
constexpr const char* kMoveStick = "MoveStick";
constexpr const char* kSprintButton = "SprintButton";

constexpr float kMouseDegreesPerPixel = 0.12f;
constexpr float kStickDegreesPerSecond = 150.0f;
constexpr float kTouchDegreesPerPixel = 0.25f;
constexpr float kStickDeadZone = 0.2f;
constexpr float kDragThreshold = 8.0f;  // window pixels before a press on a list becomes a scroll
constexpr float kMaxFrameSeconds = 0.1f;

// A whole console word as a finite number.
bool ParseNumber(const std::string& word, float& out) {
    char* end = nullptr;
    out = std::strtof(word.c_str(), &end);
    return !word.empty() && !*end && std::isfinite(out);
}

class Game {
public:
    Game(engine::World& world, engine::Console& console, const WindowOptions& options)
        : world_(world), console_(console), options_(options) {}
    ~Game() { Shutdown(); }

    bool Open();
    int Run();
    void Shutdown();

private:
    // ---- the loop
    void HandleEvent(const SDL_Event& e);
    void FeedControls(float dt);
    void PadControls(float dt, float& forward, float& right, bool& sprint);
    void FeedScriptedPad(float dt);
    void ApplyControls(float forward, float right, bool sprint);
    void Draw();
    bool Screenshot(const std::string& file, std::string& error);

    // ---- state
    bool InPlay() const;
    bool AdShowing() const { return adView_.showing; }
    void SendAppPause(bool paused);
    void ToggleFullscreen();
    float Sensitivity() const;
    bool InvertLook() const { return world_.settings().GetInt(kInvertLookKey, 0) != 0; }
    glm::vec2 ToDrawable(float x, float y) const;

    // ---- buttons
    engine::Button* Named(std::initializer_list<const char*> names) const;
    void HotkeyDown(engine::Button* b);
    void HotkeyUp();
    void PointerDownAt(glm::vec2 p);
    void PointerMoveTo(glm::vec2 p);
    void PointerUpAt(glm::vec2 p);
    void Back();
    void MoveFocus(int dx, int dy);
    void PushClick(float refX, float refY);
    void PushKey(SDL_Keycode key);

    engine::World& world_;
    engine::Console& console_;
    WindowOptions options_;
    std::unique_ptr<ScriptPacer> pacer_;
    ScriptedDevices scripted_;  // a script's controller and touches

    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    bool imgui_ = false;
    Renderer renderer_;
    UiPainter painter_;
    AudioOutput audio_;
    AdOverlay ads_;
    AdView adView_;
    Rect adClose_;

    std::vector<UiItem> items_;  // as last drawn; pointers valid until the world runs again
    ScreenMap map_;
    int drawW_ = 1280, drawH_ = 720;

    bool quit_ = false;
    bool minimised_ = false;
    bool pausedByWindow_ = false;
    bool focused_ = true;
    bool freePointer_ = false;  // Tab: the pointer is out for the on-screen buttons
    bool captured_ = false;
    bool optionsOpen_ = false;
    bool touchMode_ = false;

    // The pointer over the interface (mouse or one finger).
    glm::vec2 pointer_{0.0f};
    engine::Ref<engine::Button> pressed_;
    engine::Ref<engine::Slider> sliding_;
    Rect slidingRect_;
    engine::Ref<engine::ScrollView> scroll_;
    glm::vec2 downAt_{0.0f};
    bool dragging_ = false;
    engine::Ref<engine::Button> hotkey_;  // held through a key or a controller button
    engine::Ref<engine::Button> focus_;   // chosen with the controller's pad in menus

    // Look and move from the devices.
    float lookYaw_ = 0, lookPitch_ = 0;  // degrees gathered since the last frame
    SDL_GameController* pad_ = nullptr;
    SDL_FingerID stickFinger_ = -1, lookFinger_ = -1, uiFinger_ = -1;
    glm::vec2 stickOrigin_{0.0f}, stickAt_{0.0f}, lookAt_{0.0f};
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
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        std::cerr << "gloomhold: no OpenGL 3.3 context: " << SDL_GetError() << "\n";
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    // A person gets vsync; a script runs as fast as the machine draws.
    if (options_.script || SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);

    std::string error;
    if (!renderer_.Init(error)) {
        std::cerr << "gloomhold: " << error << "\n";
        return false;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    imgui_ = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the options window is kept between runs
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 6;
    if (!painter_.LoadFonts(GLOOMHOLD_FONT_DIR, error)) engine::DefaultLog().Error("desktop: " + error + "; the built-in font is used");
    ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
    ImGui_ImplOpenGL3_Init("#version 330 core");

    audio_.Open();
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
        if (SDL_IsGameController(i)) pad_ = SDL_GameControllerOpen(i);

    Game* self = this;
    console_.AddCommand("screenshot", [self](const std::vector<std::string>& args, std::string& err) {
        if (args.size() != 1) {
            err = "screenshot FILE";
            return false;
        }
        return self->Screenshot(args[0], err);
    });
    // A script plays the player's hands too: a click at a place of the reference screen and a key
    // press go through the window's own event handling at the next frame.
    console_.AddCommand("click", [self](const std::vector<std::string>& args, std::string& err) {
        float x = 0, y = 0;
        if (args.size() != 2 || !ParseNumber(args[0], x) || !ParseNumber(args[1], y)) {
            err = "click X Y (on the 1280x720 screen)";
            return false;
        }
        self->PushClick(x, y);
        return true;
    });
    console_.AddCommand("key", [self](const std::vector<std::string>& args, std::string& err) {
        const SDL_Keycode k = args.size() == 1 ? SDL_GetKeyFromName(args[0].c_str()) : SDLK_UNKNOWN;
        if (k == SDLK_UNKNOWN) {
            err = "key NAME (as SDL names keys: Escape, E, F, Tab, F10)";
            return false;
        }
        self->PushKey(k);
        return true;
    });
    console_.AddCommand("pad", [self](const std::vector<std::string>& args, std::string& err) {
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
        const glm::vec2 p(self->map_.offsetX + x * self->map_.scale, self->map_.offsetY + y * self->map_.scale);
        self->scripted_.Tap(p.x / std::max(1, self->drawW_), p.y / std::max(1, self->drawH_));
        return true;
    });
    if (options_.script) {
        pacer_ = std::make_unique<ScriptPacer>(console_, *options_.script, options_.frameTime);
        std::string padError;
        if (!scripted_.Attach(padError)) engine::DefaultLog().Error("desktop: " + padError);
    }
    world_.urlOpener = [](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) engine::DefaultLog().Error(std::string("desktop: cannot open the address: ") + SDL_GetError());
    };
    return true;
}


void Game::Shutdown() {
    if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        imgui_ = false;
    }
    if (pad_) SDL_GameControllerClose(pad_), pad_ = nullptr;
    world_.urlOpener = nullptr;
    if (gl_) SDL_GL_DeleteContext(gl_), gl_ = nullptr;
    if (window_) SDL_DestroyWindow(window_), window_ = nullptr;
    SDL_Quit();
}

// ---------------------------------------------------------------- the frame loop

int Game::Run() {
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    Draw();  // the first picture before any commands
    SDL_GL_SwapWindow(window_);
    while (!quit_) {
        // 1. window, keyboard, mouse, controller and touch events
        SDL_Event e;
        if (minimised_ && !pacer_) SDL_WaitEventTimeout(nullptr, 100);
        while (SDL_PollEvent(&e)) HandleEvent(e);
        scripted_.AfterEvents();
        if (quit_) break;

        // 2. how much time this frame takes: the script's fixed step, or the real time since the
        //    last frame (held back after a stall so the world does not jump)
        const Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>((now - last) / ticks);
        last = now;
        bool runFrame = !minimised_;
        if (pacer_) {
            runFrame = pacer_->NextFrame();
            dt = options_.frameTime;
            if (pacer_->over()) quit_ = true;
        }
        dt = std::clamp(dt, 0.0f, kMaxFrameSeconds);

        // 3. the player's controls into the world, then the world's frame
        if (!pacer_) FeedControls(dt);
        else if (scripted_.SticksInUse()) FeedScriptedPad(dt);
        if (runFrame) world_.RunFrame(dt);
        ads_.Update(world_.realTime());
        adView_ = ads_.View(world_.realTime());
        if (world_.quitRequested() || console_.quitRequested()) quit_ = true;

        // 4. what is heard and seen
        audio_.Sync(world_);
        if (!minimised_ || pacer_) {
            Draw();
            SDL_GL_SwapWindow(window_);
        }
    }
    if (pacer_) return console_.exitStatus();
    return 0;
}

void Game::Draw() {
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
    ViewOptions vo;
    if (world_.settings().HasKey(kFieldOfViewKey)) vo.fieldOfView = world_.settings().GetFloat(kFieldOfViewKey, 60.0f);
    vo.seconds = static_cast<float>(world_.realTime());
    FrameView view = GatherFrame(world_, vo);
    renderer_.Draw(view, drawW_, drawH_, vo.seconds);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    map_ = ScreenMap::ForWindow(static_cast<float>(drawW_), static_cast<float>(drawH_));
    items_ = LayoutWidgets(world_, map_);
    PointerLook look;
    if (!captured_ && !AdShowing()) {
        PointerTarget hit = HitTest(items_, pointer_.x, pointer_.y);
        if (hit.button && hit.button->CanBePressed()) look.hover = hit.button;
    }
    if (focus_) look.hover = focus_.get();
    look.pressed = pressed_ ? pressed_.get() : hotkey_.get();
    painter_.DrawWidgets(items_, map_, vo.seconds, look);
    if (focus_ && !InPlay())
        for (const UiItem& it : items_)
            if (it.widget == focus_.get()) {
                ImGui::GetForegroundDrawList()->AddRect(ImVec2(it.rect.x0 - 4, it.rect.y0 - 4), ImVec2(it.rect.x1 + 4, it.rect.y1 + 4),
                                                        IM_COL32(250, 210, 130, 230), 10, 0, 3);
            }
    painter_.DrawCaption(view.caption, map_);
    if (captured_ && InPlay()) painter_.DrawCrosshair(map_);
    TouchLook touch;
    touch.shown = touchMode_ && InPlay();
    for (const UiItem& it : items_)  // the scene's own stick, when it has one
        if (it.object->name == kMoveStick && Shows(it) && stickFinger_ < 0) touch.shown = false;
    touch.stickRadius = 90 * map_.scale;
    touch.stickCentre = stickFinger_ >= 0 ? stickOrigin_ : glm::vec2(map_.offsetX + 170 * map_.scale, map_.offsetY + 560 * map_.scale);
    touch.stickKnob = stickFinger_ >= 0 ? stickAt_ : touch.stickCentre;
    painter_.DrawTouch(touch, map_);
    painter_.DrawBanners(AdOverlay::Banners(), map_);
    adClose_ = painter_.DrawAd(adView_, map_, vo.seconds);
    painter_.DrawOptions(world_.settings(), optionsOpen_);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    // The pointer is the player's eyes while walking.
    const bool capture = !pacer_ && InPlay() && focused_ && !freePointer_ && !touchMode_ && !optionsOpen_;
    if (capture != captured_) {
        SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE);
        captured_ = capture;
        if (capture) ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
        else ImGui::GetIO().ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
    }
}

bool Game::Screenshot(const std::string& file, std::string& error) {
    Draw();
    std::vector<uint8_t> pixels = renderer_.ReadPixels(drawW_, drawH_);
    std::filesystem::path path(file);
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (!WritePng(path, drawW_, drawH_, 3, pixels.data(), error)) return false;
    console_.Print("screenshot " + file + " " + std::to_string(drawW_) + "x" + std::to_string(drawH_));
    return true;
}

// ---------------------------------------------------------------- state

bool Game::InPlay() const {
    if (world_.timeScale <= 0 || world_.appPaused() || AdShowing()) return false;
    auto* body = world_.FindFirst<engine::CharacterBody>();
    if (!body) return false;
    // Any playing cutscene takes the controls.
    for (const auto& o : world_.objects())
        if (!o->destroyed() && o->IsOnInTree())
            if (auto* c = o->Find<engine::CutscenePlayer>(); c && c->playing) return false;
    return true;
}

void Game::SendAppPause(bool paused) {
    if (paused) {
        if (!world_.appPaused()) {
            world_.SetAppPaused(true);
            pausedByWindow_ = true;
        }
    } else if (pausedByWindow_) {
        pausedByWindow_ = false;
        world_.SetAppPaused(false);
    }
}

void Game::ToggleFullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

float Game::Sensitivity() const {
    float s = world_.settings().GetFloat(kMouseSensitivityKey, kDefaultMouseSensitivity);
    return std::isfinite(s) ? std::clamp(s, 0.05f, 10.0f) : kDefaultMouseSensitivity;
}

glm::vec2 Game::ToDrawable(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    return {x * drawW_ / std::max(1, ww), y * drawH_ / std::max(1, wh)};
}

// ---------------------------------------------------------------- events

void Game::HandleEvent(const SDL_Event& e) {
    if (imgui_) ImGui_ImplSDL2_ProcessEvent(&e);
    const bool uiWantsMouse = imgui_ && ImGui::GetIO().WantCaptureMouse && optionsOpen_;
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            SendAppPause(true);
            audio_.SetSuspended(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SendAppPause(false);
            audio_.SetSuspended(false);
            break;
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
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Only the pointer is let go; the game runs on.
                    focused_ = false;
                    freePointer_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
                default: break;
            }
            break;
        case SDL_KEYDOWN: {
            if (e.key.repeat) break;
            const SDL_Keycode k = e.key.keysym.sym;
            const bool alt = e.key.keysym.mod & KMOD_ALT;
            if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) ToggleFullscreen();
            else if (k == SDLK_F10) optionsOpen_ = !optionsOpen_;
            else if (imgui_ && ImGui::GetIO().WantCaptureKeyboard && optionsOpen_) break;
            else if (k == SDLK_ESCAPE) {
                if (optionsOpen_) optionsOpen_ = false;
                else Back();
            } else if (k == SDLK_TAB) freePointer_ = !freePointer_;
            else if (k == SDLK_e) HotkeyDown(Named({kActionButton, kAttackButton}));
            else if (k == SDLK_f) HotkeyDown(Named({kDoorButton}));
            else if (k == SDLK_RETURN && focus_ && !InPlay()) HotkeyDown(focus_.get());
            break;
        }
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_e || e.key.keysym.sym == SDLK_f || e.key.keysym.sym == SDLK_RETURN ||
                e.key.keysym.sym == SDLK_ESCAPE)
                HotkeyUp();
            break;
        case SDL_MOUSEMOTION:
            if (captured_) {
                lookYaw_ -= e.motion.xrel * kMouseDegreesPerPixel * Sensitivity();
                lookPitch_ -= e.motion.yrel * kMouseDegreesPerPixel * Sensitivity() * (InvertLook() ? -1.0f : 1.0f);
            } else {
                PointerMoveTo(ToDrawable(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT || uiWantsMouse) break;
            touchMode_ = false;
            if (captured_) HotkeyDown(Named({kActionButton, kAttackButton}));
            else PointerDownAt(ToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            if (hotkey_) HotkeyUp();
            PointerUpAt(ToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEWHEEL: {
            if (captured_ || uiWantsMouse) break;
            PointerTarget hit = HitTest(items_, pointer_.x, pointer_.y);
            if (hit.scroll) {
                const float overflow = ScrollOverflow(*hit.scroll);
                const float step = overflow > 0 ? 120.0f / overflow : 0.0f;
                hit.scroll->horizontalPosition =
                    std::clamp(hit.scroll->horizontalPosition - (e.wheel.y + e.wheel.x) * step, 0.0f, 1.0f);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                    if (AdShowing()) ads_.Close(world_.realTime());
                    else if (InPlay()) HotkeyDown(Named({kActionButton, kAttackButton}));
                    else if (focus_) HotkeyDown(focus_.get());
                    break;
                case SDL_CONTROLLER_BUTTON_X: HotkeyDown(Named({kDoorButton})); break;
                case SDL_CONTROLLER_BUTTON_B: Back(); break;
                case SDL_CONTROLLER_BUTTON_START: HotkeyDown(InPlay() ? Named({kPauseButton}) : Named({kResumeButton, kPauseButton})); break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: MoveFocus(-1, 0); break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: MoveFocus(1, 0); break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: MoveFocus(0, -1); break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: MoveFocus(0, 1); break;
                default: break;
            }
            break;
        case SDL_CONTROLLERBUTTONUP: HotkeyUp(); break;
        case SDL_FINGERDOWN: {
            touchMode_ = true;
            const glm::vec2 p(e.tfinger.x * drawW_, e.tfinger.y * drawH_);
            PointerTarget hit = HitTest(items_, p.x, p.y);
            const bool onStick = hit.item && hit.item->object->name == kMoveStick && !hit.button;
            if (onStick && InPlay() && stickFinger_ < 0) {
                stickFinger_ = e.tfinger.fingerId;
                stickOrigin_ = {(hit.item->rect.x0 + hit.item->rect.x1) * 0.5f, (hit.item->rect.y0 + hit.item->rect.y1) * 0.5f};
                stickAt_ = p;
            } else if (AdShowing() || hit.button || hit.slider || hit.scroll || !InPlay()) {
                if (uiFinger_ < 0) {
                    uiFinger_ = e.tfinger.fingerId;
                    PointerDownAt(p);
                }
            } else if (p.x < drawW_ * 0.5f && stickFinger_ < 0) {
                stickFinger_ = e.tfinger.fingerId;
                stickOrigin_ = stickAt_ = p;
            } else if (lookFinger_ < 0) {
                lookFinger_ = e.tfinger.fingerId;
                lookAt_ = p;
            }
            break;
        }
        case SDL_FINGERMOTION: {
            const glm::vec2 p(e.tfinger.x * drawW_, e.tfinger.y * drawH_);
            if (e.tfinger.fingerId == uiFinger_) PointerMoveTo(p);
            else if (e.tfinger.fingerId == stickFinger_) stickAt_ = p;
            else if (e.tfinger.fingerId == lookFinger_) {
                const glm::vec2 d = (p - lookAt_) / std::max(0.01f, map_.scale);
                lookYaw_ -= d.x * kTouchDegreesPerPixel * Sensitivity();
                lookPitch_ -= d.y * kTouchDegreesPerPixel * Sensitivity() * (InvertLook() ? -1.0f : 1.0f);
                lookAt_ = p;
            }
            break;
        }
        case SDL_FINGERUP: {
            const glm::vec2 p(e.tfinger.x * drawW_, e.tfinger.y * drawH_);
            if (e.tfinger.fingerId == uiFinger_) {
                PointerUpAt(p);
                uiFinger_ = -1;
            } else if (e.tfinger.fingerId == stickFinger_) {
                stickFinger_ = -1;
            } else if (e.tfinger.fingerId == lookFinger_) {
                lookFinger_ = -1;
            }
            break;
        }
        default: break;
    }
}

void Game::FeedControls(float dt) {
    engine::PlayerInput& in = world_.input();
    if (!InPlay()) {
        in.forward = in.right = 0;
        in.sprintHeld = false;
        lookYaw_ = lookPitch_ = 0;
        return;
    }
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const bool typing = imgui_ && ImGui::GetIO().WantCaptureKeyboard && optionsOpen_;
    float forward = 0, right = 0;
    bool sprint = false;
    if (!typing) {
        forward += (keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP]) ? 1.0f : 0.0f;
        forward -= (keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN]) ? 1.0f : 0.0f;
        right += (keys[SDL_SCANCODE_D] || keys[SDL_SCANCODE_RIGHT]) ? 1.0f : 0.0f;
        right -= (keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_LEFT]) ? 1.0f : 0.0f;
        sprint = keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT];
    }
    PadControls(dt, forward, right, sprint);
    if (auto* b = pressed_.get(); b && b->object().name == kSprintButton) sprint = true;  // held down
    if (stickFinger_ >= 0) {
        glm::vec2 d = (stickAt_ - stickOrigin_) / std::max(1.0f, 90 * map_.scale);
        if (glm::length(d) > 1) d = glm::normalize(d);
        right += d.x;
        forward -= d.y;
        sprint = sprint || glm::length(d) > 0.95f;
    }
    ApplyControls(forward, right, sprint);
}

// This frame's walking and the look gathered since the last one, into the world's input.
void Game::ApplyControls(float forward, float right, bool sprint) {
    engine::PlayerInput& in = world_.input();
    in.forward = std::clamp(forward, -1.0f, 1.0f);
    in.right = std::clamp(right, -1.0f, 1.0f);
    in.sprintHeld = sprint;
    in.yawDeltaDeg += lookYaw_;
    in.pitchDeltaDeg += lookPitch_;
    lookYaw_ = lookPitch_ = 0;
}

void Game::PadControls(float dt, float& forward, float& right, bool& sprint) {
    if (!pad_) return;
    auto axis = [&](SDL_GameControllerAxis a) {
        float v = SDL_GameControllerGetAxis(pad_, a) / 32767.0f;
        return std::fabs(v) < kStickDeadZone ? 0.0f : std::clamp(v, -1.0f, 1.0f);
    };
    right += axis(SDL_CONTROLLER_AXIS_LEFTX);
    forward -= axis(SDL_CONTROLLER_AXIS_LEFTY);
    const float turn = kStickDegreesPerSecond * Sensitivity() * dt;
    lookYaw_ -= axis(SDL_CONTROLLER_AXIS_RIGHTX) * turn;
    lookPitch_ -= axis(SDL_CONTROLLER_AXIS_RIGHTY) * turn * (InvertLook() ? -1.0f : 1.0f);
    sprint = sprint || SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_LEFTSTICK) ||
             axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.5f;
}

// A script's sticks move the player as a player's would; the script's own "player" words are
// left alone while the sticks rest.
void Game::FeedScriptedPad(float dt) {
    scripted_.SticksRead();
    if (!InPlay()) return;
    float forward = 0, right = 0;
    bool sprint = false;
    PadControls(dt, forward, right, sprint);
    ApplyControls(forward, right, sprint);
}

// ---------------------------------------------------------------- buttons

engine::Button* Game::Named(std::initializer_list<const char*> names) const {
    for (const char* n : names)
        if (engine::Button* b = FindNamedButton(items_, n)) return b;
    return nullptr;
}

void Game::HotkeyDown(engine::Button* b) {
    if (!b || !b->CanBePressed()) return;
    HotkeyUp();
    hotkey_ = engine::Ref<engine::Button>(b);
    b->PointerDown();
    if (auto* still = hotkey_.get(); still && still->CanBePressed()) still->Press();
}

void Game::HotkeyUp() {
    if (auto* b = hotkey_.get()) b->PointerUp();
    hotkey_.reset();
}

void Game::Back() {
    if (AdShowing()) {
        ads_.Close(world_.realTime());
        return;
    }
    engine::Button* b = InPlay() ? Named({kPauseButton}) : Named({kResumeButton, kBackButton});
    if (b) {
        HotkeyDown(b);
        HotkeyUp();
    }
}

void Game::PointerDownAt(glm::vec2 p) {
    pointer_ = p;
    downAt_ = p;
    dragging_ = false;
    if (AdShowing()) {
        if (adClose_.Contains(p.x, p.y)) ads_.Close(world_.realTime());
        return;
    }
    PointerTarget hit = HitTest(items_, p.x, p.y);
    focus_.reset();
    scroll_ = engine::Ref<engine::ScrollView>(hit.scroll);
    if (hit.slider) {
        sliding_ = engine::Ref<engine::Slider>(hit.slider);
        slidingRect_ = hit.sliderItem->rect;
        hit.slider->SetValue(SliderValueAt(slidingRect_, p.x));
    } else if (hit.button && hit.button->CanBePressed()) {
        pressed_ = engine::Ref<engine::Button>(hit.button);
        hit.button->PointerDown();
    } else if (!hit.item && InPlay()) {
        freePointer_ = false;  // a click into the world takes the pointer back
    }
}

void Game::PointerMoveTo(glm::vec2 p) {
    const glm::vec2 delta = p - pointer_;
    pointer_ = p;
    if (auto* s = sliding_.get()) {
        s->SetValue(SliderValueAt(slidingRect_, p.x));
        return;
    }
    auto* sv = scroll_.get();
    if (!sv) return;
    if (!dragging_ && std::fabs(p.x - downAt_.x) > kDragThreshold) {
        dragging_ = true;  // a drag across the list scrolls it instead of pressing the button under it
        if (auto* b = pressed_.get()) b->PointerUp();
        pressed_.reset();
    }
    if (dragging_) {
        const float overflow = ScrollOverflow(*sv) * map_.scale;
        if (overflow > 0) sv->horizontalPosition = std::clamp(sv->horizontalPosition - delta.x / overflow, 0.0f, 1.0f);
    }
}

void Game::PointerUpAt(glm::vec2 p) {
    pointer_ = p;
    if (auto* b = pressed_.get()) {
        PointerTarget hit = HitTest(items_, p.x, p.y);
        const bool inside = hit.button == b;
        b->PointerUp();
        if (inside && !dragging_ && b->CanBePressed()) b->Press();
    }
    pressed_.reset();
    sliding_.reset();
    scroll_.reset();
    dragging_ = false;
}

void Game::PushClick(float refX, float refY) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const float kx = static_cast<float>(ww) / std::max(1, drawW_), ky = static_cast<float>(wh) / std::max(1, drawH_);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window_);
    e.motion.x = static_cast<int>((map_.offsetX + refX * map_.scale) * kx);
    e.motion.y = static_cast<int>((map_.offsetY + refY * map_.scale) * ky);
    SDL_PushEvent(&e);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event b{};
        b.type = type;
        b.button.windowID = e.motion.windowID;
        b.button.button = SDL_BUTTON_LEFT;
        b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        b.button.clicks = 1;
        b.button.x = e.motion.x;
        b.button.y = e.motion.y;
        SDL_PushEvent(&b);
    }
}

void Game::PushKey(SDL_Keycode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(window_);
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
    }
}

void Game::MoveFocus(int dx, int dy) {
    if (InPlay()) return;
    glm::vec2 from(map_.width * 0.5f, map_.height * 0.5f);
    const engine::Button* current = focus_.get();
    for (const UiItem& it : items_)
        if (it.widget == current) from = {(it.rect.x0 + it.rect.x1) * 0.5f, (it.rect.y0 + it.rect.y1) * 0.5f};
    const glm::vec2 dir(static_cast<float>(dx), static_cast<float>(dy));
    engine::Button* best = nullptr;
    float bestScore = 1e30f;
    for (const UiItem& it : items_) {
        if (it.kind != UiKind::Button) continue;
        auto* b = static_cast<engine::Button*>(it.widget);
        if (b == current || !b->CanBePressed()) continue;
        const glm::vec2 c((it.rect.x0 + it.rect.x1) * 0.5f, (it.rect.y0 + it.rect.y1) * 0.5f);
        const glm::vec2 d = c - from;
        const float along = glm::dot(d, dir);
        if (current && along <= 1.0f) continue;
        const float across = std::fabs(dir.x != 0 ? d.y : d.x);
        const float score = current ? along + 2.0f * across : glm::length(d);
        if (score < bestScore) bestScore = score, best = b;
    }
    if (best) focus_ = engine::Ref<engine::Button>(best);
}

}  // namespace

int RunWindow(engine::World& world, engine::Console& console, const WindowOptions& options) {
    Game game(world, console, options);
    if (!game.Open()) return 2;
    return game.Run();
}

}  // namespace desktop
