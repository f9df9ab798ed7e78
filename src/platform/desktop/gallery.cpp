// The gallery scenes: a camera, a few lights and a floor, then one object per prop kind (scaled to
// a common height) or one standing panel per material, in rows.
#include "desktop/gallery.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "desktop/material_library.h"
#include "desktop/props.h"

namespace desktop {

namespace {

using nlohmann::json;

// Braced pairs that start with a string become a JSON object, while the bare numbers become
// arrays, so position and rotation come out as three-number lists. `components` must already be a
// JSON array.
json Object(const std::string& name, glm::vec3 at, json components, glm::vec3 rotation = glm::vec3(0.0f)) {
    return {{"name", name}, {"position", {at.x, at.y, at.z}}, {"rotation", {rotation.x, rotation.y, rotation.z}}, {"components", std::move(components)}};
}

// `angle` is the full cone in degrees, halved when the frame is gathered. Point and ambient lights
// never read it, so they can leave the default.
json Light(const std::string& kind, glm::vec3 colour, float intensity, float range, float angle = 30.0f) {
    return {{"type", "Light"}, {"kind", kind}, {"color", {colour.r, colour.g, colour.b}}, {"intensity", intensity}, {"range", range}, {"spotAngle", angle}};
}

// The eye, a soft light over everything and the floor, shared by both galleries.
json Stage(glm::vec3 eye, float pitchDeg, float floorSize) {
    json objects = json::array();
    objects.push_back(Object("Eye", eye, json::array({{{"type", "Camera"}, {"isMain", true}, {"fov", 60}}}), {pitchDeg, 0, 0}));
    // The ambient colour is added to the house's base ambient, while the fog component replaces
    // the house fog.
    objects.push_back(Object("Sky", {0, 0, 0}, json::array({Light("ambient", {0.55f, 0.6f, 0.75f}, 0.6f, 1),
                                                            {{"type", "Fog"}, {"color", {0.02f, 0.022f, 0.03f}}, {"density", 0.02f}}})));
    objects.push_back(Object("Moon", {0, 14, -10}, json::array({Light("moon", {0.6f, 0.68f, 0.9f}, 0.9f, 80, 120)}), {50, 0, 0}));
    // Sunk by half its 0.1 thickness so that its top lies at y = 0, where the props are placed.
    objects.push_back(Object("Floor", {0, -0.05f, floorSize * 0.4f},
                             json::array({{{"type", "Shape"}, {"kind", "box"}, {"size", {floorSize, 0.1f, floorSize}}, {"material", "stone"},
                                           {"color", {0.5f, 0.5f, 0.5f}}}})));
    return objects;
}

std::string PropGallery() {
    const std::vector<std::string>& kinds = PropKinds();
    const int columns = 9;
    const float cell = 2.4f;
    // Rounds up so a part-filled row counts: 19 kinds give (19 + 8) / 9 = 3 rows. The eye then
    // rises 1.2 for each, to 5.1.
    const int rows = (static_cast<int>(kinds.size()) + columns - 1) / columns;
    json objects = Stage({0, 1.5f + rows * 1.2f, -5.0f}, 32.0f, 30.0f);
    for (size_t i = 0; i < kinds.size(); ++i) {
        const Prop* prop = FindProp(kinds[i]);
        // A skipped kind still uses up its index, so its cell stays empty and the others keep
        // their places.
        if (!prop) continue;
        const glm::vec3 extent = prop->bounds.max - prop->bounds.min;
        // The longest side, whichever axis it is on, becomes 1.8, which is less than the 2.4 cell.
        // The 0.05 floor prevents a division by zero for empty bounds and caps the scale at 36.
        const float k = 1.8f / std::max({extent.x, extent.y, extent.z, 0.05f});
        const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        objects.push_back(Object(kinds[i], {(column - (columns - 1) * 0.5f) * cell, 0, row * cell},
                                 json::array({{{"type", "Shape"}, {"kind", "prop"}, {"prop", kinds[i]}, {"size", {k, k, k}}}}), {0, 200, 0}));
    }
    for (int row = 0; row <= rows; row += 2)  // warm lamps between the rows
        for (int side = -1; side <= 1; side += 2)
            objects.push_back(Object("Lamp", {side * 6.0f, 3.5f, row * cell}, json::array({Light("point", {1, 0.85f, 0.65f}, 1.6f, 12)})));
    return json{{"objects", objects}}.dump();
}

std::string MaterialGallery() {
    const int columns = 7;
    json objects = Stage({0, 1.7f, -5.6f}, 8.0f, 16.0f);
    for (size_t i = 0; i < kMaterialNames.size(); ++i) {
        // Rows run downwards here: row 0 is centred at y = 2.35 and row 1 at 0.9. A third row,
        // from the 15th name on, would be centred at -0.55, below the floor's top.
        const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        const std::string name(kMaterialNames[i]);
        objects.push_back(Object(name, {(column - (columns - 1) * 0.5f) * 1.45f, 2.35f - row * 1.45f, 0},
                                 json::array({{{"type", "Shape"}, {"kind", "box"}, {"size", {1.3f, 1.3f, 0.1f}}, {"material", name}}})));
    }
    // A torch from beside the eye, raking across the panels so their relief shows.
    objects.push_back(Object("Torch", {-2.5f, 2.6f, -3.0f}, json::array({Light("spot", {1, 0.9f, 0.75f}, 2.2f, 14, 75)}), {8, 25, 0}));
    return json{{"objects", objects}}.dump();
}

}  // namespace

// Names must match exactly; anything else gives nullopt, which the caller has to handle. The scene
// text is built anew on each call.
std::optional<std::string> GalleryScene(std::string_view what) {
    if (what == "props") return PropGallery();
    if (what == "materials") return MaterialGallery();
    return std::nullopt;
}

}  // namespace desktop
