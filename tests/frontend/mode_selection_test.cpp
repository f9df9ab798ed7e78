// Chapter selection: drawing locked and unlocked chapters, the marker and the shine that is only
// ever added, opening an unlocked chapter, and the unlock by rewarded ad.
#include <gtest/gtest.h>

#include "frontend/main_menu_controller_stack.h"
#include "frontend/mode_selection.h"
#include "menu_fixture.h"
#include "settings_store.h"

using menu_fixture::MenuWorld;
using testing_support::Frames;

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own world and
// folder. Loading is a separate step so that a test can store settings before the menu reads them.
class ModesTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves this function but not the test that called it. The frame after the
    // load lets the controllers start before anything is checked.
    void Load() {
        ASSERT_TRUE(m.world().LoadSceneFromText("MainMenu", menu_fixture::MenuSceneJson()));
        m.world().RunFrame(0.25f);
    }
    ModeSelection& modes() { return m.Get<ModeSelection>("Modes"); }
    // Index 0 picks the first chapter and every other value the second, so the helper is meant for
    // 0 and 1. Marker works the same way.
    engine::Image& Button(int i) { return m.Get<engine::Image>(i == 0 ? "Mode0" : "Mode1"); }
    engine::GameObject& Marker(int i) { return m.Obj(i == 0 ? "Marker0" : "Marker1"); }
    // The fallback of -1 tells "no chapter stored" apart from chapter 0.
    int CurrentMode() { return m.world().settings().GetInt("CurrentMode", -1); }
    std::string Top() { return m.Get<MainMenuControllerStack>("Stack").TopPanel()->name; }

    MenuWorld m;
};

// Nothing is stored beforehand, so the value 1 for chapter 0 must have been written during the
// start. No chapter has been chosen yet, which is why both markers stay off.
TEST_F(ModesTest, FirstStartUnlocksChapterZeroAndShinesItWithoutAMarker) {
    Load();
    EXPECT_EQ(m.world().settings().GetInt("CurrentModeUnlocked0", 0), 1);
    EXPECT_EQ(Button(0).sprite, "unlocked");
    EXPECT_EQ(Button(1).sprite, "locked");
    EXPECT_TRUE(m.Obj("ModeText0").IsOn());
    EXPECT_FALSE(m.Obj("ModeText1").IsOn());
    EXPECT_EQ(Button(0).material, "shine");
    // The marker already has the shine while it is still switched off: material and visibility are
    // set independently.
    EXPECT_EQ(Marker(0).Find<engine::Image>()->material, "shine");
    EXPECT_EQ(Button(1).material, "");
    EXPECT_FALSE(Marker(0).IsOn());
    EXPECT_FALSE(Marker(1).IsOn());
    EXPECT_FALSE(m.Obj("UnlockAd").IsOn());
}

TEST_F(ModesTest, ALockedChapterIsOfferedButNeverStoredAsTheChapterPlayed) {
    Load();
    // Pressing a locked chapter records it as the offered one and shows the ad button, but leaves
    // the stored chapter unset and starts no loading.
    modes().SelectMode(1);
    EXPECT_EQ(CurrentMode(), -1);
    EXPECT_EQ(modes().offeredMode, 1);
    EXPECT_EQ(m.world().settings().GetInt("GetModeClickedFirstTime", 0), 1);
    EXPECT_FALSE(m.Obj("LoadingScreen").IsOn());
    EXPECT_EQ(Button(1).material, "");  // the highlight stays where it was
    EXPECT_FALSE(Marker(1).IsOn());
    EXPECT_TRUE(m.Obj("UnlockAd").IsOn());

    // Choosing an open chapter afterwards withdraws the offer: the ad button goes away, and the
    // chapter is stored and marked at once, before its panel opens.
    modes().SelectMode(0);
    EXPECT_EQ(CurrentMode(), 0);
    EXPECT_TRUE(Marker(0).IsOn());
    EXPECT_FALSE(m.Obj("UnlockAd").IsOn());
    EXPECT_TRUE(m.Obj("LoadingScreen").IsOn());
    // Eight frames of 0.25 s are 2 s of game time, enough at loading speed 1 for the loading
    // screen to finish and chapter 0's panel to reach the top.
    Frames(m.world(), 8, 0.25f);
    EXPECT_EQ(Top(), "Panel3");
}

TEST_F(ModesTest, ShineIsOnlyEverAddedAndChapterTwoOpensItsOwnPanel) {
    // Stored before Load, so that the start already finds the second chapter open.
    m.world().settings().SetInt("CurrentModeUnlocked1", 1);
    Load();
    modes().SelectMode(1);
    EXPECT_TRUE(Marker(1).IsOn());
    EXPECT_EQ(Button(1).material, "shine");
    Frames(m.world(), 8, 0.25f);
    EXPECT_EQ(Top(), "Panel9");

    // Going back moves the marker from the second chapter to the first, while the second chapter's
    // button and marker keep the shine they were given.
    modes().SelectMode(0);
    EXPECT_TRUE(Marker(0).IsOn());
    EXPECT_FALSE(Marker(1).IsOn());
    EXPECT_EQ(Button(0).material, "shine");
    EXPECT_EQ(Button(1).material, "shine");
    EXPECT_EQ(Marker(1).Find<engine::Image>()->material, "shine");
}

// Switching chapters keeps the stored level on one the player may play there: a level stored
// from one chapter that is locked in the other becomes that chapter's highest open level.
TEST_F(ModesTest, ChoosingAChapterKeepsTheStoredLevelOpenInIt) {
    // openInChapterOne lists the levels stored as open under the "Mode0Level" keys, and want is
    // the level expected after chapter 0 is chosen.
    struct Case { const char* name; int storedLevel; std::vector<int> openInChapterOne; int want; };
    // Stored level 2 is among the open levels and stays. Level 6 is not, so the highest open one,
    // 3, replaces it. With no level keys stored, level 4 falls back to 0, which counts as open
    // without a key.
    for (const Case& c : {Case{"open level kept", 2, {1, 2, 3}, 2}, Case{"locked level: highest open", 6, {1, 2, 3}, 3},
                          Case{"nothing open but the first", 4, {}, 0}}) {
        SCOPED_TRACE(c.name);
        // A separate world for each case keeps the open levels of one case out of the next. The
        // last case depends on this, as it needs no level to be open.
        MenuWorld fresh;
        fresh.world().settings().SetInt("CurrentLevel", c.storedLevel);
        for (int l : c.openInChapterOne) fresh.world().settings().SetInt("Mode0Level" + std::to_string(l), 1);
        ASSERT_TRUE(fresh.world().LoadSceneFromText("MainMenu", menu_fixture::MenuSceneJson()));
        fresh.world().RunFrame(0.25f);
        fresh.Get<ModeSelection>("Modes").SelectMode(0);
        EXPECT_EQ(fresh.world().settings().GetInt("CurrentMode", -1), 0);
        EXPECT_EQ(fresh.world().settings().GetInt("CurrentLevel", -1), c.want);
    }
}

TEST_F(ModesTest, RewardUnlocksTheChapterPressedLast) {
    Load();
    // This press has to come first: it sets offeredMode to 1, and that is the chapter the reward
    // unlocks.
    modes().SelectMode(1);
    modes().PurchaseByAd();
    EXPECT_TRUE(modes().unlockModeByAd);  // cleared only by the reward dispatch
    // The test calls the reward directly instead of waiting for an ad. It stores the unlock,
    // redraws the chapter as open and resets offeredMode to -1.
    modes().UnlockModeReward();
    EXPECT_EQ(modes().offeredMode, -1);
    EXPECT_EQ(m.world().settings().GetInt("CurrentModeUnlocked1", 0), 1);
    EXPECT_EQ(Button(1).sprite, "unlocked");
    EXPECT_TRUE(m.Obj("ModeText1").IsOn());
    EXPECT_FALSE(m.Obj("UnlockAd").IsOn());
}

// With two buttons the valid indices are 0 and 1, so 2 is the first one outside. The log capture
// starts after Load, so the one error counted comes from the press itself.
TEST_F(ModesTest, ChapterIndexOutsideTheButtonsLogsOneErrorAndKeepsTheCurrentChapter) {
    Load();
    testing_support::LogCapture log;
    modes().SelectMode(2);
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(CurrentMode(), -1);
    EXPECT_FALSE(m.Obj("LoadingScreen").IsOn());
}

}  // namespace
