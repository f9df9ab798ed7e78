// Chapter two, level 7: the objects hunt, with chapter one's counter. The level stage is not used.
#include "level7_mode2_controller.h"

// The hunt starts with the listed doors locked and the first marker shown. Each item taken goes
// through ObjectsPickup, and the one that completes the count unlocks the doors and moves the
// marker from 0 to 1. Reaching a destination completes the level directly, with no cutscene.
void Level7Mode2Controller::OnFirstFrame() {
    TakeGameManager();
    PlacePlayer(0);
    ShowDestination(0, true);
    ShowDestination(1, false);
    WriteObjective();
    PlayGameplaySound(&GameplaySoundController::horrorLaugh2, "horrorLaugh2");
    EnableTorch(true);
    ShowCounterPanel(ObjectsRemainingText, true, typeName());
    DisableDoors();
}

void Level7Mode2Controller::DisableDoors() { SetDoorsLocked(disableDoors, true, "disableDoors"); }

void Level7Mode2Controller::ObjectsPickup() {
    // Until CountFoundObject returns true a pickup goes no further, so the doors stay locked and
    // the first marker stays on.
    if (!CountFoundObject(objectsCounter, totalObjects, ObjectsRemainingText, typeName())) return;
    // A missing label costs only the text; the doors and markers below still change.
    if (engine::Label* label = ObjectsRemainingText.get()) label->SetText("Open the door now.");
    EnableDoors();
    ShowDestination(0, false);
    ShowDestination(1, true);
}

// Works on the same list as DisableDoors, so the doors it opens are the ones locked on the first
// frame.
void Level7Mode2Controller::EnableDoors() { SetDoorsLocked(disableDoors, false, "disableDoors"); }

LevelRows Level7Mode2Controller::Rows() const {
    static const DestinationRow kDestinations[] = {{kAnyStage, kKeepStage, CompleteLevel}};
    static const ItemRow kItems[] = {{"ObjectsTriggerlvl7M2", TakeItemThen<&Level7Mode2Controller::ObjectsPickup>}};
    return {{}, kDestinations, kItems};
}

void Level7Mode2Controller::Describe(engine::TypeBuilder<Level7Mode2Controller>& t) {
    DescribeCommon(t);
    t.field("disableDoors", &Level7Mode2Controller::disableDoors)
        .field("ObjectsRemainingText", &Level7Mode2Controller::ObjectsRemainingText)
        .field("totalObjects", &Level7Mode2Controller::totalObjects)
        .field("objectsCounter", &Level7Mode2Controller::objectsCounter)
        .op("ObjectsPickup", &Level7Mode2Controller::ObjectsPickup)
        .op("EnableDoors", &Level7Mode2Controller::EnableDoors);
}
ENGINE_COMPONENT(Level7Mode2Controller)
