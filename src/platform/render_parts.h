// What the renderer needs to know about cameras, lights and simple shapes. Plain state without
// per-frame work: the desktop reads it each frame, the console reads and sets it by name.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "component.h"

namespace engine {

class Camera : public Component {
public:
    float fov = 60.0f;  // vertical, degrees
    float nearPlane = 0.1f;
    float farPlane = 1000.0f;
    bool occlusionCulling = true;
    // The camera the desktop draws from; without one marked, it uses the first camera it finds.
    bool isMain = false;

    void SetOcclusionCulling(bool on) { occlusionCulling = on; }

    static void Describe(TypeBuilder<Camera>& t);
};

class Light : public Component {
public:
    // "point", "spot", "ambient", or "moon": pale light from far away through a window or over
    // open ground, along the object's forward within spotAngle, not fading with distance.
    std::string kind = "point";
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;      // metres; point and spot lights
    float spotAngle = 30.0f;  // full cone angle, degrees; spot lights
    // 0 steady; up to 1 a candle or a failing bulb, drawn by the desktop (no game rule reads it).
    float flicker = 0.0f;
    bool castsShadows = false;  // honoured at the high graphics quality

    static void Describe(TypeBuilder<Light>& t);
};

// Where this is on (a level's root, say), far things fade into this colour, thicker with distance:
// outdoors a pale night mist. Without one the desktop uses the dark of a house at night.
class Fog : public Component {
public:
    // Without a Fog: the night inside an unlit house.
    static constexpr glm::vec3 kHouseColor{0.006f, 0.007f, 0.012f};
    static constexpr float kHouseDensity = 0.05f;

    glm::vec3 color = kHouseColor;
    float density = kHouseDensity;  // per metre; mostly gone at about 1 / density metres

    static void Describe(TypeBuilder<Fog>& t);
};

class Shape : public Component {
public:
    std::string kind = "box";  // "box", "plane", "cylinder", "sphere", "figure" or "prop"
    glm::vec3 color{1.0f};  // tints the material
    glm::vec3 emission{0.0f};
    glm::vec3 size{1.0f};  // metres, before the object's scale
    std::string figure;    // for kind "figure": which character ("friend", "ghost", "bat", ...)
    std::string prop;      // for kind "prop": which piece of the prop kit ("table", "chair", ...)
    // The surface by name ("floorboards", "plaster", "wallpaper", "brick", "stone", "earth",
    // "grass", "cave_rock", "wood", "metal", "fabric", "glass", "flame"); empty is plain colour.
    // Tiled in metres. A prop's parts name their own; its colour tints them all.
    std::string material;
    // 1 is solid; below it the shape is seen through (greenhouse glass), that much of it showing
    // over what lies behind.
    float opacity = 1.0f;

    static void Describe(TypeBuilder<Shape>& t);
};

}  // namespace engine
