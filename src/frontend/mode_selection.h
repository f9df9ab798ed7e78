// Chapter selection: keeps chapter 0 unlocked, draws each chapter button locked or unlocked,
// marks and shines the current chapter, opens an unlocked chapter's level list through the menu's
// loading screen, and unlocks the current chapter when a rewarded ad pays out.
#pragma once
#include <string>
#include <vector>

#include "component.h"
#include "instance.h"
#include "widgets.h"

class ModeSelection : public engine::Component {
public:
    std::vector<engine::Ref<engine::Image>> modesButtons;  // by chapter index
    std::vector<engine::ObjectRef> modesSelectedSprites;    // selection markers, each with an image
    std::vector<engine::ObjectRef> modesTexts;              // shown while the chapter is unlocked
    std::string lockedSprite;
    std::string unlockedSprite;
    std::string shineMat;
    engine::ObjectRef unlockByAdBtn;
    bool unlockModeByAd = false;  // pending reward; cleared only by the ad reward dispatch
    int offeredMode = -1;         // the locked chapter pressed last, offered for a rewarded ad

    static ModeSelection* Instance() { return engine::Singleton<ModeSelection>::Get(); }

    void OnFirstFrame() override;

    void DisplayModes();
    void SelectMode(int modeIndex);
    void PurchaseByAd();
    void UnlockModeReward();

    static void Describe(engine::TypeBuilder<ModeSelection>& t);

private:
    void HighlightCurrentMode();
};
