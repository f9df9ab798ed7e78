// The ghost girl's approach and strike timing.
#include "ghost_girl_mover.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game_object.h"
#include "gameplay/game_manager.h"
#include "gameplay/ghost_girl_controller.h"
#include "log.h"
#include "world.h"

// Walks the ghost girl over the ground to striking distance, then fires her animation trigger at
// intervals. Each physics step runs down the cooldown, finds the player, turns her, and then
// either moves her or strikes, never both. The health bar's fill, read from the controller on the
// same object, stops her once it is empty.
void GhostGirlMover::OnFirstFrame() {
    if (!animator) animator = engine::Ref<engine::Animator>(object().Find<engine::Animator>());
    if (!animator) engine::DefaultLog().Error("GhostGirlMover on " + object().name + ": no Animator for her strike");
}

// A missing controller or health bar counts as not defeated, so she keeps fighting without them.
bool GhostGirlMover::Defeated() const {
    const GhostGirlController* ghost = object().Find<GhostGirlController>();
    const engine::Image* bar = ghost ? ghost->ghostHealth.get() : nullptr;
    return bar && bar->fill <= 0.0f;
}

void GhostGirlMover::OnPhysicsStep() {
    // Runs before the early returns, so the wait goes on while the player is hidden or she is
    // walking.
    cooldown = std::max(0.0f, cooldown - engine::World::kPhysicsStep);
    if (!target)
        if (GameManager* m = GameManager::Instance()) target = m->fpsPlayer;
    engine::GameObject* prey = target.get();
    if (!prey || !prey->IsOnInTree() || Defeated()) return;

    glm::vec3 to = prey->Position() - object().Position();
    // Dropping the height keeps her level and makes attackDistance a distance over the ground.
    to.y = 0.0f;
    const float distance = glm::length(to);
    if (distance > 1e-4f) object().SetRotation(glm::angleAxis(std::atan2(to.x, to.z), glm::vec3(0, 1, 0)));
    if (distance > attackDistance) {
        // Capped so she stops at the edge of her reach: at distance 1.51 with attackDistance 1.5
        // she moves at most 0.01.
        const float step = std::min(speed * engine::World::kPhysicsStep, distance - attackDistance);
        object().SetPosition(object().Position() + to / distance * step);
        return;
    }
    if (cooldown > 0.0f) return;
    if (engine::Animator* a = animator.get()) a->SetTrigger(attackTrigger);
    cooldown = attackInterval;
}

void GhostGirlMover::Describe(engine::TypeBuilder<GhostGirlMover>& t) {
    t.field("target", &GhostGirlMover::target)
        .field("speed", &GhostGirlMover::speed)
        .field("attackDistance", &GhostGirlMover::attackDistance)
        .field("attackInterval", &GhostGirlMover::attackInterval)
        .field("animator", &GhostGirlMover::animator)
        .field("attackTrigger", &GhostGirlMover::attackTrigger)
        .field("cooldown", &GhostGirlMover::cooldown);
}
ENGINE_COMPONENT(GhostGirlMover)
