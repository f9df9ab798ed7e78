// The menu scene's controller: a stack of full-screen panels of which only the top one is shown,
// plus the menu's start-up, the play button with its one-time intro cutscene, the two loading
// screens, the interstitial notice, the outside links and quitting.
#pragma once
#include <string>
#include <vector>

#include "component.h"
#include "instance.h"
#include "sequence.h"
#include "widgets.h"

class MainMenuControllerStack : public engine::Component {
public:
    std::vector<engine::ObjectRef> panels;  // by panel index; 0 is the home panel
    engine::Ref<engine::Label> totalCoinsText;
    // Open panels, last opened at the back (the one shown). Filled only by this controller.
    std::vector<engine::ObjectRef> panelsStack;
    engine::ObjectRef cutSceneObject;
    engine::ObjectRef canvasMainmenu;
    engine::ObjectRef cameraMainmenu;
    engine::Ref<engine::Image> loadingSlider;  // fill is the bar's progress
    float loadingSpeed = 0.0f;                 // seconds a loading bar takes; the scene gives it
    engine::ObjectRef loadingAdScreen;
    engine::ObjectRef loadingScreen;

    static MainMenuControllerStack* Instance() { return engine::Singleton<MainMenuControllerStack>::Get(); }

    void OnFirstFrame() override;

    void AddPanelToStackAndLoad(int panelIndex);
    void RemoveLastPanelFormStack();
    void PlayClicked();
    void EndCutScene();
    void LoadLevelsOrNot();
    void UpdateCoins(int coinsToAdd);
    void ShowInterstitial();
    void Privacy();
    void RateUs();
    void More();
    void Share();
    void QuitGame();

    // Returned not yet running; the caller starts them as its own sequences.
    engine::Sequence StartLoading();
    engine::Sequence StartLoadingInMainMenu(int panelToLoadIndex);

    // The panel shown, or nullptr with an empty stack.
    engine::GameObject* TopPanel() const;

    static void Describe(engine::TypeBuilder<MainMenuControllerStack>& t);

    // The menu's loading screen is up: panel changes wait for it to end.
    bool LoadingScreenUp() const;

private:
    void PopPanel();  // back one panel, whatever shows
    engine::Sequence InterstitialWithNotice();
    void SetBar(float fill);
    void PlayClick();
};
