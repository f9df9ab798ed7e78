// What both chapters' scripts share: the objects counter of the two "find the objects" levels, and
// the way a script carries on past a reference the scene forgot.
#include <gtest/gtest.h>

#include "levels/chapter1/level10_controller.h"
#include "levels/chapter1/level2_controller.h"
#include "levels/chapter2/level7_mode2_controller.h"
#include "levels/door_controller.h"
#include "levels_scene.h"

namespace levels_test {
namespace {

// Tests behaviour that level scripts of both chapters have in common. One test plays the two
// object-hunting levels with the same fields and steps: finds count down a label, and the last one
// unlocks the doors and swaps the first destination for the second, which completes the level. The
// other leaves references out of a script and checks that each gap is logged while the remaining
// actions of the step still happen.
class LevelScriptTest : public LevelsTest {};

// The label shown after the last find is the only text that differs between the two levels.
struct CounterCase {
    int chapter, level;
    const char* lastLabel;
};

TEST_F(LevelScriptTest, TheObjectsCounterCountsDownAndTheLastObjectOpensTheWay) {
    const CounterCase cases[] = {{0, 9, "Go to door now."}, {1, 6, "Open the door now."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastLabel);
        LevelScene scene;
        scene.chapter = c.chapter;
        scene.level = c.level;
        // Both scripts take the same field names, so one JSON text serves either class.
        scene.rootComponents = Script(ScriptType(c.chapter, c.level), R"("ObjectsRemainingText": "@counter", "totalObjects": 4,
                                                                         "disableDoors": ["@doorA", "@doorB"])");
        // The panel starts off, so finding it active proves that the script shows it.
        scene.rootChildren = R"({"name": "CounterPanel", "active": false, "children": [
                                    {"name": "Counter", "id": "counter", "components": [{"type": "Label", "text": "4 to find"}]}]},
                                {"name": "DoorA", "id": "doorA", "components": [{"type": "DoorController"}, {"type": "Tween"}]},
                                {"name": "DoorB", "id": "doorB", "components": [{"type": "DoorController"}, {"type": "Tween"}]})";
        Start(scene);
        EXPECT_TRUE(Active("CounterPanel"));
        EXPECT_EQ(Text("Counter"), "4 to find");  // the scene's own text until the first find
        EXPECT_TRUE(Active("D0"));
        EXPECT_TRUE(Active("Torch"));
        EXPECT_EQ(Plays("horrorLaugh2"), 1);
        EXPECT_TRUE(Get<DoorController>("DoorA")->disable);
        EXPECT_TRUE(Get<DoorController>("DoorB")->disable);

        // The two scripts are reached through separate Instance calls, so the chapter picks which
        // one to ask.
        auto pickup = [&] {
            if (c.chapter == 0) Level10Controller::Instance()->ObjectsPickup();
            else Level7Mode2Controller::Instance()->ObjectsPickup();
        };
        // From totalObjects 4, three finds give 3, 2 and 1; the doors stay locked and D0 stays up
        // until the fourth.
        for (const char* label : {"3 remaining", "2 remaining", "1 remaining"}) {
            pickup();
            EXPECT_EQ(Text("Counter"), label);
            EXPECT_TRUE(Get<DoorController>("DoorA")->disable);
            EXPECT_TRUE(Active("D0"));
        }
        // The count reaches zero: the label becomes an instruction, both doors unlock and D1
        // replaces D0.
        pickup();
        EXPECT_EQ(Text("Counter"), c.lastLabel);
        EXPECT_FALSE(Get<DoorController>("DoorA")->disable);
        EXPECT_FALSE(Get<DoorController>("DoorB")->disable);
        EXPECT_FALSE(Active("D0"));
        EXPECT_TRUE(Active("D1"));

        EnterDestination(1);
        EXPECT_TRUE(CompletedAfterWait());
        // The message after << is evaluated only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(log_.errors.empty()) << log_.errors.front();
    }
}

TEST_F(LevelScriptTest, AForgottenReferenceCostsOneErrorLineAndTheRestOfTheStepGoesOn) {
    LevelScene scene;
    scene.chapter = 0;
    scene.level = 1;
    // Written by hand because Script() would fill in the player positions and the second
    // destination that must be missing.
    scene.rootComponents = R"({"type": "Level2Controller", "objectiveText": "Find the torch", "destinations": ["@d0"]})";
    Start(scene);
    EXPECT_TRUE(log_.HasError("Level2Controller: no player position 0"));
    // The objective text and D0 still appear although the player could not be placed.
    EXPECT_EQ(gm().lines, "Find the torch");
    EXPECT_TRUE(Active("D0"));

    // Drops the errors of the start, so the final count of two covers TurnOnTorch alone.
    log_.errors.clear();
    Level2Controller::Instance()->TurnOnTorch();  // no torch button, no second destination
    EXPECT_TRUE(Active("Torch"));
    // The old destination is hidden even though there is no next one to show.
    EXPECT_FALSE(Active("D0"));
    EXPECT_TRUE(log_.HasError("Level2Controller: torchBtn is not set"));
    EXPECT_TRUE(log_.HasError("Level2Controller: no destination 1"));
    // Exactly one line for each missing reference, with no further errors following from them.
    EXPECT_EQ(log_.errors.size(), 2u);
}

}  // namespace
}  // namespace levels_test
