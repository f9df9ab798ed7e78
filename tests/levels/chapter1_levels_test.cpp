// Chapter one's level scripts played through the director, the trigger zones and the look-at
// interaction, from their start to their outcome.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "gameplay/player_controllers.h"
#include "levels/chapter1/level3_controller.h"
#include "levels/door_controller.h"
#include "levels/raycast_controller.h"
#include "levels_scene.h"
#include "mesh_burst.h"

namespace levels_test {
namespace {

// The tests fill a LevelScene with a level's script and the objects it refers to by "@id", start
// it, then act as the player would through LookAhead, Press and EnterDestination while Run moves
// time on. Outcomes are read from which objects are active, the cutscene index, the timer text and
// the game manager's fields.
class ChapterOneTest : public LevelsTest {
protected:
    void Press(const char* button) { Get<engine::Button>(button)->Press(); }
    // Compares position only, to within 0.01 units; a test that also cares where the player faces
    // has to compare the forward vectors itself.
    bool PlacedAt(const char* point) { return glm::length(PlayerPosition() - Obj(point)->Position()) < 0.01f; }
};

TEST_F(ChapterOneTest, TheFirstLevelGoesFromItsOpeningCutsceneThroughTwoDestinationsToItsEnd) {
    LevelScene scene;
    scene.chapter = 0;
    scene.level = 0;
    scene.rootComponents = Script("Level1Controller");
    Start(scene);
    EXPECT_EQ(PlayingCutscene(), 0);
    EXPECT_FALSE(Active("Player"));

    // The opening cutscene is over within this second; only then does the script reach stage 1,
    // place the player at P0 and show the first marker.
    Run(1.0f);
    EXPECT_EQ(gm().levelStage, 1);
    EXPECT_TRUE(PlacedAt("P0"));
    EXPECT_TRUE(Active("D0"));
    EXPECT_FALSE(Active("D1"));
    EXPECT_EQ(gm().lines, "Find the way out");

    EnterDestination(0);
    EXPECT_EQ(gm().levelStage, 2);
    EXPECT_FALSE(Active("D0"));
    EXPECT_TRUE(Active("D1"));

    StepOut();
    // The second destination is the last one, so it starts the closing cutscene instead of showing
    // another marker.
    EnterDestination(1);
    EXPECT_FALSE(Active("D1"));
    EXPECT_EQ(PlayingCutscene(), 1);
    Run(1.25f);
    // The mission already counts as ended here, before CompletedAfterWait looks for the completed
    // outcome.
    EXPECT_TRUE(gm().missionEnded);
    EXPECT_TRUE(CompletedAfterWait());
    EXPECT_EQ(Plays("destSound"), 2);
}

TEST_F(ChapterOneTest, TheTorchButtonLightsTheTorchAndMovesTheMarkerOn) {
    LevelScene scene;
    scene.chapter = 0;
    scene.level = 1;
    scene.rootComponents = Script("Level2Controller", R"("torchBtn": "@torchBtn", "lights": ["@lamp1", "@lamp2"])");
    // The target "@root0_1" is the root of chapter 0, level 1, which carries the controller from
    // rootComponents. The id has to follow scene.chapter and scene.level, as "@root0_2" does in
    // the axe level. The button starts inactive, so seeing it active later proves that taking the
    // torch item showed it.
    scene.rootChildren = R"({"name": "Lamp1", "id": "lamp1"}, {"name": "Lamp2", "id": "lamp2"},
                            {"name": "TorchBtn", "id": "torchBtn", "active": false, "components": [{"type": "Button",
                                "onClick": [{"target": "@root0_1", "op": "TurnOnTorch", "arg": ""}]}]})";
    scene.extraObjects = Item("TorchItem", "Torch");
    Start(scene);
    EXPECT_TRUE(PlacedAt("P0"));
    EXPECT_TRUE(Active("D0"));
    EXPECT_FALSE(Active("Torch"));

    // The action button works on the object the look-at ray has found, so looking comes before
    // pressing.
    LookAhead();
    Press("ActionButton");
    EXPECT_FALSE(Active("TorchItem"));
    EXPECT_FALSE(Active("Lamp1"));
    EXPECT_FALSE(Active("Lamp2"));
    EXPECT_TRUE(Active("TorchBtn"));

    Press("TorchBtn");
    EXPECT_TRUE(Active("Torch"));
    EXPECT_FALSE(Active("TorchBtn"));
    // Lighting the torch moves the marker from D0 to D1 without the player entering destination 0,
    // which is why the test goes straight to destination 1.
    EXPECT_FALSE(Active("D0"));
    EXPECT_TRUE(Active("D1"));

    EnterDestination(1);
    EXPECT_FALSE(Active("D1"));
    EXPECT_EQ(PlayingCutscene(), 2);
    Run(1.25f);
    EXPECT_TRUE(CompletedAfterWait());
}

class AxeLevelTest : public ChapterOneTest {
protected:
    void StartAxeLevel() {
        LevelScene scene;
        scene.chapter = 0;
        scene.level = 2;
        scene.rootComponents = Script("Level3Controller", R"("axeBtn": "@axeBtn", "door": "@brokenDoor", "doorTrigger": "@DoorTrigger")");
        // AxeItem and DoorTrigger are both found by the same LookAhead. That works because
        // DoorTrigger stays inactive until the axe is taken: the first look finds the axe, the
        // second finds the trigger.
        scene.rootChildren =
            R"({"name": "AxeBtn", "id": "axeBtn", "active": false, "components": [{"type": "Button",
                    "onClick": [{"target": "@root0_2", "op": "BreakDoor", "arg": ""}]}]},
               {"name": "BrokenDoor", "id": "brokenDoor", "position": [0, 1, 8], "components": [{"type": "MeshBurst"}]},)" +
            Item("AxeItem", "Axe") + "," + Item("DoorTrigger", "DoorTriggerlvl3", "[0, 1.6, 2.5]");
        Start(scene);
    }
    // Picks the axe up; its cutscene ends and the countdown starts.
    void TakeAxe() {
        // ASSERT_EQ below needs a function returning void and leaves only this helper when it
        // fails; the calling test carries on.
        LookAhead();
        ASSERT_EQ(RaycastController::Instance()->rayCastObject.get(), Obj("AxeItem"));
        Press("ActionButton");
        EXPECT_EQ(PlayingCutscene(), 3);
        Run(1.0f);
    }
};

TEST_F(AxeLevelTest, BreakingTheDoorAndReachingTheWayOutBeforeTheCountdownCompletes) {
    StartAxeLevel();
    EXPECT_TRUE(Active("Torch"));
    EXPECT_TRUE(Active("D0"));
    EXPECT_FALSE(Active("DoorTrigger"));

    TakeAxe();
    EXPECT_EQ(gm().levelStage, 1);
    EXPECT_FALSE(Active("D0"));
    EXPECT_TRUE(Active("D1"));
    EXPECT_TRUE(Active("DoorTrigger"));
    EXPECT_TRUE(Active("TimerDisplay"));
    EXPECT_EQ(Text("TimerText"), "1:00");
    EXPECT_FALSE(RaycastController::Instance()->allowDoorSystem);

    LookAhead();
    ASSERT_EQ(RaycastController::Instance()->rayCastObject.get(), Obj("DoorTrigger"));
    Press("ActionButton");
    EXPECT_TRUE(Active("AxeBtn"));
    EXPECT_FALSE(gm().allowRaycast);

    // The reference is taken while the door still exists, because it is what shows the door's
    // destruction later: it tests false once the object is gone.
    engine::ObjectRef door(Obj("BrokenDoor"));
    auto* burst = Get<engine::MeshBurst>("BrokenDoor");
    Press("AxeBtn");
    // The burst is marked at once but the door goes only with the next frame, so the raw pointer
    // is read before RunFrame.
    EXPECT_TRUE(burst->exploded);
    EXPECT_EQ(Plays("doorBreak"), 1);
    EXPECT_FALSE(Active("AxeBtn"));
    w().RunFrame(kFrame);
    EXPECT_FALSE(door);

    EnterDestination(1);
    EXPECT_TRUE(CompletedAfterWait());
    EXPECT_FALSE(Active("FailPanel"));
}

TEST_F(AxeLevelTest, TheCountdownsLastSecondPlaysTheLosingCutsceneWhoseEndFails) {
    StartAxeLevel();
    TakeAxe();
    // The countdown starts at 1:00 when the axe cutscene ends, so 58 seconds leave 0:02 with no
    // cutscene playing. One more second leaves 0:01, and that last second, not zero, starts losing
    // cutscene 4.
    Run(58.0f);
    EXPECT_EQ(PlayingCutscene(), -1);
    EXPECT_EQ(Text("TimerText"), "0:02");
    Run(1.0f);
    EXPECT_EQ(PlayingCutscene(), 4);
    EXPECT_FALSE(Active("TimeWarningPanel"));
    EXPECT_EQ(w().timeScale, 1.0f);
    Run(1.0f);
    EXPECT_FALSE(Active("CompletePanel"));
    // The failure panel is looked for 4.25 seconds after the losing cutscene was seen playing,
    // time enough for the cutscene and the wait after it.
    Run(3.25f);
    EXPECT_TRUE(Active("FailPanel"));
}

TEST_F(ChapterOneTest, TheAxeFightStartsWhenTheAxeIsTakenUp) {
    LevelScene scene;
    scene.chapter = 0;
    scene.level = 5;
    scene.rootComponents = Script("Level6Controller", R"("ghostGirl": "@ghost", "axe": "@Axe")");
    scene.rootChildren =
        R"({"name": "Ghost", "id": "ghost", "components": [{"type": "GhostGirlController", "ghostHealthParent": "@ghostBar"}]},
           {"name": "GhostBar", "id": "ghostBar"},)" +
        Item("Axe", "Axe");
    Start(scene);
    EXPECT_FALSE(Active("Ghost"));
    EXPECT_TRUE(PlacedAt("P0"));
    EXPECT_FALSE(Active("AxeControls"));
    EXPECT_FALSE(Active("HealthBar"));

    LookAhead();
    Press("ActionButton");
    EXPECT_TRUE(PlacedAt("P1"));
    // Two unit vectors have a dot product of 1 when they point the same way, so this checks that
    // the player was also turned to face as P1 does.
    EXPECT_NEAR(glm::dot(Obj("Player")->Forward(), Obj("P1")->Forward()), 1.0f, 1e-4f);
    EXPECT_TRUE(Active("Ghost"));
    EXPECT_FALSE(Active("Axe"));
    EXPECT_TRUE(Active("AxeControls"));
    EXPECT_FALSE(Active("ControlButtons"));
    EXPECT_TRUE(Active("HealthBar"));
    EXPECT_TRUE(Active("GhostBar"));
    EXPECT_FALSE(Active("ActionButton"));
    // The axe has just been deactivated, so the ray must let go of it too, or the hidden action
    // button would still have a target.
    EXPECT_EQ(RaycastController::Instance()->rayCastObject.get(), nullptr);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(log_.errors.empty()) << log_.errors.front();
}

TEST_F(ChapterOneTest, ThePhoneLevelLocksItsDoorsAndAnsweringStopsTheRinging) {
    LevelScene scene;
    scene.chapter = 0;
    scene.level = 8;
    scene.rootComponents = Script("Level9Controller", R"("phoneRinging": "@ring", "deadText": "@deadText",
                                                         "disableDoors": ["@doorA", "@doorB"])");
    // The ring loops from the start and would not end by itself, so finding it silent later shows
    // that answering the phone stopped it.
    scene.rootChildren = R"({"name": "Ring", "id": "ring", "components": [{"type": "AudioSource", "loop": true, "playOnStart": true}]},
                            {"name": "DeadText", "id": "deadText"},
                            {"name": "DoorA", "id": "doorA", "components": [{"type": "DoorController"}, {"type": "Tween"}]},
                            {"name": "DoorB", "id": "doorB", "components": [{"type": "DoorController"}, {"type": "Tween"}]},)" +
                         Item("Phone", "PhoneTriggerlvl9");
    Start(scene);
    EXPECT_FALSE(Active("DeadText"));
    EXPECT_EQ(Plays("horrorLaugh"), 1);
    EXPECT_TRUE(Get<DoorController>("DoorA")->disable);
    EXPECT_TRUE(Get<DoorController>("DoorB")->disable);
    EXPECT_TRUE(Get<engine::AudioSource>("Ring")->playing);

    LookAhead();
    Press("ActionButton");
    EXPECT_FALSE(Get<engine::AudioSource>("Ring")->playing);
    EXPECT_FALSE(Active("D0"));
    EXPECT_EQ(PlayingCutscene(), 12);
    Run(1.25f);
    EXPECT_TRUE(CompletedAfterWait());
    // Completing the level does not unlock the doors.
    EXPECT_TRUE(Get<DoorController>("DoorA")->disable);
}

// The three timed levels run their countdown on their own script: it starts at their length and
// stops when the level's root goes.
struct CountdownCase {
    // Both count from zero: {0, 2} is the level run by Level3Controller.
    int chapter, level;
    const char* shownAtStart;
};

TEST_F(ChapterOneTest, TimedLevelsRunTheirOwnCountdown) {
    const CountdownCase cases[] = {{0, 2, "1:00"}, {0, 3, "2:00"}, {1, 9, "1:00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "chapter " << c.chapter << " level " << c.level);
        LevelScene scene;
        scene.chapter = c.chapter;
        scene.level = c.level;
        // Far longer than the test runs, so no cutscene ends by itself and the countdown's start
        // is set by the EndCutScene call below.
        scene.cutsceneLength = 100.0f;
        scene.rootComponents = Script(ScriptType(c.chapter, c.level));
        Start(scene);
        // The opening cutscene (level index 3) or the axe cutscene (level index 2) ending.
        if (c.chapter == 0) {
            // Only the chapter 0 levels wait for a cutscene's end; the {1, 9} case already shows
            // 1:00 after Start.
            BackToPlay();
            CutSceneController::Instance()->EndCutScene();
        }
        EXPECT_EQ(Text("TimerText"), c.shownAtStart);
        Run(1.0f);
        EXPECT_NE(Text("TimerText"), c.shownAtStart);
        // The text is kept just before the level's root is switched off. If the countdown ran
        // anywhere but on the level's script, the two seconds that follow would change it.
        const std::string shown = Text("TimerText");
        (c.chapter == 0 ? gm().mode1Levels : gm().mode2Levels)[c.level]->SetOn(false);
        Run(2.0f);
        EXPECT_EQ(Text("TimerText"), shown);
    }
}

}  // namespace
}  // namespace levels_test
