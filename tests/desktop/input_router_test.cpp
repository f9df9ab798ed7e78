// The input router without a window: which button each control presses, that nothing acts on the
// world while it should stand still, Start and Esc over every panel, the highlight in panels and
// the one look rule for every device. The shipped Gameplay and MainMenu scenes are played through
// the console as the walkthroughs do; a small fixture scene holds the rule of standing still.
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "../platform/test_support.h"
#include "console.h"
#include "desktop/ad_overlay.h"
#include "desktop/input_router.h"
#include "desktop/live_controls.h"
#include "desktop/ui_layout.h"
#include "game_object.h"
#include "settings_store.h"
#include "widgets.h"
#include "world.h"

namespace fs = std::filesystem;

namespace {

// Members are built in the order they are declared: the console takes world_ and out_, and the
// router takes world_ and ads_, so those must stay above them.
class Router : public ::testing::Test {
protected:
    explicit Router(fs::path sceneDir = fs::path(GLOOMHOLD_TEST_DIR) / ".." / "assets" / "scenes")
        : world_(engine::WorldOptions{.sceneDir = sceneDir}), console_(world_, out_), router_(world_, ads_) {}

    // Console lines, as a walkthrough has them; then the interface laid out again for the router.
    void Play(const std::string& lines) {
        // One console command to a line. A line that fails ends Play at once, before the new
        // layout, and prints the console's output so far; the calling test itself goes on.
        std::istringstream in(lines);
        std::string line;
        while (std::getline(in, line)) ASSERT_TRUE(console_.RunLine(line)) << line << "\n" << out_.str();
        Relayout();
    }
    // The router judges by the last layout it was given, so this must follow any change to the
    // interface made outside Play. Play calls it without an ad, so a test that wants one calls
    // Relayout(true) after its last Play.
    void Relayout(bool adShowing = false) {
        items_ = desktop::LayoutWidgets(world_, map_);
        router_.SetScreen(items_, map_, adShowing);
    }
    // A fatal assertion cannot be used in a function that returns a value, so a bad path is
    // reported and null comes back. Callers use the result directly and need a path that exists.
    engine::GameObject* Object(const std::string& path) {
        std::string error;
        engine::GameObject* o = console_.ResolveObject(path, error);
        EXPECT_TRUE(o) << error;
        return o;
    }
    // An empty name means that no button answers the control, which is how the tables below write
    // "none".
    std::string LiveName(std::string_view control) {
        engine::Button* b = desktop::LiveControl(items_, router_.screen(), control);
        return b ? b->object().name : "";
    }
    float Fill(const std::string& path) { return Object(path)->Find<engine::Image>()->fill; }

    engine::World world_;
    std::ostringstream out_;
    engine::Console console_;
    desktop::AdOverlay ads_;
    desktop::InputRouter router_;
    desktop::ScreenMap map_ = desktop::ScreenMap::ForWindow(1280, 720);
    std::vector<desktop::UiItem> items_;
};

// CurrentLevel counts from 0, so 5 opens Level6. The preferences are set before the load so that
// the scene starts with them, and the single frame lets the level begin.
constexpr const char* kLevel6 = "prefs set CurrentMode int 0\nprefs set CurrentLevel int 5\nload Gameplay\nframes 1\n";
constexpr const char* kTakeTheAxe = "player look /Chapter1/Level6/Axe\nframes 1\n";

// ---------------------------------------------------------------- one action control

struct LiveCase {
    // Used as part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* lines;
    const char* action;  // the button E presses; empty: none
    // The button F presses; empty: none.
    const char* door;
};

// Router is already a gtest Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class LiveControlOf : public Router, public ::testing::WithParamInterface<LiveCase> {};

// Both controls are checked in each case, so a button that answers to the wrong one fails as well.
TEST_P(LiveControlOf, TheLevelsOwnButton) {
    Play(GetParam().lines);
    EXPECT_EQ(LiveName(desktop::kActionControl), GetParam().action);
    EXPECT_EQ(LiveName(desktop::kDoorControl), GetParam().door);
}

// An item in view offers ActionButton. Once it is taken, the tool's own button stands in its
// place: AxeAttackButton in the fight, TorchButton at the cellar stairs, AxeButton at the boards.
// A door in view leaves the action empty and answers to the door control alone.
INSTANTIATE_TEST_SUITE_P(
    Levels, LiveControlOf,
    ::testing::Values(
        LiveCase{"NothingInView", "prefs set CurrentMode int 0\nprefs set CurrentLevel int 5\nload Gameplay\nframes 1\n", "", ""},
        LiveCase{"AnItemInView", "prefs set CurrentMode int 0\nprefs set CurrentLevel int 5\nload Gameplay\nframes 1\n"
                                 "player look /Chapter1/Level6/Axe\nframes 1\n", "ActionButton", ""},
        LiveCase{"TheAxeFight", "prefs set CurrentMode int 0\nprefs set CurrentLevel int 5\nload Gameplay\nframes 1\n"
                                "player look /Chapter1/Level6/Axe\nframes 1\npress /MainCanvas/ActionButton\nframes 1\n",
                 "AxeAttackButton", ""},
        LiveCase{"TheTorch", "prefs set CurrentMode int 0\nprefs set CurrentLevel int 1\nload Gameplay\nframes 1\n"
                             "player look /Chapter1/Level2/Torch\nframes 1\npress /MainCanvas/ActionButton\n"
                             "player look /Chapter1/Level2/CellarStairs\nframes 1\n", "TorchButton", ""},
        LiveCase{"TheBoardedDoor", "prefs set CurrentMode int 0\nprefs set CurrentLevel int 2\nload Gameplay\nframes 1\n"
                                   "player look /Chapter1/Level3/Axe\nframes 1\npress /MainCanvas/ActionButton\nrun 3.2\n"
                                   "player goto /Chapter1/Level3/BoardedDoor\nplayer look /Chapter1/Level3/BoardedDoor/Boards\n"
                                   "frames 1\npress /MainCanvas/ActionButton\nframes 1\n", "AxeButton", ""},
        LiveCase{"ADoor", "prefs set CurrentMode int 0\nprefs set CurrentLevel int 3\nload Gameplay\nframes 1\nrun 4.2\n"
                          "player goto /Chapter1/Level4/BedroomDoor\nplayer look /Chapter1/Level4/BedroomDoor\nframes 1\n",
                 "", "DoorButton"}),
    [](const ::testing::TestParamInfo<LiveCase>& i) { return i.param.name; });

TEST_F(Router, WhatThePlayerLooksAtWinsOverAStandingControl) {
    // After this the fight is on and AxeAttackButton is the standing control, as in the case
    // TheAxeFight.
    Play(std::string(kLevel6) + kTakeTheAxe + "press /MainCanvas/ActionButton\nframes 1\n");
    Object("/MainCanvas/ActionButton")->SetOn(true);  // as when an item comes into view mid-fight
    // The object was switched on behind the console's back, so the router needs the new layout to
    // know of it.
    Relayout();
    EXPECT_EQ(LiveName(desktop::kActionControl), "ActionButton");
}

// Chapter one's fight with nothing but the action key: take the axe, strike four times.
TEST_F(Router, TheAxeFightIsWonWithTheActionAlone) {
    Play(std::string(kLevel6) + "player look /Chapter1/Level6/Axe\nframes 1\n");
    // With the axe in view the action presses ActionButton. From the next layout on, the same call
    // reaches the attack button, so the loop below can strike without naming it.
    router_.Use(desktop::kActionControl);
    router_.Release();
    Play("frames 1\nrun 3.4");
    EXPECT_FALSE(Object("/Chapter1/Level6/Axe")->IsOn());
    // Each strike takes a quarter of the ghost's health, and the bar is read after every one, so a
    // strike that is missed or counted twice shows up at once.
    for (float left : {0.75f, 0.5f, 0.25f, 0.0f}) {
        router_.Use(desktop::kActionControl);
        router_.Release();
        // Runs the world on before the bar is read and lays out the buttons afresh for the next
        // strike.
        Play("run 0.6");
        EXPECT_FLOAT_EQ(Fill("/MainCanvas/GhostHealth/Fill"), left);
    }
    // The panel does not come up with the last blow but some time after it, so the world has to
    // run on first.
    Play("run 3.1");
    EXPECT_TRUE(Object("/EndScreens/LevelCompletePanel")->IsOnInTree());
}

// ---------------------------------------------------------------- standing still

// A player, an action and a door button that mark a probe, a panel that holds the screen and a
// cutscene, each switched on by a case.
constexpr const char* kStillScene = R"({"objects": [
    {"name": "Player", "components": [{"type": "CharacterBody"}]},
    {"name": "Probe", "id": "probe", "components": [{"type": "Image", "sprite": "none", "w": 0, "h": 0}]},
    {"name": "Action", "components": [{"type": "Button", "answersTo": "action", "x": 1000, "y": 300, "w": 100, "h": 100,
        "onClick": [{"target": "@probe", "op": "SetSprite", "arg": "action"}]}]},
    {"name": "Door", "components": [{"type": "Button", "answersTo": "door", "x": 800, "y": 300, "w": 100, "h": 100,
        "onClick": [{"target": "@probe", "op": "SetSprite", "arg": "door"}]}]},
    {"name": "Panel", "active": false, "components": [{"type": "Image", "holdsScreen": true, "x": 300, "y": 100, "w": 400, "h": 300}]},
    {"name": "Cutscene", "active": false, "components": [{"type": "CutscenePlayer", "length": 100, "playOnStart": true}]}
]})";

struct StillCase {
    const char* name;
    // Runs once the scene is loaded and before its first frame, to bring the world into the state
    // of the case.
    std::function<void(engine::World&)> setup;
    bool adShowing;
    bool acts;  // whether the world takes the player's actions
};

class StandingStill : public ::testing::TestWithParam<StillCase> {};

TEST_P(StandingStill, NoControlActsOnTheWorld) {
    // Declared before the world, so the folder outlives the world that loads from it.
    testing_support::SceneDir dir;
    dir.Write("Still.json", kStillScene);
    engine::World world(engine::WorldOptions{.sceneDir = dir.path()});
    world.LoadScene("Still");
    // LoadScene only asks for the scene; this call carries the load out and tells whether it
    // worked.
    ASSERT_TRUE(world.ApplyPendingLoad());
    GetParam().setup(world);
    // One frame with the new state in force, so that a cutscene just switched on gets to start.
    world.RunFrame(1.0f / 60);
    desktop::AdOverlay ads;
    desktop::InputRouter router(world, ads);
    const auto map = desktop::ScreenMap::ForWindow(1280, 720);
    const auto items = desktop::LayoutWidgets(world, map);
    router.SetScreen(items, map, GetParam().adShowing);
    // Panel has an Image too, so this relies on Probe coming first in the scene; the next line
    // guards that order.
    auto* probe = world.FindFirst<engine::Image>();
    ASSERT_EQ(probe->object().name, "Probe");
    // Where nothing may act, both expected marks are "none", the value the probe is reset to
    // before each press.
    const std::string none = "none", action = GetParam().acts ? "action" : "none", door = GetParam().acts ? "door" : "none";
    EXPECT_EQ(router.WantsCapture(false, false), GetParam().acts) << "the pointer held";

    // Four ways to the same action button. The click lands in the middle of the window, away from
    // both buttons, and counts because the pointer is held. The tap hits the button itself: (1050,
    // 350) is the centre of a 100 by 100 square at (1000, 300).
    const std::vector<std::pair<const char*, std::function<void()>>> hands = {
        {"E", [&] { router.Use(desktop::kActionControl); }},
        {"controller A", [&] { router.Primary(); }},
        {"a click while walking", [&] { router.SetCaptured(true); router.MouseDown({640, 360}); router.MouseUp({640, 360}); router.SetCaptured(false); }},
        {"a tap on the button", [&] { router.FingerDown(1, {1050, 350}); router.FingerUp(1, {1050, 350}); }},
    };
    for (auto& [what, press] : hands) {
        // Cleared for each hand, so the mark of an earlier press cannot pass for this one's.
        probe->sprite = none;
        press();
        // Lets go after each hand, so that a held button is not carried over into the next.
        router.Release();
        EXPECT_EQ(probe->sprite, action) << what;
    }
    probe->sprite = none;
    router.Use(desktop::kDoorControl);
    EXPECT_EQ(probe->sprite, door) << "F";
}

// InPlay is the counterpart of the others: without it, a router that never pressed anything would
// pass them all.
INSTANTIATE_TEST_SUITE_P(
    States, StandingStill,
    ::testing::Values(
        StillCase{"InPlay", [](engine::World&) {}, false, true},
        StillCase{"Paused", [](engine::World& w) { w.timeScale = 0; }, false, false},
        StillCase{"InTheBackground", [](engine::World& w) { w.SetAppPaused(true); }, false, false},
        StillCase{"UnderAPanel", [](engine::World& w) { w.FindByName("Panel")->SetOn(true); }, false, false},
        StillCase{"InACutscene", [](engine::World& w) { w.FindByName("Cutscene")->SetOn(true); }, false, false},
        StillCase{"UnderAnAd", [](engine::World&) {}, true, false}),
    [](const ::testing::TestParamInfo<StillCase>& i) { return i.param.name; });

// ---------------------------------------------------------------- Start and Esc

struct StartCase {
    const char* name;
    // A string and not a pointer, since the cases are put together from the pieces below.
    std::string lines;
    bool adShowing;
    bool escape;                  // Esc, else Start
    float timeScale;              // after the press
    const char* panel;            // shown after the press; empty: none of the end screens
};

class StartAndEscape : public Router, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartAndEscape, PauseInPlayResumeFromThePausePanelOnly) {
    Play(GetParam().lines);
    // Play has just laid the screen out as if no ad were up, so the ad has to be put in
    // afterwards.
    Relayout(GetParam().adShowing);
    if (GetParam().escape) router_.Escape();
    else router_.Start();
    router_.Release();
    // Gives the press a frame to take effect before the time scale and the panels are read.
    Play("frames 1");
    EXPECT_FLOAT_EQ(world_.timeScale, GetParam().timeScale);
    // All four panels are looked at, so the one named must be up and the others down. An empty
    // name matches none of them.
    for (const char* panel : {"PausePanel", "LevelCompletePanel", "LevelFailPanel", "TimeWarningPanel"})
        EXPECT_EQ(Object(std::string("/EndScreens/") + panel)->IsOnInTree(), std::string(panel) == GetParam().panel) << panel;
}

constexpr const char* kPaused = "press /MainCanvas/PauseButton\n";
// These strings build on one another, and globals of one file are set up from top to bottom, so
// their order matters.
const std::string kInPlay = kLevel6;
const std::string kInPause = kInPlay + kPaused;
// The end-of-level interstitial comes up with the panel; it is closed unless a case keeps it.
const std::string kCompletedUnderAd = kInPlay + "call GameManager.LevelCompleted\nrun 3.1\n";
const std::string kCompleted = kCompletedUnderAd + "ads finish closed\nframes 1\n";
// Both ways to end a level need about three seconds before their panel is up, hence the run of
// 3.1.
const std::string kFailed = kInPlay + "call GameManager.LevelFailed\nrun 3.1\nads finish closed\nframes 1\n";
// A two-second countdown at its last second.
const std::string kNeedsTime = kInPlay + "call GameManager._StartTimer 2\nrun 1.5\n";

// Only the pause panel gives the game back, with a time scale of 1. Behind the completion, failed
// and time panels the press changes nothing, and with an ad showing it neither pauses nor resumes.
INSTANTIATE_TEST_SUITE_P(
    Panels, StartAndEscape,
    ::testing::Values(
        StartCase{"StartInPlay", kInPlay, false, false, 0, "PausePanel"},
        StartCase{"EscInPlay", kInPlay, false, true, 0, "PausePanel"},
        StartCase{"StartInThePausePanel", kInPause, false, false, 1, ""},
        StartCase{"EscInThePausePanel", kInPause, false, true, 1, ""},
        StartCase{"StartOverAnAdOverThePausePanel", kInPause, true, false, 0, "PausePanel"},
        StartCase{"StartBehindTheCompletionPanel", kCompleted, false, false, 0, "LevelCompletePanel"},
        StartCase{"EscBehindTheCompletionPanel", kCompleted, false, true, 0, "LevelCompletePanel"},
        StartCase{"StartOverTheEndInterstitial", kCompletedUnderAd, false, false, 0, "LevelCompletePanel"},
        StartCase{"EscOverTheEndInterstitial", kCompletedUnderAd, false, true, 0, "LevelCompletePanel"},
        StartCase{"StartBehindTheFailedPanel", kFailed, false, false, 0, "LevelFailPanel"},
        StartCase{"StartBehindTheTimePanel", kNeedsTime, false, false, 0, "TimeWarningPanel"},
        StartCase{"EscBehindTheTimePanel", kNeedsTime, false, true, 0, "TimeWarningPanel"},
        StartCase{"StartOverAnAdInPlay", kInPlay, true, false, 1, ""}),
    [](const ::testing::TestParamInfo<StartCase>& i) { return i.param.name; });

// Esc skips the intro that Play starts.
TEST_F(Router, EscapeSkipsTheIntro) {
    Play("load MainMenu\nrun 0.1\npress /CanvasMainmenu/HomePanel/PlayButton\nrun 1");
    // Makes sure that the intro really runs; otherwise the last check would pass for an intro that
    // never began.
    ASSERT_TRUE(Object("/IntroCutscene")->IsOnInTree());
    router_.Escape();
    Play("frames 1");
    EXPECT_FALSE(Object("/IntroCutscene")->IsOnInTree());
}

// Esc and B close the menu's dialogs and go back a panel; Esc on the home panel asks to leave.
TEST_F(Router, EscapeClosesDialogsAndGoesBackInMenus) {
    // With StartCutScene set to 1, Play leads to the chapter selection further down and not into
    // the intro.
    Play("load MainMenu\nprefs set StartCutScene int 1\nrun 0.5");
    auto shown = [&](const char* panel) { return Object(std::string("/CanvasMainmenu/") + panel)->IsOnInTree(); };
    ASSERT_TRUE(shown("HomePanel"));
    // The same key is pressed three times with three outcomes: it opens the quit dialog from the
    // home panel, closes that dialog, and later goes back from the chapters. Each press is
    // followed by 3.6 seconds for the panels to change over.
    router_.Escape();
    Play("run 3.6");
    EXPECT_TRUE(shown("QuitPanel"));
    router_.Escape();
    Play("run 3.6");
    EXPECT_FALSE(shown("QuitPanel"));
    EXPECT_TRUE(shown("HomePanel"));
    Play("press /CanvasMainmenu/HomePanel/PlayButton\nrun 3.6");
    ASSERT_TRUE(shown("ChapterSelectionPanel"));
    router_.Escape();
    Play("run 3.6");
    EXPECT_TRUE(shown("HomePanel"));
}

// ---------------------------------------------------------------- the highlight

struct HighlightCase {
    const char* name;
    const char* lines;
    std::set<std::string> reached;  // every button the arrows reach, and no other
};

class Highlight : public Router, public ::testing::WithParamInterface<HighlightCase> {};

TEST_P(Highlight, MovesThroughThePanelOnTopOnly) {
    Play(GetParam().lines);
    std::set<std::string> reached;
    // Down, up, right and left, six moves each, going on from wherever the last direction ended.
    // The largest panel here has four buttons, so six moves are enough to run into its edge.
    for (auto [dx, dy] : {std::pair{0, 1}, {0, -1}, {1, 0}, {-1, 0}})
        for (int i = 0; i < 6; ++i) {
            router_.MoveHighlight(dx, dy);
            // In play there is nothing to highlight and this stays null, which gives the empty set
            // the last case expects.
            if (engine::Button* b = router_.highlight()) reached.insert(b->object().name);
        }
    // Sets are compared whole, so a button behind the panel that gets reached fails the test just
    // as one left out does.
    EXPECT_EQ(reached, GetParam().reached);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, Highlight,
    ::testing::Values(
        HighlightCase{"Pause", "prefs set CurrentMode int 0\nprefs set CurrentLevel int 5\nload Gameplay\nframes 1\n"
                               "press /MainCanvas/PauseButton\nframes 1",
                      {"ResumeButton", "RestartButton", "HomeButton", "OptionsButton"}},
        HighlightCase{"Completion", "prefs set CurrentMode int 0\nprefs set CurrentLevel int 5\nload Gameplay\nframes 1\n"
                                    "call GameManager.LevelCompleted\nrun 3.1\nads finish closed\nframes 1",
                      {"TwoXButton", "HomeButton", "RestartButton", "NextButton"}},
        HighlightCase{"Question", "prefs set CurrentMode int 1\nprefs set CurrentLevel int 1\nload Gameplay\nrun 4.1",
                      {"AnswerScarecrow", "AnswerClock", "AnswerGhost"}},
        HighlightCase{"QuitDialog", "load MainMenu\nprefs set StartCutScene int 1\nrun 0.5\n"
                                    "press /CanvasMainmenu/HomePanel/QuitButton\nrun 3.6",
                      {"YesButton", "NoButton"}},
        HighlightCase{"InPlay", "prefs set CurrentMode int 0\nprefs set CurrentLevel int 5\nload Gameplay\nframes 1", {}}),
    [](const ::testing::TestParamInfo<HighlightCase>& i) { return i.param.name; });

// Along a list longer than its view, the highlight brings each card into view (every level open).
TEST_F(Router, TheHighlightScrollsAListToItsCard) {
    for (int level = 1; level <= 10; ++level) Play("prefs set Mode0Level" + std::to_string(level) + " int 1");
    Play("prefs set StartCutScene int 1\nload MainMenu\nrun 0.1\npress /CanvasMainmenu/HomePanel/PlayButton\nrun 3.6\n"
         "press /CanvasMainmenu/ChapterSelectionPanel/Chapter1\nrun 3.6");
    const std::string row = "/CanvasMainmenu/ChapterOneLevelsPanel/LevelList/Row/";
    std::string last;
    for (int i = 0; i < 30 && last != "Level10"; ++i) {
        router_.MoveHighlight(1, 0);
        Relayout();  // as each frame lays the interface out again
        if (engine::Button* b = router_.highlight()) last = b->object().name;
    }
    ASSERT_EQ(last, "Level10");
    auto* list = Object("/CanvasMainmenu/ChapterOneLevelsPanel/LevelList")->Find<engine::ScrollView>();
    EXPECT_GT(list->horizontalPosition, 0.9f);
    for (const desktop::UiItem& it : items_) {
        if (it.object == Object(row + "Level10") && it.kind == desktop::UiKind::Button) {
            EXPECT_LE(it.rect.x1, it.clip.x1 + 0.5f) << "the tenth card is inside the list's view";
        }
    }
}

TEST_F(Router, EnterShowsThenPressesTheHighlight) {
    Play(std::string(kLevel6) + kPaused + "frames 1");
    router_.Confirm();  // from nothing: the highlight shows on the button nearest the middle, nothing is pressed
    router_.Release();
    Play("frames 1");
    EXPECT_FLOAT_EQ(world_.timeScale, 0);
    ASSERT_TRUE(router_.highlight());
    EXPECT_EQ(router_.highlight()->object().name, "ResumeButton");
    router_.Confirm();
    router_.Release();
    Play("frames 1");
    EXPECT_FLOAT_EQ(world_.timeScale, 1);
    EXPECT_EQ(router_.highlight(), nullptr);  // back in play, nothing is highlighted
}

// Found by playing with the pad: once the player moves with the keys or the pad, each panel that
// opens next has its highlight already (on its first choice), so one A per panel walks from the
// menu into a level; a click puts the pointer back in charge and the next panel waits for a first
// press again.
TEST_F(Router, TheKeysKeepAHighlightFromPanelToPanel) {
    Play("prefs set StartCutScene int 1\nload MainMenu\nrun 0.5");
    auto shown = [&](const char* panel) { return Object(std::string("/CanvasMainmenu/") + panel)->IsOnInTree(); };
    auto confirm = [&] {
        router_.Confirm();
        router_.Release();
        Play("run 3.6");
    };
    router_.MoveHighlight(0, 0);
    ASSERT_TRUE(router_.highlight());
    EXPECT_EQ(router_.highlight()->object().name, "PlayButton");
    confirm();
    ASSERT_TRUE(shown("ChapterSelectionPanel"));
    ASSERT_TRUE(router_.highlight()) << "the chapters open with a highlight";
    confirm();
    ASSERT_TRUE(shown("ChapterOneLevelsPanel"));
    ASSERT_TRUE(router_.highlight());
    EXPECT_EQ(router_.highlight()->object().name, "Level1") << "the first card, not a locked card's unlock button";

    Play("load MainMenu\nrun 0.5");
    router_.MoveHighlight(0, 0);
    router_.MouseDown({640, 315});  // Play, clicked
    router_.MouseUp({640, 315});
    Play("run 3.6");
    ASSERT_TRUE(shown("ChapterSelectionPanel"));
    EXPECT_EQ(router_.highlight(), nullptr);
}

// ---------------------------------------------------------------- looking

// A look down by every device turns the view down, or up with the inverted look, by the same rule.
TEST_F(Router, EveryDeviceLooksByTheSameRule) {
    Play(kLevel6);
    // Each gesture points down the screen, where y grows: the mouse by 10, the finger from 250 to
    // 260, the stick fully over for a tenth of a second. The mouse is captured first and let go
    // after, so the next device starts without it.
    const std::vector<std::pair<const char*, std::function<void()>>> devices = {
        {"mouse", [&] { router_.SetCaptured(true); router_.MouseMove({0, 0}, {0, 10}); router_.SetCaptured(false); }},
        {"touch", [&] { router_.FingerDown(3, {950, 250}); router_.FingerMove(3, {950, 260}); router_.FingerUp(3, {950, 260}); }},
        {"stick", [&] { router_.Feed({.lookStick = {0, 1}}, 0.1f); }},
    };
    for (auto& [device, look] : devices) {
        // Indexed by the InvertLook setting: 0 holds the normal turn, 1 the inverted one.
        float pitch[2] = {};
        for (int invert : {0, 1}) {
            world_.settings().SetInt("InvertLook", invert);
            // Cleared before each look, so that nothing is left over from the device or setting
            // before.
            world_.input() = {};
            look();
            // Mouse and finger movement reaches the world's input with the next feed. This one has
            // no stick and no time, so it adds no turn of its own, and what the stick gave earlier
            // stays.
            router_.Feed({}, 0.0f);
            pitch[invert] = world_.input().pitchDeltaDeg;
        }
        // A negative pitch turns the view down. Only the sign is compared across devices, as each
        // may turn by a different amount.
        EXPECT_LT(pitch[0], 0) << device;
        // Inverting must mirror the turn exactly, with the same size and the other sign.
        EXPECT_FLOAT_EQ(pitch[1], -pitch[0]) << device;
    }
}

}  // namespace
