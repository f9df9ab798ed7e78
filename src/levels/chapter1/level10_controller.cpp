// Chapter one, level 10: the objects hunt. The level stage is not used.
#include "level10_controller.h"

// Runs a level whose doors stay locked until the object count is complete. OnFirstFrame locks them
// and shows the counter and the first marker. Each "ObjectsTriggerlvl10" item taken goes through
// its row to ObjectsPickup, and once CountFoundObject returns true, EnableDoors unlocks the doors
// and moves the marker from destination 0 to 1.
void Level10Controller::OnFirstFrame() {
    TakeGameManager();
    PlacePlayer(0);
    ShowDestination(0, true);
    WriteObjective();
    PlayGameplaySound(&GameplaySoundController::horrorLaugh2, "horrorLaugh2");
    EnableTorch(true);
    ShowCounterPanel(ObjectsRemainingText, true, typeName());
    DisableDoors();
}

void Level10Controller::DisableDoors() { SetDoorsLocked(disableDoors, true, "disableDoors"); }

void Level10Controller::ObjectsPickup() {
    if (CountFoundObject(objectsCounter, totalObjects, ObjectsRemainingText, typeName())) EnableDoors();
}

// Works on the same disableDoors list that DisableDoors locked, so each door locked at the start
// is released here.
void Level10Controller::EnableDoors() {
    SET_TEXT_OR_REPORT(typeName(), ObjectsRemainingText, "Go to door now.");
    ShowDestination(0, false);
    ShowDestination(1, true);
    SetDoorsLocked(disableDoors, false, "disableDoors");
}

LevelRows Level10Controller::Rows() const {
    // This row checks neither the stage nor the object count: reaching a destination completes the
    // level.
    static const DestinationRow kDestinations[] = {{kAnyStage, kKeepStage, CompleteLevel}};
    static const ItemRow kItems[] = {{"ObjectsTriggerlvl10", TakeItemThen<&Level10Controller::ObjectsPickup>}};
    return {{}, kDestinations, kItems};
}

void Level10Controller::Describe(engine::TypeBuilder<Level10Controller>& t) {
    DescribeCommon(t);
    t.field("disableDoors", &Level10Controller::disableDoors)
        .field("ObjectsRemainingText", &Level10Controller::ObjectsRemainingText)
        .field("totalObjects", &Level10Controller::totalObjects)
        .field("objectsCounter", &Level10Controller::objectsCounter)
        .op("ObjectsPickup", &Level10Controller::ObjectsPickup)
        .op("EnableDoors", &Level10Controller::EnableDoors);
}
ENGINE_COMPONENT(Level10Controller)
