// A script's controller, touches, clicks and keys, as SDL events.
#include "desktop/scripted_devices.h"

#include <algorithm>
#include <cmath>

namespace desktop {
namespace {
// Turns a script's input into what SDL would deliver from real devices. Controller buttons and
// sticks are written as state on a virtual joystick, which the first PressButton or SetStick
// attaches if Attach has not run yet, while touches, clicks and keys are pushed as complete down
// and up pairs onto SDL's event queue. A pressed button stays down until AfterEvents lets it go,
// so that call has to come once a frame, after the events are read. Stick positions persist in
// sticks_ until set again.
constexpr SDL_FingerID kScriptFinger = 7001;  // apart from any real finger's id
}

// The instance id is read before the close, as the handle is gone afterwards. Detaching wants a
// device index, which shifts as controllers come and go, so the index is looked up again from the
// id.
ScriptedDevices::~ScriptedDevices() {
    if (!joystick_) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
}

bool ScriptedDevices::Attach(std::string& error) {
    if (joystick_) return true;
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    // The device is opened only when attaching gave a valid index. joystick_ stays null on
    // failure, which is what the other methods test.
    if (index < 0 || !(joystick_ = SDL_JoystickOpen(index))) {
        error = std::string("cannot attach a virtual controller: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool ScriptedDevices::PressButton(const std::string& name, std::string& error) {
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID) {
        error = "pad BUTTON (a, b, x, y, start, back, dpup, dpdown, dpleft, dpright, leftstick)";
        return false;
    }
    // Attached only after the name is accepted, so a mistyped button reports its usage without
    // making a controller appear.
    if (!Attach(error)) return false;
    // heldButton_ remembers a single button, so an earlier one is released here; otherwise
    // AfterEvents would never let it go.
    if (heldButton_ >= 0) SDL_JoystickSetVirtualButton(joystick_, heldButton_, SDL_RELEASED);
    SDL_JoystickSetVirtualButton(joystick_, button, SDL_PRESSED);
    heldButton_ = button;
    return true;
}

bool ScriptedDevices::SetStick(const std::string& which, float x, float y, std::string& error) {
    // The stick's first slot in sticks_: left uses 0 and 1, right 2 and 3, and -1 marks an unknown
    // name.
    const int base = which == "left" ? 0 : which == "right" ? 2 : -1;
    if (base < 0 || !std::isfinite(x) || !std::isfinite(y)) {
        error = "pad stick left|right X Y (each from -1 to 1)";
        return false;
    }
    if (!Attach(error)) return false;
    // Clamped so the scaling below fits Sint16: 1 becomes 32767, -1 becomes -32767 and 0.5 becomes
    // 16384.
    sticks_[base] = std::clamp(x, -1.0f, 1.0f);
    sticks_[base + 1] = std::clamp(y, -1.0f, 1.0f);
    // The controller's axes: left x, left y, right x, right y.
    for (int a = 0; a < 4; ++a)
        SDL_JoystickSetVirtualAxis(joystick_, a, static_cast<Sint16>(std::lround(sticks_[a] * 32767.0f)));
    const bool active = std::any_of(std::begin(sticks_), std::end(sticks_), [](float v) { return v != 0.0f; });
    // Remembers the return to rest until SticksRead, so the centred position is still read once
    // after the last stick is let go.
    if (sticksActive_ && !active) sticksJustReleased_ = true;
    sticksActive_ = active;
    return true;
}

void ScriptedDevices::Tap(float x, float y) {
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = kScriptFinger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.pressure = type == SDL_FINGERDOWN ? 1.0f : 0.0f;
        SDL_PushEvent(&e);
    }
}

void ScriptedDevices::Click(Uint32 windowId, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event b{};
        b.type = type;
        b.button.windowID = windowId;
        b.button.button = SDL_BUTTON_LEFT;
        b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        b.button.clicks = 1;
        b.button.x = x;
        b.button.y = y;
        SDL_PushEvent(&b);
    }
}

void ScriptedDevices::Key(Uint32 windowId, SDL_Keycode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = windowId;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        // The scancode follows from the key through the current keyboard layout, so handlers that
        // look at either field see the same key.
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
    }
}

void ScriptedDevices::AfterEvents() {
    if (joystick_ && heldButton_ >= 0) {
        SDL_JoystickSetVirtualButton(joystick_, heldButton_, SDL_RELEASED);
        heldButton_ = -1;
    }
}

}  // namespace desktop
