// The simple panel menu: shows one panel by its object name, makes level buttons playable up to
// the stored count, and hands the gameplay scene to the scene loader.
#pragma once
#include <string>
#include <vector>

#include "component.h"
#include "loading.h"
#include "widgets.h"

class MainMenuController : public engine::Component {
public:
    std::vector<engine::ObjectRef> panels;  // told apart by object name
    std::vector<engine::Ref<engine::Button>> levelButtons;
    engine::Ref<Loading> loading;

    void OnFirstFrame() override;

    void LoadPanel(std::string panelName);
    void LoadLevels();
    void LoadGamePlay(int currentLevel);
    void Quit();

    static void Describe(engine::TypeBuilder<MainMenuController>& t);
};
