/*
 * Moves or turns an object between the pose stored at creation and that pose plus an offset, once
 * or back and forth. Each OnFrame turns game time into a fraction of the way and passes it to
 * ApplyPose, which eases it and writes the local position or rotation. Poses are worked out from
 * the stored base and not from the current pose, so rounding does not build up, and outside
 * changes to the same property are overwritten while a tween runs. Both types remember the frame
 * in which play began and skip it.
 */
#include "tween.h"

#include <algorithm>
#include <cmath>

#include "game_object.h"
#include "log.h"
#include "scene_loader.h"
#include "world.h"

namespace engine {

namespace {

// Frame times such as 1/60 do not add up exactly; this close to an end counts as there.
constexpr float kEndSlack = 1e-5f;

// Holds references only, so it must not outlive the call it is built for; the callers pass their
// own members.
struct PoseTarget {
    const std::string& kind;
    const std::string& easing;
    const glm::vec3& offset;
    const glm::vec3& basePosition;
    const glm::quat& baseRotation;
};

// Writes the pose `amount` (0..1, before easing) of the way from the base pose to the offset. An
// unknown kind or easing is reported once per component.
void ApplyPose(Component& c, const PoseTarget& p, float amount, bool& warned) {
    float e = amount;
    // Slow at both ends: 0.25 gives 0.0625 * 2.5 = 0.15625, while 0, 0.5 and 1 stay as they are.
    if (p.easing == "inOut") e = amount * amount * (3.0f - 2.0f * amount);
    else if (p.easing != "linear" && !warned) {
        // The flag is shared with the unknown-kind message below, so when both names are unknown
        // just the easing is reported.
        warned = true;
        DefaultLog().Error(std::string(c.typeName()) + " on " + c.object().Path() + ": unknown easing \"" + p.easing +
                           "\", using linear");
    }
    GameObject& o = c.object();
    if (p.kind == "move") {
        o.relativePosition = p.basePosition + p.offset * e;
    } else if (p.kind == "turn") {
        // The base stands on the left, so the extra turn is about the object's own starting axes.
        // The angles are scaled before conversion, which keeps turns of more than half a circle:
        // 720 degrees at 0.5 is one full turn. Normalizing removes rounding drift in the length.
        o.relativeRotation = glm::normalize(p.baseRotation * SceneLoader::EulerDegrees(p.offset * e));
    } else if (!warned) {
        warned = true;
        DefaultLog().Error(std::string(c.typeName()) + " on " + o.Path() + ": unknown kind \"" + p.kind +
                           "\" (move or turn); the object stays put");
    }
}

}  // namespace

// ---------------------------------------------------------------- Tween

void Tween::OnCreate() {
    basePosition_ = object().relativePosition;
    baseRotation_ = object().relativeRotation;
}

void Tween::OnFirstFrame() {
    if (playOnStart) Play();
}

void Tween::Play() {
    // A tween already under way keeps its old start frame, so calling this or reversing midway
    // does not cost it a frame.
    if (!playing) startFrame_ = world().frameCount();
    direction = 1;
    playing = true;
}

void Tween::PlayBackwards() {
    if (!playing) startFrame_ = world().frameCount();
    direction = -1;
    playing = true;
}

// Writes the base pose at once instead of waiting for OnFrame, and renews the start frame even
// when already playing, so the new run counts from the next frame.
void Tween::Restart() {
    progress = 0.0f;
    Apply();
    direction = 1;
    playing = true;
    startFrame_ = world().frameCount();
}

void Tween::Apply() { ApplyPose(*this, {kind, easing, offset, basePosition_, baseRotation_}, progress, warned_); }

void Tween::OnFrame() {
    // Play may be called earlier in this same frame, whose delta covers time before the tween
    // began; counting it would start the tween ahead.
    if (!playing || world().frameCount() == startFrame_) return;
    // A duration of zero or less finishes in one step. Otherwise 0.02 s of a 0.5 s tween adds
    // 0.04.
    const float step = duration > 0.0f ? world().deltaTime() / duration : 1.0f;
    progress = std::clamp(progress + static_cast<float>(direction) * step, 0.0f, 1.0f);
    // Snapping to the exact ends is what lets the equality tests below succeed.
    if (progress > 1.0f - kEndSlack) progress = 1.0f;
    if (progress < kEndSlack) progress = 0.0f;
    Apply();
    // Only the end being travelled towards stops the tween, so one starting forwards from 0 is not
    // stopped by a frame with no game time.
    if ((direction > 0 && progress == 1.0f) || (direction < 0 && progress == 0.0f)) playing = false;
}

void Tween::Describe(TypeBuilder<Tween>& t) {
    t.field("kind", &Tween::kind)
        .field("offset", &Tween::offset)
        .field("duration", &Tween::duration)
        .field("easing", &Tween::easing)
        .field("playOnStart", &Tween::playOnStart)
        .field("progress", &Tween::progress)
        .field("direction", &Tween::direction)
        .field("playing", &Tween::playing)
        .op("Play", &Tween::Play)
        .op("PlayBackwards", &Tween::PlayBackwards)
        .op("Restart", &Tween::Restart)
        .op("Duration", &Tween::Duration);
}

// ---------------------------------------------------------------- LoopTween

void LoopTween::OnCreate() {
    basePosition_ = object().relativePosition;
    baseRotation_ = object().relativeRotation;
}

void LoopTween::OnFirstFrame() {
    if (playOnStart) Play();
}

void LoopTween::Play() {
    if (playing) return;
    playing = true;
    time_ = 0.0;
    startFrame_ = world().frameCount();
}

// Writes the base pose even when the loop was not playing.
void LoopTween::Stop() {
    playing = false;
    time_ = 0.0;
    ApplyPose(*this, {kind, easing, offset, basePosition_, baseRotation_}, 0.0f, warned_);
}

void LoopTween::OnFrame() {
    // The duration test also guards the division and the fmod below against zero; such a loop
    // stays playing but writes no pose.
    if (!playing || duration <= 0.0f || world().frameCount() == startFrame_) return;
    const double leg = duration;
    // Wrapping keeps the remainder, so the rhythm holds over long frames: with a leg of 2 s, 3.9 +
    // 0.2 becomes 0.1.
    time_ = std::fmod(time_ + world().deltaTime(), 2.0 * leg);
    const double along = time_ / leg;
    // The second leg runs backwards: 3 s into 2 s legs is 1.5 along, which gives 0.5 on the way
    // back.
    const float amount = static_cast<float>(along <= 1.0 ? along : 2.0 - along);
    ApplyPose(*this, {kind, easing, offset, basePosition_, baseRotation_}, amount, warned_);
}

void LoopTween::Describe(TypeBuilder<LoopTween>& t) {
    t.field("kind", &LoopTween::kind)
        .field("offset", &LoopTween::offset)
        .field("duration", &LoopTween::duration)
        .field("easing", &LoopTween::easing)
        .field("playOnStart", &LoopTween::playOnStart)
        .field("playing", &LoopTween::playing)
        .op("Play", &LoopTween::Play)
        .op("Stop", &LoopTween::Stop);
}

ENGINE_COMPONENT(Tween)
ENGINE_COMPONENT(LoopTween)

}  // namespace engine
