// The interface that points the way in play, worked out without drawing: where the destination
// marker goes (over the nearest destination, or an arrow at the screen's edge when it is behind the
// player or off screen), and the action prompt by the crosshair ("E  Take the axe") in the words of
// what the player looks at and the button of the device in use.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "desktop/frame_view.h"
#include "desktop/live_controls.h"
#include "desktop/ui_layout.h"

namespace engine {
class World;
class Label;
}

namespace desktop {

enum class InputDevice { KeyboardMouse, Controller, Touch };

struct MarkerPlace {
    bool shown = false;
    bool onScreen = false;  // over the destination; otherwise an arrow at the edge pointing to it
    glm::vec2 at{0.0f};     // window pixels: the marker's centre, or the arrow's tip
    float angle = 0;        // the arrow's way on screen, radians (0 right, pi/2 down)
};

// The nearest destination as the camera sees it; `margin` keeps a marker or an arrow that many
// pixels inside the window. Not shown without destinations.
MarkerPlace PlaceMarker(const CameraPose& camera, const std::vector<glm::vec3>& destinations, float width, float height,
                        float margin);

// The scene's marker widget (an image on an object named "DestinationMarker") moved over the
// destination, or left with no room when the marker is an arrow or not shown. Returns the
// marker's colour when an arrow is to be drawn in its place.
struct EdgeArrow {
    bool drawn = false;
    glm::vec3 color{1.0f};
};
EdgeArrow ApplyMarker(std::vector<UiItem>& items, const MarkerPlace& marker);

// "E  Take the axe" on a keyboard, "A  Take the axe" on a controller, the words alone on a touch
// screen (the on-screen button is beside them); the door control is F or X.
// The names a prompt shows for the action and the door, as the player bound them.
struct PromptKeys {
    std::string action = "E", door = "F", padAction = "A", padDoor = "X";
};
std::string PromptText(std::string_view words, InputDevice device, bool door, const PromptKeys& keys = {});
void PromptText(std::string_view words, InputDevice device, bool door, std::string& out,
                const PromptKeys& keys = {});  // into out's room

// The prompt for what E (or A) would do now, from the same choice of live control the keys use:
// for the look-at button, the looked-at thing's ActionPrompt words; for a control of its own (the
// torch, the axe's swing), the words on the control; else "Use" or "Open or close the door".
// Empty when no action or door control is live. The look-at button stays offered when the view
// moves from a thing onto a wall, and acts on that thing: `lastPrompted` keeps it, so its words
// stay too while it is there.
std::string FindPrompt(engine::World& world, const CameraPose& camera, const std::vector<UiItem>& items, const ScreenState& screen,
                       InputDevice device, engine::ObjectRef& lastPrompted, const PromptKeys& keys = {});
// The same into a string kept from frame to frame, so a steady prompt allocates nothing.
void FindPrompt(engine::World& world, const CameraPose& camera, const std::vector<UiItem>& items, const ScreenState& screen,
                InputDevice device, std::string& out, engine::ObjectRef& lastPrompted, const PromptKeys& keys = {});

// What a label says with the device in use: its object's DeviceWords for that device, else its text.
const std::string& WordsFor(const engine::Label& label, InputDevice device);

}  // namespace desktop
