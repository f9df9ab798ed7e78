// Reading the frame's picture out of the engine state.
#include "desktop/frame_view.h"

#include "desktop/lights.h"
#include "desktop/material_library.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <glm/gtc/matrix_transform.hpp>

#include "animator.h"
#include "cutscene_player.h"
#include "desktop/props.h"
#include "desktop/figure_poses.h"
#include "desktop/figure_rig.h"
#include "game_object.h"
#include "log.h"
#include "mesh_burst.h"
#include "physics.h"
#include "render_parts.h"
#include "world.h"

namespace desktop {

namespace {

std::optional<MeshKind> MeshOf(const std::string& kind) {
    if (kind == "box") return MeshKind::Box;
    if (kind == "plane") return MeshKind::Plane;
    if (kind == "cylinder") return MeshKind::Cylinder;
    if (kind == "sphere") return MeshKind::Sphere;
    if (kind == "cone") return MeshKind::Cone;
    return std::nullopt;
}

// One line per unknown name for the whole run, not one per frame.
void WarnOnce(const std::string& what) {
    static std::unordered_set<std::string> said;
    if (said.insert(what).second) engine::DefaultLog().Error(what);
}

bool Glows(const glm::vec3& e) { return std::max({e.x, e.y, e.z}) > 0.05f; }

// Names the desktop has no picture for are drawn in plain colour, with one line each.
void CheckMaterial(const std::string& name, const engine::GameObject& o) {
    if (!name.empty() && MaterialIndex(name) < 0)
        WarnOnce("desktop: unknown material \"" + name + "\" on " + o.Path() + ", drawn in plain colour");
}

// What the world says about a figure this frame: its animator's clip, and how fast it has moved
// since the last frame drawn (from the view's memory).
FigureMotion MotionOf(engine::GameObject& o, const ViewOptions& options) {
    FigureMotion m;
    m.seconds = options.seconds;
    if (auto* a = o.Find<engine::Animator>()) {
        m.clip = a->currentClip;
        m.clipTime = a->clipTime;
        m.clipPlaying = a->playing;
        for (size_t i = 0; i < a->clipNames.size() && i < a->clipLengths.size(); ++i)
            if (a->clipNames[i] == a->currentClip) m.clipLength = a->clipLengths[i];
    }
    if (!options.memory) return m;
    const glm::vec3 at = o.Position();
    std::vector<ViewMemory::Seen>& figures = options.memory->figures;
    auto it = std::find_if(figures.begin(), figures.end(), [&](const ViewMemory::Seen& s) { return s.figure == &o; });
    const bool added = it == figures.end();
    if (added) it = figures.insert(figures.end(), ViewMemory::Seen{.figure = &o});
    ViewMemory::Seen& seen = *it;
    const float dt = options.seconds - seen.seconds;
    if (!added && dt > 0 && dt < 0.5f) {
        const float moved = glm::length(glm::vec2(at.x - seen.position.x, at.z - seen.position.z));
        // A jump (a level placing a figure) is not a walk.
        if (moved < 2.0f) {
            seen.speed += (moved / dt - seen.speed) * std::min(1.0f, dt * 8.0f);
            seen.stride += moved;
        }
    } else if (dt != 0) {
        seen.speed = 0;
    }
    if (dt != 0 || added) {
        seen.position = at;
        seen.seconds = options.seconds;
    }
    m.speed = seen.speed;
    m.stride = seen.stride;
    return m;
}

// A figure's skeleton is built once for its kind and colour; a frame only poses it.
const Rig& RigFor(const std::string& figure, const glm::vec3& tint) {
    struct Built {
        std::string figure;
        glm::vec3 tint;
        Rig rig;
    };
    thread_local std::vector<Built> built;
    for (const Built& b : built)
        if (b.figure == figure && b.tint == tint) return b.rig;
    if (built.size() >= 64) built.clear();  // tints animated by a scene: never more than a few kept
    built.push_back({figure, tint, BuildRig(figure, tint)});
    return built.back().rig;
}

void AddShape(FrameView& view, engine::GameObject& o, const engine::Shape& s, const glm::mat4& world, const ViewOptions& options) {
    CheckMaterial(s.material, o);
    if (s.kind == "figure") {
        if (!KnownFigure(s.figure)) WarnOnce("desktop: unknown figure \"" + s.figure + "\" on " + o.Path() + ", drawn as a person");
        const glm::mat4 base = glm::scale(world, s.size);
        const FigurePose pose = PoseFor(s.figure, MotionOf(o, options));
        std::vector<FigurePart>& parts = view.working.figureParts;
        PoseRig(RigFor(s.figure, s.color), pose, parts);
        for (const FigurePart& p : parts) {
            view.items.push_back({p.mesh, base * p.local, p.color, p.emission + s.emission, false});
            // Only what shines (eyes, a fading ghost) gets a halo; her faint pallor does not.
            if (std::max({p.emission.x, p.emission.y, p.emission.z}) > 0.5f) view.items.push_back({p.mesh, base * p.local * glm::scale(glm::mat4(1.0f), glm::vec3(2.2f)), p.color, p.emission, true});
        }
        return;
    }
    if (s.kind == "prop") {
        if (const Prop* prop = FindProp(s.prop)) {
            const glm::mat4 base = glm::scale(world, s.size);
            for (const PropPart& p : prop->parts) {
                view.items.push_back({MeshKind::Box, base, s.color * p.color, p.emission + s.emission, false, p.id, p.material});
                view.items.back().owner = &o;
                view.items.back().opacity = std::clamp(s.opacity, 0.0f, 1.0f);
            }
            return;
        }
        WarnOnce("desktop: unknown prop \"" + s.prop + "\" on " + o.Path() + ", drawn as a box");
    }
    auto mesh = s.kind == "prop" ? std::optional<MeshKind>(MeshKind::Box) : MeshOf(s.kind);
    if (!mesh) {
        WarnOnce("desktop: unknown shape kind \"" + s.kind + "\" on " + o.Path() + ", drawn as a box");
        mesh = MeshKind::Box;
    }
    const glm::mat4 model = glm::scale(world, s.size);
    view.items.push_back({*mesh, model, s.color, s.emission, false, -1, s.material});
    view.items.back().owner = &o;
    view.items.back().opacity = std::clamp(s.opacity, 0.0f, 1.0f);
    // Glowing bulbs and orbs get a soft halo, fading to nothing at its edge (a hard-edged one reads
    // as a disc stuck round the bulb); flat glowing things show their emission alone.
    if (Glows(s.emission) && *mesh == MeshKind::Sphere) {
        view.items.push_back({*mesh, glm::scale(model, glm::vec3(2.2f)), s.color, s.emission * 0.5f, true});
        view.items.back().soft = true;
    }
}

// A destination without a shape of its own: where the player must go, as a soft column of warm
// light rising from a glowing ring on its floor, motes drifting up through it, and a warm light.
void AddMarker(FrameView& view, engine::GameObject& o, float seconds) {
    glm::vec3 centre(0.0f), size(1.0f, 2.0f, 1.0f);
    if (auto* box = o.Find<engine::BoxCollider>()) {
        centre = box->center;
        size = box->size;
    }
    const float radius = std::max(0.3f, std::min(size.x, size.z) * 0.4f);
    float height = std::max(1.2f, size.y) * 1.25f;
    const glm::mat4 world = o.WorldMatrix();
    glm::vec3 bottom = centre - glm::vec3(0, size.y * 0.5f, 0);
    // A volume hung above head height marks what lies under it: the light stands on the object's
    // own foot and rises to the volume.
    if (bottom.y > 1.5f) {
        height = bottom.y;
        bottom.y = 0;
    }
    const float pulse = 0.75f + 0.25f * std::sin(seconds * 3.0f);
    const auto glow = [&](MeshKind mesh, const glm::vec3& at, const glm::vec3& scale, float strength) {
        view.items.push_back({mesh, glm::scale(glm::translate(world, at), scale), kMarkerGlow, kMarkerGlow * strength, true});
        view.items.back().soft = true;
    };
    glow(MeshKind::Ring, bottom + glm::vec3(0, 0.015f, 0), {radius * 2.2f, 0.02f, radius * 2.2f}, 1.8f * pulse);
    // The beam's mesh runs from -0.5 to 0.75 (its glow gone at the top): its foot on the floor.
    const float rise = height / 1.25f;
    glow(MeshKind::Beam, bottom + glm::vec3(0, rise * 0.5f, 0), {radius * 2, rise, radius * 2}, 0.14f * pulse);
    // The motes: one mesh up a helix, risen by part of a step and turned by as much of the angle, so
    // each mote seems to drift up and round; the lowest comes up out of the floor, the highest fades.
    const float climbed = seconds * 0.17f / kMoteStep, step = climbed - std::floor(climbed);
    glm::mat4 motes = glm::translate(world, bottom + glm::vec3(0, rise * (0.5f + step * kMoteStep), 0));
    motes = glm::rotate(motes, step * kMoteTurn + seconds * 0.5f, glm::vec3(0, 1, 0));
    view.items.push_back({MeshKind::Motes, glm::scale(motes, glm::vec3(rise)), kMarkerGlow, kMarkerGlow * (0.9f * pulse), true});
    view.items.back().soft = true;
    LightItem light;
    light.position = glm::vec3(world * glm::vec4(bottom + glm::vec3(0, 0.4f, 0), 1.0f));
    light.direction = {0, -1, 0};
    light.color = kMarkerGlow * (0.8f * pulse);
    light.range = 3.0f;
    view.lights.push_back(light);
}

void AddBurst(FrameView& view, engine::BurstPieces& b) {
    const int n = std::clamp(b.pieces, 0, 512);
    for (int i = 0; i < n; ++i) {
        glm::vec3 p = b.PiecePosition(i);
        glm::vec3 axis = glm::normalize(b.PieceDirection(i) + glm::vec3(0.3f, 0.1f, -0.2f));
        if (!std::isfinite(axis.x)) axis = {0, 1, 0};
        glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
        m = glm::rotate(m, b.age * (4.0f + static_cast<float>(i % 5)), axis);
        m = glm::scale(m, glm::vec3(b.pieceSize) * (0.7f + 0.1f * static_cast<float>(i % 4)));
        view.items.push_back({MeshKind::Box, m, b.color, {}, false});
    }
}

engine::GameObject* Root(engine::GameObject* o) {
    while (o && o->parent()) o = o->parent();
    return o;
}

// Two lights of one room flicker out of step: the seed comes from where the light stands.
unsigned SeedOf(const glm::vec3& p) {
    // In unsigned arithmetic, which wraps (a signed product would overflow far from the origin).
    const auto cell = [](float v) { return static_cast<unsigned>(static_cast<int>(std::floor(v * 7.0f))); };
    return cell(p.x) * 73856093u ^ cell(p.y) * 19349663u ^ cell(p.z) * 83492791u;
}

void AddLight(FrameView& view, engine::GameObject& o, const engine::Light& l, float seconds) {
    glm::vec3 c = l.color * std::max(0.0f, l.intensity);
    if (l.kind == "ambient") {
        view.ambient += c;
        return;
    }
    LightItem item;
    item.position = o.Position();
    if (l.flicker > 0.0f) c *= FlickerFactor(l.flicker, seconds, SeedOf(item.position));
    item.direction = glm::normalize(o.Forward());
    item.color = c;
    item.range = std::max(0.01f, l.range);
    item.castsShadows = l.castsShadows;
    if (l.kind == "spot" || l.kind == "moon") {
        const float half = glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f);
        item.kind = l.kind == "spot" ? LightKind::Spot : LightKind::Moon;
        item.cosOuter = std::cos(half);
        // Moonlight's edge is the soft shadow of a window frame; a torch's beam is sharper.
        item.cosInner = std::cos(half * (item.kind == LightKind::Moon ? 0.4f : 0.7f));
    } else if (l.kind != "point") {
        WarnOnce("desktop: unknown light kind \"" + l.kind + "\" on " + o.Path() + ", used as a point light");
    }
    view.lights.push_back(item);
}

// The torch in the player's hand: a short dark barrel behind the light, its lens aglow.
void AddTorchInHand(FrameView& view, const glm::vec3& lens, const glm::vec3& forward, const glm::vec3& up) {
    const glm::vec3 f = glm::normalize(forward);
    const glm::vec3 side = glm::normalize(glm::cross(f, up));
    const glm::vec3 u = glm::cross(side, f);
    // The cylinder's long axis (+y) along the beam.
    glm::mat4 frame(glm::vec4(side, 0), glm::vec4(f, 0), glm::vec4(-u, 0), glm::vec4(lens - f * 0.11f, 1));
    view.items.push_back({MeshKind::Cylinder, glm::scale(frame, {0.045f, 0.2f, 0.045f}), {0.09f, 0.08f, 0.07f}, {}, false});
    glm::mat4 rim = frame;
    rim[3] = glm::vec4(lens - f * 0.005f, 1);
    view.items.push_back({MeshKind::Cylinder, glm::scale(rim, {0.055f, 0.012f, 0.055f}), {1, 0.95f, 0.8f}, {1.4f, 1.25f, 0.9f}, false});
}

// A hit's flash shakes the view for a moment; new figures join the memory, gone ones leave it.
void Remember(ViewMemory& memory, bool hurt, float seconds) {
    if (hurt && !memory.hurt) memory.hurtSince = seconds;
    memory.hurt = hurt;
    memory.lastSeconds = seconds;
    std::erase_if(memory.figures, [&](const ViewMemory::Seen& s) { return s.seconds < seconds - 2.0f; });
}

void ShakeWhenHurt(CameraPose& cam, const ViewMemory& memory, float seconds) {
    const float since = seconds - memory.hurtSince;
    if (since < 0 || since >= kHitShakeSeconds) return;
    const float fall = 1.0f - since / kHitShakeSeconds;
    const float amount = 0.05f * fall * fall;
    const glm::vec3 right = glm::normalize(glm::cross(cam.forward, cam.up));
    cam.position += right * (amount * std::sin(since * 71.0f)) + cam.up * (amount * 0.7f * std::sin(since * 53.0f + 1.3f));
    cam.forward = glm::normalize(cam.forward + right * (amount * 0.6f * std::sin(since * 61.0f)));
}

}  // namespace

FrameView GatherFrame(engine::World& world, const ViewOptions& options) {
    FrameView view;
    GatherFrame(world, options, view);
    return view;
}

void GatherFrame(engine::World& world, const ViewOptions& options, FrameView& view) {
    view.camera = CameraPose{};
    view.items.clear();
    view.lights.clear();
    view.destinations.clear();
    view.caption.clear();
    view.ambient = kBaseAmbient;
    view.fogColor = engine::Fog::kHouseColor;
    view.fogDensity = engine::Fog::kHouseDensity;
    auto& spots = view.working.spots;
    spots.clear();
    engine::Camera* mainCamera = nullptr;
    engine::Camera* firstCamera = nullptr;
    engine::CutscenePlayer* cutscene = nullptr;

    // Things swung by their animator (the axe in the player's hands), with what they hold.
    auto& swung = view.working.swung;
    swung.clear();
    for (engine::GameObject* on : world.objectsOn()) {
        engine::GameObject& o = *on;
        if (o.destroyed() || !o.drawn) continue;
        auto* a = o.Find<engine::Animator>();
        if (!a || !a->playing) continue;
        if (auto* shape = o.Find<engine::Shape>(); shape && shape->kind == "figure") continue;  // posed as a figure
        float length = 0;
        for (size_t i = 0; i < a->clipNames.size() && i < a->clipLengths.size(); ++i)
            if (a->clipNames[i] == a->currentClip) length = a->clipLengths[i];
        const glm::mat4 w = o.WorldMatrix();
        swung.emplace_back(&o, w * HeldSwing(a->currentClip, a->clipTime, length, a->playing) * glm::inverse(w));
    }
    auto placed = [&](const engine::GameObject& o) {
        glm::mat4 m = o.WorldMatrix();
        for (const engine::GameObject* up = &o; up && !swung.empty(); up = up->parent())
            for (const auto& [who, swing] : swung)
                if (who == up) return swing * m;
        return m;
    };
    bool hurt = false;

    for (engine::GameObject* on : world.objectsOn()) {
        engine::GameObject& o = *on;
        if (o.destroyed()) continue;
        for (const auto& c : o.components()) {
            if (auto* cam = dynamic_cast<engine::Camera*>(c.get())) {
                if (!firstCamera) firstCamera = cam;
                if (cam->isMain && !mainCamera) mainCamera = cam;
            } else if (auto* cp = dynamic_cast<engine::CutscenePlayer*>(c.get())) {
                if (cp->playing && !cutscene) cutscene = cp;
            } else if (auto* light = dynamic_cast<engine::Light*>(c.get())) {
                AddLight(view, o, *light, options.seconds);
                if (light->kind == "spot") spots.emplace_back(view.lights.size() - 1, &o);
            } else if (auto* fog = dynamic_cast<engine::Fog*>(c.get())) {
                view.fogColor = fog->color;
                view.fogDensity = std::max(0.0f, fog->density);
            } else if (auto* burst = dynamic_cast<engine::BurstPieces*>(c.get())) {
                AddBurst(view, *burst);
            } else if (auto* shape = dynamic_cast<engine::Shape*>(c.get())) {
                if (o.drawn) AddShape(view, o, *shape, placed(o), options);
            }
        }
        if (o.name == "DamageImage") hurt = true;
        if (o.drawn && o.tag == "Destination") {
            if (!o.Find<engine::Shape>()) AddMarker(view, o, options.seconds);
            // The marker points at the middle of the place, as its box has it.
            const auto* box = o.Find<engine::BoxCollider>();
            view.destinations.push_back(glm::vec3(o.WorldMatrix() * glm::vec4(box ? box->center : glm::vec3(0, 1, 0), 1.0f)));
        }
    }

    CameraPose& cam = view.camera;
    engine::Camera* camera = mainCamera ? mainCamera : firstCamera;
    if (camera) {
        engine::GameObject& o = camera->object();
        cam.position = o.Position();
        cam.forward = o.Forward();
        cam.up = o.Up();
        cam.fovDeg = camera->fov;
        cam.nearPlane = camera->nearPlane;
        cam.farPlane = camera->farPlane;
        cam.found = true;
    }
    // The player's torch shines from the eye along the view (from the hip it would light the
    // floor), whichever object of the player's rig carries it. Cutscenes have their own lights.
    // It bobs with the player's steps, and the hand holding it shows at the bottom right.
    if (camera && !cutscene) {
        engine::GameObject* rig = Root(&camera->object());
        float pace = 0;
        if (auto* body = rig ? rig->Find<engine::CharacterBody>() : nullptr; body && body->walking)
            pace = body->sprinting ? 1.6f : 1.0f;
        glm::vec3 bob(0.0f);
        if (ViewMemory* memory = options.memory) {
            const float dt = std::clamp(options.seconds - memory->lastSeconds, 0.0f, 0.1f);
            if (pace > 0) memory->walkSeconds += dt;
            bob = TorchBob(memory->walkSeconds, pace);
        }
        const glm::vec3 right = glm::normalize(glm::cross(cam.forward, cam.up));
        const glm::vec3 up = glm::normalize(glm::cross(right, cam.forward));
        for (auto& [index, owner] : spots) {
            if (Root(owner) != rig) continue;
            LightItem& torch = view.lights[index];
            torch.position = cam.position + right * (0.2f + bob.x) + up * (-0.15f + bob.y);
            torch.direction = glm::normalize(cam.forward + right * (bob.x * 1.5f) + up * (bob.y * 1.5f));
            AddTorchInHand(view, torch.position, torch.direction, up);
            torch.torch = true;
        }
    }
    if (cutscene) {
        cam.position = cutscene->CameraPosition();
        glm::vec3 dir = cutscene->CameraLookAt() - cam.position;
        cam.forward = glm::length(dir) > 1e-5f ? glm::normalize(dir) : cam.forward;
        cam.up = {0, 1, 0};
        cam.found = true;
        cam.cutscene = true;
        view.caption.assign(cutscene->ShownCaption());  // into the room it has
    }
    if (options.fieldOfView) cam.fovDeg = *options.fieldOfView;
    cam.fovDeg = std::clamp(cam.fovDeg, 10.0f, 150.0f);
    cam.nearPlane = std::max(0.01f, cam.nearPlane);
    cam.farPlane = std::max(cam.nearPlane + 1.0f, cam.farPlane);
    if (!std::isfinite(cam.forward.x) || glm::length(cam.forward) < 1e-5f) cam.forward = {0, 0, 1};
    if (ViewMemory* memory = options.memory) {
        Remember(*memory, hurt, options.seconds);
        if (options.hitShake) ShakeWhenHurt(cam, *memory, options.seconds);
    }
}

glm::mat4 ViewMatrix(const CameraPose& c) {
    glm::vec3 up = c.up;
    if (std::fabs(glm::dot(glm::normalize(up), glm::normalize(c.forward))) > 0.999f) up = {0, 0, 1};
    return glm::lookAt(c.position, c.position + c.forward, up);
}

glm::mat4 ProjectionMatrix(const CameraPose& c, float aspect) {
    return glm::perspective(glm::radians(c.fovDeg), std::max(0.1f, aspect), c.nearPlane, c.farPlane);
}

}  // namespace desktop
