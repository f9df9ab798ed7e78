// The player's controls into the interface and the world.
#include "desktop/input_router.h"

#include <algorithm>
#include <cmath>

#include "desktop/ad_overlay.h"
#include "desktop/options_screen.h"
#include "desktop/ui_draw.h"
#include "game_object.h"
#include "recording.h"
#include "settings_store.h"
#include "world.h"

namespace desktop {

namespace {
// The scene's on-screen touch controls: a movement stick and a sprint button held down.
constexpr const char* kMoveStick = "MoveStick";
constexpr const char* kSprintButton = "SprintButton";

glm::vec2 Centre(const Rect& r) { return {(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f}; }
}  // namespace

void InputRouter::SetScreen(const std::vector<UiItem>& items, const ScreenMap& map, bool adShowing, Rect adClose) {
    items_ = items;
    map_ = map;
    adClose_ = adClose;
    screen_ = ReadScreen(world_, items_, adShowing);
    // A player finding the way with the keys or the pad keeps a highlight when the panel gives
    // way to the next one, so the next Enter or A presses instead of only showing where it is.
    if (navigating_ && !highlight()) {
        highlight_.reset();
        MoveHighlight(0, 0);  // nothing in play or under an ad
    }
}

// ---------------------------------------------------------------- what the hands do

void InputRouter::Record(const char* what, const engine::Component& widget, const std::string& value) {
    if (!recorder_ || OptionsScreen::Holds(widget.object())) return;
    std::string line = std::string("input ") + what + " ";
    if (!value.empty()) line += value + " ";
    recorder_->Event(line + engine::RecordAddress(widget.object()));
}

void InputRouter::Hold(engine::Button& b) {
    Record("hold", b);
    b.PointerDown();
}

void InputRouter::Fire(engine::Button& b) {
    Record("press", b);
    b.Press();
}

void InputRouter::LetGo(engine::Button& b) {
    Record("release", b);
    b.PointerUp();
}

void InputRouter::Slide(engine::Slider& s, float value) {
    Record("slide", s, engine::ExactNumber(value));
    s.SetValue(value);
}

void InputRouter::ScrollTo(engine::ScrollView& sv, float position) {
    if (position == sv.horizontalPosition) return;
    Record("scroll", sv, engine::ExactNumber(position));
    sv.horizontalPosition = position;
}

// ---------------------------------------------------------------- controls

void InputRouter::PressHeld(engine::Button* b) {
    if (!b || !b->CanBePressed()) return;
    Release();
    heldControl_ = engine::Ref<engine::Button>(b);
    Hold(*b);
    if (auto* still = heldControl_.get(); still && still->CanBePressed()) Fire(*still);
}

// Down, press and up in one call, for controls that have no held state.
void InputRouter::Tap(engine::Button* b) {
    if (!b) return;
    PressHeld(b);
    Release();
}

void InputRouter::Release() {
    if (auto* b = heldControl_.get()) LetGo(*b);
    heldControl_.reset();
}

void InputRouter::Use(std::string_view control) { PressHeld(LiveControl(items_, screen_, control)); }

void InputRouter::Start() {
    if (screen_.adShowing) return;
    if (InPlay()) Tap(LiveControl(items_, screen_, kPauseControl));
    else Tap(LiveControl(items_, screen_, kResumeControl));
}

void InputRouter::Escape() {
    // One Escape does one thing, the first that applies: close an ad, pause, resume, go back.
    // Resume comes before back, so back is used on screens without a live resume control.
    if (CloseAd()) return;
    if (InPlay()) {
        Tap(LiveControl(items_, screen_, kPauseControl));
    } else if (engine::Button* resume = LiveControl(items_, screen_, kResumeControl)) {
        Tap(resume);
    } else {
        Tap(LiveControl(items_, screen_, kBackControl));
    }
}

void InputRouter::Primary() {
    // The press that closes an ad is used up by it and does not also act in the world or confirm a
    // button.
    if (CloseAd()) return;
    if (InPlay()) Use(kActionControl);
    else Confirm();
}

// With nothing highlighted yet, the first Enter or A shows where the highlight starts (the button
// nearest the middle) instead of doing nothing; the next one presses it.
void InputRouter::Confirm() {
    if (engine::Button* b = highlight()) PressHeld(b);
    else MoveHighlight(0, 0);
}

engine::Button* InputRouter::highlight() const {
    engine::Button* b = highlight_.get();
    // The stored highlight is checked on each read, because the button may have been disabled or a
    // panel opened since it was chosen. highlight_ itself is left as it is, so it can count again
    // when the conditions return.
    if (!b || InPlay() || screen_.adShowing || !b->CanBePressed() || !InsidePanel(screen_.panel, b->object())) return nullptr;
    return b;
}

void InputRouter::MoveHighlight(int dx, int dy) {
    if (InPlay() || screen_.adShowing) return;
    navigating_ = true;
    glm::vec2 from(map_.width * 0.5f, map_.height * 0.5f);
    const engine::Button* current = highlight();
    for (const UiItem& it : items_)
        if (it.widget == current) from = Centre(it.rect);
    const glm::vec2 dir(static_cast<float>(dx), static_cast<float>(dy));
    auto candidate = [&](const UiItem& it) -> engine::Button* {
        if (it.kind != UiKind::Button) return nullptr;
        auto* b = static_cast<engine::Button*>(it.widget);
        if (b == current || !b->CanBePressed() || ActsOnWorld(*b) || !InsidePanel(screen_.panel, *it.object)) return nullptr;
        return b;
    };
    engine::Button* best = nullptr;
    if (!current) {
        // Where the highlight starts: the top row of the panel (the way back aside), the button
        // nearest the middle of it, so the first press is the panel's first choice (the first
        // level card, not a locked card's small unlock button).
        float top = 1e30f;
        for (const UiItem& it : items_)
            if (engine::Button* b = candidate(it); b && b->answersTo != kBackControl) top = std::min(top, Centre(it.rect).y);
        float bestAcross = 1e30f;
        for (const UiItem& it : items_) {
            engine::Button* b = candidate(it);
            if (!b || b->answersTo == kBackControl || Centre(it.rect).y > top + 24.0f * map_.scale) continue;
            const float across = std::fabs(Centre(it.rect).x - from.x);
            if (across < bestAcross) bestAcross = across, best = b;
        }
    }
    // From the highlight, the nearest button the way the player pushes (from nothing, with only
    // a way back on the panel: the one nearest the middle).
    float bestScore = 1e30f;
    if (!best)
        for (const UiItem& it : items_) {
            engine::Button* b = candidate(it);
            if (!b) continue;
            const glm::vec2 d = Centre(it.rect) - from;
            const float along = glm::dot(d, dir);
            if (current && along <= 1.0f) continue;
            const float across = std::fabs(dir.x != 0 ? d.y : d.x);
            const float score = current ? along + 2.0f * across : glm::length(d);
            if (score < bestScore) bestScore = score, best = b;
        }
    if (!best) return;
    highlight_ = engine::Ref<engine::Button>(best);
    for (const UiItem& it : items_)
        if (it.widget == best) ScrollIntoView(it);
}

// A highlighted button in a scrolled list (a row of level cards) is brought inside the list's view.
void InputRouter::ScrollIntoView(const UiItem& item) {
    for (const UiItem& it : items_) {
        if (it.kind != UiKind::ScrollView) continue;
        auto* sv = static_cast<engine::ScrollView*>(it.widget);
        engine::GameObject* content = sv->content.get();
        if (!content || !InsidePanel(content, *item.object)) continue;
        const float overflow = ScrollOverflow(*sv) * map_.scale;  // window pixels at position 1
        if (overflow <= 0) return;
        float by = 0;
        if (item.rect.x1 > it.rect.x1) by = item.rect.x1 - it.rect.x1;
        else if (item.rect.x0 < it.rect.x0) by = item.rect.x0 - it.rect.x0;
        ScrollTo(*sv, std::clamp(sv->horizontalPosition + by / overflow, 0.0f, 1.0f));
        return;
    }
}

void InputRouter::SetWindowFocus(bool focused) {
    focused_ = focused;
    // Regaining focus does not take the pointer back by itself. freePointer_ stays set until a
    // click into the world clears it in PointerDownAt.
    if (!focused) freePointer_ = true;  // only the pointer is let go; the game runs on
}

bool InputRouter::CloseAd() {
    if (!screen_.adShowing) return false;
    std::string how;
    if (!ads_.Close(world_.realTime(), &how)) return false;
    if (recorder_) recorder_->Event("ads finish " + how);
    return true;
}

// ---------------------------------------------------------------- the pointer

void InputRouter::MouseDown(glm::vec2 p) {
    touchMode_ = false;
    lastDevice_ = InputDevice::KeyboardMouse;
    // A captured pointer has no place on the screen, so a click is the action control itself,
    // pressed on the way down.
    if (captured_) Use(kActionControl);
    else PointerDownAt(p);
}

void InputRouter::MouseUp(glm::vec2 p) {
    // Capture may have changed between down and up, so both kinds of press are ended. The one that
    // was not in use has nothing to let go.
    Release();
    PointerUpAt(p);
}

void InputRouter::MouseMove(glm::vec2 p, glm::vec2 relative) {
    if (captured_) Look(relative.x, relative.y, kMouseDegreesPerPixel);
    else PointerMoveTo(p);
}

void InputRouter::Wheel(float amount) {
    if (captured_) return;
    PointerTarget hit = HitTest(items_, pointer_.x, pointer_.y);
    if (!hit.scroll) return;
    const float overflow = ScrollOverflow(*hit.scroll);
    const float step = overflow > 0 ? 120.0f / overflow : 0.0f;
    ScrollTo(*hit.scroll, std::clamp(hit.scroll->horizontalPosition - amount * step, 0.0f, 1.0f));
}

void InputRouter::PointerDownAt(glm::vec2 p) {
    pointer_ = p;
    downAt_ = p;
    dragging_ = false;
    if (screen_.adShowing) {
        if (adClose_.Contains(p.x, p.y)) CloseAd();
        return;
    }
    PointerTarget hit = HitTest(items_, p.x, p.y);
    highlight_.reset();
    navigating_ = false;
    scroll_ = engine::Ref<engine::ScrollView>(hit.scroll);
    if (hit.slider) {
        sliding_ = engine::Ref<engine::Slider>(hit.slider);
        slidingRect_ = hit.sliderItem->rect;
        Slide(*hit.slider, SliderValueAt(slidingRect_, p.x));
    } else if (hit.button) {
        // The on-screen action and door buttons act on the world, so only in play.
        if (hit.button->CanBePressed() && (InPlay() || !ActsOnWorld(*hit.button))) {
            pressed_ = engine::Ref<engine::Button>(hit.button);
            Hold(*hit.button);
        }
    } else if (!hit.item && InPlay()) {
        freePointer_ = false;  // a click into the world takes the pointer back
    }
}

void InputRouter::PointerMoveTo(glm::vec2 p) {
    const glm::vec2 delta = p - pointer_;
    pointer_ = p;
    if (auto* s = sliding_.get()) {
        Slide(*s, SliderValueAt(slidingRect_, p.x));
        return;
    }
    auto* sv = scroll_.get();
    if (!sv) return;
    if (!dragging_ && std::fabs(p.x - downAt_.x) > kDragThreshold) {
        dragging_ = true;  // a drag across the list scrolls it instead of pressing the button under it
        if (auto* b = pressed_.get()) LetGo(*b);
        pressed_.reset();
    }
    if (dragging_) {
        const float overflow = ScrollOverflow(*sv) * map_.scale;
        if (overflow > 0) ScrollTo(*sv, std::clamp(sv->horizontalPosition - delta.x / overflow, 0.0f, 1.0f));
    }
}

void InputRouter::PointerUpAt(glm::vec2 p) {
    pointer_ = p;
    if (auto* b = pressed_.get()) {
        PointerTarget hit = HitTest(items_, p.x, p.y);
        const bool inside = hit.button == b;
        LetGo(*b);
        if (inside && !dragging_ && b->CanBePressed() && (InPlay() || !ActsOnWorld(*b))) Fire(*b);
    }
    pressed_.reset();
    sliding_.reset();
    scroll_.reset();
    dragging_ = false;
}

// A button pressed by pointer or finger goes before one held by key or controller.
engine::Button* InputRouter::held() const { return pressed_ ? pressed_.get() : heldControl_.get(); }

engine::Button* InputRouter::hovered() const {
    if (captured_ || screen_.adShowing) return nullptr;
    PointerTarget hit = HitTest(items_, pointer_.x, pointer_.y);
    return hit.button && hit.button->CanBePressed() ? hit.button : nullptr;
}

// ---------------------------------------------------------------- touch

void InputRouter::FingerDown(long long id, glm::vec2 p) {
    touchMode_ = true;
    lastDevice_ = InputDevice::Touch;
    PointerTarget hit = HitTest(items_, p.x, p.y);
    const bool onStick = hit.item && hit.item->object->name == kMoveStick && !hit.button;
    // Each finger takes one role, kept by its id until it lifts; a negative id means the role is
    // free. On the scene's own stick the origin is the widget's centre, so a finger landing off
    // centre pushes at once.
    if (onStick && InPlay() && stickFinger_ < 0) {
        stickFinger_ = id;
        stickOrigin_ = Centre(hit.item->rect);
        stickAt_ = p;
    } else if (screen_.adShowing || hit.button || hit.slider || hit.scroll || !InPlay()) {
        // One finger at a time works the interface. A second one that lands there is ignored.
        if (uiFinger_ < 0) {
            uiFinger_ = id;
            PointerDownAt(p);
        }
    } else if (p.x < map_.width * 0.5f && stickFinger_ < 0) {
        stickFinger_ = id;
        // On the left half of the world the stick starts under the finger, so it gives no movement
        // until the finger moves. If the stick is taken already, the finger can still become the
        // look finger.
        stickOrigin_ = stickAt_ = p;
    } else if (lookFinger_ < 0) {
        lookFinger_ = id;
        lookAt_ = p;
    }
}

void InputRouter::FingerMove(long long id, glm::vec2 p) {
    if (id == uiFinger_) {
        PointerMoveTo(p);
    } else if (id == stickFinger_) {
        stickAt_ = p;
    } else if (id == lookFinger_) {
        // Dividing by the scale turns pixels into reference units, so the same swipe across the
        // picture turns equally far at any resolution. With a scale of 2, 40 pixels count as 20.
        const glm::vec2 d = (p - lookAt_) / std::max(0.01f, map_.scale);
        Look(d.x, d.y, kTouchDegreesPerPixel);
        lookAt_ = p;
    }
}

void InputRouter::FingerUp(long long id, glm::vec2 p) {
    if (id == uiFinger_) {
        PointerUpAt(p);
        uiFinger_ = -1;
    } else if (id == stickFinger_) {
        stickFinger_ = -1;
    } else if (id == lookFinger_) {
        lookFinger_ = -1;
    }
}

TouchState InputRouter::touch() const { return {stickFinger_ >= 0, stickOrigin_, stickAt_}; }

// ---------------------------------------------------------------- looking and walking

float InputRouter::Sensitivity() const {
    const float s = world_.settings().GetFloat(kMouseSensitivityKey, kDefaultMouseSensitivity);
    // A NaN would pass through clamp unchanged, so a stored number that is not finite is replaced
    // by the default.
    return std::isfinite(s) ? std::clamp(s, 0.05f, 10.0f) : kDefaultMouseSensitivity;
}

bool InputRouter::InvertLook() const { return world_.settings().GetInt(kInvertLookKey, 0) != 0; }

void InputRouter::Look(float right, float down, float degreesPerUnit) {
    const float k = degreesPerUnit * Sensitivity();
    // Several moves can arrive in one frame, so they add up here until Feed hands them to the
    // world. Right lowers the yaw and down lowers the pitch, unless the look is inverted.
    lookYaw_ -= right * k;
    lookPitch_ -= down * k * (InvertLook() ? -1.0f : 1.0f);
}

void InputRouter::Feed(const Hands& hands, float dt) {
    engine::PlayerInput& in = world_.input();
    // Out of play the controls are set to rest and the gathered look is dropped. Otherwise the
    // view would jump on resuming by whatever was gathered meanwhile.
    if (!InPlay()) {
        in.forward = in.right = 0;
        in.sprintHeld = false;
        lookYaw_ = lookPitch_ = 0;
        return;
    }
    // A stick gives a turning speed, so it is multiplied by the frame's time. Mouse and finger
    // moves are distances and are not.
    Look(hands.lookStick.x * dt, hands.lookStick.y * dt, kStickDegreesPerSecond);
    float forward = hands.forward, right = hands.right;
    bool sprint = hands.sprint;
    if (auto* b = pressed_.get(); b && b->object().name == kSprintButton) sprint = true;  // held down
    if (stickFinger_ >= 0) {
        // At one stick radius from the origin the push is full, and beyond that it is shortened to
        // length 1. A finger half a radius above the origin gives d = (0, -0.5), and so forward
        // 0.5, because y grows downwards. Past 95 percent of the radius the player sprints.
        glm::vec2 d = (stickAt_ - stickOrigin_) / std::max(1.0f, kTouchStickRadius * map_.scale);
        if (glm::length(d) > 1) d = glm::normalize(d);
        right += d.x;
        forward -= d.y;
        sprint = sprint || glm::length(d) > 0.95f;
    }
    // Keys, controller and touch stick are added together, so the sum is brought back into range.
    in.forward = std::clamp(forward, -1.0f, 1.0f);
    in.right = std::clamp(right, -1.0f, 1.0f);
    in.sprintHeld = sprint;
    // The turns are added to what the world's input already holds, and then cleared here so that
    // they are not counted twice.
    in.yawDeltaDeg += lookYaw_;
    in.pitchDeltaDeg += lookPitch_;
    lookYaw_ = lookPitch_ = 0;
}

bool InputRouter::WantsCapture(bool scripted, bool optionsOpen) const {
    // All of these must hold at once. Opening the options window, losing focus, touching the
    // screen or leaving play each releases the pointer at the next HoldPointer.
    return !scripted && InPlay() && focused_ && !freePointer_ && !touchMode_ && !optionsOpen;
}

}  // namespace desktop
