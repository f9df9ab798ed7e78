// Chapter two, level 6: the wall and the door that ends the level. The level stage is not used.
#include "level6_mode2_controller.h"

#include "levels/raycast_controller.h"
// Two items drive the level: the wall trigger plays the wall's tween, and the door trigger starts
// LevelEnd, which shows the warning, waits and then completes the level. LevelEnd is a coroutine
// run by the look-at controller, so it can outlive this script and checks its own reference after
// each wait.
void Level6Mode2Controller::OnFirstFrame() {
    TakeGameManager();
    WriteObjective();
    PlacePlayer(0);
    ShowDestination(0, true);
    DisableDoors();
}

void Level6Mode2Controller::DisableDoors() { SetDoorsLocked(disabledDoors, true, "disabledDoors"); }

engine::Sequence Level6Mode2Controller::LevelEnd() {
    // Run by another component, so this script may be gone after a wait.
    engine::Ref<Level6Mode2Controller> self(this);
    if (!avoidRep) {
        avoidRep = true;
        co_await engine::NextFrame{};
        if (!self) co_return;
    }
    SET_ON_OR_REPORT(typeName(), warning, true);
    co_await engine::Wait{kWarningSeconds};
    // The lines below use members, which must not be touched once the script is gone; in that case
    // the level is not completed from here.
    if (!self) co_return;
    SET_ON_OR_REPORT(typeName(), warning, false);
    if (GameManager* m = Manager()) m->LevelCompleted();
}

void Level6Mode2Controller::PushWall() {
    // Nothing records the push, so LevelEnd does not depend on it.
    if (engine::Tween* w = TARGET_OR_REPORT(typeName(), wall)) w->Play();
}

LevelRows Level6Mode2Controller::Rows() const {
    static const ItemRow kItems[] = {
        {"DoorTriggerlvl6M2",
         [](LevelScript& level, GameManager&, RaycastController& lookAt, engine::GameObject&) {
             // LevelEnd returns a Sequence that has to be handed to something that runs it, while
             // the plain PushWall below can use Do<>.
             lookAt.StartSequence(static_cast<Level6Mode2Controller&>(level).LevelEnd());
         }},
        {"WallTriggerlvl6M2", Do<&Level6Mode2Controller::PushWall>},
    };
    return {{}, {}, kItems};
}

void Level6Mode2Controller::Describe(engine::TypeBuilder<Level6Mode2Controller>& t) {
    DescribeCommon(t);
    t.field("disabledDoors", &Level6Mode2Controller::disabledDoors)
        .field("warning", &Level6Mode2Controller::warning)
        .field("wall", &Level6Mode2Controller::wall)
        .field("avoidRep", &Level6Mode2Controller::avoidRep)
        .op("LevelEnd", &Level6Mode2Controller::LevelEnd)
        .op("PushWall", &Level6Mode2Controller::PushWall);
}
ENGINE_COMPONENT(Level6Mode2Controller)
