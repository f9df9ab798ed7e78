// Character selection: ownership drawn from the store, buying with the directly read balance,
// choosing owned and locked characters, and the selected character's animation.
#include <gtest/gtest.h>

#include <optional>

#include "frontend/main_menu_controller_stack.h"
#include "frontend/player_selection_controller.h"
#include "menu_fixture.h"
#include "settings_store.h"
#include "tween.h"

using menu_fixture::MenuWorld;

namespace {

// Starts with an empty store for each test. Ownership is stored under "PlayerUnlocked" plus the
// character number, where 3 means owned, and tests write these keys either before Load or while
// the screen is open.
class PlayersTest : public ::testing::Test {
protected:
    void Load() {
        ASSERT_TRUE(m.world().LoadSceneFromText("PlayerSelection", menu_fixture::PlayerSceneJson()));
        m.world().RunFrame(0.25f);
    }
    PlayerSelectionController& players() { return m.Get<PlayerSelectionController>("Players"); }
    bool On(const std::string& name) { return m.Obj(name.c_str()).IsOn(); }
    // The four controls of character i read as owned (true) or locked (false), and agree.
    void ExpectOwned(int i, bool owned) {
        const std::string s = std::to_string(i);
        EXPECT_EQ(On("select" + s), owned) << i;
        EXPECT_EQ(On("buy" + s), !owned) << i;
        EXPECT_EQ(On("lockedText" + s), !owned) << i;
        EXPECT_EQ(On("lock" + s), !owned) << i;
    }
    // The temporary string lives until the end of the full expression, so the pointer from c_str()
    // is still valid during the lookup.
    bool Animating(int i) { return m.Get<engine::LoopTween>(("Player" + std::to_string(i)).c_str()).playing; }
    engine::SettingsStore& store() { return m.world().settings(); }

    MenuWorld m;
};

TEST_F(PlayersTest, FirstVisitOwnsCharacterZeroAndAnimatesIt) {
    store().SetInt("PlayerUnlocked1", 1);  // any value but 3 is locked
    Load();
    // The fallback is 0, so reading 3 shows that the first visit itself stored character 0 as
    // owned.
    EXPECT_EQ(store().GetInt("PlayerUnlocked0", 0), 3);
    ExpectOwned(0, true);
    for (int i = 1; i < 4; ++i) ExpectOwned(i, false);
    EXPECT_TRUE(Animating(0));
    EXPECT_FALSE(Animating(1));
}

TEST_F(PlayersTest, StoredCurrentPlayerIsTheOneAnimated) {
    // Character 2 is stored as current but not as owned. The animation follows the stored choice
    // and does not look at ownership.
    store().SetInt("CurrentPlayer", 2);
    Load();
    EXPECT_FALSE(Animating(0));
    EXPECT_TRUE(Animating(2));
    players().AnimateSelectedPlayer(9);  // outside the array: all stop
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Animating(i));
}

TEST_F(PlayersTest, BuyingReadsTheStoredBalanceDirectly) {
    // An empty optional means that no "TotalCoins" key is written, which differs from a stored 0.
    // left is the balance expected afterwards.
    struct Case { std::optional<int> stored; int player; bool bought; int left; };
    // Prices are 0, 100, 300, 1000; with nothing stored this screen counts 0 coins.
    for (const Case& c : {Case{std::nullopt, 1, false, 0}, Case{std::nullopt, 0, true, 0}, Case{300, 2, true, 0},
                          Case{299, 2, false, 299}}) {
        MenuWorld fresh;
        if (c.stored) fresh.world().settings().SetInt("TotalCoins", *c.stored);
        ASSERT_TRUE(fresh.world().LoadSceneFromText("PlayerSelection", menu_fixture::PlayerSceneJson()));
        fresh.world().RunFrame(0.25f);
        // Capturing starts after the scene is up, so the comparison of the info messages below
        // sees just those from the purchase.
        testing_support::LogCapture log;
        fresh.Get<PlayerSelectionController>("Players").BuyPlayer(c.player);
        // Names the case in a failure message as balance/character, with -1 for no stored balance:
        // "-1/1" or "300/2".
        const std::string label = std::to_string(c.stored.value_or(-1)) + "/" + std::to_string(c.player);
        auto& s = fresh.world().settings();
        EXPECT_EQ(s.GetInt("PlayerUnlocked" + std::to_string(c.player), 0) == 3, c.bought) << label;
        EXPECT_EQ(fresh.Obj(("select" + std::to_string(c.player)).c_str()).IsOn(), c.bought) << label;
        auto* top = fresh.Get<MainMenuControllerStack>("Stack").TopPanel();
        // A refused purchase puts panel 5 on top, while a successful one leaves panel 0 there.
        EXPECT_EQ(top->name, c.bought ? "Panel0" : "Panel5") << label;
        // The whole list is compared, so a purchase must log no info at all and a refusal exactly
        // one message, including its trailing space.
        EXPECT_EQ(log.infos, c.bought ? std::vector<std::string>{} : std::vector<std::string>{"no money "}) << label;
        if (c.bought) {
            // The fallback of -1 proves that the balance was written back, even for the free
            // character bought with nothing stored. The coin text has to show the same number.
            EXPECT_EQ(s.GetInt("TotalCoins", -1), c.left) << label;
            EXPECT_EQ(fresh.Get<engine::Label>("Coins").text, std::to_string(c.left)) << label;
        } else {
            // A refusal must not create the key: a store without a balance stays without one.
            EXPECT_EQ(s.HasKey("TotalCoins"), c.stored.has_value()) << label;
        }
    }
}

// The character screen starts the game at once with the stored chapter and level; one that is
// locked (an older save) is put back on an open one first.
TEST_F(PlayersTest, StartingTheGameNeverLoadsALockedChapterOrLevel) {
    struct Case { const char* name; int mode, level; bool chapterTwoOpen; int wantMode, wantLevel; };
    // An open second chapter keeps level 0. A locked one falls back to chapter 0, where level 3 is
    // not open, so the level drops to 2 as well. Level 7 in chapter 0 also drops to 2, the highest
    // level opened below.
    for (const Case& c : {Case{"open", 1, 0, true, 1, 0}, Case{"locked chapter", 1, 3, false, 0, 2},
                          Case{"locked level", 0, 7, false, 0, 2}}) {
        SCOPED_TRACE(c.name);
        MenuWorld fresh;
        auto& s = fresh.world().settings();
        s.SetInt("CurrentMode", c.mode);
        s.SetInt("CurrentLevel", c.level);
        s.SetInt("Mode0Level1", 1);
        s.SetInt("Mode0Level2", 1);
        if (c.chapterTwoOpen) s.SetInt("CurrentModeUnlocked1", 1);
        ASSERT_TRUE(fresh.world().LoadSceneFromText("PlayerSelection", menu_fixture::PlayerSceneJson()));
        fresh.world().RunFrame(0.25f);
        // Character 0 is owned from the first visit, so the choice is accepted in each case
        // without storing ownership here.
        fresh.Get<PlayerSelectionController>("Players").SelectPlayer(0);
        EXPECT_EQ(s.GetInt("CurrentMode", -1), c.wantMode);
        EXPECT_EQ(s.GetInt("CurrentLevel", -1), c.wantLevel);
        // The stored chapter and level are checked before this frame because they must already be
        // right when the choice is made. The scene itself changes during the frame.
        fresh.world().RunFrame(0.25f);
        EXPECT_EQ(fresh.world().sceneName(), "Gameplay");
    }
}

TEST_F(PlayersTest, LockedCharacterOnlyLogsAndOwnedOneStartsTheGameAtOnce) {
    Load();
    testing_support::LogCapture log;
    players().SelectPlayer(1);
    EXPECT_EQ(log.infos, std::vector<std::string>{"Locked"});
    EXPECT_FALSE(store().HasKey("CurrentPlayer"));
    // Running a frame shows that the locked choice left no scene load waiting, since a load
    // requested by SelectPlayer takes effect on the next frame.
    m.world().RunFrame(0.25f);
    EXPECT_EQ(m.world().sceneName(), "PlayerSelection");

    // Stored after the screen has been drawn, so the choice below succeeds only because ownership
    // is read from the store at the moment of the press.
    store().SetInt("PlayerUnlocked3", 3);
    players().SelectPlayer(3);
    EXPECT_EQ(store().GetInt("CurrentPlayer", -1), 3);
    EXPECT_TRUE(Animating(3));
    m.world().RunFrame(0.25f);
    EXPECT_EQ(m.world().sceneName(), "Gameplay");
}

// Valid characters are 0 to 3, so 4 is the first one outside. The 5000 coins cover the highest
// price, 1000, which rules out a refusal for lack of money.
TEST_F(PlayersTest, CharacterIndexOutsideTheArraysLogsOneErrorAndSpendsNothing) {
    store().SetInt("TotalCoins", 5000);
    Load();
    testing_support::LogCapture log;
    players().BuyPlayer(4);
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(store().GetInt("TotalCoins", 0), 5000);
    EXPECT_FALSE(store().HasKey("PlayerUnlocked4"));
}

}  // namespace
