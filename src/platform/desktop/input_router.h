// The one way in for the player's hands: every key, click, controller button, stick and touch the
// window reads comes here as what the player means (use the action, pause, look, press here), and
// only this class presses interface buttons, closes the ad screen and writes the world's walking
// and looking input. No device code: the window turns SDL's events into these calls, the unit
// tests call them directly.
//
// The rules it keeps: the world takes actions only in play (see ScreenState); Start and Esc pause
// in play and resume from the pause panel only; Esc and B close dialogs and go back in menus;
// outside play the arrows and the pad move a highlight through the panel on top and Enter / A
// press it; the pointer is held for looking only in play.
#pragma once
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "desktop/live_controls.h"
#include "desktop/play_guides.h"  // InputDevice
#include "desktop/ui_layout.h"
#include "widgets.h"

namespace engine {
class World;
class PlayRecorder;
}

namespace desktop {

class AdOverlay;

// Walking and the look stick as the devices give them this frame (keys and a controller added up).
struct Hands {
    float forward = 0, right = 0;  // -1 .. 1
    bool sprint = false;
    glm::vec2 lookStick{0.0f};     // -1 .. 1, past the dead zone
};

// How the touch controls stand, for drawing them.
struct TouchState {
    bool stickHeld = false;
    glm::vec2 stickOrigin{0.0f}, stickAt{0.0f};  // window pixels
};

class InputRouter {
public:
    static constexpr float kMouseDegreesPerPixel = 0.12f;
    static constexpr float kStickDegreesPerSecond = 150.0f;
    static constexpr float kTouchDegreesPerPixel = 0.25f;   // reference pixels
    static constexpr float kDragThreshold = 8.0f;           // window pixels before a press on a list becomes a scroll
    static constexpr float kTouchStickRadius = 90.0f;       // reference pixels

    InputRouter(engine::World& world, AdOverlay& ads) : world_(world), ads_(ads) {}
    // Everything this does to the interface is also written into the recording of play.
    void SetRecorder(engine::PlayRecorder* recorder) { recorder_ = recorder; }

    // The interface as now laid out, with the ad screen's close control; before the devices'
    // events are handed over and before drawing.
    void SetScreen(const std::vector<UiItem>& items, const ScreenMap& map, bool adShowing, Rect adClose = {});
    const ScreenState& screen() const { return screen_; }
    bool InPlay() const { return screen_.InPlay(); }

    // ---- controls, whatever the device
    void Use(std::string_view control);  // E / F / X: the live action or door control, held until Release
    void Release();                      // the key or button that held a control is let go
    void Start();                        // controller Start
    void Escape();                       // Esc, controller B
    void Primary();                      // controller A: closes an ad, the action in play, the highlight outside it
    void Confirm();                      // Enter: the highlighted button outside play
    void MoveHighlight(int dx, int dy);  // arrows and the pad outside play
    void Highlight(engine::Button* b) { highlight_ = engine::Ref<engine::Button>(b); }  // a screen's first button
    void TogglePointer() { freePointer_ = !freePointer_; }  // Tab
    void SetWindowFocus(bool focused);
    void SetDevice(InputDevice device) { lastDevice_ = device; }

    // ---- the mouse (window pixels)
    void MouseDown(glm::vec2 p);  // the left button
    void MouseUp(glm::vec2 p);
    void MouseMove(glm::vec2 p, glm::vec2 relative);
    void Wheel(float amount);

    // ---- touch (window pixels)
    void FingerDown(long long id, glm::vec2 p);
    void FingerMove(long long id, glm::vec2 p);
    void FingerUp(long long id, glm::vec2 p);

    // A look by a device's own measure: right and down in device units, turned into degrees with
    // the player's sensitivity and inverted look.
    void Look(float right, float down, float degreesPerUnit);

    // Once a frame, before the world's frame: this frame's walking and the look gathered since the
    // last, into the world's input. Outside play the world gets no walking and no look.
    void Feed(const Hands& hands, float dt);

    // ---- the pointer: held for looking only in play, with the window focused, not freed with
    // Tab, not on a touch screen, not under the options window and never under a script.
    bool WantsCapture(bool scripted, bool optionsOpen) const;
    void SetCaptured(bool captured) { captured_ = captured; }
    bool captured() const { return captured_; }

    // ---- for drawing
    engine::Button* highlight() const;  // outside play only
    engine::Button* held() const;       // pressed by the pointer or a key
    engine::Button* hovered() const;    // under the free pointer
    TouchState touch() const;
    bool touchMode() const { return touchMode_; }
    InputDevice lastDevice() const { return lastDevice_; }  // for prompts that name a key or a button

private:
    // What the player's hands do to the interface, each also recorded.
    void Hold(engine::Button& b);
    void Fire(engine::Button& b);
    void LetGo(engine::Button& b);
    void Slide(engine::Slider& s, float value);
    void ScrollTo(engine::ScrollView& sv, float position);
    void Record(const char* what, const engine::Component& widget, const std::string& value = {});

    void PressHeld(engine::Button* b);
    void Tap(engine::Button* b);
    void ScrollIntoView(const UiItem& item);
    void PointerDownAt(glm::vec2 p);
    void PointerMoveTo(glm::vec2 p);
    void PointerUpAt(glm::vec2 p);
    bool CloseAd();
    float Sensitivity() const;
    bool InvertLook() const;

    engine::World& world_;
    AdOverlay& ads_;
    engine::PlayRecorder* recorder_ = nullptr;
    std::vector<UiItem> items_;  // as laid out; pointers valid until the world runs again
    ScreenMap map_;
    ScreenState screen_;
    Rect adClose_;

    bool focused_ = true;
    bool freePointer_ = false;  // Tab: the pointer is out for the on-screen buttons
    bool captured_ = false;
    bool touchMode_ = false;
    InputDevice lastDevice_ = InputDevice::KeyboardMouse;

    // The pointer over the interface (the mouse or one finger).
    glm::vec2 pointer_{0.0f};
    engine::Ref<engine::Button> pressed_;
    engine::Ref<engine::Slider> sliding_;
    Rect slidingRect_;
    engine::Ref<engine::ScrollView> scroll_;
    glm::vec2 downAt_{0.0f};
    bool dragging_ = false;
    engine::Ref<engine::Button> heldControl_;  // held through a key or a controller button
    engine::Ref<engine::Button> highlight_;    // chosen with the arrows or the pad outside play
    bool navigating_ = false;                  // the highlight was last moved by keys or pad, not the pointer

    float lookYaw_ = 0, lookPitch_ = 0;  // degrees gathered since the last frame
    long long stickFinger_ = -1, lookFinger_ = -1, uiFinger_ = -1;
    glm::vec2 stickOrigin_{0.0f}, stickAt_{0.0f}, lookAt_{0.0f};
};

}  // namespace desktop
