// The flying bat: wakes near the player, flies at the player's head, bites on contact.
#include "flying_bat.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game_object.h"
#include "gameplay/game_manager.h"
#include "levels/chapter2/level1_mode2_controller.h"
#include "levels/script_calls.h"
#include "world.h"

// Flies the bat in a straight line at a point above its target, one physics step at a time, until
// contact with a character body hands the bite to the level script. The target is looked up when
// needed, so a manager that appears late is still found. Two latches drive it: flying ends the
// wake test, and bitten ends all movement.
engine::GameObject* FlyingBat::Target() {
    if (!target)
        if (GameManager* m = GameManager::Instance()) target = m->fpsPlayer;
    return target.get();
}

void FlyingBat::OnPhysicsStep() {
    engine::GameObject* prey = Target();
    // A hidden player (a cutscene) is not hunted.
    if (!prey || !prey->IsOnInTree() || bitten) return;
    const glm::vec3 aim = prey->Position() + glm::vec3(0.0f, aimHeight, 0.0f);
    const glm::vec3 to = aim - object().Position();
    const float distance = glm::length(to);
    if (!flying) {
        // Tested only before waking, so a target that later gets out of range is still chased. The
        // distance runs to the raised aim point, not to the feet.
        if (wakeDistance > 0.0f && distance > wakeDistance) return;
        flying = true;
    }
    // At the aim point there is no direction, and the division below would be by almost zero.
    if (distance < 1e-4f) return;
    const glm::vec3 dir = to / distance;
    const float step = std::min(speed * engine::World::kPhysicsStep, distance);
    object().SetPosition(object().Position() + dir * step);
    object().SetRotation(glm::angleAxis(std::atan2(dir.x, dir.z), glm::vec3(0, 1, 0)));
}

void FlyingBat::OnVolumeEntered(engine::Collider& other) {
    if (bitten || object().destroyed() || !dynamic_cast<engine::CharacterBody*>(&other)) return;
    // Set before the call, so a second contact cannot bite again.
    bitten = true;
    if (auto* level = levels::FindScript<Level1Mode2Controller>("FlyingBat"))
        level->DamagePlayer(engine::ObjectRef(&object()));
}

void FlyingBat::Describe(engine::TypeBuilder<FlyingBat>& t) {
    t.field("target", &FlyingBat::target)
        .field("speed", &FlyingBat::speed)
        .field("aimHeight", &FlyingBat::aimHeight)
        .field("wakeDistance", &FlyingBat::wakeDistance)
        .field("flying", &FlyingBat::flying)
        .field("bitten", &FlyingBat::bitten);
}
ENGINE_COMPONENT(FlyingBat)
