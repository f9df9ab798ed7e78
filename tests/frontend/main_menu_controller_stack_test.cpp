// The menu's panel stack: start-up, push and back rules, the intro cutscene, both loading
// sequences and their bar, the interstitial notice and the outside links.
#include <gtest/gtest.h>

#include "frontend/main_menu_controller_stack.h"
#include "frontend/sound_controller.h"
#include "menu_fixture.h"
#include "settings_store.h"

using menu_fixture::MenuWorld;
using testing_support::Frames;

namespace {

class StackTest : public ::testing::Test {
protected:
    void Load(const menu_fixture::MenuOptions& o = {}) {
        ASSERT_TRUE(m.world().LoadSceneFromText("MainMenu", menu_fixture::MenuSceneJson(o)));
        m.world().RunFrame(0.25f);
    }
    MainMenuControllerStack& stack() { return m.Get<MainMenuControllerStack>("Stack"); }
    // Gives an empty string when there is no top panel, so a comparison fails with a readable
    // message and no null pointer is followed.
    std::string Top() {
        auto* top = stack().TopPanel();
        return top ? top->name : "";
    }
    std::vector<std::string> StackNames() {
        std::vector<std::string> out;
        // An empty slot is listed as "?", so it still counts towards the depth of the stack.
        for (auto& p : stack().panelsStack) out.push_back(p ? p->name : "?");
        return out;
    }
    bool Shown(const char* name) { return m.Obj(name).IsOn(); }
    float Bar() { return m.Get<engine::Image>("Bar").fill; }

    MenuWorld m;
};

TEST_F(StackTest, FreshStartShowsHomePanelDefaultCoinsAndStartsMusicWithoutStoringCoins) {
    Load();
    EXPECT_EQ(StackNames(), std::vector<std::string>{"Panel0"});
    EXPECT_TRUE(Shown("Panel0"));
    EXPECT_TRUE(Shown("Canvas"));
    EXPECT_TRUE(Shown("Camera"));
    EXPECT_FALSE(Shown("CutScene"));
    EXPECT_EQ(m.Get<engine::Label>("Coins").text, "300");
    // The 300 on the label is only a default for display. Storing it at start-up would make
    // UpdateCoins below add to it.
    EXPECT_FALSE(m.world().settings().HasKey("TotalCoins"));
    EXPECT_TRUE(m.Get<engine::AudioSource>("Music").IsPlaying());

    stack().UpdateCoins(10);  // nothing stored yet, so nothing to add to
    EXPECT_FALSE(m.world().settings().HasKey("TotalCoins"));
    m.world().settings().SetInt("TotalCoins", 50);
    stack().UpdateCoins(25);
    // The amount is added to the stored balance, 50 + 25 = 75, and does not replace it.
    EXPECT_EQ(m.world().settings().GetInt("TotalCoins", 0), 75);
    EXPECT_EQ(m.Get<engine::Label>("Coins").text, "75");
}

TEST_F(StackTest, OpenChapterRequestPushesChapterPanelAndBackStopsAtHome) {
    m.world().settings().SetInt("OpenModesPanel", 1);
    Load();
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Panel0", "Panel6"}));
    EXPECT_TRUE(Shown("Panel6"));
    EXPECT_FALSE(Shown("Panel0"));
    // The request is used up once it has been followed, or each later visit to the menu would open
    // the chapter panel again.
    EXPECT_EQ(m.world().settings().GetInt("OpenModesPanel", -1), 0);

    stack().RemoveLastPanelFormStack();
    EXPECT_EQ(StackNames(), std::vector<std::string>{"Panel0"});
    EXPECT_TRUE(Shown("Panel0"));
    EXPECT_FALSE(Shown("Panel6"));

    // With only the home panel open, back leaves everything as it is.
    const int clicks = m.Get<engine::AudioSource>("Click").playCount;
    stack().RemoveLastPanelFormStack();
    EXPECT_EQ(StackNames(), std::vector<std::string>{"Panel0"});
    EXPECT_TRUE(Shown("Panel0"));
    EXPECT_EQ(m.Get<engine::AudioSource>("Click").playCount, clicks);
}

TEST_F(StackTest, PushingTheTopPanelAgainKeepsItShownThroughOneBack) {
    Load();
    stack().AddPanelToStackAndLoad(6);
    stack().AddPanelToStackAndLoad(6);
    // The same panel sits on the stack twice. Going back once takes off one entry, and the panel
    // must stay on because the entry beneath is the same object. Hiding the removed panel after
    // showing the new top would blank the screen.
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Panel0", "Panel6", "Panel6"}));
    EXPECT_TRUE(Shown("Panel6"));
    stack().RemoveLastPanelFormStack();
    EXPECT_TRUE(Shown("Panel6"));
    EXPECT_FALSE(Shown("Panel0"));
    stack().RemoveLastPanelFormStack();
    EXPECT_TRUE(Shown("Panel0"));
    EXPECT_FALSE(Shown("Panel6"));
}

TEST_F(StackTest, PanelIndexOutsideTheArrayLogsOneErrorAndChangesNothing) {
    Load();
    // One index below zero and one past the end, so both bounds are checked.
    for (int bad : {-1, 10}) {
        testing_support::LogCapture log;
        stack().AddPanelToStackAndLoad(bad);
        EXPECT_EQ(log.errors.size(), 1u) << bad;
        EXPECT_EQ(StackNames(), std::vector<std::string>{"Panel0"});
        EXPECT_TRUE(Shown("Panel0"));
    }
}

// Under the menu's loading screen neither Back nor another push changes the panels, and a second
// press of Play starts no second loading: one chapter panel comes when the screen ends.
TEST_F(StackTest, PanelChangesWaitForTheLoadingScreenToEnd) {
    // Marks the intro as already seen, so Play goes straight to the loading screen.
    m.world().settings().SetInt("StartCutScene", 1);
    Load();
    stack().AddPanelToStackAndLoad(2);
    stack().PlayClicked();
    stack().PlayClicked();
    ASSERT_TRUE(Shown("LoadingScreen"));
    stack().RemoveLastPanelFormStack();
    stack().AddPanelToStackAndLoad(7);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Panel0", "Panel2"}));
    EXPECT_TRUE(Shown("Panel2"));
    // 8 frames are 2 s, enough for the 1 s bar and the 0.5 s wait after it.
    Frames(m.world(), 8, 0.25f);
    EXPECT_FALSE(Shown("LoadingScreen"));
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Panel0", "Panel2", "Panel6"}));
    // Another 2 s give a second loading, had the extra press started one, time to finish and push
    // a second Panel6.
    Frames(m.world(), 8, 0.25f);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"Panel0", "Panel2", "Panel6"}));
    stack().RemoveLastPanelFormStack();  // and Back works again
    EXPECT_EQ(Top(), "Panel2");
}

TEST_F(StackTest, IntroCutscenePlaysOnlyOnTheFirstPressOfPlay) {
    Load();
    stack().PlayClicked();
    // The flag is stored as soon as Play is pressed, not when the cutscene ends, so leaving
    // halfway through still counts as having seen it.
    EXPECT_EQ(m.world().settings().GetInt("StartCutScene", 0), 1);
    EXPECT_TRUE(Shown("CutScene"));
    // The canvas and camera are off while the cutscene runs, and EndCutScene has to bring them
    // back before the loading screen can be seen.
    EXPECT_FALSE(Shown("Canvas"));
    EXPECT_FALSE(Shown("Camera"));

    stack().EndCutScene();  // what the cutscene's end calls
    EXPECT_FALSE(Shown("CutScene"));
    EXPECT_TRUE(Shown("Canvas"));
    EXPECT_TRUE(Shown("LoadingScreen"));
    Frames(m.world(), 8, 0.25f);  // 1 s of bar, 0.5 s wait, and a frame to spare
    EXPECT_FALSE(Shown("LoadingScreen"));
    EXPECT_EQ(Top(), "Panel6");

    stack().RemoveLastPanelFormStack();
    stack().PlayClicked();  // second press: straight on to the loading screen
    EXPECT_FALSE(Shown("CutScene"));
    EXPECT_TRUE(Shown("LoadingScreen"));
    EXPECT_EQ(Top(), "Panel0");  // stays shown under the loading screen
    Frames(m.world(), 8, 0.25f);
    EXPECT_EQ(Top(), "Panel6");
}

TEST_F(StackTest, GameplayLoadingBarStartsEmptyIsNotFilledAtTheEndAndLoadsGameplayASecondLater) {
    Load();
    // The bar starts half full in the fixture, so the 0 checked below proves that the loading
    // resets it.
    ASSERT_FLOAT_EQ(Bar(), 0.5f);
    // StartLoading only makes the sequence and StartSequence runs it. The steps before its first
    // wait happen at once, so the panel and the empty bar are checked without a frame in between.
    stack().StartSequence(stack().StartLoading());
    EXPECT_EQ(Top(), "Panel8");
    EXPECT_FLOAT_EQ(Bar(), 0.0f);
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        m.world().RunFrame(0.25f);
        seen.push_back(Bar());
    }
    // The bar gains 0.25 a frame, and the fourth frame ends the filling without drawing 1.0, so
    // 0.75 stays.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 0.75f}));
    Frames(m.world(), 4, 0.25f);  // the 1 s wait
    EXPECT_EQ(m.world().sceneName(), "MainMenu");
    // The wait takes four frames, and the scene changes on the one after: nine frames in all, four
    // for the bar, four for the wait and one to load.
    m.world().RunFrame(0.25f);
    EXPECT_EQ(m.world().sceneName(), "Gameplay");
}

TEST_F(StackTest, NoLoadingTimeSkipsTheBar) {
    // Zero and a negative loading time are treated alike: the bar gets no frames, so Gameplay
    // comes on the fifth frame and not the ninth.
    for (float speed : {0.0f, -1.0f}) {
        MenuWorld fresh;
        ASSERT_TRUE(fresh.world().LoadSceneFromText("MainMenu", menu_fixture::MenuSceneJson({.loadingSpeed = speed})));
        fresh.world().RunFrame(0.25f);
        auto& s = fresh.Get<MainMenuControllerStack>("Stack");
        s.StartSequence(s.StartLoading());
        EXPECT_EQ(s.TopPanel()->name, "Panel8") << speed;
        EXPECT_FLOAT_EQ(fresh.Get<engine::Image>("Bar").fill, 0.0f);
        Frames(fresh.world(), 4, 0.25f);
        EXPECT_EQ(fresh.world().sceneName(), "MainMenu") << speed;
        fresh.world().RunFrame(0.25f);
        EXPECT_EQ(fresh.world().sceneName(), "Gameplay") << speed;
    }
}

TEST_F(StackTest, LoadLevelsOrNotFollowsTheStoredChapter) {
    struct Case { int mode; const char* scene; const char* top; };
    // A mode of -1 means that nothing is stored, which has to act like chapter 0. Chapter 1 stays
    // in the menu and opens Panel2 instead of changing the scene.
    for (const Case& c : {Case{-1, "PlayerSelection", "Panel0"}, Case{0, "PlayerSelection", "Panel0"},
                          Case{1, "MainMenu", "Panel2"}}) {
        MenuWorld fresh;
        if (c.mode >= 0) fresh.world().settings().SetInt("CurrentMode", c.mode);
        ASSERT_TRUE(fresh.world().LoadSceneFromText("MainMenu", menu_fixture::MenuSceneJson()));
        fresh.world().RunFrame(0.25f);
        auto& s = fresh.Get<MainMenuControllerStack>("Stack");
        s.LoadLevelsOrNot();
        // The top panel is read before the next frame, since that frame may replace the scene the
        // controller belongs to.
        EXPECT_EQ(s.TopPanel()->name, c.top) << c.mode;
        fresh.world().RunFrame(0.25f);
        EXPECT_EQ(fresh.world().sceneName(), c.scene) << c.mode;
    }
}

TEST_F(StackTest, InterstitialNoticeShowsForOneAndAHalfSeconds) {
    Load();
    stack().ShowInterstitial();
    EXPECT_TRUE(Shown("AdNotice"));
    // Five frames make 1.25 s, just short of the end, and the sixth reaches 1.5 s.
    Frames(m.world(), 5, 0.25f);
    EXPECT_TRUE(Shown("AdNotice"));
    m.world().RunFrame(0.25f);
    EXPECT_FALSE(Shown("AdNotice"));
}

TEST_F(StackTest, OutsideLinksOpenTheConfiguredAddressesAndShareOpensNothing) {
    Load();
    stack().Privacy();
    stack().RateUs();
    stack().More();
    stack().Share();
    // The whole list is compared in order, so an address opened by Share would show up as a fourth
    // entry. The rating link is completed with the world's own app id.
    EXPECT_EQ(m.world().openedUrls(),
              (std::vector<std::string>{"https://privacy.example/", "https://store.example/details?id=" + m.world().appId(),
                                        "https://store.example/maker"}));
}

}  // namespace
