// SDL's input events into the router.
#include "desktop/device_input.h"

#include <algorithm>
#include <cmath>

namespace desktop {

// The loop ends as soon as pad_ is set, so with a controller already open this does nothing.
// Joysticks SDL has no controller mapping for are passed over, and one that fails to open leaves
// pad_ null, so the next index is tried.
void DeviceInput::OpenController() {
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
        if (SDL_IsGameController(i)) pad_ = SDL_GameControllerOpen(i);
}

// Clearing pad_ matters as much as closing it: the destructor may run this again after a removal,
// ReadController takes null for no controller, and Handle opens a newly added one only while it is
// null.
void DeviceInput::Close() {
    if (pad_) SDL_GameControllerClose(pad_);
    pad_ = nullptr;
}

void DeviceInput::Handle(const SDL_Event& e, glm::vec2 windowToDrawable, glm::vec2 drawable, bool mouseTaken,
                         bool typing) {
    // Mouse positions are scaled and touches are fractions of the window, so both end in drawable
    // pixels. With a 1280 wide window and a 2560 wide drawable, mouse x 100 becomes 200 and touch
    // x 0.5 becomes 1280.
    auto mouseAt = [&](int x, int y) { return glm::vec2(static_cast<float>(x), static_cast<float>(y)) * windowToDrawable; };
    auto fingerAt = [&](const SDL_TouchFingerEvent& f) { return glm::vec2(f.x, f.y) * drawable; };
    switch (e.type) {
        case SDL_KEYDOWN:
            // The system repeats a held key as further key-down events; dropping them makes one
            // press act once.
            if (e.key.repeat || typing) break;
            router_.SetDevice(InputDevice::KeyboardMouse);
            Key(e.key.keysym.sym, true);
            break;
        case SDL_KEYUP:
            if (!typing) Key(e.key.keysym.sym, false);
            break;
        case SDL_MOUSEMOTION:
            router_.MouseMove(mouseAt(e.motion.x, e.motion.y),
                              {static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)});
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Only the press is held back while the options window has the mouse. The release
            // below always goes through, so a press that began before the window took the mouse
            // still gets its end.
            if (e.button.button == SDL_BUTTON_LEFT && !mouseTaken) router_.MouseDown(mouseAt(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) router_.MouseUp(mouseAt(e.button.x, e.button.y));
            break;
        case SDL_MOUSEWHEEL:
            // Sideways scrolling counts like vertical, as the two are added into one amount.
            if (!mouseTaken) router_.Wheel(static_cast<float>(e.wheel.y + e.wheel.x));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // SDL puts a device index in `which` when a controller is added but an instance id
            // when one is removed, so the open pad's instance id is looked up to compare. Another
            // controller's removal leaves this one open.
            if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) Close();
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            router_.SetDevice(InputDevice::Controller);
            ControllerButton(e.cbutton.button, true);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // The threshold is 0.2 x 32767 = 6553.4, so a resting stick's small drift doesn't
            // switch the device away from the keyboard. The values themselves are polled in
            // ReadController.
            if (std::abs(e.caxis.value) > kStickDeadZone * 32767) router_.SetDevice(InputDevice::Controller);
            break;
        case SDL_CONTROLLERBUTTONUP: ControllerButton(e.cbutton.button, false); break;
        case SDL_FINGERDOWN: router_.FingerDown(e.tfinger.fingerId, fingerAt(e.tfinger)); break;
        case SDL_FINGERMOTION: router_.FingerMove(e.tfinger.fingerId, fingerAt(e.tfinger)); break;
        case SDL_FINGERUP: router_.FingerUp(e.tfinger.fingerId, fingerAt(e.tfinger)); break;
        default: break;
    }
}

void DeviceInput::Key(SDL_Keycode key, bool down) {
    if (!down) {
        // Release carries no key, so letting go of a walking key must not send it.
        if (key == SDLK_e || key == SDLK_f || key == SDLK_RETURN || key == SDLK_ESCAPE) router_.Release();
        return;
    }
    switch (key) {
        case SDLK_ESCAPE: router_.Escape(); break;
        case SDLK_TAB: router_.TogglePointer(); break;
        case SDLK_e: router_.Use(kActionControl); break;
        case SDLK_f: router_.Use(kDoorControl); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: router_.Confirm(); break;
        // In play the arrows walk (read with the keyboard's state); outside it they move the highlight.
        case SDLK_LEFT: router_.MoveHighlight(-1, 0); break;
        case SDLK_RIGHT: router_.MoveHighlight(1, 0); break;
        // Up is -1 and down is 1 here and on the controller's pad, rows counting downwards.
        case SDLK_UP: router_.MoveHighlight(0, -1); break;
        case SDLK_DOWN: router_.MoveHighlight(0, 1); break;
        default: break;
    }
}

void DeviceInput::ControllerButton(Uint8 button, bool down) {
    if (!down) {
        router_.Release();
        return;
    }
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: router_.Primary(); break;
        case SDL_CONTROLLER_BUTTON_X: router_.Use(kDoorControl); break;
        case SDL_CONTROLLER_BUTTON_B: router_.Escape(); break;
        case SDL_CONTROLLER_BUTTON_START: router_.Start(); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: router_.MoveHighlight(-1, 0); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: router_.MoveHighlight(1, 0); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: router_.MoveHighlight(0, -1); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: router_.MoveHighlight(0, 1); break;
        default: break;
    }
}

// Keys are added to the controller's values rather than replacing them: W and S together cancel to
// 0, and W against a stick pulled half back leaves 0.5.
Hands DeviceInput::Read(bool typing) const {
    Hands h = ReadController();
    if (typing) return h;
    // The array belongs to SDL and is indexed by scancode, the key's physical place, so the
    // walking keys stay where W, A, S and D sit on a US keyboard whatever the layout. Key goes by
    // the layout's own letters instead.
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    h.forward += (keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP]) ? 1.0f : 0.0f;
    h.forward -= (keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN]) ? 1.0f : 0.0f;
    h.right += (keys[SDL_SCANCODE_D] || keys[SDL_SCANCODE_RIGHT]) ? 1.0f : 0.0f;
    h.right -= (keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_LEFT]) ? 1.0f : 0.0f;
    h.sprint = h.sprint || keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT];
    return h;
}

Hands DeviceInput::ReadController() const {
    Hands h;
    if (!pad_) return h;
    auto axis = [&](SDL_GameControllerAxis a) {
        // SDL's axes run from -32768 to 32767, so the lowest value divides to just under -1 and
        // needs the clamp. Values past the dead zone aren't rescaled: the result steps from 0
        // straight to 0.2.
        const float v = SDL_GameControllerGetAxis(pad_, a) / 32767.0f;
        return std::fabs(v) < kStickDeadZone ? 0.0f : std::clamp(v, -1.0f, 1.0f);
    };
    h.right = axis(SDL_CONTROLLER_AXIS_LEFTX);
    // SDL's stick y is negative when pushed up, so it is negated to make forward positive. The
    // look stick below keeps SDL's sign, down being positive.
    h.forward = -axis(SDL_CONTROLLER_AXIS_LEFTY);
    h.lookStick = {axis(SDL_CONTROLLER_AXIS_RIGHTX), axis(SDL_CONTROLLER_AXIS_RIGHTY)};
    // The trigger is an axis resting at 0, so it counts as held past half its travel.
    h.sprint = SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_LEFTSTICK) || axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.5f;
    return h;
}

}  // namespace desktop
