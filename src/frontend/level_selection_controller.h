// Level selection for both chapters: draws the level buttons from the stored unlocks, shines the
// highest unlocked level, offers the next one for coins or a rewarded ad, starts the gameplay
// loading on a level press, and scrolls the list while an arrow is held.
#pragma once
#include <string>
#include <vector>

#include "component.h"
#include "instance.h"
#include "sequence.h"
#include "tween.h"
#include "widgets.h"

class LevelSelectionController : public engine::Component {
public:
    std::vector<engine::Ref<engine::Image>> M1Levels;  // chapter 0, each with its button
    int M1TotalLevels = 0;
    std::vector<engine::ObjectRef> purchaseLvlBtnsM1;
    std::vector<engine::Ref<engine::Image>> M2Levels;  // chapter 1
    int M2TotalLevels = 0;
    std::vector<engine::ObjectRef> purchaseLvlBtnsM2;
    std::string simpleLevelSprite;
    std::string lockedSprite;
    std::string shineMat;
    bool unlockLevelByAd = false;  // pending reward; cleared only by the ad reward dispatch
    int unlockLevelChapter = -1;   // the chapter whose list asked for it (-1: the stored one)
    int levelPrice = 0;
    engine::Ref<engine::Tween> notEnoughCoins;
    engine::Ref<engine::ScrollView> levelsScrollRect;
    float buttonScrollSenstivity = 0.0f;  // position change per frame while an arrow is held
    bool scrollRightPressed = false;
    bool scrollLeftPressed = false;

    static LevelSelectionController* Instance() { return engine::Singleton<LevelSelectionController>::Get(); }

    void OnFirstFrame() override;
    void OnFrame() override;

    void LoadLevels();
    void SelectLevel(int levelIndex);
    void PurchaseByAd();
    void PurchaseByCoins();
    void UnlockLevelReward();
    void ApplyshineOnLevels(std::vector<engine::Ref<engine::Image>> levelArray, int lastUnlockedLevel);
    void PressRightHold();
    void PressRightLeave();
    void PressLeftHold();
    void PressLeftLeave();

    bool WarningRunning() const { return warning_.Running(); }
    bool HasLevelToUnlock() const;  // the stored chapter has a level after its last unlocked one

    static void Describe(engine::TypeBuilder<LevelSelectionController>& t);

private:
    engine::Sequence CashWaring();
    void UnlockChapter(int chapter, const std::vector<engine::Ref<engine::Image>>& levels, int total,
                       const std::vector<engine::ObjectRef>& purchase);

    engine::SequenceHandle warning_;
};
