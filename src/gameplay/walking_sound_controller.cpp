// Footsteps that never overlap: a new random step starts only once the previous one has finished.
// Sounds run in real time, so steps go on while game time is frozen (the flags keep their values).
#include "walking_sound_controller.h"

#include <array>

#include "game_object.h"
#include "log.h"
#include "physics.h"
#include "render_parts.h"
#include "required_refs.h"
#include "world.h"

namespace {
// Plays one footstep at a time, with a clip chosen by the floor. OnMotorStep only stores the
// walking and sprinting flags; OnFrame acts on them, picking a random source and starting it when
// no source is playing. The clip comes from a chain: FloorUnderfoot finds the material, SurfaceOf
// turns it into a surface name and SurfaceClip into a clip name. OnFirstFrame must save the
// scene's clips before OnFrame overwrites any, because floors without a known surface go back to
// them.
constexpr std::array<std::string_view, 6> kSurfaces = {"wood", "stone", "earth", "grass", "metal", "fabric"};
// SurfaceClip numbers the clips from 1 to this count, so a name added to kSurfaces needs a full
// set of clips, and SurfaceOf must return exactly that name.
constexpr int kClipsPerSurface = 4;
// How far under the feet the floor is looked for.
constexpr float kFloorProbeUp = 0.3f, kFloorProbeLength = 0.8f;

// The object's own shape wins, then the first direct child that has one; deeper descendants are
// not searched.
const engine::Shape* ShapeOf(const engine::GameObject& o) {
    if (const auto* s = o.Find<engine::Shape>()) return s;
    for (const engine::GameObject* child : o.children())
        if (const auto* s = child->Find<engine::Shape>()) return s;
    return nullptr;
}
}  // namespace

void WalkingSoundController::OnCreate() { instance = engine::Ref<WalkingSoundController>(this); }

void WalkingSoundController::OnFirstFrame() {
    ownClips_.clear();
    for (size_t i = 0; i < walkingSounds.size(); ++i) {
        engine::AudioSource* s = walkingSounds[i].get();
        ownClips_.push_back(s ? s->clip : std::string());
        if (!s) continue;
        s->otherClips.clear();  // each floor's step this source may play, made ready before the first
        for (std::string_view surface : kSurfaces) s->otherClips.push_back(*SurfaceClip(surface, static_cast<int>(i)));
    }
}

// The results are string literals, so they stay valid after the shape that supplied the material
// is gone.
std::string_view WalkingSoundController::SurfaceOf(std::string_view m) {
    if (m == "floorboards" || m == "wood") return "wood";
    if (m == "stone" || m == "brick" || m == "plaster" || m == "wallpaper" || m == "cave_rock") return "stone";
    if (m == "earth") return "earth";
    if (m == "grass") return "grass";
    if (m == "metal") return "metal";
    if (m == "fabric") return "fabric";
    return {};
}

// The table is built once, on the first call, so the returned pointers stay good while the game
// runs. Sources beyond the fourth wrap round: source 5 on wood gives 5 % 4 = 1, "step_wood2". The
// source must not be negative.
const std::string* WalkingSoundController::SurfaceClip(std::string_view surface, int source) {
    static const auto clips = [] {
        std::array<std::array<std::string, kClipsPerSurface>, kSurfaces.size()> t;
        for (size_t s = 0; s < kSurfaces.size(); ++s)
            for (int k = 0; k < kClipsPerSurface; ++k) t[s][k] = "step_" + std::string(kSurfaces[s]) + std::to_string(k + 1);
        return t;
    }();
    for (size_t s = 0; s < kSurfaces.size(); ++s)
        if (kSurfaces[s] == surface) return &clips[s][static_cast<size_t>(source % kClipsPerSurface)];
    return nullptr;
}

std::string_view WalkingSoundController::FloorUnderfoot() const {
    // Starting 0.3 above the position avoids beginning the ray exactly on the floor; with a length
    // of 0.8 it reaches 0.5 below.
    const glm::vec3 from = object().Position() + glm::vec3(0.0f, kFloorProbeUp, 0.0f);
    const auto hit = world().physics().Raycast(from, {0.0f, -1.0f, 0.0f}, kFloorProbeLength);
    if (!hit || !hit->object) return {};
    const engine::Shape* shape = ShapeOf(*hit->object);
    return shape ? SurfaceOf(shape->material) : std::string_view();
}

void WalkingSoundController::OnMotorStep(bool walking, bool sprinting) {
    enableWalkingSound = walking;
    enableSprintSound = sprinting;
}

void WalkingSoundController::OnFrame() {
    if (walkingSounds.empty()) {
        // The flag is shared with the null-source report further down, so a controller logs one
        // such error at most instead of one per frame.
        if (!reportedMissingSource_) engine::DefaultLog().Error("WalkingSoundController: no footstep sources");
        reportedMissingSource_ = true;
        return;
    }
    if (enableWalkingSound) {
        // The draw comes before the check for a playing step, so it takes a random number on each
        // walking frame, even when no step starts.
        const int pick = world().RandomRange(0, static_cast<int>(walkingSounds.size()));
        for (auto& s : walkingSounds)
            if (s && s->IsPlaying()) return;  // the step under way finishes first; its speed stays too
        if (engine::AudioSource* step = walkingSounds[pick].get()) {
            const std::string_view surface = FloorUnderfoot();
            floor = surface;
            // The clip is set again for each step because the source may still hold one from
            // another floor: after "step_wood2", a plain floor has to put the source's own clip
            // back.
            if (const std::string* clip = SurfaceClip(surface, pick)) step->clip = *clip;
            else if (static_cast<size_t>(pick) < ownClips_.size() && !ownClips_[pick].empty()) step->clip = ownClips_[pick];
            step->Play();
        } else if (!reportedMissingSource_) {
            engine::ReportNotSet("WalkingSoundController", "footstep source " + std::to_string(pick));
            reportedMissingSource_ = true;
        }
    }
    // Also reached while standing still, so a step that is still sounding when the player stops
    // takes on the current pitch.
    const float pitch = enableSprintSound ? kSprintPitch : kWalkPitch;
    for (auto& s : walkingSounds)
        if (s) s->pitch = pitch;
}

void WalkingSoundController::Describe(engine::TypeBuilder<WalkingSoundController>& t) {
    t.field("walkingSounds", &WalkingSoundController::walkingSounds)
        .field("enableWalkingSound", &WalkingSoundController::enableWalkingSound)
        .field("enableSprintSound", &WalkingSoundController::enableSprintSound)
        .field("floor", &WalkingSoundController::floor);
}
ENGINE_COMPONENT(WalkingSoundController)
