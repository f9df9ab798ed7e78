// Tweens of an object's own local pose, in game time, relative to the pose it had when the tween
// was created: "move" adds a local-position offset, "turn" adds euler degrees (same order as scene
// files: yaw, then pitch, then roll) on top of the starting rotation.
//
// Easing "linear" or "inOut" (smoothstep: 3t^2 - 2t^3). A tween started during a frame starts
// counting at the end of that frame. The pose is only written while a tween runs, so other code
// may move an idle object.
#pragma once
#include <cstdint>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "component.h"

namespace engine {

// One-way tween between the base pose (progress 0) and base + offset (progress 1).
class Tween : public Component {
public:
    std::string kind = "move";  // "move" or "turn"
    glm::vec3 offset{0.0f};
    float duration = 1.0f;
    std::string easing = "linear";  // "linear" or "inOut"
    bool playOnStart = false;

    // State.
    float progress = 0.0f;  // 0 .. 1
    int direction = 1;      // 1 towards the offset, -1 back towards the base pose
    bool playing = false;

    void Play();           // forwards from the current progress
    void PlayBackwards();  // back towards 0 from the current progress
    void Restart();        // jump to 0 and play forwards
    float Duration() { return duration; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    static void Describe(TypeBuilder<Tween>& t);

private:
    void Apply();

    glm::vec3 basePosition_{0.0f};
    glm::quat baseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    uint64_t startFrame_ = 0;
    bool warned_ = false;
};

// Endless back-and-forth between the base pose and base + offset; `duration` is one way.
class LoopTween : public Component {
public:
    std::string kind = "move";
    glm::vec3 offset{0.0f};
    float duration = 1.0f;
    std::string easing = "inOut";
    bool playOnStart = false;

    bool playing = false;

    void Play();  // from the base pose; does nothing while already playing
    void Stop();  // back to the base pose at once

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    static void Describe(TypeBuilder<LoopTween>& t);

private:
    glm::vec3 basePosition_{0.0f};
    glm::quat baseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    double time_ = 0.0;  // within one round trip
    uint64_t startFrame_ = 0;
    bool warned_ = false;
};

}  // namespace engine
