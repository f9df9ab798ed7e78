// Reading what is heard out of the engine state.
#include "desktop/sound_scene.h"

#include <algorithm>
#include <cmath>

#include "audio_source.h"
#include "cutscene_player.h"
#include "game_object.h"
#include "render_parts.h"
#include "sound_space.h"
#include "world.h"

namespace desktop {

// Turns the world's object list into plain values in two independent passes, one for the listener
// and one for the place. Both skip objects that are destroyed or not on in the tree, and both
// settle ties by list order. Neither pass keeps anything between calls.
ListenerPose ListenerOf(engine::World& world) {
    engine::Camera* mainCamera = nullptr;
    engine::Camera* firstCamera = nullptr;
    engine::CutscenePlayer* cutscene = nullptr;
    for (const auto& holder : world.objects()) {
        engine::GameObject& o = *holder;
        if (o.destroyed() || !o.IsOnInTree()) continue;
        if (auto* cam = o.Find<engine::Camera>()) {
            if (!firstCamera) firstCamera = cam;
            if (cam->isMain && !mainCamera) mainCamera = cam;
        }
        if (auto* cp = o.Find<engine::CutscenePlayer>(); cp && cp->playing && !cutscene) cutscene = cp;
    }
    ListenerPose pose;
    if (cutscene) {
        pose.position = cutscene->CameraPosition();
        const glm::vec3 dir = cutscene->CameraLookAt() - pose.position;
        // A look-at point on top of the camera gives no direction to normalize, so forward keeps
        // its default (0, 0, 1).
        if (glm::length(dir) > 1e-5f) pose.forward = glm::normalize(dir);
        return pose;
    }
    if (engine::Camera* camera = mainCamera ? mainCamera : firstCamera) {
        const engine::GameObject& o = camera->object();
        pose.position = o.Position();
        pose.forward = o.Forward();
        pose.up = o.Up();
    }
    // A zero-length axis has no direction; a NaN would slip past the length test, since NaN < 1e-5
    // is false.
    if (!std::isfinite(pose.forward.x) || glm::length(pose.forward) < 1e-5f) pose.forward = {0, 0, 1};
    if (!std::isfinite(pose.up.x) || glm::length(pose.up) < 1e-5f) pose.up = {0, 1, 0};
    return pose;
}

namespace {

std::string AmbientClip(const engine::SoundSpace& space) {
    return !space.ambient.empty() && engine::SoundSpace::KnownAmbient(space.ambient) ? "ambient_" + space.ambient : std::string();
}

}  // namespace

HeardPlace PlaceOf(engine::World& world) {
    HeardPlace place;
    for (const auto& holder : world.objects()) {
        engine::GameObject& o = *holder;
        if (o.destroyed() || !o.IsOnInTree()) continue;
        auto* space = o.Find<engine::SoundSpace>();
        if (!space) continue;
        place.reverb = engine::SoundSpace::KnownReverb(space->reverb) ? space->reverb : "room";
        if (std::string clip = AmbientClip(*space); !clip.empty()) {
            place.ambientClip = std::move(clip);
            place.ambientGain = std::clamp(static_cast<float>(space->ambientVolume) * static_cast<float>(space->volume), 0.0f, 1.0f);
        }
        break;
    }
    return place;
}

std::vector<std::pair<std::string, float>> ClipsOf(engine::World& world, float ambientSeconds) {
    std::vector<std::pair<std::string, float>> clips;
    auto add = [&](std::string clip, float seconds) {
        if (!clip.empty() && std::find(clips.begin(), clips.end(), std::pair{clip, seconds}) == clips.end())
            clips.emplace_back(std::move(clip), seconds);
    };
    for (const auto& holder : world.objects()) {
        engine::GameObject& o = *holder;
        if (o.destroyed()) continue;
        for (const auto& c : o.components())
            if (const auto* source = dynamic_cast<const engine::AudioSource*>(c.get())) {
                add(source->clip, source->clipLength);
                for (const std::string& other : source->otherClips) add(other, source->clipLength);
            }
        if (const auto* space = o.Find<engine::SoundSpace>()) add(AmbientClip(*space), ambientSeconds);
    }
    return clips;
}

}  // namespace desktop
