// The player's devices as SDL gives them: keyboard, mouse, game controller and touch events turned
// into the input router's calls, and the walking keys and the controller's sticks read once a
// frame. What a key or button means is the router's business; this only knows which key it is and
// which control the player bound it to (control_bindings.h, names as SDL gives them).
#pragma once
#include <SDL.h>

#include "desktop/control_bindings.h"
#include "desktop/input_router.h"

namespace desktop {

class DeviceInput {
public:
    static constexpr float kStickDeadZone = 0.2f;

    DeviceInput(InputRouter& router, const ControlBindings& bindings) : router_(router), bindings_(bindings) {}
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;
    ~DeviceInput() { Close(); }

    // Opens the first game controller already attached; later ones arrive as events.
    void OpenController();
    void Close();

    // One of SDL's input events; window events are the window's. `toDrawable` maps a mouse
    // position in window coordinates to drawable pixels; the drawable's size maps touches.
    // `mouseTaken` and `typing`: the options window has the mouse or the keyboard.
    void Handle(const SDL_Event& e, glm::vec2 windowToDrawable, glm::vec2 drawable, bool mouseTaken, bool typing);

    // This frame's walking and look stick: the keys (unless typing) and the controller.
    Hands Read(bool typing) const;
    // The controller alone, for a script's virtual controller.
    Hands ReadController() const;

private:
    void Key(SDL_Keycode key, bool down);
    void ControllerButton(Uint8 button, bool down);

    bool Held(KeyControl c, const Uint8* keys) const;

    InputRouter& router_;
    const ControlBindings& bindings_;
    SDL_GameController* pad_ = nullptr;
};

}  // namespace desktop
