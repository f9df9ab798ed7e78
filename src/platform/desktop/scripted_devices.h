// A game controller and a touch screen for console scripts: a virtual controller attached through
// SDL's joystick layer and touches pushed as SDL's own finger events, so a script's "pad" and
// "touch" go through exactly the event handling and controller reading a player's devices do.
#pragma once
#include <SDL.h>

#include <string>

namespace desktop {

class ScriptedDevices {
public:
    ScriptedDevices() = default;
    ScriptedDevices(const ScriptedDevices&) = delete;
    ScriptedDevices& operator=(const ScriptedDevices&) = delete;
    ~ScriptedDevices();

    // Attaches the virtual controller; the window opens it as it opens any controller that comes
    // in. Done before a script's first command, so that its first press is not lost.
    bool Attach(std::string& error);

    // "a", "b", "x", "start", "dpup", ... (SDL's controller button names): pressed now, let go
    // once the next frame has read it. One button a frame: a second press in the same frame
    // lets the first go unseen.
    bool PressButton(const std::string& name, std::string& error);
    // "left" or "right", each axis from -1 to 1; held until set again.
    bool SetStick(const std::string& which, float x, float y, std::string& error);
    // A tap at a point of the window, in 0..1 of its width and height: a finger down and up, read
    // with the next frame's events.
    void Tap(float x, float y);
    // A left click at a point of the window (its own coordinates): the pointer moves there, then
    // the button goes down and up.
    void Click(Uint32 windowId, int x, int y);
    // A key pressed and let go.
    void Key(Uint32 windowId, SDL_Keycode key);

    // Called once a frame's events are read, before the script's commands: lets go the button an
    // earlier frame pressed (SDL has seen it pressed by then).
    void AfterEvents();
    // Whether a stick was moved from rest (or came back to it) since the last frame's reading, so
    // the controls are fed from the controller only while a script uses it.
    bool SticksInUse() const { return sticksActive_ || sticksJustReleased_; }
    void SticksRead() { sticksJustReleased_ = false; }

private:
    SDL_Joystick* joystick_ = nullptr;
    int heldButton_ = -1;
    bool sticksActive_ = false;
    bool sticksJustReleased_ = false;
    float sticks_[4] = {};
};

}  // namespace desktop
