// The skeletons of the game's figures and the pieces they wear, and the walk from a pose to the
// pieces' places.
#include "desktop/figure_rig.h"

#include <glm/gtc/matrix_transform.hpp>

namespace desktop {

namespace {

// Places a mesh in its bone's space. The scale is applied first, along the mesh's own axes, then
// roll (z), pitch (x), yaw (y) and last the move, so a turned piece keeps its proportions. The
// position is that of the mesh's origin, not of an end: a 0.3 long arm hanging from its joint sits
// at y -0.15.
glm::mat4 At(glm::vec3 pos, glm::vec3 size, glm::vec3 eulerDeg = glm::vec3(0)) {
    glm::mat4 t = glm::translate(glm::mat4(1.0f), pos);
    if (eulerDeg.y != 0) t = glm::rotate(t, glm::radians(eulerDeg.y), {0, 1, 0});
    if (eulerDeg.x != 0) t = glm::rotate(t, glm::radians(eulerDeg.x), {1, 0, 0});
    if (eulerDeg.z != 0) t = glm::rotate(t, glm::radians(eulerDeg.z), {0, 0, 1});
    return glm::scale(t, size);
}

// Collects a skeleton and its pieces through chained calls. Piece doesn't set up the bone it
// names, so a bone needs its own BoneAt for its joint and turn to count in BoneMatrices.
class RigBuilder {
public:
    RigBuilder& BoneAt(Bone b, Bone parent, glm::vec3 joint) {
        const int i = BoneIndex(b);
        // A bone given as its own parent is the root; -1 tells BoneMatrices to start it from the
        // figure's base.
        rig_.parent[i] = b == parent ? -1 : BoneIndex(parent);
        rig_.joint[i] = joint;
        // A bone never marked here stays where its parent is and ignores its turn, which lets
        // figures as different as a person and a bat share one set of bones.
        rig_.used[i] = true;
        return *this;
    }
    RigBuilder& Piece(Bone b, MeshKind mesh, glm::vec3 pos, glm::vec3 size, glm::vec3 color, glm::vec3 emission = {},
                      glm::vec3 euler = {}) {
        rig_.pieces.push_back({b, mesh, At(pos, size, euler), color, emission});
        return *this;
    }
    // Moves the rig out, so a builder serves for one figure and must not be used afterwards.
    Rig Done() { return std::move(rig_); }

private:
    Rig rig_;
};

// A grown-up in everyday clothes, 1.8 m tall.
Rig Person(glm::vec3 clothes, glm::vec3 skin, glm::vec3 hair) {
    const glm::vec3 trousers = clothes * 0.45f + glm::vec3(0.04f, 0.04f, 0.06f);
    const glm::vec3 shoes(0.05f, 0.04f, 0.04f), eyes(0.04f, 0.035f, 0.03f);
    RigBuilder r;
    r.BoneAt(Bone::Hips, Bone::Hips, {0, 0.92f, 0})
        .Piece(Bone::Hips, MeshKind::Limb, {0, -0.03f, 0}, {0.36f, 0.2f, 0.23f}, trousers, {}, {180.0f, 0, 0})  // fuller below
        .BoneAt(Bone::Torso, Bone::Hips, {0, 0.04f, 0})
        .Piece(Bone::Torso, MeshKind::Torso, {0, 0.27f, 0}, {0.44f, 0.54f, 0.26f}, clothes)
        .BoneAt(Bone::Head, Bone::Torso, {0, 0.54f, 0})
        .Piece(Bone::Head, MeshKind::Cylinder, {0, 0.05f, 0}, {0.1f, 0.1f, 0.1f}, skin)
        .Piece(Bone::Head, MeshKind::Sphere, {0, 0.17f, 0}, {0.2f, 0.25f, 0.22f}, skin)
        // short hair over the crown and the back of the head, the face and forehead clear
        .Piece(Bone::Head, MeshKind::Sphere, {0, 0.22f, -0.025f}, {0.215f, 0.2f, 0.22f}, hair)
        .Piece(Bone::Head, MeshKind::Sphere, {0, 0.15f, -0.05f}, {0.2f, 0.2f, 0.16f}, hair)
        .Piece(Bone::Head, MeshKind::Sphere, {0, 0.15f, 0.105f}, {0.035f, 0.05f, 0.04f}, skin * 0.95f)  // the nose
        .Piece(Bone::Head, MeshKind::Sphere, {-0.045f, 0.18f, 0.095f}, {0.03f, 0.02f, 0.015f}, eyes)
        .Piece(Bone::Head, MeshKind::Sphere, {0.045f, 0.18f, 0.095f}, {0.03f, 0.02f, 0.015f}, eyes);
    for (float side : {1.0f, -1.0f}) {
        const bool left = side > 0;
        const Bone upperArm = left ? Bone::UpperArmL : Bone::UpperArmR, lowerArm = left ? Bone::LowerArmL : Bone::LowerArmR;
        const Bone upperLeg = left ? Bone::UpperLegL : Bone::UpperLegR, lowerLeg = left ? Bone::LowerLegL : Bone::LowerLegR;
        r.Piece(Bone::Head, MeshKind::Sphere, {0.1f * side, 0.17f, 0}, {0.03f, 0.06f, 0.04f}, skin * 0.9f)  // an ear
            .BoneAt(upperArm, Bone::Torso, {0.24f * side, 0.46f, 0})
            .Piece(upperArm, MeshKind::Sphere, {0, -0.01f, 0}, {0.13f, 0.12f, 0.13f}, clothes)  // the shoulder, round
            .Piece(upperArm, MeshKind::Limb, {0, -0.15f, 0}, {0.11f, 0.32f, 0.11f}, clothes)
            .BoneAt(lowerArm, upperArm, {0, -0.3f, 0})
            .Piece(lowerArm, MeshKind::Limb, {0, -0.13f, 0}, {0.095f, 0.28f, 0.095f}, clothes)
            .Piece(lowerArm, MeshKind::Cylinder, {0, -0.265f, 0}, {0.06f, 0.03f, 0.06f}, skin)  // the wrist
            .Piece(lowerArm, MeshKind::Sphere, {0, -0.33f, 0.005f}, {0.065f, 0.11f, 0.04f}, skin)  // the hand
            .BoneAt(upperLeg, Bone::Hips, {0.1f * side, -0.04f, 0})
            .Piece(upperLeg, MeshKind::Limb, {0, -0.22f, 0}, {0.16f, 0.46f, 0.16f}, trousers)
            .BoneAt(lowerLeg, upperLeg, {0, -0.44f, 0})
            .Piece(lowerLeg, MeshKind::Limb, {0, -0.2f, 0}, {0.13f, 0.42f, 0.13f}, trousers)
            .Piece(lowerLeg, MeshKind::Box, {0, -0.42f, 0.04f}, {0.11f, 0.06f, 0.22f}, shoes);
    }
    return r.Done();
}

// A pale girl in a long white dress, with dark hair down her back and eyes that glow.
Rig Ghost(glm::vec3 tint) {
    const glm::vec3 dress = glm::vec3(0.78f, 0.8f, 0.82f) * tint;
    const glm::vec3 skin(0.72f, 0.74f, 0.76f), hair(0.03f, 0.03f, 0.035f);
    const glm::vec3 pale(0.1f, 0.11f, 0.15f);  // a faint glow of her own
    const glm::vec3 eye(1, 0.2f, 0.15f), eyeGlow(3.0f, 0.5f, 0.3f);
    RigBuilder r;
    r.BoneAt(Bone::Hips, Bone::Hips, {0, 0.9f, 0})
        .Piece(Bone::Hips, MeshKind::Skirt, {0, -0.35f, 0}, {0.62f, 1.1f, 0.5f}, dress, pale)
        .BoneAt(Bone::Torso, Bone::Hips, {0, 0.1f, 0})
        .Piece(Bone::Torso, MeshKind::Torso, {0, 0.2f, 0}, {0.3f, 0.4f, 0.2f}, dress, pale)
        .BoneAt(Bone::Head, Bone::Torso, {0, 0.4f, 0})
        .Piece(Bone::Head, MeshKind::Cylinder, {0, 0.04f, 0}, {0.07f, 0.08f, 0.07f}, skin, pale)
        .Piece(Bone::Head, MeshKind::Sphere, {0, 0.14f, 0}, {0.2f, 0.24f, 0.21f}, skin, pale)
        .Piece(Bone::Head, MeshKind::Sphere, {0, 0.21f, -0.01f}, {0.23f, 0.2f, 0.24f}, hair)
        .Piece(Bone::Head, MeshKind::Box, {0, -0.02f, -0.07f}, {0.26f, 0.44f, 0.12f}, hair)
        // A fringe down to her brows and two long locks either side of the face, over her shoulders.
        .Piece(Bone::Head, MeshKind::Box, {0, 0.235f, 0.075f}, {0.21f, 0.06f, 0.07f}, hair)
        .Piece(Bone::Head, MeshKind::Box, {-0.085f, 0.02f, 0.06f}, {0.05f, 0.42f, 0.04f}, hair)
        .Piece(Bone::Head, MeshKind::Box, {0.085f, 0.02f, 0.06f}, {0.05f, 0.42f, 0.04f}, hair)
        .Piece(Bone::Head, MeshKind::Sphere, {-0.045f, 0.15f, 0.095f}, {0.035f, 0.03f, 0.02f}, eye, eyeGlow)
        .Piece(Bone::Head, MeshKind::Sphere, {0.045f, 0.15f, 0.095f}, {0.035f, 0.03f, 0.02f}, eye, eyeGlow);
    for (float side : {1.0f, -1.0f}) {
        const bool left = side > 0;
        const Bone upperArm = left ? Bone::UpperArmL : Bone::UpperArmR, lowerArm = left ? Bone::LowerArmL : Bone::LowerArmR;
        const Bone upperLeg = left ? Bone::UpperLegL : Bone::UpperLegR, lowerLeg = left ? Bone::LowerLegL : Bone::LowerLegR;
        // Her dress's sleeves: close at the shoulder, hanging wide from the elbow, a thin hand below.
        r.BoneAt(upperArm, Bone::Torso, {0.18f * side, 0.34f, 0})
            .Piece(upperArm, MeshKind::Limb, {0, -0.13f, 0}, {0.09f, 0.29f, 0.09f}, dress, pale)
            .BoneAt(lowerArm, upperArm, {0, -0.26f, 0})
            .Piece(lowerArm, MeshKind::Cylinder, {0, -0.1f, 0}, {0.05f, 0.2f, 0.05f}, skin, pale)
            .Piece(lowerArm, MeshKind::Skirt, {0, -0.1f, 0}, {0.14f, 0.24f, 0.13f}, dress, pale)
            .Piece(lowerArm, MeshKind::Limb, {0, -0.27f, 0.005f}, {0.075f, 0.12f, 0.035f}, skin, pale)
            .BoneAt(upperLeg, Bone::Hips, {0.08f * side, -0.05f, 0})
            .Piece(upperLeg, MeshKind::Cylinder, {0, -0.2f, 0}, {0.08f, 0.4f, 0.08f}, skin, pale)
            .BoneAt(lowerLeg, upperLeg, {0, -0.4f, 0})
            .Piece(lowerLeg, MeshKind::Cylinder, {0, -0.18f, 0}, {0.07f, 0.36f, 0.07f}, skin, pale);
    }
    return r.Done();
}

// A bat the size of a hand; the origin is its body's centre, wings of two segments each side.
Rig Bat(glm::vec3 tint) {
    // Only the fur takes the tint; wings and eyes stay as they are.
    const glm::vec3 fur = glm::vec3(0.09f, 0.07f, 0.07f) * tint, wing(0.13f, 0.09f, 0.1f);
    const glm::vec3 eye(1, 0.1f, 0.1f), eyeGlow(2.0f, 0.2f, 0.1f);
    RigBuilder r;
    // The root joint is at the origin, so a pose's tilt turns the bat about its body and not about
    // feet as with the walking figures.
    r.BoneAt(Bone::Hips, Bone::Hips, {0, 0, 0})
        .Piece(Bone::Hips, MeshKind::Sphere, {0, 0, 0}, {0.12f, 0.1f, 0.16f}, fur)
        .BoneAt(Bone::Head, Bone::Hips, {0, 0.02f, 0.07f})
        .Piece(Bone::Head, MeshKind::Sphere, {0, 0.01f, 0.02f}, {0.08f, 0.08f, 0.08f}, fur)
        .Piece(Bone::Head, MeshKind::Cone, {-0.025f, 0.065f, 0.03f}, {0.03f, 0.05f, 0.02f}, fur)
        .Piece(Bone::Head, MeshKind::Cone, {0.025f, 0.065f, 0.03f}, {0.03f, 0.05f, 0.02f}, fur)
        .Piece(Bone::Head, MeshKind::Sphere, {-0.022f, 0.025f, 0.055f}, {0.015f, 0.015f, 0.01f}, eye, eyeGlow)
        .Piece(Bone::Head, MeshKind::Sphere, {0.022f, 0.025f, 0.055f}, {0.015f, 0.015f, 0.01f}, eye, eyeGlow);
    for (float side : {1.0f, -1.0f}) {
        const Bone inner = side > 0 ? Bone::WingL : Bone::WingR, tip = side > 0 ? Bone::WingTipL : Bone::WingTipR;
        // Here the pieces' x is mirrored as well as the joints', since a wing stretches sideways
        // from its joint. The inner box spans 0 to 0.16, where the tip's joint sits, and the tip's
        // 0.17 box starts 0.005 before it, so the two overlap.
        r.BoneAt(inner, Bone::Hips, {0.05f * side, 0.01f, 0})
            .Piece(inner, MeshKind::Box, {0.08f * side, 0, 0}, {0.16f, 0.01f, 0.17f}, wing)
            .BoneAt(tip, inner, {0.16f * side, 0, 0})
            .Piece(tip, MeshKind::Box, {0.08f * side, 0, -0.02f}, {0.17f, 0.008f, 0.13f}, wing);
    }
    return r.Done();
}

// Rolls about z, then pitches about x, then yaws about y, the same order as At. Another order
// would change the look of poses that set more than one angle on a bone. Zero angles are skipped,
// as many bones turn about a single axis or not at all.
glm::mat4 Turn(const glm::vec3& deg) {
    glm::mat4 t(1.0f);
    if (deg.y != 0) t = glm::rotate(t, glm::radians(deg.y), {0, 1, 0});
    if (deg.x != 0) t = glm::rotate(t, glm::radians(deg.x), {1, 0, 0});
    if (deg.z != 0) t = glm::rotate(t, glm::radians(deg.z), {0, 0, 1});
    return t;
}

}  // namespace

// This list is separate from the choices in BuildRig, which accepts unknown names, so a new figure
// has to be added to both.
bool KnownFigure(std::string_view name) { return name == "friend" || name == "ghost" || name == "bat"; }

Rig BuildRig(std::string_view figure, const glm::vec3& tint) {
    if (figure == "ghost") return Ghost(tint);
    if (figure == "bat") return Bat(tint);
    // "friend" and anything unknown: a person in a jacket.
    const glm::vec3 jacket = figure == "friend" ? glm::vec3(0.2f, 0.28f, 0.45f) * tint : glm::vec3(0.35f) * tint;
    // An unknown name gets a grey jacket; PoseFor falls back to the person's motions for such
    // names too, so rig and pose still match.
    return Person(jacket, {0.75f, 0.58f, 0.47f}, {0.16f, 0.1f, 0.06f});
}

// Works out, for each bone, the matrix from its space to the figure's, handing the parent's place
// and turn down the chain.
std::array<glm::mat4, kBoneCount> BoneMatrices(const Rig& rig, const FigurePose& pose) {
    // Tipped about the feet, so a fall pivots where she stands.
    const glm::mat4 base = glm::translate(glm::mat4(1.0f), pose.offset) * Turn({pose.tilt.x, 0, pose.tilt.z});
    std::array<glm::mat4, kBoneCount> m;
    // Bones are listed after their parents.
    for (int i = 0; i < kBoneCount; ++i) {
        // The array is filled as the loop goes, so a parent's index must be lower than its
        // child's, or an unset matrix would be read here.
        const glm::mat4& from = rig.parent[i] < 0 ? base : m[rig.parent[i]];
        // Moving to the joint before turning makes the bone pivot there. An upper arm turned -90
        // about x carries its elbow from 0.3 below the shoulder to 0.3 in front of it, and the
        // lower arm follows.
        m[i] = rig.used[i] ? glm::translate(from, rig.joint[i]) * Turn(pose.turn[i]) : from;
    }
    return m;
}

std::vector<FigurePart> PoseRig(const Rig& rig, const FigurePose& pose) {
    std::vector<FigurePart> out;
    PoseRig(rig, pose, out);
    return out;
}

// Clearing keeps the vector's capacity, so a caller passing the same one every frame rarely
// allocates. A faded figure leaves it empty, never with the last frame's parts.
void PoseRig(const Rig& rig, const FigurePose& pose, std::vector<FigurePart>& out) {
    out.clear();
    const float presence = glm::clamp(pose.presence, 0.0f, 1.0f);
    // Stopping short of 0 also keeps the scale below from flattening a piece into a matrix that
    // has no inverse.
    if (presence <= 0.02f) return;  // faded away
    const auto bones = BoneMatrices(rig, pose);
    out.reserve(rig.pieces.size());
    const glm::mat4 shrink = glm::scale(glm::mat4(1.0f), glm::vec3(presence));
    for (const RigPiece& p : rig.pieces) {
        // Fading, each piece draws into its own centre and glows as it goes.
        const glm::vec3 light = p.color * (1.0f - presence) * 1.5f;
        // The shrink stands rightmost, so it acts on the mesh before it is placed and the piece's
        // centre stays put. At presence 0.5 a piece is half size and gains 0.75 of its colour as
        // light; at 1 nothing is added.
        out.push_back({p.mesh, bones[BoneIndex(p.bone)] * p.local * shrink, p.color, p.emission + light});
    }
}

}  // namespace desktop
