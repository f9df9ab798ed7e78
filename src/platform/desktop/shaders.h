// The GLSL of the 3D picture. The scene is drawn in linear light into a floating-point picture;
// fog is one function of the lit and glow shaders, and the tone curve, the darkened corners and
// display gamma are applied once, by the last pass, to everything drawn (the clear colour too).
#pragma once
#include <string>

#include <glm/glm.hpp>

namespace desktop::shaders {

// The lit surfaces' vertex shader (shared by the glow pass); `batched` for the merged meshes of
// the shapes that stay put (static_batch.h), already in the world with their tints per vertex.
std::string SurfaceVertex(bool batched, int shadows);
// The lit fragment shader for `lights` lights (0 to 4): a constant count unrolls the loop; it
// looks up `shadows` shadow maps (0: none, 1: the torch's, 2: and a scene light's), draws the
// materials' relief (0 none, 1 from the normal pictures, 2 from the one packed picture of
// PackMaterial) and gives a highlight from the first `highlights` of its lights.
std::string LitFragment(int lights, int shadows, int relief, int highlights);
std::string GlowFragment();
// Depth alone, for the shadow maps.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// The merged groups' depth before their surfaces (with kDepthFragment).
extern const char* const kOccluderVertex;
// The last pass over the whole window: the darkened corners; with `smoothEdges` the post-process edge
// smoothing too, with `brightness` the player's brightness curve (left out at the default).
extern const char* const kPostVertex;
std::string PostFragment(bool smoothEdges, bool brightness);
// The lit shaders' tone curve and gamma, for a colour finished once on the CPU (the sky's).
glm::vec3 FinishedColour(glm::vec3 c);
// The brightness the edge smoothing compares, as the shaders' Luma works it out.
float Brightness(glm::vec3 shown);

}  // namespace desktop::shaders
