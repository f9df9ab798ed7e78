// The OpenGL 3.3 core renderer of the 3D world, in passes: the shadow maps of the torch (and, at
// high quality, of one scene light), the lit shapes with their materials in linear light, the
// glowing things added on top, then one pass to the window that applies the tone curve, darkened
// corners and gamma and smooths stair-stepped edges. The graphics quality chooses the picture's
// size, multisampling, edge smoothing, relief and shadows (graphics_quality.h). Needs a current
// GL context.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "desktop/frame_view.h"
#include "desktop/graphics_quality.h"
#include "desktop/lights.h"
#include "desktop/material_library.h"
#include "desktop/static_batch.h"

namespace desktop {

class Renderer {
public:
    static constexpr int kMaxLights = 16;
    // A shape is lit by at most this many lights (fewer at lower quality): the strongest of those
    // that reach it.
    static constexpr int kLightsPerDraw = 4;

    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds the shaders and meshes and uploads the material library; without the library (one
    // log line) surfaces are drawn in their plain colours. Until then Draw and DrawHidden only
    // clear the window (the window makes it once there is 3D to draw, or the splash is shown).
    bool Init(std::string& error);
    bool ready() const { return ready_; }
    // Draws into the window's framebuffer (0), which it leaves bound with the viewport on it.
    void Draw(const FrameView& view, int width, int height, float seconds, Quality quality);
    // For a frame whose interface hides the 3D picture (a menu's backdrop): the window is only
    // cleared to `colour`, while what a later frame needs is still made (its picture, the merged
    // shapes).
    void DrawHidden(const FrameView& view, int width, int height, Quality quality, const glm::vec3& colour);
    // Draws small made-up scenes at every quality, ending with `quality`, into a corner of the
    // window's back buffer (the next Draw covers it): each shader meets each state it will be drawn
    // with, so a software renderer builds its variants now rather than in a scene's first frame.
    void Warm(Quality quality);
    // The player's brightness (comfort_options.h), applied by the last pass to the 3D picture only.
    void SetBrightness(float brightness) { brightness_ = brightness; }
    // The back buffer as RGB rows, top row first.
    std::vector<uint8_t> ReadPixels(int width, int height) const;

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int count = 0;
        glm::mat4 box{1.0f};  // the unit box onto the mesh's bounds
    };
    // The lit shader built for one number of lights, and where its uniforms are.
    struct LitProgram {
        unsigned id = 0;
        int viewProj = -1, model = -1, normalMat = -1, scale = -1, axes = -1, color = -1, emission = -1, ambient = -1;
        int camera = -1, fogColor = -1, fogDensity = -1, material = -1, tile = -1, shadowMat = -1;
        int tintA = -1, tintB = -1, shineFit = -1;
        int lightPos = -1, lightColor = -1, lightDir = -1, lightCone = -1;
    };
    // A solid shape (or a merged group of them) as this frame draws it: its lights and how near it is.
    struct Solid {
        const DrawItem* item = nullptr;  // null for a group
        int group = -1;                  // in batch_.groups(), -1 for a shape of its own
        Bounds bounds{};
        float nearness = 0;  // distance from the eye to its bounds, for front-to-back order
        float opacity = 1;   // below 1 seen through (see_through.h)
        bool cull = false;   // closed and seen from outside: its back faces never show
        int lightCount = 0;
        int lights[kLightsPerDraw] = {};
    };
    // A light's shadow map: depth seen from the light.
    struct Shadow {
        unsigned fbo = 0, depth = 0;
        int size = 0;
        int light = -1;  // in lights_, -1: none this frame
        glm::mat4 viewProj{1.0f};
    };
    // The picture the 3D world is drawn into; with multisampling, resolved into the plain one.
    struct Target {
        unsigned fbo = 0, colour = 0, depth = 0;
        unsigned msFbo = 0, msColour = 0, msDepth = 0;
        int width = 0, height = 0, samples = 0;
    };

    // ---- the passes of a frame
    void ChooseLights(const FrameView& view);
    void GatherSolids(const FrameView& view, int lightsPerDraw);
    void ShadowPass(const QualityParts& parts);
    void OccluderPass(const glm::mat4& viewProj);
    void SolidPass(const FrameView& view, const glm::mat4& viewProj, Quality quality, const QualityParts& parts);
    void GlowPass(const FrameView& view, const glm::mat4& viewProj, float seconds);
    void PostPass(int width, int height, const QualityParts& parts);

    // ---- resources
    bool MakeTarget(int width, int height, int samples);
    bool MakeShadow(Shadow& shadow, int size);
    bool LoadMaterials(const QualityParts& parts);  // true when it read the file
    const Mesh& MeshFor(const DrawItem& item) const;
    Bounds BoundsFor(const DrawItem& item) const;
    Mesh Buffers(const void* vertices, size_t vertexBytes, const std::vector<uint32_t>& indices);
    void Free(Mesh& m);
    Mesh Upload(const MeshData& data);
    void UploadGroups();  // the merged meshes of batch_, after it has built them anew
    bool BuildLit(LitProgram& p, int lights, const QualityParts& parts, bool merged, std::string& error);
    void SetMaterial(const LitProgram& p, int layer) const;  // the material's uniforms, -1 plain colour
    void ChooseLightsFor(Solid& s, int lightsPerDraw) const;
    void Release();

    Mesh meshes_[static_cast<int>(MeshKind::Count)];
    std::vector<Mesh> propMeshes_;  // the prop kit's parts by id, uploaded at start
    // By quality, then the number of lights; the same for the merged groups.
    LitProgram lit_[3][kLightsPerDraw + 1];
    LitProgram litMerged_[3][kLightsPerDraw + 1];
    StaticBatch batch_;
    std::vector<Mesh> groupMeshes_;
    unsigned glow_ = 0, depthOnly_ = 0, occluders_ = 0, empty_ = 0;
    unsigned post_[2][2] = {};  // by edge smoothing, then the brightness curve
    unsigned colours_ = 0, reliefs_ = 0;  // the material pictures, one layer each
    unsigned packed_ = 0;                 // colour and relief in one picture (PackMaterial)
    std::vector<PackedMaterial> packedMaterials_;  // their tints and shine, per material (pictures freed)
    std::vector<float> tilePerMetre_;     // per material
    bool materialsBroken_ = false;        // the file failed to read: not tried again
    bool warming_ = false;                // Warm's draws read no pictures
    int MaterialLayer(std::string_view material, const QualityParts& parts) const;  // -1: plain colour
    Target target_;
    Shadow shadows_[2];  // 0 the torch, 1 a scene light
    const LightItem* lights_[kMaxLights] = {};
    int lightCount_ = 0;
    int lightShadow_[kMaxLights] = {};  // shadow slot of each chosen light, -1 none
    std::vector<Solid> solids_;  // kept between frames so a frame allocates nothing
    float brightness_ = 1.0f;
    bool ready_ = false;
};

}  // namespace desktop
