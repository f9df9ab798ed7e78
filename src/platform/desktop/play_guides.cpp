// Placing the destination marker and wording the action prompt.
#include "desktop/play_guides.h"

#include <algorithm>
#include <cmath>

#include "action_prompt.h"
#include "device_words.h"
#include "game_object.h"
#include "physics.h"
#include "widgets.h"
#include "world.h"

namespace desktop {

namespace {
// Works out where the destination marker belongs on screen and which words the action prompt and
// labels show. PlaceMarker projects the nearest destination to a window position or an edge
// direction, and ApplyMarker then writes that result into the laid-out items, so layout has to
// come first. FindPrompt reads the same items to see which buttons are shown, casts a ray for the
// words and passes them to PromptText for the key.
constexpr const char* kMarkerName = "DestinationMarker";
// As far as the look-at ray reaches.
constexpr float kPromptReach = 5.0f;

}  // namespace

MarkerPlace PlaceMarker(const CameraPose& camera, const std::vector<glm::vec3>& destinations, float width, float height,
                        float margin) {
    MarkerPlace m;
    // The margins must leave some room between them, or the half sizes divided by further down
    // would be zero or negative.
    if (destinations.empty() || width <= 2 * margin || height <= 2 * margin) return m;
    // Nearest in a straight line from the camera, whether or not it is in view; on a tie the first
    // in the list wins.
    const glm::vec3 target = *std::min_element(destinations.begin(), destinations.end(), [&](const glm::vec3& a, const glm::vec3& b) {
        return glm::length(a - camera.position) < glm::length(b - camera.position);
    });
    m.shown = true;
    const glm::vec4 clip = ProjectionMatrix(camera, width / height) * ViewMatrix(camera) * glm::vec4(target, 1.0f);
    const glm::vec2 centre(width * 0.5f, height * 0.5f);
    // A w near or below zero is beside or behind the camera, where dividing would blow up or
    // mirror the position.
    if (clip.w > 1e-3f) {
        // Maps -1..1 to pixels with y turned to run down: in a 1920 x 1080 window (0.5, 0.5) lands
        // at (1440, 270).
        const glm::vec2 at = centre + glm::vec2(clip.x / clip.w, -clip.y / clip.w) * centre;
        if (at.x >= margin && at.x <= width - margin && at.y >= margin && at.y <= height - margin) {
            m.onScreen = true;
            m.at = at;
            return m;
        }
    }
    // Off screen or behind: the way to turn, from the middle of the screen. Before the division by
    // w, clip x and y point the way the target lies across the view, in front or behind.
    glm::vec2 way(clip.x, -clip.y);
    way *= centre;
    if (glm::length(way) < 1e-4f) way = {0, 1};  // straight behind: down, turn around
    const glm::vec2 half = centre - glm::vec2(margin);
    // Scales the direction until it first touches the window shrunk by the margin. With half =
    // (940, 520), a way of (1880, 520) has ratios 2 and 1, so reach is 0.5 and the tip lies (940,
    // 260) from the centre.
    const float reach = 1.0f / std::max(std::fabs(way.x) / half.x, std::fabs(way.y) / half.y);
    m.at = centre + way * reach;
    m.angle = std::atan2(way.y, way.x);
    return m;
}

EdgeArrow ApplyMarker(std::vector<UiItem>& items, const MarkerPlace& marker) {
    EdgeArrow arrow;
    for (auto it = items.begin(); it != items.end();) {
        if (!it->object || it->object->name != kMarkerName) {
            ++it;
            continue;
        }
        if (marker.shown && marker.onScreen) {
            const glm::vec2 half(it->rect.w() * 0.5f, it->rect.h() * 0.5f);
            it->rect = {marker.at.x - half.x, marker.at.y - half.y, marker.at.x + half.x, marker.at.y + half.y};
            // The old clip belongs to the place the layout gave the marker and could cut it off at
            // the new one.
            it->clip = it->rect;
            ++it;
            continue;
        }
        // A marker the scene hides gets no arrow either. The arrow stays white unless the widget
        // is an image.
        if (marker.shown && Shows(*it)) {
            arrow.drawn = true;
            if (auto* image = dynamic_cast<engine::Image*>(it->widget)) arrow.color = image->color;
        }
        // Kept in the list (others hold places in it), with no room to draw or be hit in.
        it->rect = it->clip = Rect{};
        ++it;
    }
    return arrow;
}

void PromptText(std::string_view words, InputDevice device, bool door, std::string& out, const PromptKeys& keys) {
    out.clear();
    if (device != InputDevice::Touch)
        out.append(device == InputDevice::Controller ? (door ? keys.padDoor : keys.padAction) : (door ? keys.door : keys.action)).append("  ");
    out.append(words);
}

std::string PromptText(std::string_view words, InputDevice device, bool door, const PromptKeys& keys) {
    std::string out;
    PromptText(words, device, door, out, keys);
    return out;
}

void FindPrompt(engine::World& world, const CameraPose& camera, const std::vector<UiItem>& items, const ScreenState& screen,
                InputDevice device, std::string& out, engine::ObjectRef& lastPrompted, const PromptKeys& keys) {
    out.clear();
    engine::Button* action = LiveControl(items, screen, kActionControl);
    engine::Button* control = action ? action : LiveControl(items, screen, kDoorControl);
    if (!control || !control->forLookAt) lastPrompted.reset();
    if (!control) return;
    std::string_view words;
    if (control->forLookAt) {
        // The words of what the player looks at (or of the object it is part of); looking on at a
        // wall, those of the thing last looked at, which the button still acts on.
        if (auto hit = world.physics().Raycast(camera.position, camera.forward, kPromptReach); hit && hit->object)
            for (engine::GameObject* o = hit->object; o && words.empty(); o = o->parent())
                if (auto* p = o->Find<engine::ActionPrompt>()) words = p->words, lastPrompted = engine::ObjectRef(o);
        if (engine::GameObject* last = lastPrompted.get(); words.empty() && last && last->IsOnInTree())
            if (auto* p = last->Find<engine::ActionPrompt>()) words = p->words;
    } else if (auto* p = control->object().Find<engine::ActionPrompt>()) {
        words = p->words;  // a control of its own (the torch, a swing): its words are on it
    }
    if (words.empty()) words = action ? "Use" : "Open or close the door";
    PromptText(words, device, !action, out, keys);
}

std::string FindPrompt(engine::World& world, const CameraPose& camera, const std::vector<UiItem>& items, const ScreenState& screen,
                       InputDevice device, engine::ObjectRef& lastPrompted, const PromptKeys& keys) {
    std::string out;
    FindPrompt(world, camera, items, screen, device, out, lastPrompted, keys);
    return out;
}

// Returns a reference into the label or its DeviceWords, so it must not outlive them or a change
// to their text.
const std::string& WordsFor(const engine::Label& label, InputDevice device) {
    if (const auto* words = label.object().Find<engine::DeviceWords>()) {
        const std::string& w = device == InputDevice::Controller ? words->controller
                               : device == InputDevice::Touch    ? words->touch
                                                                 : words->keyboard;
        if (!w.empty()) return w;
    }
    return label.text;
}

}  // namespace desktop
