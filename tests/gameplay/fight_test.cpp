// Fights: the player's bar under the ghost girl's strikes and a bat's bite, the axe hitting once
// per swing, the ghost girl's bar completing the level, and bat targeting from the camera.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "animator.h"
#include "gameplay/axe_controller.h"
#include "gameplay/game_manager.h"
#include "gameplay/ghost_girl_controller.h"
#include "gameplay/kill_bats_controller.h"
#include "gameplay/player_controllers.h"
#include "gameplay_scene.h"
#include "widgets.h"

namespace gameplay_test {
namespace {

// The fight pieces of a level: the player's bars and axe, the ghost girl standing inside the
// axe's reach, and an attack button wired the way the axe level uses it: the button swings the
// axe, and the swing animation opens the hit window shortly after it starts and closes it before
// it ends.
constexpr const char* kFight = R"(
    {"name": "PlayerUI", "id": "playerUI", "components": [{"type": "PlayerControllers",
        "playerControlButtons": ["@controls"], "axeControllerItems": ["@axe", "@attackButton"],
        "playerHealthParent": "@healthBar", "playerHealth": "@healthFill", "damageImg": "@damage"}],
     "children": [
        {"name": "HealthBar", "id": "healthBar", "children": [{"name": "HealthFill", "id": "healthFill", "components": [{"type": "Image"}]}]},
        {"name": "Damage", "id": "damage"},
        {"name": "AttackButton", "id": "attackButton", "components": [{"type": "Button", "onClick": [
            {"target": "@axe", "op": "EnableAttack", "arg": ""}]}]}]},
    {"name": "Axe", "id": "axe", "components": [
        {"type": "AxeController"},
        {"type": "Animator", "clipNames": ["Attack"], "clipLengths": [0.6], "eventClips": ["Attack", "Attack"],
         "eventTimes": [0.1, 0.45], "eventCalls": [{"target": "@playerUI", "op": "EnableAttack", "arg": ""},
                                                 {"target": "@playerUI", "op": "DisableAttack", "arg": ""}]}],
     "children": [{"name": "AxeHit", "position": [0, 1, 1], "components": [
        {"type": "BoxCollider", "isTrigger": true, "dynamic": true, "size": [1, 1, 1]}, {"type": "AxeTrigger"}]}]},
    {"name": "Ghost", "tag": "GhostGirl", "position": [0, 1, 1.5], "components": [
        {"type": "BoxCollider", "size": [0.6, 2, 0.6]},
        {"type": "GhostGirlController", "ghostHealthParent": "@ghostBar", "ghostHealth": "@ghostFill"}]},
    {"name": "GhostBar", "id": "ghostBar", "children": [{"name": "GhostFill", "id": "ghostFill", "components": [{"type": "Image"}]}]})";

class FightTest : public GameplayTest {
protected:
    void StartFight() {
        SceneOptions options;
        options.extraObjects = kFight;
        Start(0, 5, options);
        player = PlayerControllers::Instance();
        ghost = GhostGirlController::Instance();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(ghost, nullptr);
    }
    float PlayerBar() { return player->playerHealth->fill; }
    float GhostBar() { return ghost->ghostHealth->fill; }

    PlayerControllers* player = nullptr;
    GhostGirlController* ghost = nullptr;
};

TEST_F(FightTest, StartUpHidesTheFightPiecesAndEnableShowsThem) {
    StartFight();
    EXPECT_TRUE(Obj("PlayerUI")->IsOn());
    EXPECT_FALSE(Obj("PlayerUI")->drawn);
    for (const char* off : {"Axe", "AttackButton", "HealthBar", "Damage", "GhostBar"}) EXPECT_FALSE(Active(off)) << off;

    player->EnableHealth();
    player->EnableAxeController();
    ghost->EnableHealth();
    for (const char* on : {"Axe", "AttackButton", "HealthBar", "GhostBar"}) EXPECT_TRUE(Active(on)) << on;
    player->DisableAxeController();
    player->DisableHealth();
    ghost->DisableHealth();
    for (const char* off : {"Axe", "AttackButton", "HealthBar", "GhostBar"}) EXPECT_FALSE(Active(off)) << off;

    player->DisableControlButtons();
    EXPECT_FALSE(Active("ControlButtons"));
    EXPECT_TRUE(log_.errors.empty()) << log_.errors.front();
}

TEST_F(FightTest, ThreeStrikesFailTheLevelAndTwoDoNot) {
    StartFight();
    ghost->EnableAttack();
    EXPECT_NEAR(PlayerBar(), 0.65f, 1e-6f);
    EXPECT_TRUE(Active("Damage"));
    ghost->EnableAttack();
    EXPECT_NEAR(PlayerBar(), 0.30f, 1e-6f);
    EXPECT_FALSE(GameManager::Instance()->missionEnded);
    ghost->EnableAttack();
    EXPECT_EQ(PlayerBar(), 0.0f);
    EXPECT_TRUE(GameManager::Instance()->missionEnded);
    Run(3.0f);
    EXPECT_TRUE(Active("FailPanel"));
}

TEST_F(FightTest, ABatBiteEmptiesAFullBarAtOnce) {
    StartFight();
    player->DecreaseHealth(2.5f);
    EXPECT_EQ(PlayerBar(), 0.0f);
    EXPECT_TRUE(GameManager::Instance()->missionEnded);
}

TEST_F(FightTest, DamageIndicationIsAShortFlashFromTheLatestHit) {
    StartFight();
    player->DecreaseHealth(0.1f);
    Run(0.25f);
    player->DecreaseHealth(0.1f);  // a second hit keeps it up from here
    Run(0.25f);
    EXPECT_TRUE(Active("Damage"));
    Run(0.25f);
    EXPECT_FALSE(Active("Damage"));
}

TEST_F(FightTest, FourAxeHitsCompleteTheLevelAndASwingHitsOnlyOnce) {
    StartFight();
    player->EnableAxeController();
    Run(0.25f);  // the ghost girl is inside the axe's volume from here on
    Run(1.0f);
    EXPECT_EQ(GhostBar(), 1.0f);  // contact without an open swing does nothing

    const float expected[] = {0.75f, 0.5f, 0.25f, 0.0f};
    for (float bar : expected) {
        player->EnableAttack();
        Run(1.0f);  // fifty physics steps in contact
        EXPECT_EQ(GhostBar(), bar);
        EXPECT_FALSE(player->attack);
        EXPECT_EQ(GameManager::Instance()->missionEnded, bar == 0.0f);
    }
    Run(3.0f);
    EXPECT_TRUE(Active("CompletePanel"));
}

TEST_F(FightTest, ASwingThatMissesClosesItsWindowAtTheEndOfTheAnimation) {
    StartFight();
    player->EnableAxeController();
    Obj("Ghost")->SetPosition({0, 1, 10});  // out of reach
    Run(0.25f);

    Get<engine::Button>("AttackButton")->Press();
    EXPECT_EQ(Get<engine::Animator>("Axe")->currentClip, "Attack");
    bool opened = false;
    for (int i = 0; i < 6; ++i) {
        w().RunFrame(kFrame / 2);
        opened = opened || player->attack;
    }
    EXPECT_TRUE(opened);
    EXPECT_FALSE(player->attack);

    Obj("Ghost")->SetPosition({0, 1, 1.5f});
    Run(0.5f);
    EXPECT_EQ(GhostBar(), 1.0f);
    Get<engine::Button>("AttackButton")->Press();
    Run(0.5f);
    EXPECT_EQ(GhostBar(), 0.75f);
}

TEST_F(FightTest, HitsAfterTheEndChangeTheBarsButDoNotEndTheLevelAgain) {
    StartFight();
    player->DecreaseHealth(1.0f);
    ghost->ghostHealth->SetFill(0.25f);
    ghost->DecreaseHealth();
    EXPECT_EQ(GhostBar(), 0.0f);
    Run(3.0f);
    EXPECT_TRUE(Active("FailPanel"));
    EXPECT_FALSE(Active("CompletePanel"));
}

// The camera looks along +Z from the origin; a bat hangs 4.9 units ahead and a wall stands to the
// right.
constexpr const char* kBats = R"(
    {"name": "Camera", "id": "camera", "position": [0, 1, 0]},
    {"name": "AttackBtn", "id": "attackBtn", "active": false},
    {"name": "Bat", "tag": "Bat", "position": [0, 1, 5], "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}]},
    {"name": "Wall", "position": [3, 1, 0], "components": [{"type": "BoxCollider", "size": [0.2, 4, 4]}]},
    {"name": "Bats", "components": [{"type": "KillBatsController", "fpsCamera": "@camera", "attackBtn": "@attackBtn"}]})";

TEST_F(FightTest, LookingAtABatOffersTheAttackButtonUntilTheRayMeetsNothing) {
    SceneOptions options;
    options.extraObjects = kBats;
    Start(1, 0, options);
    auto* bats = Get<KillBatsController>("Bats");
    engine::GameObject* camera = Obj("Camera");
    auto look = [&](float yawDeg) {
        camera->SetRotation(glm::angleAxis(glm::radians(yawDeg), glm::vec3(0, 1, 0)));
        w().RunFrame(kFrame);
    };

    look(0);
    EXPECT_TRUE(Active("AttackBtn"));
    EXPECT_EQ(bats->batsObject.get(), Obj("Bat"));
    auto kills = [&] { return std::count(log_.infos.begin(), log_.infos.end(), "Killed "); };
    bats->Kill();
    EXPECT_EQ(kills(), 1);

    look(90);  // from the bat to the wall: nothing changes
    EXPECT_TRUE(Active("AttackBtn"));
    EXPECT_EQ(bats->batsObject.get(), Obj("Bat"));

    look(180);  // empty space
    EXPECT_FALSE(Active("AttackBtn"));
    EXPECT_EQ(bats->batsObject.get(), nullptr);
    bats->Kill();
    EXPECT_EQ(kills(), 1);

    Obj("Bat")->SetPosition({0, 1, 5.2f});  // now 5.1 units away: out of reach
    look(0);
    EXPECT_FALSE(Active("AttackBtn"));
    EXPECT_TRUE(log_.errors.empty()) << log_.errors.front();
}

}  // namespace
}  // namespace gameplay_test
