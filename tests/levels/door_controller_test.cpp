// Doors behind the door button (toggling, sounds, the warning of a locked door) and the prop that
// shatters itself.
#include <gtest/gtest.h>

#include "handles.h"
#include "levels/door_controller.h"
#include "levels/raycast_controller.h"
#include "levels_scene.h"
#include "mesh_burst.h"
#include "tween.h"

namespace levels_test {
namespace {

// Exercises doors through the look-at controller and, apart from them, a prop that bursts by
// itself. A door test puts a collider on layer 6 before the view, lets one frame pick it as the
// target, then presses: an unlocked door flips its open state, tween and sound, while a locked one
// just shows the warning. The level script locks its listed doors at the start, so tests that need
// a working door unlock it first.
class DoorControllerTest : public LevelsTest {
protected:
    // The phone level locks every door of its list at its start.
    void StartWithDoor() {
        LevelScene scene;
        scene.chapter = 0;
        scene.level = 8;
        scene.rootComponents = Script("Level9Controller", R"("disableDoors": ["@door"])");
        // Layer 6 in front of the view makes it the door target. The one-second turn gives the
        // tween a progress that the tests can catch halfway.
        scene.extraObjects = R"({"name": "Door", "id": "door", "layer": 6, "position": )" + std::string(kInFrontOfView) +
                             R"(, "components": [{"type": "BoxCollider"}, {"type": "DoorController"},
                                 {"type": "Tween", "kind": "turn", "offset": [0, 90, 0], "duration": 1}]})";
        Start(scene);
        LookAhead();
        door = Get<DoorController>("Door");
        tween = Get<engine::Tween>("Door");
        // Checked here so that a failed press later points to the door and not to a view that
        // missed it.
        ASSERT_EQ(RaycastController::Instance()->rayCastDoorObject.get(), Obj("Door"));
        ASSERT_TRUE(Active("DoorButton"));
    }
    // The scene's door button has no click action, so the press goes straight to the controller.
    void Press() { RaycastController::Instance()->DoorBtnPressed(); }

    DoorController* door = nullptr;
    engine::Tween* tween = nullptr;
};

TEST_F(DoorControllerTest, EachPressTogglesTheDoorWithItsSound) {
    StartWithDoor();
    door->disable = false;

    Press();
    EXPECT_TRUE(door->isDoorOpen);
    EXPECT_TRUE(tween->playing);
    EXPECT_EQ(tween->direction, 1);
    EXPECT_EQ(Plays("openDoor"), 1);
    // Past the tween's one second, so it rests fully open.
    Run(1.25f);
    EXPECT_FLOAT_EQ(tween->progress, 1.0f);

    Press();
    EXPECT_FALSE(door->isDoorOpen);
    EXPECT_EQ(tween->direction, -1);
    EXPECT_EQ(Plays("closeDoor"), 1);
    EXPECT_TRUE(Active("DoorButton"));
    EXPECT_EQ(RaycastController::Instance()->rayCastDoorObject.get(), Obj("Door"));

    // Opening again starts from the closed pose, wherever the closing had got to.
    Run(0.5f);
    // Half a second into closing, the progress is about 0.5. No frame runs between this press and
    // the check below, so a value near 0 means the tween restarted and did not turn back midway.
    Press();
    EXPECT_TRUE(door->isDoorOpen);
    EXPECT_EQ(tween->direction, 1);
    EXPECT_LT(tween->progress, 0.01f);
    EXPECT_FALSE(Active("DoorWarning"));
}

TEST_F(DoorControllerTest, ALockedDoorFlashesTheWarningForASecondAndKeepsItsState) {
    StartWithDoor();
    ASSERT_TRUE(door->disable);
    // The scene builds this warning switched on, so it has been hidden during the start.
    EXPECT_FALSE(Active("DoorWarning"));

    Press();
    EXPECT_TRUE(Active("DoorWarning"));
    Run(0.5f);
    Press();  // a second warning while the first is up
    // Now one second after the first press and half a second after the second: the repeat has not
    // extended the warning.
    Run(0.5f);
    EXPECT_FALSE(Active("DoorWarning"));  // one second after the first press
    // Reaches the moment when the second press's own second would be over; the warning has not
    // come back.
    Run(0.5f);
    EXPECT_FALSE(Active("DoorWarning"));
    EXPECT_FALSE(door->isDoorOpen);
    EXPECT_FALSE(tween->playing);
    EXPECT_EQ(Plays("openDoor"), 0);

    // Locked presses leave nothing behind: once unlocked, the very next press opens the door.
    door->disable = false;
    Press();
    EXPECT_TRUE(door->isDoorOpen);
    EXPECT_EQ(Plays("openDoor"), 1);
}

TEST_F(DoorControllerTest, TheDoorButtonIgnoresATargetWithoutADoor) {
    LevelScene scene;
    scene.chapter = 0;
    scene.level = 5;
    scene.rootComponents = Script("Level6Controller");
    // A collider on the door layer but no DoorController, so it becomes the target without being a
    // door.
    scene.extraObjects = R"({"name": "Frame", "layer": 6, "position": )" + std::string(kInFrontOfView) +
                         R"(, "components": [{"type": "BoxCollider"}]})";
    Start(scene);
    LookAhead();
    ASSERT_EQ(RaycastController::Instance()->rayCastDoorObject.get(), Obj("Frame"));
    Press();
    EXPECT_FALSE(Active("DoorWarning"));
    EXPECT_EQ(Plays("openDoor"), 0);
}

TEST_F(DoorControllerTest, TheShatteringPropBurstsAndGoesThreeSecondsAfterItStarts) {
    LevelScene scene;
    scene.chapter = 0;
    scene.level = 5;
    scene.rootComponents = Script("Level6Controller");
    scene.extraObjects = R"({"name": "Vase", "components": [{"type": "MeshBurst"}, {"type": "Test"}]})";
    Start(scene);
    // A reference can be asked after the prop is gone; the burst pointer below is read only while
    // the prop lives.
    engine::ObjectRef vase(Obj("Vase"));
    auto* burst = Get<engine::MeshBurst>("Vase");

    // With the frame run by Start this makes 2.75 seconds, just short of the three.
    Run(2.5f);
    EXPECT_TRUE(vase);
    EXPECT_FALSE(burst->exploded);
    EXPECT_FALSE(HasInfo("xxxxx"));

    // Now 3.5 seconds in: the prop is gone, while its pieces live on as a separate component in
    // the world.
    Run(0.75f);
    EXPECT_FALSE(vase);
    EXPECT_NE(w().FindFirst<engine::BurstPieces>(), nullptr);
    EXPECT_TRUE(HasInfo("xxxxx"));
}

}  // namespace
}  // namespace levels_test
