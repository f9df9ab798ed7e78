// The simple panel menu: one panel shown by name, level buttons playable up to the stored count,
// and the gameplay scene handed to the scene loader.
#include "main_menu_controller.h"

#include <algorithm>

#include "core/data_controller.h"
#include "game_object.h"
#include "log.h"
#include "required_refs.h"
#include "world.h"

void MainMenuController::OnFirstFrame() {
    LoadPanel("MainMenuPanel");
    LoadLevels();
}

// Panels are switched by comparing names, so a name that matches none turns them all off, and two
// panels sharing the name would both show.
void MainMenuController::LoadPanel(std::string panelName) {
    for (auto& ref : panels)
        if (auto* panel = ref.get()) panel->SetOn(panel->name == panelName);
}

void MainMenuController::LoadLevels() {
    // The stored number is the index of the last open level, so 0 opens one button. With 7 stored
    // and 5 buttons n is 4; with no buttons it is -1 and the second loop does not run. The size is
    // made an int before subtracting, because 0 - 1 would wrap as unsigned.
    const int n = std::min(DataController::GetUnlockedLevels(), static_cast<int>(levelButtons.size()) - 1);
    for (auto& ref : levelButtons)
        if (auto* b = ref.get()) b->interactable = false;
    for (int i = 0; i <= n; ++i)
        if (auto* b = levelButtons[i].get()) b->interactable = true;
}

void MainMenuController::LoadGamePlay(int currentLevel) {
    // Stored before the loader starts, and not checked against the unlocked count here; the
    // disabled buttons are what holds a locked level back.
    DataController::SetCurrentLevel(currentLevel);
    if (auto* loader = TARGET_OR_REPORT("MainMenuController", loading)) loader->Scene("Gameplay");
}

void MainMenuController::Quit() { world().Quit(); }

void MainMenuController::Describe(engine::TypeBuilder<MainMenuController>& t) {
    t.field("panels", &MainMenuController::panels)
        .field("levelButtons", &MainMenuController::levelButtons)
        .field("loading", &MainMenuController::loading)
        .op("LoadPanel", &MainMenuController::LoadPanel)
        .op("LoadLevels", &MainMenuController::LoadLevels)
        .op("LoadGamePlay", &MainMenuController::LoadGamePlay)
        .op("Quit", &MainMenuController::Quit);
}
ENGINE_COMPONENT(MainMenuController)
