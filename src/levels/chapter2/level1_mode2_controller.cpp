// Chapter two, level 1: the bats. The level stage is not used.
#include "level1_mode2_controller.h"

#include <glm/glm.hpp>

#include "game_object.h"
#include "gameplay/player_controllers.h"
#include "levels/script_calls.h"
#include "world.h"

// Scene 13 plays first, and its end calls StartLevel. During play a bat is either struck through
// the "Bat" item row, where KillBat counts and destroys it, or reaches the player, where
// DamagePlayer takes health and destroys it uncounted. Both check destroyed() first, so one bat
// cannot do both in a frame. The level completes once batsKillCount reaches batsToKill.
void Level1Mode2Controller::OnFirstFrame() {
    TakeGameManager();
    RunCutScene(13);
    // In this level the action button strikes.
    if (engine::Image* img = TARGET_OR_REPORT(typeName(), pickupImg)) img->SetSprite(attackSprite);
}

void Level1Mode2Controller::StartLevel() {
    PlacePlayer(0);
    WriteObjective();
    HideControlButtons();
    ShowPlayerHealth();
    // The cave has no light of its own worth the name, and the control buttons (the torch's
    // among them) are hidden for the fight: the player carries the torch lit, or could not see
    // the bats coming.
    EnableTorch(true);
}

void Level1Mode2Controller::KillBat(engine::ObjectRef bat) {
    engine::GameObject* struck = bat.get();
    if (!struck) {
        Error("KillBat without a bat");
        return;
    }
    // Already struck or already bitten this frame: it counts once.
    if (struck->destroyed()) return;

    // The sound and the blood both take the bat as their source, so they come before it is
    // destroyed.
    PlayGameplaySound(&GameplaySoundController::batDeath, "batDeath", struck);
    ++batsKillCount;
    // A missing template is only reported; the bat is still counted and destroyed.
    if (engine::GameObject* blood = bloodParticles.get()) {
        // The offset runs along the world's y axis, whatever the bat's rotation: a bat at y 2.0
        // gets its blood at y 3.5.
        const glm::vec3 at = struck->Position() + glm::vec3(0.0f, kBloodHeight, 0.0f);
        if (engine::GameObject* copy = world().Clone(*blood, at, struck->Rotation()))
            copy->SetOn(true);  // the template may be kept hidden in the scene
    } else {
        REPORT_NOT_SET(typeName(), bloodParticles);
    }
    world().Destroy(struck);

    // With batsToKill at 3 the third kill ends the level. With the default 0 the first one does,
    // since the check runs only after a kill.
    if (batsKillCount >= batsToKill) {
        // The remaining bats go before the level is completed, so none of them can bite
        // afterwards.
        for (auto& b : bats)
            if (engine::GameObject* o = b.get()) world().Destroy(o);
        if (GameManager* m = Manager()) m->LevelCompleted();
    }
}

void Level1Mode2Controller::DamagePlayer(engine::ObjectRef batObject) {
    engine::GameObject* biter = batObject.get();
    if (!biter) {
        Error("DamagePlayer without a bat");
        return;
    }
    if (biter->destroyed()) return;  // struck down in the same frame
    if (PlayerControllers* p = levels::FindScript<PlayerControllers>(typeName())) p->DecreaseHealth(kBatBite);
    // The biter goes even if no PlayerControllers was found, and batsKillCount stays as it was.
    world().Destroy(biter);
}

LevelRows Level1Mode2Controller::Rows() const {
    static const CutsceneEndRow kCutsceneEnds[] = {{kAnyStage, kKeepStage, Do<&Level1Mode2Controller::StartLevel>}};
    // KillBat needs the targeted object itself, which the lambda can pass on to it.
    static const ItemRow kItems[] = {
        {"Bat",
         [](LevelScript& level, GameManager&, RaycastController&, engine::GameObject& bat) {
             static_cast<Level1Mode2Controller&>(level).KillBat(engine::ObjectRef(&bat));
         }},
    };
    return {kCutsceneEnds, {}, kItems};
}

void Level1Mode2Controller::Describe(engine::TypeBuilder<Level1Mode2Controller>& t) {
    DescribeCommon(t);
    t.field("pickupImg", &Level1Mode2Controller::pickupImg)
        .field("attackSprite", &Level1Mode2Controller::attackSprite)
        .field("bloodParticles", &Level1Mode2Controller::bloodParticles)
        .field("bats", &Level1Mode2Controller::bats)
        .field("batsToKill", &Level1Mode2Controller::batsToKill)
        .field("batsKillCount", &Level1Mode2Controller::batsKillCount)
        .op("StartLevel", &Level1Mode2Controller::StartLevel)
        .op("KillBat", &Level1Mode2Controller::KillBat)
        .op("DamagePlayer", &Level1Mode2Controller::DamagePlayer);
}
ENGINE_COMPONENT(Level1Mode2Controller)
