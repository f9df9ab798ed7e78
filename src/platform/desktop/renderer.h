// The OpenGL 3.3 core renderer of the 3D world: the shapes of a FrameView lit by a dark ambient,
// the scenes' point and spot lights (the player's torch among them), emission and distance fog,
// then the glowing things added on top. Needs a current GL context.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "desktop/frame_view.h"

namespace desktop {

class Renderer {
public:
    static constexpr int kMaxLights = 16;
    // The colour far things fade into: the night inside an unlit house.
    static constexpr float kFogColor[3] = {0.006f, 0.007f, 0.012f};

    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool Init(std::string& error);
    void Draw(const FrameView& view, int width, int height, float seconds);
    // The back buffer as RGB rows, top row first.
    std::vector<uint8_t> ReadPixels(int width, int height) const;

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int count = 0;
    };
    unsigned Program(const char* vertex, const char* fragment, std::string& error);
    void Release();

    Mesh meshes_[static_cast<int>(MeshKind::Count)];
    unsigned lit_ = 0, glow_ = 0;
    bool ready_ = false;
};

}  // namespace desktop
