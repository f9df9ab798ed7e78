// What one frame shows of the 3D world, read from the engine state: the camera (a cutscene's path
// while one plays), every drawn shape with its world matrix and material, the lights, the mesh
// bursts' pieces and the destination markers. The renderer only turns this into pixels, so the
// choices made here are tested without a window.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "desktop/meshes.h"

namespace engine {
class GameObject;
class World;
}

namespace desktop {

struct DrawItem {
    DrawItem() = default;
    DrawItem(MeshKind mesh, const glm::mat4& model, const glm::vec3& color, const glm::vec3& emission, bool glow,
             int propPart = -1, std::string_view material = {})
        : mesh(mesh), model(model), color(color), emission(emission), glow(glow), propPart(propPart), material(material) {}

    MeshKind mesh = MeshKind::Box;
    glm::mat4 model{1.0f};
    glm::vec3 color{1.0f};
    glm::vec3 emission{0.0f};
    // Drawn after the solid pass, added on top: the halo of a glowing thing, a destination column.
    bool glow = false;
    // A glow brightest where it faces the eye and fading to nothing at its edge (a lamp's halo, a
    // beam of light, a mote); else it is brightest at its rim, as a glass orb's.
    bool soft = false;
    // Below 1 seen through: drawn after the solids, farthest first, over what is behind it.
    float opacity = 1.0f;
    // A part of the prop kit (PropPartById) drawn instead of `mesh`; -1 for none.
    int propPart = -1;
    // The surface's material by name ("wood", "plaster", ...); empty for plain colour. Points into
    // the shape or the prop kit, both of which outlive the frame.
    std::string_view material;
    // The scene object it is drawn for, when it is one of its shapes (not a figure's pose, a burst
    // or a marker): what lets the renderer merge the shapes that stay put.
    const void* owner = nullptr;
};

enum class LightKind { Point, Spot, Moon };

struct LightItem {
    LightKind kind = LightKind::Point;
    glm::vec3 position{0.0f};
    glm::vec3 direction{0, 0, 1};
    glm::vec3 color{1.0f};  // times intensity
    float range = 10.0f;
    float cosOuter = 0.0f, cosInner = 0.0f;  // spot and moon cone edges
    bool torch = false;         // the player's: a brighter core, and its shadow at medium and up
    bool castsShadows = false;  // a scene light's shadow, drawn at high
};

struct CameraPose {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0, 0, 1};
    glm::vec3 up{0, 1, 0};
    float fovDeg = 60.0f;
    float nearPlane = 0.1f, farPlane = 1000.0f;
    bool found = false;     // a camera (or a cutscene) gave the view
    bool cutscene = false;  // a cutscene's path gives it
};

struct FrameView {
    CameraPose camera;
    std::vector<DrawItem> items;
    std::vector<LightItem> lights;
    glm::vec3 ambient{0.0f};
    glm::vec3 fogColor{0.0f};
    float fogDensity = 0.0f;
    std::string caption;  // the playing cutscene's current caption
    std::vector<glm::vec3> destinations;  // where the shown destinations' markers point

    // The gathering's working lists, kept with the view for their room.
    struct Working {
        std::vector<std::pair<size_t, engine::GameObject*>> spots;  // spot lights and their objects
        std::vector<std::pair<const engine::GameObject*, glm::mat4>> swung;
        std::vector<FigurePart> figureParts;
    } working;
};

// What the picture remembers from one frame to the next: how fast each figure moves (for its
// walk) and when the last hit came (for the shake). Owned by whoever draws frames.
struct ViewMemory {
    struct Seen {
        const void* figure = nullptr;
        glm::vec3 position{0.0f};
        float speed = 0, stride = 0, seconds = 0;
    };
    // The figures seen in the last two seconds, found by walking a short list whose room is kept: a
    // bat flying into view costs the heap nothing.
    std::vector<Seen> figures;
    ViewMemory() { figures.reserve(64); }
    bool hurt = false;        // the damage image was up last frame
    float hurtSince = -100;   // when it came up
    float walkSeconds = 0;    // the walking clock of the torch's bob
    float lastSeconds = 0;
};

struct ViewOptions {
    std::optional<float> fieldOfView;  // the player's setting; else the camera's own
    float seconds = 0;                 // real time, for the markers' pulse and the bats' wings
    ViewMemory* memory = nullptr;      // none: figures stand still, hits do not shake the view
    bool hitShake = true;              // off with the player's reduced flashing
};

// The dark of the house at night, under every light of the scene.
inline constexpr glm::vec3 kBaseAmbient{0.018f, 0.02f, 0.032f};
inline constexpr glm::vec3 kMarkerGlow{1.0f, 0.72f, 0.28f};
// How long a hit shakes the view.
inline constexpr float kHitShakeSeconds = 0.4f;

FrameView GatherFrame(engine::World& world, const ViewOptions& options);
// The same into a view kept from frame to frame: its lists keep their room, so a steady scene
// gathers without allocating.
void GatherFrame(engine::World& world, const ViewOptions& options, FrameView& view);

glm::mat4 ViewMatrix(const CameraPose& camera);
glm::mat4 ProjectionMatrix(const CameraPose& camera, float aspect);

}  // namespace desktop
