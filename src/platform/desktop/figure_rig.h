// Articulated figures: a skeleton of bones (hips, torso, head, upper and lower arms and legs, the
// two segments of each bat wing), each carrying a few pieces of the plain meshes, turned at its
// joint by a pose. Pure data and maths, so poses are checked without a window.
#pragma once
#include <array>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "desktop/meshes.h"

namespace desktop {

enum class Bone {
    Hips,
    Torso,
    Head,
    UpperArmL,
    LowerArmL,
    UpperArmR,
    LowerArmR,
    UpperLegL,
    LowerLegL,
    UpperLegR,
    LowerLegR,
    WingL,
    WingTipL,
    WingR,
    WingTipR,
    Count
};
inline constexpr int kBoneCount = static_cast<int>(Bone::Count);
inline constexpr int BoneIndex(Bone b) { return static_cast<int>(b); }

// How a figure stands this frame. Figures face +Z with +Y up; "L" limbs are on the +X side.
struct FigurePose {
    glm::vec3 offset{0.0f};  // the whole figure moved, metres in its own space
    // The whole figure tipped about its feet, degrees: x forward (+) or back (-), z sideways.
    glm::vec3 tilt{0.0f};
    // Each bone turned at its joint, degrees, applied as yaw (y), then pitch (x), then roll (z).
    std::array<glm::vec3, kBoneCount> turn{};
    // 1 whole; towards 0 the pieces shrink into themselves and give off light: a ghost fading.
    float presence = 1.0f;
};

struct RigPiece {
    Bone bone = Bone::Hips;
    MeshKind mesh = MeshKind::Box;
    glm::mat4 local{1.0f};  // from the bone's joint
    glm::vec3 color{1.0f};
    glm::vec3 emission{0.0f};
};

struct Rig {
    std::array<int, kBoneCount> parent{};       // -1 for the root (the hips, or a bat's body)
    std::array<glm::vec3, kBoneCount> joint{};  // where the joint sits from its parent's joint
    std::array<bool, kBoneCount> used{};
    std::vector<RigPiece> pieces;
};

// "friend", "ghost" and "bat"; false for any other name (which is drawn as a plain person).
bool KnownFigure(std::string_view name);
// The figure's skeleton and pieces; `tint` colours the clothes (or a bat's fur).
Rig BuildRig(std::string_view figure, const glm::vec3& tint);
// Each bone's matrix in the figure's space for a pose (unused bones keep their parent's).
std::array<glm::mat4, kBoneCount> BoneMatrices(const Rig& rig, const FigurePose& pose);
// The pieces where the pose puts them, in the figure's space (feet at the origin).
std::vector<FigurePart> PoseRig(const Rig& rig, const FigurePose& pose);
void PoseRig(const Rig& rig, const FigurePose& pose, std::vector<FigurePart>& out);  // into a kept list

}  // namespace desktop
