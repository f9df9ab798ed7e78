// Which on-screen button a player's control presses, and whether the world takes the player's
// actions at all, read from the interface as laid out. The input router presses what this
// chooses; anything that shows a prompt for the action ("E  Take the axe") reads the same choice
// here, so the prompt and the key never disagree.
//
// A button says in its scene entry which control it answers to (`Button::answersTo`), so a new
// level's button works without a change here. Where two live buttons answer to the same control,
// the one offered for what the player looks at (`Button::forLookAt`) wins, then the topmost.
#pragma once
#include <string_view>
#include <vector>

#include "desktop/ui_layout.h"

namespace engine {
class World;
class GameObject;
class Button;
}  // namespace engine

namespace desktop {

// The controls a button can answer to.
inline constexpr std::string_view kActionControl = "action";  // E, a click while walking, controller A
inline constexpr std::string_view kDoorControl = "door";      // F, controller X
inline constexpr std::string_view kPauseControl = "pause";    // Esc and Start in play
inline constexpr std::string_view kResumeControl = "resume";  // Esc and Start in the pause panel
inline constexpr std::string_view kBackControl = "back";      // Esc and controller B in menus and dialogs

// What holds the screen now.
struct ScreenState {
    bool player = false;     // the scene has a player body
    bool stopped = false;    // game time stands still (paused, an end panel) or the app is in the background
    bool cutscene = false;   // a playing cutscene has the view
    bool adShowing = false;  // a full-screen ad (the ad screen, or the world held still by one)
    engine::GameObject* panel = nullptr;  // the topmost shown panel that holds the screen

    // The player walks, looks and acts on the world only in play.
    bool InPlay() const { return player && !stopped && !cutscene && !adShowing && !panel; }
};

ScreenState ReadScreen(engine::World& world, const std::vector<UiItem>& items, bool adShowing);

// Whether the button acts on the world (answers to the action or the door).
bool ActsOnWorld(const engine::Button& button);

// The button a control presses now, or nullptr. The world's controls (action, door) and pause are
// live only in play; resume and back are looked for inside the panel that holds the screen, when
// one does.
engine::Button* LiveControl(const std::vector<UiItem>& items, const ScreenState& screen, std::string_view control);

// Whether the object is the panel or inside it; every object is when no panel holds the screen.
bool InsidePanel(const engine::GameObject* panel, const engine::GameObject& object);

}  // namespace desktop
