// The OpenGL 3.3 core renderer of the 3D world: the shapes of a FrameView lit by a dark ambient,
// the scenes' point and spot lights (the player's torch among them), emission and distance fog,
// then the glowing things added on top. The picture is drawn at half the window's size each way
// into a framebuffer of its own and scaled up to the window, where the interface is then drawn at
// full size: a software renderer pays for every pixel it shades. Needs a current GL context.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "desktop/frame_view.h"

namespace desktop {

class Renderer {
public:
    static constexpr int kMaxLights = 16;
    // A shape is lit by at most this many lights: the strongest of those that reach it.
    static constexpr int kLightsPerDraw = 4;
    // The 3D picture's size is the window's divided by this, each way.
    static constexpr int kDownscale = 2;
    // The colour far things fade into: the night inside an unlit house.
    static constexpr float kFogColor[3] = {0.006f, 0.007f, 0.012f};

    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool Init(std::string& error);
    // Draws into the window's framebuffer (0), which it leaves bound with the viewport on it.
    void Draw(const FrameView& view, int width, int height, float seconds);
    // The back buffer as RGB rows, top row first.
    std::vector<uint8_t> ReadPixels(int width, int height) const;

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int count = 0;
    };
    // The lit shader built for one number of lights, and where its uniforms are.
    struct LitProgram {
        unsigned id = 0;
        int viewProj = -1, model = -1, normalMat = -1, color = -1, emission = -1, ambient = -1, camera = -1;
        int fogColor = -1, fogDensity = -1, invViewport = -1, grain = -1;
        int lightPos = -1, lightColor = -1, lightDir = -1, lightSpot = -1;
    };
    // A solid shape as this frame draws it: its lights and how near it is.
    struct Solid {
        const DrawItem* item = nullptr;
        float nearness = 0;  // distance from the eye to its bounds, for front-to-back order
        bool cull = false;   // closed and seen from outside: its back faces never show
        int lightCount = 0;
        int lights[kLightsPerDraw] = {};
    };
    unsigned Program(const char* vertex, const char* fragment, std::string& error);
    Mesh Upload(const MeshData& data);
    const Mesh& MeshOf(const DrawItem& item) const;
    bool Target(int width, int height);
    void Release();

    Mesh meshes_[static_cast<int>(MeshKind::Count)];
    std::vector<Mesh> propMeshes_;       // by prop part id
    std::vector<glm::mat4> propBoxes_;   // the unit box onto each prop part's bounds
    LitProgram lit_[kLightsPerDraw + 1];
    unsigned glow_ = 0, scale_ = 0, empty_ = 0, grain_ = 0;
    unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
    int targetW_ = 0, targetH_ = 0;
    std::vector<Solid> solids_;  // kept between frames so a frame allocates nothing
    bool ready_ = false;
};

}  // namespace desktop
