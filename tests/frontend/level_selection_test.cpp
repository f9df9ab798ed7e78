// Level selection: the layout from the stored unlocks, buying the next level with coins and the
// warning, the unlock reward, choosing a level, and the held scroll arrows.
#include <gtest/gtest.h>

#include <optional>

#include "frontend/level_selection_controller.h"
#include "frontend/main_menu_controller_stack.h"
#include "menu_fixture.h"
#include "settings_store.h"

using menu_fixture::MenuWorld;
using testing_support::Frames;

namespace {

// Drives the level selection screen in a menu scene built by the fixture and checks the result in
// the widgets, the stored settings and the log. The controller takes its layout from the stored
// unlocks when the scene starts, so a test writes its settings first, then loads, then calls the
// controller as a button would. Cases that need a clean store build their own MenuWorld. Object
// names count chapters from 1 and levels from 0, while the stored keys count both from 0: chapter
// 0, level 1 is "Level1_1" on screen and "Mode0Level1" in the store.
std::string Level(int chapter, int l) { return "Level" + std::to_string(chapter + 1) + "_" + std::to_string(l); }
std::string Buy(int chapter, int l) { return "Buy" + std::to_string(chapter + 1) + "_" + std::to_string(l); }

class LevelSelectionTest : public ::testing::Test {
protected:
    // The frame after loading gives the scene's objects their start-up, without which the layout
    // would not yet reflect the store. A failed assertion leaves only this helper, not the test
    // that called it.
    void Load(const menu_fixture::MenuOptions& o = {}) {
        ASSERT_TRUE(m.world().LoadSceneFromText("MainMenu", menu_fixture::MenuSceneJson(o)));
        m.world().RunFrame(0.25f);
    }
    LevelSelectionController& levels() { return m.Get<LevelSelectionController>("Levels"); }
    engine::Image& Img(int chapter, int l) { return m.Get<engine::Image>(Level(chapter, l).c_str()); }
    bool Playable(int chapter, int l) { return m.Get<engine::Button>(Level(chapter, l).c_str()).interactable; }
    bool BuyShown(int chapter, int l) { return m.Obj(Buy(chapter, l).c_str()).IsOn(); }
    // The one level of a chapter that shines, and that only it shines.
    void ExpectShineOnly(int chapter, int l) {
        // Checks all ten levels, so a shine left behind on the previously highest level is caught
        // as well.
        for (int i = 0; i < 10; ++i) EXPECT_EQ(Img(chapter, i).material, i == l ? "shine" : "") << chapter << "/" << i;
    }
    engine::SettingsStore& store() { return m.world().settings(); }

    MenuWorld m;
};

TEST_F(LevelSelectionTest, FirstStartUnlocksLevelZeroOfBothChaptersAndOffersLevelOne) {
    testing_support::LogCapture log;
    Load();
    for (int c : {0, 1}) {
        EXPECT_EQ(Img(c, 0).sprite, "level");
        EXPECT_TRUE(Playable(c, 0));
        for (int l = 1; l < 10; ++l) {
            EXPECT_EQ(Img(c, l).sprite, "locked");
            EXPECT_FALSE(Playable(c, l));
        }
        // The offer stands only on the level after the highest unlocked one, which is level 1 when
        // only level 0 is open.
        for (int l = 0; l < 10; ++l) EXPECT_EQ(BuyShown(c, l), l == 1) << c << "/" << l;
        ExpectShineOnly(c, 0);
    }
    EXPECT_EQ(log.infos, std::vector<std::string>{"0"});
    EXPECT_FALSE(m.Obj("Warning").IsOn());
}

TEST_F(LevelSelectionTest, LastUnlockedIsTheHighestAndAFullChapterOffersNothing) {
    store().SetInt("Mode0Level2", 1);  // level 1 stays locked
    for (int l = 0; l < 10; ++l) store().SetInt("Mode1Level" + std::to_string(l), 1);
    testing_support::LogCapture log;
    Load();
    // The gap at level 1 does not lower the result: the highest unlocked level counts, and the
    // offer moves to the one after it, level 3.
    EXPECT_EQ(store().GetInt("Mode0LastUnlockedLevel", -1), 2);
    EXPECT_FALSE(Playable(0, 1));
    EXPECT_TRUE(Playable(0, 2));
    EXPECT_TRUE(BuyShown(0, 3));
    ExpectShineOnly(0, 2);
    for (int l = 0; l < 10; ++l) EXPECT_FALSE(BuyShown(1, l)) << l;
    ExpectShineOnly(1, 9);
    // One line is logged for both chapters, and it carries the second chapter's 9, not the first
    // chapter's 2.
    EXPECT_EQ(log.infos, std::vector<std::string>{"9"});
}

TEST_F(LevelSelectionTest, BuyingWithCoinsNeedsTheWholePriceAndALevelLeftToBuy) {
    struct Case { std::optional<int> stored; int price; bool bought; int left; bool allUnlocked = false; };
    // The pairs sit on both sides of the limit: 100 coins buy at 100, but 99 do not. With no coins
    // stored the balance counts as 300, so a price of 300 succeeds and 301 fails. The last case
    // has plenty of coins but no level left.
    for (const Case& c : {Case{100, 100, true, 0}, Case{99, 100, false, 99}, Case{std::nullopt, 300, true, 0},
                          Case{std::nullopt, 301, false, 300}, Case{500, 100, false, 500, true}}) {
        MenuWorld fresh;
        testing_support::LogCapture log;
        if (c.stored) fresh.world().settings().SetInt("TotalCoins", *c.stored);
        if (c.allUnlocked)
            for (int l = 0; l < 10; ++l) fresh.world().settings().SetInt("Mode0Level" + std::to_string(l), 1);
        ASSERT_TRUE(fresh.world().LoadSceneFromText("MainMenu", menu_fixture::MenuSceneJson({.levelPrice = c.price})));
        fresh.world().RunFrame(0.25f);
        fresh.Get<LevelSelectionController>("Levels").PurchaseByCoins();
        const std::string label = std::to_string(c.stored.value_or(-1)) + "/" + std::to_string(c.price);
        // The fallback of 300 stands in for the balance when a refused purchase has stored
        // nothing.
        EXPECT_EQ(fresh.world().settings().GetInt("TotalCoins", 300), c.left) << label;
        EXPECT_EQ(fresh.Get<engine::Label>("Coins").text, std::to_string(c.left)) << label;
        if (c.allUnlocked) {  // nothing to buy: no coins taken, no warning, one error line
            EXPECT_FALSE(fresh.Obj("Warning").IsOn()) << label;
            EXPECT_EQ(log.errors.size(), 1u) << label;
            EXPECT_FALSE(fresh.world().settings().HasKey("Mode0Level10")) << label;
            continue;
        }
        EXPECT_EQ(fresh.world().settings().GetInt("Mode0Level1", 0), c.bought ? 1 : 0) << label;
        EXPECT_EQ(fresh.Get<engine::Button>("Level1_1").interactable, c.bought) << label;
        EXPECT_EQ(fresh.Obj("Warning").IsOn(), !c.bought) << label;
        if (c.bought) {
            // Here the fallback is -1, so a purchase has to have written the new balance, even
            // when it started from the unstored 300.
            EXPECT_EQ(fresh.world().settings().GetInt("TotalCoins", -1), c.left) << label;
            // The offer must move on to the next level at once, without loading the menu again.
            EXPECT_TRUE(fresh.Obj("Buy1_2").IsOn()) << label;
        }
    }
}

TEST_F(LevelSelectionTest, WarningRunsOnceWhilePressedAgainAndCanRunAfterItEnds) {
    store().SetInt("TotalCoins", 10);
    Load();
    auto& warning = m.Get<engine::Tween>("Warning");
    levels().PurchaseByCoins();
    EXPECT_TRUE(warning.playing);
    EXPECT_EQ(warning.direction, 1);
    Frames(m.world(), 4, 0.25f);  // 1 s in
    levels().PurchaseByCoins();   // ignored: a warning is running
    // Out after 0.5 s + 1 s, back in another 0.5 s, counted from the first press.
    Frames(m.world(), 2, 0.25f);
    EXPECT_EQ(warning.direction, -1);
    EXPECT_TRUE(m.Obj("Warning").IsOn());
    // This makes 8 frames or 2 s since the first press. Had the second press at 1 s restarted the
    // warning, it would still be showing now.
    Frames(m.world(), 2, 0.25f);
    EXPECT_FALSE(m.Obj("Warning").IsOn());
    EXPECT_FALSE(levels().WarningRunning());

    levels().PurchaseByCoins();
    EXPECT_TRUE(m.Obj("Warning").IsOn());
    EXPECT_TRUE(levels().WarningRunning());
}

TEST_F(LevelSelectionTest, RewardUnlocksTheNextLevelOfTheStoredChapterWhicheverListWasShown) {
    // The second chapter is further along than the first, so a reward given to the wrong chapter
    // would show up as its level 2.
    store().SetInt("Mode1Level1", 1);
    Load();
    // Asking for the ad only raises the flag here. The unlock comes from the separate reward call
    // below, made directly in place of a watched ad.
    levels().PurchaseByAd();
    EXPECT_TRUE(levels().unlockLevelByAd);
    levels().UnlockLevelReward();  // "CurrentMode" is 0
    EXPECT_EQ(store().GetInt("Mode0Level1", 0), 1);
    EXPECT_EQ(store().GetInt("Mode1Level2", 0), 0);
    ExpectShineOnly(0, 1);
    EXPECT_TRUE(BuyShown(0, 2));
    EXPECT_FALSE(BuyShown(0, 1));
}

TEST_F(LevelSelectionTest, RewardWithEveryLevelUnlockedLogsAndStoresNothingNew) {
    for (int l = 0; l < 10; ++l) store().SetInt("Mode0Level" + std::to_string(l), 1);
    Load();
    // Captured only after loading, so the single error counted is the reward's own.
    testing_support::LogCapture log;
    levels().UnlockLevelReward();
    EXPECT_EQ(log.errors.size(), 1u);
    // Level 9 is the last, so a key for level 10 would mean the unlock ran past the end of the
    // list.
    EXPECT_FALSE(store().HasKey("Mode0Level10"));
    ExpectShineOnly(0, 9);
}

TEST_F(LevelSelectionTest, ALockedLevelIsNeverStoredNorLoaded) {
    struct Case { const char* name; bool chapterOpen; bool levelOpen; };
    // Each case opens one of the two locks and leaves the other shut, so neither check can stand
    // in for the other.
    for (const Case& c : {Case{"locked level", true, false}, Case{"level of a locked chapter", false, true}}) {
        SCOPED_TRACE(c.name);
        MenuWorld fresh;
        testing_support::LogCapture log;
        auto& s = fresh.world().settings();
        s.SetInt("CurrentMode", 1);
        s.SetInt("CurrentLevel", 0);
        if (c.chapterOpen) s.SetInt("CurrentModeUnlocked1", 1);
        if (c.levelOpen) s.SetInt("Mode1Level4", 1);
        ASSERT_TRUE(fresh.world().LoadSceneFromText("MainMenu", menu_fixture::MenuSceneJson()));
        fresh.world().RunFrame(0.25f);
        fresh.Get<LevelSelectionController>("Levels").SelectLevel(4);
        EXPECT_EQ(s.GetInt("CurrentLevel", -1), 0);
        EXPECT_EQ(log.errors.size(), 1u);
        // The same ten frames are enough to reach Gameplay in the next test, so a loading started
        // by mistake would have changed the scene by now.
        Frames(fresh.world(), 10, 0.25f);
        EXPECT_EQ(fresh.world().sceneName(), "MainMenu");
    }
}

TEST_F(LevelSelectionTest, ChoosingALevelStoresItAndRunsTheGameplayLoading) {
    store().SetInt("CurrentMode", 1);
    store().SetInt("CurrentModeUnlocked1", 1);
    store().SetInt("Mode1Level4", 1);
    Load();
    levels().SelectLevel(4);
    EXPECT_EQ(store().GetInt("CurrentLevel", -1), 4);
    // The loading panel is on top right after the call, before another frame has run.
    EXPECT_EQ(m.Get<MainMenuControllerStack>("Stack").TopPanel()->name, "Panel8");
    Frames(m.world(), 10, 0.25f);
    EXPECT_EQ(m.world().sceneName(), "Gameplay");
    EXPECT_EQ(m.world().settings().GetInt("CurrentMode", -1), 1);

    MenuWorld other;
    ASSERT_TRUE(other.world().LoadSceneFromText("MainMenu", menu_fixture::MenuSceneJson()));
    other.world().RunFrame(0.25f);
    testing_support::LogCapture log;
    // Levels run from 0 to 9, so 10 is the first index outside. It must give one error and leave
    // the store without a chosen level.
    other.Get<LevelSelectionController>("Levels").SelectLevel(10);
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_FALSE(other.world().settings().HasKey("CurrentLevel"));
}

TEST_F(LevelSelectionTest, HeldArrowsStepEveryFrameUnclampedAndTheNextPressPullsBack) {
    Load({.scrollStep = 0.25f});
    auto& scroll = m.Get<engine::ScrollView>("Scroll");
    levels().PressRightHold();
    Frames(m.world(), 6, 0.25f);
    EXPECT_FLOAT_EQ(scroll.horizontalPosition, 1.5f);
    levels().PressRightLeave();
    m.world().RunFrame(0.25f);
    EXPECT_FLOAT_EQ(scroll.horizontalPosition, 1.5f);
    levels().PressRightHold();
    EXPECT_FLOAT_EQ(scroll.horizontalPosition, 1.0f);
    levels().PressLeftHold();  // both held: right wins
    m.world().RunFrame(0.25f);
    EXPECT_FLOAT_EQ(scroll.horizontalPosition, 1.25f);
    levels().PressRightLeave();
    Frames(m.world(), 7, 0.25f);
    EXPECT_FLOAT_EQ(scroll.horizontalPosition, -0.5f);
    levels().PressLeftLeave();
    levels().PressLeftHold();
    EXPECT_FLOAT_EQ(scroll.horizontalPosition, 0.0f);
    // Either press pulls back from either end: after a long hold to the right, the left arrow
    // moves the list in its first frame.
    levels().PressLeftLeave();
    levels().PressRightHold();
    Frames(m.world(), 12, 0.25f);
    levels().PressRightLeave();
    ASSERT_FLOAT_EQ(scroll.horizontalPosition, 3.0f);
    levels().PressLeftHold();
    m.world().RunFrame(0.25f);
    EXPECT_FLOAT_EQ(scroll.horizontalPosition, 0.75f);
}

}  // namespace
