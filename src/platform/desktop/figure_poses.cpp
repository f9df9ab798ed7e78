// Key-framed and procedural poses of the girl, people and bats; the axe's swing and the torch's bob.
#include "desktop/figure_poses.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace desktop {

namespace {

constexpr float kPi = 3.14159265358979f;

float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

FigurePose Mix(const FigurePose& a, const FigurePose& b, float t) {
    FigurePose p;
    p.offset = glm::mix(a.offset, b.offset, t);
    p.tilt = glm::mix(a.tilt, b.tilt, t);
    for (int i = 0; i < kBoneCount; ++i) p.turn[i] = glm::mix(a.turn[i], b.turn[i], t);
    p.presence = a.presence + (b.presence - a.presence) * t;
    return p;
}

// Key frames at fractions of a clip; between two keys the pose eases in and out.
struct Key {
    float at;
    FigurePose pose;
};
template <size_t N>
FigurePose AlongKeys(const Key (&keys)[N], float u) {
    if (u <= keys[0].at) return keys[0].pose;
    for (size_t i = 1; i < N; ++i)
        if (u <= keys[i].at) return Mix(keys[i - 1].pose, keys[i].pose, Smooth((u - keys[i - 1].at) / (keys[i].at - keys[i - 1].at)));
    return keys[N - 1].pose;
}

glm::vec3& T(FigurePose& p, Bone b) { return p.turn[BoneIndex(b)]; }

// A hanging limb swung forward (+) or back (-), degrees, about the shoulder's or hip's side axis.
glm::vec3 Swing(float forward, float outward = 0) { return {-forward, 0, outward}; }

// Arms out to the sides (each side mirrored), degrees.
void Arms(FigurePose& p, glm::vec3 upper, glm::vec3 lower) {
    T(p, Bone::UpperArmL) = upper;
    T(p, Bone::UpperArmR) = {upper.x, -upper.y, -upper.z};
    T(p, Bone::LowerArmL) = lower;
    T(p, Bone::LowerArmR) = {lower.x, -lower.y, -lower.z};
}

float ClipFraction(const FigureMotion& m, float fallbackLength) {
    const float length = m.clipLength > 0 ? m.clipLength : fallbackLength;
    return std::clamp(m.clipTime / length, 0.0f, 1.0f);
}

// ---------------------------------------------------------------- the girl

FigurePose GhostBase(const FigureMotion& m) {
    FigurePose idle;
    const float s = m.seconds;
    idle.offset.y = 0.1f + 0.06f * std::sin(s * 1.7f);
    Arms(idle, Swing(4 + 3 * std::sin(s * 0.9f), 9), Swing(8));
    T(idle, Bone::Head) = {6, 0, 9 * std::sin(s * 0.5f)};  // the head cocked, slowly
    T(idle, Bone::UpperLegL) = Swing(8);
    T(idle, Bone::UpperLegR) = Swing(4);
    T(idle, Bone::LowerLegL) = Swing(-18);
    T(idle, Bone::LowerLegR) = Swing(-12);

    // Coming for the player: leaning in, arms reaching out, the legs trailing.
    FigurePose reach = idle;
    reach.offset.y = 0.06f + 0.03f * std::sin(s * 2.3f);
    T(reach, Bone::Torso) = {14, 0, 0};
    T(reach, Bone::Head) = {-10, 0, 4 * std::sin(s * 0.7f)};
    Arms(reach, Swing(72 + 6 * std::sin(s * 3.1f), 6), Swing(12));
    T(reach, Bone::UpperLegL) = Swing(-18);
    T(reach, Bone::UpperLegR) = Swing(-24);
    return Mix(idle, reach, Smooth(m.speed / 0.8f));
}

FigurePose Recoil(FigurePose p) {
    p.tilt.x = -18;
    p.offset.z = -0.25f;
    T(p, Bone::Head) = {-28, 0, 8};
    T(p, Bone::Torso) = {-10, 0, 0};
    Arms(p, Swing(25, 55), Swing(30));
    return p;
}

FigurePose GhostPose(const FigureMotion& m) {
    const FigurePose base = GhostBase(m);
    if (m.clip == "Attack" && m.clipPlaying) {
        // Up and back with both arms over her head, then down on the player, then back again.
        FigurePose windUp = base;
        windUp.offset.y = base.offset.y + 0.12f;
        T(windUp, Bone::Torso) = {-16, 0, 0};
        T(windUp, Bone::Head) = {-12, 0, 0};
        Arms(windUp, Swing(165, 14), Swing(25));
        FigurePose strike = base;
        strike.offset.z = 0.35f;
        T(strike, Bone::Torso) = {28, 0, 0};
        T(strike, Bone::Head) = {18, 0, 0};
        Arms(strike, Swing(55, 4), Swing(5));
        const Key keys[] = {{0, base}, {0.42f, windUp}, {0.62f, strike}, {0.75f, strike}, {1, base}};
        return AlongKeys(keys, ClipFraction(m, 1.0f));
    }
    if (m.clip == "Hit" && m.clipPlaying) {
        const Key keys[] = {{0, base}, {0.2f, Recoil(base)}, {1, base}};
        return AlongKeys(keys, ClipFraction(m, 0.5f));
    }
    if (m.clip == "Defeat") {
        // Recoils, falls back to the floor and fades away; gone once the clip is over.
        FigurePose fallen = Recoil(base);
        fallen.tilt.x = -84;
        fallen.offset = {0, 0.05f, -0.3f};
        FigurePose gone = fallen;
        gone.presence = 0;
        const Key keys[] = {{0, base}, {0.15f, Recoil(base)}, {0.5f, fallen}, {0.6f, fallen}, {1, gone}};
        return AlongKeys(keys, m.clipPlaying ? ClipFraction(m, kDefeatSeconds) : 1.0f);
    }
    return base;
}

// ---------------------------------------------------------------- people

FigurePose PersonPose(const FigureMotion& m) {
    FigurePose still;
    const float breath = std::sin(m.seconds * 1.3f);
    T(still, Bone::Torso) = {1.5f * breath, 0, 0};
    T(still, Bone::Head) = {-1.5f * breath, 4 * std::sin(m.seconds * 0.4f), 0};
    Arms(still, Swing(2, 5), Swing(8));

    // A step is 0.7 m; each leg swings through a stride, the knee bending as it comes through,
    // the arms against the legs.
    const float phase = m.stride / 1.4f * 2 * kPi;
    const float sL = std::sin(phase), sR = std::sin(phase + kPi);
    FigurePose walk;
    walk.offset.y = -0.02f + 0.03f * std::fabs(std::cos(phase));
    T(walk, Bone::Torso) = {4, 6 * sL, 0};
    T(walk, Bone::Head) = {-3, -5 * sL, 0};
    T(walk, Bone::UpperLegL) = Swing(28 * sL);
    T(walk, Bone::UpperLegR) = Swing(28 * sR);
    T(walk, Bone::LowerLegL) = Swing(-40 * std::max(0.0f, std::cos(phase)));
    T(walk, Bone::LowerLegR) = Swing(-40 * std::max(0.0f, std::cos(phase + kPi)));
    T(walk, Bone::UpperArmL) = Swing(-24 * sL, 5);
    T(walk, Bone::UpperArmR) = Swing(-24 * sR, -5);
    T(walk, Bone::LowerArmL) = Swing(18);
    T(walk, Bone::LowerArmR) = Swing(18);
    return Mix(still, walk, Smooth(m.speed / 0.6f));
}

// ---------------------------------------------------------------- bats

FigurePose BatPose(const FigureMotion& m) {
    const float dive = Smooth((m.speed - 1.0f) / 1.5f);
    // Faster, shallower beats in the dive, the wings swept back and the nose down.
    const float rate = 5.5f + 3.5f * dive, reach = 38 - 14 * dive;
    const float beat = m.seconds * 2 * kPi * rate;
    FigurePose p;
    p.tilt.x = 22 * dive;
    p.offset.y = -0.02f * std::sin(beat);  // each down-beat lifts the body
    const float inner = reach * std::sin(beat), tip = 0.7f * reach * std::sin(beat - 0.9f);
    const float sweep = -25 * dive;
    T(p, Bone::WingL) = {0, sweep, inner};
    T(p, Bone::WingR) = {0, -sweep, -inner};
    T(p, Bone::WingTipL) = {0, 0, tip};
    T(p, Bone::WingTipR) = {0, 0, -tip};
    T(p, Bone::Head) = {-12 * dive, 0, 0};
    return p;
}

}  // namespace

FigurePose PoseFor(std::string_view figure, const FigureMotion& m) {
    FigurePose p = figure == "ghost" ? GhostPose(m) : figure == "bat" ? BatPose(m) : PersonPose(m);
    if (m.clip == "Vanish") p.presence = m.clipPlaying ? 1.0f - ClipFraction(m, 1.0f) : 0.0f;
    return p;
}

glm::mat4 HeldSwing(std::string_view clip, float clipTime, float clipLength, bool playing) {
    if (clip != "Attack" || !playing) return glm::mat4(1.0f);
    // Raised over the shoulder, brought down and across the middle of the view while the hit
    // window is open (from a sixth of the swing to three quarters), then back.
    struct Swing {
        float at, pitch, yaw, roll;
        glm::vec3 push;
    };
    // The axe is held on the left (+x), so the swing sweeps towards -x, across the middle.
    static constexpr Swing keys[] = {{0.00f, 0, 0, 0, {0, 0, 0}},
                                     {0.17f, -55, 10, 10, {0, 0.08f, -0.05f}},
                                     {0.45f, 70, -40, -25, {-0.12f, -0.05f, 0.1f}},
                                     {0.70f, 60, -30, -20, {-0.1f, -0.05f, 0.06f}},
                                     {1.00f, 0, 0, 0, {0, 0, 0}}};
    const float u = std::clamp(clipTime / (clipLength > 0 ? clipLength : 0.6f), 0.0f, 1.0f);
    size_t i = 1;
    while (i + 1 < std::size(keys) && u > keys[i].at) ++i;
    const Swing& a = keys[i - 1];
    const Swing& b = keys[i];
    const float t = Smooth((u - a.at) / (b.at - a.at));
    const float pitch = a.pitch + (b.pitch - a.pitch) * t, yaw = a.yaw + (b.yaw - a.yaw) * t, roll = a.roll + (b.roll - a.roll) * t;
    const glm::vec3 grip(0, 0, -0.3f);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::mix(a.push, b.push, t) + grip);
    m = glm::rotate(m, glm::radians(yaw), {0, 1, 0});
    m = glm::rotate(m, glm::radians(pitch), {1, 0, 0});
    m = glm::rotate(m, glm::radians(roll), {0, 0, 1});
    return glm::translate(m, -grip);
}

glm::vec3 TorchBob(float seconds, float pace) {
    if (pace <= 0) return glm::vec3(0.0f);
    // Two steps a second walking, faster sprinting: down on each step, side to side once a pair.
    const float steps = seconds * 2 * kPi * (0.9f + 0.35f * pace);
    const float amount = std::min(pace, 2.0f);
    return {0.012f * amount * std::sin(steps), -0.016f * amount * std::fabs(std::sin(steps)), 0};
}

}  // namespace desktop
