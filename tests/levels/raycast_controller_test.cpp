// The look-at interaction: which button the ray offers and what it keeps, and what using an item
// does in each chapter and level.
#include <gtest/gtest.h>

#include "levels/chapter2/level1_mode2_controller.h"
#include "levels/raycast_controller.h"
#include "levels_scene.h"
#include "tween.h"

namespace levels_test {
namespace {

class RaycastControllerTest : public LevelsTest {
protected:
    RaycastController& ray() { return *RaycastController::Instance(); }
    engine::GameObject* Targeted() { return ray().rayCastObject.get(); }
    engine::GameObject* TargetedDoor() { return ray().rayCastDoorObject.get(); }
    void Show(const char* name, bool shown) { Obj(name)->SetOn(shown); }
};

TEST_F(RaycastControllerTest, WhatTheRayRestsOnDecidesTheButtonsAndWhatIsKept) {
    LevelScene scene;
    scene.chapter = 0;
    scene.level = 1;
    scene.rootComponents = Script("Level2Controller", R"("torchBtn": "@torchBtn")");
    scene.rootChildren = R"({"name": "TorchBtn", "id": "torchBtn", "active": false})";
    scene.extraObjects = Item("Item", "Torch") + "," +
                         R"({"name": "Wall", "active": false, "position": [0, 1.6, 3], "components": [{"type": "BoxCollider"}]},
                            {"name": "Door", "layer": 6, "active": false, "position": [0, 1.6, 2.5], "components": [{"type": "BoxCollider"}]})";
    Start(scene);
    LookAhead();  // the level placed the player at its start point
    EXPECT_EQ(Targeted(), Obj("Item"));
    EXPECT_TRUE(Active("ActionButton"));
    EXPECT_FALSE(Active("DoorButton"));

    // From the item to a wall: both the button and the item stay.
    Obj("Item")->SetPosition({3, 1.6f, 2});  // out of the ray's way
    Show("Wall", true);
    w().RunFrame(kFrame);
    EXPECT_EQ(Targeted(), Obj("Item"));
    EXPECT_TRUE(Active("ActionButton"));

    // From the item to a door: both buttons.
    Show("Door", true);
    w().RunFrame(kFrame);
    EXPECT_TRUE(Active("ActionButton"));
    EXPECT_TRUE(Active("DoorButton"));
    EXPECT_EQ(Targeted(), Obj("Item"));
    EXPECT_EQ(TargetedDoor(), Obj("Door"));

    // Nothing within reach clears both.
    Show("Door", false);
    Show("Wall", false);
    w().RunFrame(kFrame);
    EXPECT_FALSE(Active("ActionButton"));
    EXPECT_FALSE(Active("DoorButton"));
    EXPECT_EQ(Targeted(), nullptr);
    EXPECT_EQ(TargetedDoor(), nullptr);

    // An item beyond five units is not reached.
    Obj("Item")->SetPosition({0, 1.6f, 5.5f});
    Show("Item", true);
    w().RunFrame(kFrame);
    EXPECT_EQ(Targeted(), nullptr);

    // Doors switched off: a door is just another obstacle.
    Obj("Item")->SetPosition({0, 1.6f, 2});
    w().RunFrame(kFrame);
    ray().allowDoorSystem = false;
    Obj("Item")->SetPosition({3, 1.6f, 2});
    Show("Door", true);
    w().RunFrame(kFrame);
    EXPECT_FALSE(Active("DoorButton"));
    EXPECT_EQ(TargetedDoor(), nullptr);
    EXPECT_EQ(Targeted(), Obj("Item"));
    EXPECT_TRUE(Active("ActionButton"));

    // The gate off: the step changes nothing and the action button does nothing.
    gm().allowRaycast = false;
    Show("Door", false);
    w().RunFrame(kFrame);
    EXPECT_TRUE(Active("ActionButton"));
    EXPECT_EQ(Targeted(), Obj("Item"));
    Get<engine::Button>("ActionButton")->Press();
    EXPECT_FALSE(Active("TorchBtn"));

    gm().allowRaycast = true;
    Get<engine::Button>("ActionButton")->Press();
    EXPECT_TRUE(Active("TorchBtn"));

    // The torch taken (its object switched off) is no longer offered while the ray rests on a
    // wall: the action key is free for the torch's own button.
    Show("Wall", true);
    w().RunFrame(kFrame);
    EXPECT_FALSE(Active("ActionButton"));
    EXPECT_EQ(Targeted(), nullptr);
}

enum class Effect {
    None,
    Cutscene,       // the case's cutscene plays
    TorchButton,    // the lights went out and the torch button is up
    AxeButton,      // the axe button is up and the look-at interaction is off
    FightStarted,   // the ghost girl is shown
    Counted,        // the objects counter moved on
    BatStruck,
    WarningSoon,    // the level's warning is up one frame later
    WallMoves,
    SecondDestination,
};

struct PickupCase {
    int chapter, level;
    const char* tag;
    bool itemHidden;
    bool buttonKept;  // the action button is still up right after the press
    bool itemKept;    // the item is still the targeted one right after the press
    Effect effect;
    int cutscene = -1;
};

// The fields each level's script needs for its row.
std::string FieldsFor(int chapter, int level) {
    if (chapter == 0 && level == 1) return R"("torchBtn": "@torchBtn", "lights": ["@lamp"])";
    if (chapter == 0 && level == 2) return R"("axeBtn": "@axeBtn", "doorTrigger": "@doorTrigger")";
    if (chapter == 0 && level == 5) return R"("ghostGirl": "@ghost", "axe": "@axeProp")";
    if (chapter == 0 && level == 8) return R"("phoneRinging": "@ring")";
    if ((chapter == 0 && level == 9) || (chapter == 1 && level == 6))
        return R"("ObjectsRemainingText": "@counter", "totalObjects": 3)";
    if (chapter == 1 && level == 0)
        return R"("bats": ["@item"], "batsToKill": 5, "bloodParticles": "@blood", "pickupImg": "@actionBtn", "attackSprite": "attack")";
    if (chapter == 1 && level == 5) return R"("warning": "@warning", "wall": "@wall")";
    if (chapter == 1 && level == 8) return R"("wall": "@wall")";
    return "";
}

constexpr const char* kPieces = R"(
    {"name": "TorchBtn", "id": "torchBtn", "active": false}, {"name": "Lamp", "id": "lamp"},
    {"name": "AxeBtn", "id": "axeBtn", "active": false}, {"name": "DoorTrigger", "id": "doorTrigger"},
    {"name": "Ghost", "id": "ghost", "active": false}, {"name": "AxeProp", "id": "axeProp"},
    {"name": "Ring", "id": "ring", "components": [{"type": "AudioSource", "loop": true}]},
    {"name": "CounterPanel", "children": [{"name": "Counter", "id": "counter", "components": [{"type": "Label"}]}]},
    {"name": "Blood", "id": "blood", "active": false},
    {"name": "Warning", "id": "warning", "active": false},
    {"name": "Wall", "id": "wall", "position": [10, 0, 10], "components": [{"type": "Tween", "offset": [0, 0, 2]}]})";

TEST_F(RaycastControllerTest, UsingAnItemActsByChapterLevelAndTag) {
    const PickupCase cases[] = {
        {0, 1, "Torch", true, true, true, Effect::TorchButton},
        {0, 2, "Axe", true, false, false, Effect::Cutscene, 3},
        {0, 2, "DoorTriggerlvl3", false, false, true, Effect::AxeButton},
        {0, 3, "HideTriggerlvl4", false, true, true, Effect::Cutscene, 6},
        {0, 4, "BoxTriggerlvl5", false, true, true, Effect::Cutscene, 8},
        {0, 5, "Axe", false, false, false, Effect::FightStarted},
        {0, 8, "PhoneTriggerlvl9", false, false, false, Effect::Cutscene, 12},
        {0, 9, "ObjectsTriggerlvl10", true, false, false, Effect::Counted},
        {1, 0, "Bat", true, true, true, Effect::BatStruck},
        {1, 5, "DoorTriggerlvl6M2", false, true, true, Effect::WarningSoon},
        {1, 5, "WallTriggerlvl6M2", false, true, true, Effect::WallMoves},
        {1, 6, "ObjectsTriggerlvl7M2", true, false, false, Effect::Counted},
        {1, 8, "WallTriggerlvl6M2", false, true, true, Effect::WallMoves},
        {1, 9, "KeyTriggerlvl10M2", true, false, false, Effect::SecondDestination},
        // Tags without a row in that level: the button stays and nothing happens.
        {0, 3, "Torch", false, true, true, Effect::None},
        {0, 2, "HideTriggerlvl4", false, true, true, Effect::None},
        {1, 6, "WallTriggerlvl6M2", false, true, true, Effect::None},
        {1, 1, "Bat", false, true, true, Effect::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "chapter " << c.chapter << " level " << c.level << " tag " << c.tag);
        LevelScene scene;
        scene.chapter = c.chapter;
        scene.level = c.level;
        scene.cutsceneLength = 100.0f;
        scene.rootComponents = Script(ScriptType(c.chapter, c.level), FieldsFor(c.chapter, c.level));
        scene.rootChildren = kPieces;
        scene.extraObjects = Item("Item", c.tag);
        Start(scene);
        BackToPlay();  // some levels open with a cutscene
        LookAhead();
        engine::GameObject* item = Obj("Item");
        ASSERT_EQ(Targeted(), item);

        ray().Pickup();

        // A cutscene hides the whole interface; the button's own flag is what the row keeps.
        EXPECT_EQ(!item->IsOn() || item->destroyed(), c.itemHidden);
        EXPECT_EQ(Obj("ActionButton")->IsOn(), c.buttonKept);
        EXPECT_EQ(Targeted() == item, c.itemKept);
        EXPECT_EQ(PlayingCutscene(), c.effect == Effect::Cutscene ? c.cutscene : -1);
        EXPECT_EQ(Active("TorchBtn"), c.effect == Effect::TorchButton);
        EXPECT_EQ(Active("AxeBtn"), c.effect == Effect::AxeButton);
        EXPECT_EQ(!gm().allowRaycast, c.effect == Effect::AxeButton);
        EXPECT_EQ(Active("Ghost"), c.effect == Effect::FightStarted);
        EXPECT_EQ(Text("Counter") == "2 remaining", c.effect == Effect::Counted);
        EXPECT_EQ(item->destroyed(), c.effect == Effect::BatStruck);
        EXPECT_EQ(Get<engine::Tween>("Wall")->playing, c.effect == Effect::WallMoves);
        EXPECT_EQ(Active("D1"), c.effect == Effect::SecondDestination);
        // Only the axe of the axe-and-door level switches the doors off.
        EXPECT_EQ(ray().allowDoorSystem, !(c.chapter == 0 && c.level == 2 && std::string(c.tag) == "Axe"));
        EXPECT_FALSE(Active("Warning"));  // the door's warning waits one frame
        w().RunFrame(kFrame);
        EXPECT_EQ(Active("Warning"), c.effect == Effect::WarningSoon);
    }
}

TEST_F(RaycastControllerTest, TheTorchIsNotResetSoASecondPressRepeatsTheLightsOut) {
    LevelScene scene;
    scene.chapter = 0;
    scene.level = 1;
    scene.rootComponents = Script("Level2Controller", FieldsFor(0, 1));
    scene.rootChildren = kPieces;
    scene.extraObjects = Item("Item", "Torch");
    Start(scene);
    LookAhead();
    Get<engine::Button>("ActionButton")->Press();
    EXPECT_FALSE(Active("Lamp"));
    Obj("Lamp")->SetOn(true);
    Obj("TorchBtn")->SetOn(false);
    Get<engine::Button>("ActionButton")->Press();  // the same frame: the item is still targeted
    EXPECT_FALSE(Active("Lamp"));
    EXPECT_TRUE(Active("TorchBtn"));
    w().RunFrame(kFrame);  // the hidden torch no longer stops the ray
    EXPECT_FALSE(Active("ActionButton"));
}

}  // namespace
}  // namespace levels_test
