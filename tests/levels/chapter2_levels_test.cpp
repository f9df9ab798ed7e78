// Chapter two's level scripts: the bats, the question panels, the door that ends a level after its
// warning, the cutscene cameras; and the scene-side movers of the bats and the ghost girl.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "gameplay/player_controllers.h"
#include "levels/chapter2/level1_mode2_controller.h"
#include "levels/chapter2/level6_mode2_controller.h"
#include "levels/chapter2/level9_mode2_controller.h"
#include "levels/door_controller.h"
#include "levels/flying_bat.h"
#include "levels_scene.h"
#include "render_parts.h"
#include "scene_loader.h"
#include "tween.h"

namespace levels_test {
namespace {

// Plays chapter two's level scripts and two scene movers in the headless Gameplay scene. Each test
// describes one level as JSON, starts it, then drives it with direct script calls, button presses
// or a walk into a destination volume. Scripts, cutscene director and manager share the level
// stage and the mission flag, so the tests read these beside which objects are on and which
// cutscene plays. Time moves only in frames: a check right after a call sees its immediate effect,
// while cutscene ends, warnings and result panels need a Run first.
class ChapterTwoTest : public LevelsTest {
protected:
    void Press(const char* button) { Get<engine::Button>(button)->Press(); }
    float PlayerHealth() { return PlayerControllers::Instance()->playerHealth->fill; }
    // Every active object of that name (copies share their template's name).
    std::vector<engine::GameObject*> AllActive(const std::string& name) {
        std::vector<engine::GameObject*> out;
        // The off template and destroyed objects still in the world's list are skipped, so a count
        // covers just the live copies.
        for (auto& o : w().objects())
            if (o->name == name && !o->destroyed() && o->IsOnInTree()) out.push_back(o.get());
        return out;
    }
};

std::string Bat(const std::string& name, const char* position, bool flies = false) {
    // The id repeats the name, so a level's bat list can refer to it as "@Bat1". The 30 degree
    // turn gives the blood test a rotation that differs from the default.
    std::string s = R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "tag": "Bat", "layer": 10, "position": )" +
                    position + R"(, "rotation": [0, 30, 0], "components": [
                        {"type": "BoxCollider", "isTrigger": true, "dynamic": true, "size": [0.4, 0.3, 0.4]})";
    // Without this component the bat has nothing to move it, which keeps its position fixed for
    // the kill tests.
    if (flies) s += R"(, {"type": "FlyingBat", "speed": 4})";
    return s + "]}";
}

class BatLevelTest : public ChapterTwoTest {
protected:
    // Builds chapter 1 level 0 with the given bats. batList holds the references the script gets
    // and may name fewer bats than toKill, as in the bite test, where kills must not end the
    // level.
    void StartBats(const std::string& bats, const std::string& batList, int toKill) {
        LevelScene scene;
        scene.chapter = 1;
        scene.level = 0;
        scene.rootComponents = Script("Level1Mode2Controller", R"("pickupImg": "@actionBtn", "attackSprite": "attack",
            "bloodParticles": "@blood", "batsToKill": )" + std::to_string(toKill) + R"(, "bats": [)" + batList + "]");
        // The blood template is off and has a child, so a test can tell a live copy from it and
        // see that children are copied too.
        scene.rootChildren = R"({"name": "Blood", "id": "blood", "active": false, "children": [{"name": "Drop"}]},)" + bats;
        Start(scene);
        level = Level1Mode2Controller::Instance();
        ASSERT_NE(level, nullptr);
    }
    // Calls the script directly, so no bat has to be in front of the view.
    void Kill(const char* bat) { level->KillBat(engine::ObjectRef(Obj(bat))); }

    Level1Mode2Controller* level = nullptr;
};

TEST_F(BatLevelTest, TheOpeningCutsceneLeadsIntoTheFightWithTheAttackPicture) {
    StartBats(Bat("Bat1", "[3, 2, 4]"), R"("@Bat1")", 1);
    // The scene gives this button the "hand" sprite, so "attack" can only come from the script.
    EXPECT_EQ(Get<engine::Image>("ActionButton")->sprite, "attack");
    EXPECT_EQ(PlayingCutscene(), 13);
    EXPECT_FALSE(Active("HealthBar"));

    // One second is the cutscene's length; its end calls the director, which has the level place
    // the player at P0, (5, 0, 5).
    Run(1.0f);
    EXPECT_EQ(gm().levelStage, 0);
    EXPECT_TRUE(glm::length(PlayerPosition() - glm::vec3(5, 0, 5)) < 0.01f);
    EXPECT_TRUE(Active("HealthBar"));
    // The end of a cutscene normally brings these buttons back, but in this level they stay off
    // during the fight.
    EXPECT_FALSE(Active("ControlButtons"));
    EXPECT_EQ(gm().lines, "Find the way out");
}

TEST_F(BatLevelTest, AStruckBatLeavesABloodBurstAboveItAndTheLastOneClearsTheRest) {
    // Three bats with a goal of two: the third is the one that must go without being struck.
    StartBats(Bat("Bat1", "[3, 2, 4]") + "," + Bat("Bat2", "[-3, 2, 4]") + "," + Bat("Bat3", "[0, 2, 9]"),
              R"("@Bat1", "@Bat2", "@Bat3")", 2);
    engine::GameObject* bat = Obj("Bat1");
    // Copied before the kill, because the bat is destroyed by it.
    const glm::vec3 batAt = bat->Position();
    const glm::quat batTurn = bat->Rotation();

    Kill("Bat1");
    EXPECT_EQ(level->batsKillCount, 1);
    EXPECT_EQ(Plays("batDeath"), 1);
    // The bat is marked destroyed within the call but its memory lasts until the frame ends, so
    // the raw pointer can still be read here.
    EXPECT_TRUE(bat->destroyed());
    auto blood = AllActive("Blood");
    ASSERT_EQ(blood.size(), 1u);
    // The bat hung at (3, 2, 4), so the burst belongs at (3, 3.5, 4).
    EXPECT_NEAR(glm::length(blood[0]->Position() - (batAt + glm::vec3(0, 1.5f, 0))), 0.0f, 1e-5f);
    // A quaternion and its negative are the same turn, hence the absolute value. An unturned copy
    // would give cos 15°, about 0.966, and fail.
    EXPECT_NEAR(std::abs(glm::dot(blood[0]->Rotation(), batTurn)), 1.0f, 1e-5f);
    EXPECT_NE(blood[0]->FindChild("Drop"), nullptr);

    // The same bat again (the button pressed twice in one frame), then once it is gone.
    level->KillBat(engine::ObjectRef(bat));
    // This frame really removes the bat; from here on the raw pointer must not be used.
    w().RunFrame(kFrame);
    level->KillBat(engine::ObjectRef());
    // Neither the repeated call nor the empty reference counts: one kill of the two needed, so the
    // mission stays open.
    EXPECT_EQ(level->batsKillCount, 1);
    EXPECT_EQ(AllActive("Blood").size(), 1u);
    EXPECT_TRUE(log_.HasError("KillBat without a bat"));
    EXPECT_FALSE(gm().missionEnded);

    // A reference rather than a pointer, since it turns false once its object is gone and can
    // still be asked then.
    engine::ObjectRef untouched(Obj("Bat3"));
    // The second kill reaches batsToKill and ends the mission inside the same call; the leftover
    // bat is gone after the next frame.
    Kill("Bat2");
    EXPECT_TRUE(gm().missionEnded);
    w().RunFrame(kFrame);
    EXPECT_FALSE(untouched);
    EXPECT_TRUE(CompletedAfterWait());
}

TEST_F(BatLevelTest, ABatThatReachesThePlayerBitesOnceAndFailsTheLevel) {
    // The bat starts five metres from P0 along Z. The goal of three kills with one bat rules out a
    // completion.
    StartBats(Bat("Bat1", "[5, 1.5, 10]", true), R"("@Bat1")", 3);
    engine::ObjectRef bat(Obj("Bat1"));
    Run(0.75f);  // the opening cutscene hides the player: the bat waits
    EXPECT_FALSE(Obj("Bat1")->Find<FlyingBat>()->flying);
    // Compared with exactly zero: the bat must not have moved at all.
    EXPECT_EQ(glm::length(Obj("Bat1")->Position() - glm::vec3(5, 1.5f, 10)), 0.0f);

    // Covers the last of the cutscene and the flight, where five metres at speed 4 take at most
    // about 1.25 seconds.
    Run(3.0f);
    EXPECT_FALSE(bat);
    EXPECT_EQ(PlayerHealth(), 0.0f);
    // The bat is gone after its bite, yet that is not a kill.
    EXPECT_EQ(level->batsKillCount, 0);
    // The fail panel follows the failure by three seconds.
    Run(3.25f);
    EXPECT_TRUE(Active("FailPanel"));
    EXPECT_FALSE(Active("CompletePanel"));
}

TEST_F(ChapterTwoTest, TheFirstQuestionLevelSwapsItsCharactersAndShowsThePanel) {
    LevelScene scene;
    scene.chapter = 1;
    scene.level = 1;
    scene.rootComponents =
        Script("Level2Mode2Controller", R"("cutSceneCharacter": "@actor", "gameCharacter": "@guest", "askQPanel": "@panel")");
    // Actor starts off and Guest on, the reverse of what the cutscene needs, so both checks after
    // the start prove the script swapped them. Panel starts on for the same reason.
    scene.rootChildren = R"({"name": "Actor", "id": "actor", "active": false}, {"name": "Guest", "id": "guest"},
                            {"name": "Panel", "id": "panel"})";
    Start(scene);
    // IsOn reads the object's own switch, while Active also needs every parent to be on.
    EXPECT_TRUE(Obj("Actor")->IsOn());
    EXPECT_FALSE(Obj("Guest")->IsOn());
    EXPECT_FALSE(Active("Panel"));
    EXPECT_EQ(PlayingCutscene(), 14);

    // The cutscene's end swaps the two back, places the player at P0 and shows the panel, with the
    // controls still off.
    Run(1.0f);
    EXPECT_FALSE(Active("Actor"));
    EXPECT_TRUE(Active("Guest"));
    EXPECT_TRUE(Active("Panel"));
    EXPECT_FALSE(Active("ControlButtons"));
    EXPECT_TRUE(glm::length(PlayerPosition() - glm::vec3(5, 0, 5)) < 0.01f);
    // Longer than the three-second wait of a result panel, so a delayed ending would have shown
    // up.
    Run(5.0f);
    EXPECT_FALSE(gm().missionEnded);  // only the panel's own controls end this level
}

TEST_F(ChapterTwoTest, TheSecondQuestionLevelShowsThePanelAfterItsCutsceneAndTheClosingOneCompletes) {
    LevelScene scene;
    scene.chapter = 1;
    scene.level = 2;
    scene.rootComponents = Script("Level3Mode2Controller", R"("askQPanel": "@panel")");
    // The button calls EndLevelCutScene on "@root1_2", the root of chapter 1 level 2, where the
    // script sits.
    scene.rootChildren = R"({"name": "Panel", "id": "panel", "components": [{"type": "Button",
                                "onClick": [{"target": "@root1_2", "op": "EndLevelCutScene", "arg": ""}]}]})";
    Start(scene);
    EXPECT_FALSE(Active("Panel"));
    // The scene builds D0 switched off, so the script has turned it on.
    EXPECT_TRUE(Active("D0"));

    EnterDestination(0);
    EXPECT_FALSE(Active("D0"));
    EXPECT_EQ(PlayingCutscene(), 15);
    // The cutscene's second plus one spare frame. Its end moves the stage from 0 to 1, which
    // decides what the next cutscene's end does.
    Run(1.25f);
    EXPECT_EQ(gm().levelStage, 1);
    EXPECT_TRUE(Active("Panel"));

    Press("Panel");
    // The same director call ends this cutscene too, but at stage 1 it completes the level instead
    // of showing the panel.
    EXPECT_EQ(PlayingCutscene(), 16);
    Run(1.0f);
    // This closing step leaves the panel's own switch on, unlike the third question level, which
    // turns its panel off.
    EXPECT_TRUE(Obj("Panel")->IsOn());
    EXPECT_TRUE(CompletedAfterWait());
}

TEST_F(ChapterTwoTest, TheThirdQuestionLevelTakesTheControlsAndItsPanelPlaysTheClosingCutscene) {
    LevelScene scene;
    scene.chapter = 1;
    scene.level = 4;
    scene.rootComponents = Script("Level5Mode2Controller", R"("qAskPanel": "@panel")");
    scene.rootChildren = R"({"name": "Panel", "id": "panel", "components": [{"type": "Button",
                                "onClick": [{"target": "@root1_4", "op": "EndCutScene", "arg": ""}]}]})";
    Start(scene);
    EXPECT_FALSE(Active("Panel"));
    EXPECT_EQ(Plays("horrorLaugh2"), 1);

    EnterDestination(0);
    // No cutscene comes first here: entering the volume shows the panel and takes the controls
    // within that frame.
    EXPECT_TRUE(Active("Panel"));
    EXPECT_FALSE(Active("D0"));
    EXPECT_FALSE(Active("ControlButtons"));

    Press("Panel");
    // EndCutScene on the level script hides the panel and starts cutscene 18; the director's
    // method of the same name then completes the level.
    EXPECT_FALSE(Obj("Panel")->IsOn());
    EXPECT_EQ(PlayingCutscene(), 18);
    Run(1.0f);
    EXPECT_TRUE(CompletedAfterWait());
}

TEST_F(ChapterTwoTest, TheDoorTriggerEndsTheLevelAfterItsWarningAndOnlyOnce) {
    LevelScene scene;
    scene.chapter = 1;
    scene.level = 5;
    scene.rootComponents =
        Script("Level6Mode2Controller", R"("disabledDoors": ["@lockedDoor"], "warning": "@warning", "wall": "@wall")");
    scene.rootChildren = R"({"name": "LockedDoor", "id": "lockedDoor", "components": [{"type": "DoorController"}]},
                            {"name": "Warning", "id": "warning", "active": false},
                            {"name": "Wall", "id": "wall", "position": [10, 0, 10], "components": [{"type": "Tween", "offset": [0, 0, 2]}]},)" +
                         Item("DoorTrigger", "DoorTriggerlvl6M2");
    Start(scene);
    auto* level = Level6Mode2Controller::Instance();
    // Locked by the script at its start, and still locked after the level has ended.
    EXPECT_TRUE(Get<DoorController>("LockedDoor")->disable);
    EXPECT_TRUE(Active("D0"));
    level->PushWall();
    EXPECT_TRUE(Get<engine::Tween>("Wall")->playing);

    // The press reaches Pickup on the view, so the view must first rest on the trigger item.
    LookAhead();
    Press("ActionButton");
    EXPECT_TRUE(level->avoidRep);
    EXPECT_FALSE(Active("Warning"));  // the first run waits one frame
    w().RunFrame(kFrame);
    EXPECT_TRUE(Active("Warning"));

    // Puts the second press half a second after the warning appeared; the next 1.5 seconds then
    // end exactly two seconds after it, so a restarted timer would leave the warning up.
    Run(0.5f);
    Press("ActionButton");  // the second run shows it at once
    EXPECT_TRUE(Active("Warning"));
    Run(1.5f);
    EXPECT_FALSE(Active("Warning"));  // two seconds after the first run showed it
    EXPECT_TRUE(gm().missionEnded);
    // Reaches past the three-second wait for the panel, with room for a second run's ending half a
    // second later to pay again if it could.
    Run(4.0f);
    EXPECT_TRUE(Active("CompletePanel"));
    // 300 + 250 + 550 makes 1100 coins, counted from an empty store.
    EXPECT_EQ(w().settings().GetInt("TotalCoins", 0), 300 + 50 * 5 + 550);  // paid once
    EXPECT_TRUE(Get<DoorController>("LockedDoor")->disable);
}

TEST_F(ChapterTwoTest, TheSecondWallLevelTurnsItsCutsceneCamerasCullingOff) {
    const std::string two = R"("cameras": ["@camA", "@camB"], "wall": "@wall")";
    const std::string one = R"("cameras": ["@camA"])";
    // The second pass lists one camera and no wall, to show that the script carries on without
    // them.
    for (const std::string& fields : {two, one}) {
        SCOPED_TRACE(fields);
        LevelScene scene;
        scene.chapter = 1;
        scene.level = 8;
        scene.rootComponents = Script("Level9Mode2Controller", fields);
        scene.rootChildren = R"({"name": "CamA", "id": "camA", "components": [{"type": "Camera"}]},
                                {"name": "CamB", "id": "camB", "components": [{"type": "Camera"}]},
                                {"name": "Wall", "id": "wall", "components": [{"type": "Tween"}]})";
        // Builds a new world and clears the log, so the first pass cannot affect the error check
        // of the second.
        Start(scene);
        EXPECT_TRUE(Active("Torch"));
        EXPECT_TRUE(Active("D0"));

        EnterDestination(0);
        EXPECT_FALSE(Active("D0"));
        EXPECT_EQ(PlayingCutscene(), 20);
        EXPECT_FALSE(Get<engine::Camera>("CamA")->occlusionCulling);
        // With one camera listed, CamB is unknown to the script and keeps its culling on.
        EXPECT_EQ(Get<engine::Camera>("CamB")->occlusionCulling, fields == one);
        EXPECT_EQ(log_.HasError("Level9Mode2Controller: no camera 1 in cameras"), fields == one);
        Run(1.25f);
        // The missing camera costs an error line but does not stop the level from completing.
        EXPECT_TRUE(CompletedAfterWait());
    }
}

TEST_F(ChapterTwoTest, TheGhostGirlWalksUpToThePlayerAndHerSwingStrikes) {
    LevelScene scene;
    scene.chapter = 0;
    scene.level = 5;
    scene.rootComponents = Script("Level6Controller", R"("ghostGirl": "@ghost", "axe": "@Axe")");
    // The mover brings her close and the Attack clip's event, half a second in, calls
    // EnableAttack; without that event the swing would not strike.
    scene.rootChildren = R"({"name": "Ghost", "id": "ghost", "position": [-5, 0, 1], "components": [
                                {"type": "GhostGirlController", "ghostHealthParent": "@ghostBar", "ghostHealth": "@ghostFill"},
                                {"type": "GhostGirlMover", "speed": 2, "attackDistance": 1.5, "attackInterval": 2},
                                {"type": "Animator", "clipNames": ["Attack"], "clipLengths": [1], "eventClips": ["Attack"],
                                 "eventTimes": [0.5], "eventCalls": [{"target": "@ghost", "op": "EnableAttack", "arg": ""}]}]},
                            {"name": "GhostBar", "id": "ghostBar", "children": [
                                {"name": "GhostFill", "id": "ghostFill", "components": [{"type": "Image"}]}]},)" +
                         Item("Axe", "Axe");
    Start(scene);
    Run(1.0f);
    EXPECT_EQ(glm::length(Obj("Ghost")->Position() - glm::vec3(-5, 0, 1)), 0.0f);  // hidden until the fight

    LookAhead();
    Press("ActionButton");  // the player goes to P1 at (-5, 0, -5), six metres from her
    // She has 6 - 1.5 = 4.5 metres to walk, which takes 2.25 seconds at speed 2; one frame is
    // spare.
    Run(2.5f);
    const glm::vec3 gap = Obj("Player")->Position() - Obj("Ghost")->Position();
    // Height is left out, as the attack distance is measured along the floor here.
    EXPECT_NEAR(glm::length(glm::vec3(gap.x, 0, gap.z)), 1.5f, 0.05f);
    EXPECT_GT(glm::dot(Obj("Ghost")->Forward(), glm::normalize(gap)), 0.99f);
    // Long enough for the first swing to reach its event; the strike takes 0.35 off a full bar.
    Run(1.0f);
    EXPECT_NEAR(PlayerHealth(), 0.65f, 1e-5f);
    // One attackInterval later the second strike leaves 0.65 - 0.35 = 0.30.
    Run(2.0f);
    EXPECT_NEAR(PlayerHealth(), 0.30f, 1e-5f);
}

}  // namespace
}  // namespace levels_test
