// The player's trigger contacts: interaction volumes are remembered, destinations play their sound
// and move the current level on by the destination table.
#include "trigger_events_controller.h"

#include <string>

#include "core/data_controller.h"
#include "game_object.h"
#include "levels/chapter1/level1_controller.h"
#include "levels/chapter1/level2_controller.h"
#include "levels/chapter1/level7_controller.h"
#include "levels/chapter1/level8_controller.h"
#include "levels/chapter2/level10_mode2_controller.h"
#include "levels/chapter2/level3_mode2_controller.h"
#include "levels/chapter2/level4_mode2_controller.h"
#include "levels/chapter2/level5_mode2_controller.h"
#include "levels/chapter2/level8_mode2_controller.h"
#include "levels/chapter2/level9_mode2_controller.h"
#include "levels/script_calls.h"
#include "log.h"
#include "required_refs.h"

namespace {
constexpr const char* kOwner = "TriggerEventsController";
constexpr int kAnyStage = -1;
constexpr int kKeepStage = -1;
}  // namespace

void TriggerEventsController::OnFirstFrame() {
    gameManager = GameManager::Instance();
    if (GameManager* m = gameManager.get()) currentLevel = m->currentLevel;
    else engine::DefaultLog().Error(std::string(kOwner) + ": the scene has no GameManager");
}

void TriggerEventsController::OnVolumeEntered(engine::Collider& other) {
    engine::GameObject& volume = other.object();
    if (volume.layer == kInteractionLayer) interactionObject = engine::ObjectRef(&volume);
    if (volume.tag != "Destination") return;

    if (engine::AudioSource* sound = TARGET_OR_REPORT(kOwner, destinationSoundEffect)) sound->Play();

    if (!gameManager) gameManager = GameManager::Instance();
    if (GameManager* m = gameManager.get()) DestinationEntered(*m);
    else engine::DefaultLog().Error(std::string(kOwner) + ": the scene has no GameManager");
}

void TriggerEventsController::DestinationEntered(GameManager& manager) {
    using levels::CallScript;
    // One row of the destination table: in this chapter and level, at this stage (or any), write
    // newStage (unless kept) and then act.
    struct Row {
        int chapter, level, stage;
        int newStage;
        void (*action)(TriggerEventsController&, GameManager&);
    };
    static const Row kRows[] = {
        {0, 0, 1, 2,
         [](TriggerEventsController&, GameManager&) {
             CallScript<Level1Controller>(kOwner, &Level1Controller::ShowSecondDestination);
             engine::DefaultLog().Info("d1");
         }},
        {0, 0, 2, kKeepStage,
         [](TriggerEventsController&, GameManager&) {
             engine::DefaultLog().Info("d2");
             CallScript<Level1Controller>(kOwner, &Level1Controller::PlayEndCutscene);
         }},
        {0, 1, kAnyStage, kKeepStage,
         [](TriggerEventsController&, GameManager&) { CallScript<Level2Controller>(kOwner, &Level2Controller::PlayCutScene); }},
        {0, 2, kAnyStage, kKeepStage, [](TriggerEventsController&, GameManager& m) { m.LevelCompleted(); }},
        {0, 6, 0, 1,
         [](TriggerEventsController& self, GameManager&) {
             // Run here, so it is not stopped by anything that happens to the level's root.
             if (auto* level = levels::FindScript<Level7Controller>(kOwner)) self.StartSequence(level->DisappearFriend());
         }},
        {0, 6, 1, kKeepStage,
         [](TriggerEventsController&, GameManager&) { CallScript<Level7Controller>(kOwner, &Level7Controller::EndCutScene); }},
        {0, 7, kAnyStage, kKeepStage,
         [](TriggerEventsController&, GameManager&) { CallScript<Level8Controller>(kOwner, &Level8Controller::EndCutScene); }},
        {0, 9, kAnyStage, kKeepStage, [](TriggerEventsController&, GameManager& m) { m.LevelCompleted(); }},
        {1, 2, kAnyStage, kKeepStage,
         [](TriggerEventsController&, GameManager&) {
             CallScript<Level3Mode2Controller>(kOwner, &Level3Mode2Controller::FirstCutScene);
         }},
        {1, 3, kAnyStage, kKeepStage,
         [](TriggerEventsController&, GameManager&) {
             CallScript<Level4Mode2Controller>(kOwner, &Level4Mode2Controller::StartCutScene);
         }},
        {1, 4, kAnyStage, kKeepStage,
         [](TriggerEventsController&, GameManager&) {
             CallScript<Level5Mode2Controller>(kOwner, &Level5Mode2Controller::DisplayQuestionPanel);
         }},
        {1, 6, kAnyStage, kKeepStage, [](TriggerEventsController&, GameManager& m) { m.LevelCompleted(); }},
        {1, 7, kAnyStage, kKeepStage,
         [](TriggerEventsController&, GameManager&) {
             CallScript<Level8Mode2Controller>(kOwner, &Level8Mode2Controller::StartCutScene);
         }},
        {1, 8, kAnyStage, kKeepStage,
         [](TriggerEventsController&, GameManager&) {
             CallScript<Level9Mode2Controller>(kOwner, &Level9Mode2Controller::StartCutScene);
         }},
        {1, 9, kAnyStage, kKeepStage,
         [](TriggerEventsController&, GameManager&) {
             CallScript<Level10Mode2Controller>(kOwner, &Level10Mode2Controller::StartCutScene);
         }},
    };

    const int chapter = DataController::GetCurrentMode();
    for (const Row& row : kRows) {
        if (row.chapter != chapter || row.level != currentLevel) continue;
        if (row.stage != kAnyStage && row.stage != manager.levelStage) continue;
        if (row.newStage != kKeepStage) manager.levelStage = row.newStage;
        row.action(*this, manager);
        return;
    }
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
