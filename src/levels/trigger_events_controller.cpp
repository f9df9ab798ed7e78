// The player's trigger contacts: interaction volumes are remembered, destinations play their sound
// and go to the active level's script.
#include "trigger_events_controller.h"

#include <string>

#include "core/data_controller.h"
#include "game_object.h"
#include "levels/level_script.h"
#include "log.h"
#include "required_refs.h"

namespace {
// Entering a volume runs two separate checks, one on its layer and one on its tag, and a single
// volume may pass both. A destination is handled at once and ends in the active level's script. An
// interaction volume is only stored, and takes effect when PlayerInteractionTrigger is called
// later.
constexpr const char* kOwner = "TriggerEventsController";
}  // namespace

void TriggerEventsController::OnFirstFrame() {
    gameManager = GameManager::Instance();
    // A copy taken on the first frame; nothing in this class refreshes it when the manager's level
    // changes.
    if (GameManager* m = gameManager.get()) currentLevel = m->currentLevel;
    else engine::DefaultLog().Error(std::string(kOwner) + ": the scene has no GameManager");
}

void TriggerEventsController::OnVolumeEntered(engine::Collider& other) {
    engine::GameObject& volume = other.object();
    if (volume.layer == kInteractionLayer) interactionObject = engine::ObjectRef(&volume);
    // Comes after the layer check, so a volume without the tag is still remembered.
    if (volume.tag != "Destination") return;

    // A missing sound does not stop the entry from reaching the level script.
    if (engine::AudioSource* sound = TARGET_OR_REPORT(kOwner, destinationSoundEffect)) sound->Play();

    if (!gameManager) gameManager = GameManager::Instance();
    if (GameManager* m = gameManager.get()) DestinationEntered(*m);
    else engine::DefaultLog().Error(std::string(kOwner) + ": the scene has no GameManager");
}

void TriggerEventsController::DestinationEntered(GameManager& manager) {
    if (LevelScript* level = ActiveLevelScript(manager, kOwner)) level->OnDestinationEntered(manager, *this);
}

void TriggerEventsController::PlayerInteractionTrigger() {
    engine::GameObject* o = interactionObject.get();
    if (!o) return;
    if (!gameManager) gameManager = GameManager::Instance();
    GameManager* m = gameManager.get();
    if (!m) {
        engine::DefaultLog().Error(std::string(kOwner) + ": the scene has no GameManager");
        return;
    }
    // The object's exact name picks the mode, so renaming it in the scene breaks the switch; other
    // names leave the mode alone.
    if (o->name == "MuscleCar") m->SwitchMode("CarMode");
    if (o->name == "NeighbourCar") m->SwitchMode("NeighbourCarMode");
}

void TriggerEventsController::Describe(engine::TypeBuilder<TriggerEventsController>& t) {
    t.field("interactionObject", &TriggerEventsController::interactionObject)
        .field("destinationSoundEffect", &TriggerEventsController::destinationSoundEffect)
        .field("currentLevel", &TriggerEventsController::currentLevel)
        .field("gameManager", &TriggerEventsController::gameManager)
        .op("PlayerInteractionTrigger", &TriggerEventsController::PlayerInteractionTrigger);
}
ENGINE_COMPONENT(TriggerEventsController)
