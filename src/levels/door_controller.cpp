// Doors: the door button toggles the door's tween and plays the door sounds; a locked door flashes
// the gameplay manager's door warning for a second instead.
#include "door_controller.h"

#include <string>

#include "game_object.h"
#include "gameplay/game_manager.h"
#include "gameplay/gameplay_sound_controller.h"
#include "log.h"

namespace {
void Error(const engine::GameObject& door, const std::string& what) {
    engine::DefaultLog().Error("DoorController on " + door.name + ": " + what);
}
}  // namespace

void DoorController::OnFirstFrame() {
    isDoorOpen = false;
    // The door's own tween, unless the scene points at another one (a hinge child).
    if (!animation) animation = engine::Ref<engine::Tween>(object().Find<engine::Tween>());
    if (!animation) Error(object(), "the door has no Tween");
}

void DoorController::OpenClosedoor() {
    if (disable) {
        StartSequence(DisplayDoorWarning());
        return;
    }
    // A door pressed before its first frame has not looked for its tween yet.
    if (!animation) animation = engine::Ref<engine::Tween>(object().Find<engine::Tween>());
    engine::Tween* tween = animation.get();
    if (!tween) Error(object(), "the door has no Tween");
    GameplaySoundController* sounds = GameplaySoundController::instance.get();
    if (isDoorOpen) {
        if (tween) tween->PlayBackwards();
        isDoorOpen = false;
        if (sounds) sounds->DoorSoundFrom(false, object());
    } else {
        if (tween) tween->Restart();
        isDoorOpen = true;
        if (sounds) sounds->DoorSoundFrom(true, object());
    }
}

engine::Sequence DoorController::DisplayDoorWarning() {
    GameManager* manager = GameManager::Instance();
    engine::GameObject* warning = manager ? manager->doorWarning.get() : nullptr;
    if (!warning) {
        Error(object(), manager ? "GameManager.doorWarning is not set" : "the scene has no GameManager");
        co_return;
    }
    engine::ObjectRef shown(warning);
    warning->SetOn(true);
    co_await engine::Wait{kWarningSeconds};
    if (engine::GameObject* w = shown.get()) w->SetOn(false);
}

void DoorController::Describe(engine::TypeBuilder<DoorController>& t) {
    t.field("disable", &DoorController::disable)
        .field("isDoorOpen", &DoorController::isDoorOpen)
        .field("animation", &DoorController::animation)
        .op("OpenClosedoor", &DoorController::OpenClosedoor)
        .op("DisplayDoorWarning", &DoorController::DisplayDoorWarning);
}
ENGINE_COMPONENT(DoorController)
