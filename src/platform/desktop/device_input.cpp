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
    const KeyControl control = bindings_.KeyFor(SDL_GetKeyName(key));
    if (!down) {
        if (control == KeyControl::Action || control == KeyControl::Door || control == KeyControl::Pause || key == SDLK_RETURN ||
            key == SDLK_ESCAPE)
            router_.Release();
        return;
    }
    switch (control) {
        case KeyControl::Action: return router_.Use(kActionControl);
        case KeyControl::Door: return router_.Use(kDoorControl);
        case KeyControl::Pause: return router_.Escape();
        default: break;
    }
    switch (key) {
        // Escape leaves a screen whatever pauses: outside play it goes back.
        case SDLK_ESCAPE:
            if (!router_.InPlay()) router_.Escape();
            break;
        case SDLK_TAB: router_.TogglePointer(); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: router_.Confirm(); break;
        // In play the arrows walk (read with the keyboard's state); outside it they move the highlight.
        case SDLK_LEFT: router_.MoveHighlight(-1, 0); break;
        case SDLK_RIGHT: router_.MoveHighlight(1, 0); break;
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
    const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
    switch (bindings_.ButtonFor(name ? name : "")) {
        case PadControl::Action: return router_.Primary();
        case PadControl::Door: return router_.Use(kDoorControl);
        case PadControl::Back: return router_.Escape();
        case PadControl::Pause: return router_.Start();
        default: break;
    }
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: router_.MoveHighlight(-1, 0); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: router_.MoveHighlight(1, 0); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: router_.MoveHighlight(0, -1); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: router_.MoveHighlight(0, 1); break;
        default: break;
    }
}

bool DeviceInput::Held(KeyControl c, const Uint8* keys) const {
    const SDL_Scancode code = SDL_GetScancodeFromKey(SDL_GetKeyFromName(bindings_.Key(c).c_str()));
    return code != SDL_SCANCODE_UNKNOWN && keys[code];
}

// The arrows walk too, whatever is bound.
Hands DeviceInput::Read(bool typing) const {
    Hands h = ReadController();
    if (typing) return h;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    h.forward += (Held(KeyControl::Forward, keys) || keys[SDL_SCANCODE_UP]) ? 1.0f : 0.0f;
    h.forward -= (Held(KeyControl::Back, keys) || keys[SDL_SCANCODE_DOWN]) ? 1.0f : 0.0f;
    h.right += (Held(KeyControl::Right, keys) || keys[SDL_SCANCODE_RIGHT]) ? 1.0f : 0.0f;
    h.right -= (Held(KeyControl::Left, keys) || keys[SDL_SCANCODE_LEFT]) ? 1.0f : 0.0f;
    h.sprint = h.sprint || Held(KeyControl::Sprint, keys);
    return h;
}

Hands DeviceInput::ReadController() const {
    Hands h;
    if (!pad_) return h;
    auto axis = [&](SDL_GameControllerAxis a) {
        const float v = SDL_GameControllerGetAxis(pad_, a) / 32767.0f;
        return std::fabs(v) < kStickDeadZone ? 0.0f : std::clamp(v, -1.0f, 1.0f);
    };
    h.right = axis(SDL_CONTROLLER_AXIS_LEFTX);
    h.forward = -axis(SDL_CONTROLLER_AXIS_LEFTY);
    h.lookStick = {axis(SDL_CONTROLLER_AXIS_RIGHTX), axis(SDL_CONTROLLER_AXIS_RIGHTY)};
    const SDL_GameControllerButton sprint = SDL_GameControllerGetButtonFromString(bindings_.Button(PadControl::Sprint).c_str());
    h.sprint = (sprint != SDL_CONTROLLER_BUTTON_INVALID && SDL_GameControllerGetButton(pad_, sprint)) ||
               axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.5f;
    return h;
}

}  // namespace desktop
