// The simple panel menu and the scene loader: panels by name, playable level buttons, and a
// background load that may not switch before the loading bar is full.
#include <gtest/gtest.h>

#include "frontend/loading.h"
#include "frontend/main_menu_controller.h"
#include "menu_fixture.h"
#include "settings_store.h"

using menu_fixture::MenuWorld;

namespace {

// Home starts inactive while the other two panels start active, so the first frame has to turn all
// three around before the menu looks right. barFill sets how full the loading bar is before any
// load begins.
std::string SimpleMenuJson(float barFill) {
    std::string buttons, refs;
    for (int i = 0; i < 4; ++i) {
        const std::string s = std::to_string(i);
        // Each button brings its own leading comma because the buttons are appended after the last
        // fixed object. The reference list stands alone inside its brackets, so its first entry
        // has none.
        buttons += R"(, {"id": "lvl)" + s + R"(", "name": "Level)" + s + R"(", "components": [{"type": "Button"}]})";
        refs += std::string(i ? ", " : "") + "\"@lvl" + s + "\"";
    }
    return R"({"objects": [
        {"name": "Menu", "components": [{"type": "MainMenuController", "panels": ["@home", "@levels", "@settings"],
            "levelButtons": [)" + refs + R"(], "loading": "@loader"}]},
        {"id": "home", "name": "MainMenuPanel", "active": false},
        {"id": "levels", "name": "LevelsPanel"},
        {"id": "settings", "name": "SettingsPanel"},
        {"id": "loader", "name": "Loader", "components": [{"type": "Loading", "loadingScreen": "@screen", "loadingSlider": "@bar"}]},
        {"id": "screen", "name": "LoadingScreen", "active": false},
        {"id": "bar", "name": "Bar", "components": [{"type": "Image", "fill": )" + std::to_string(barFill) + "}]}" +
           buttons + "]}";
}

class SimpleMenuTest : public ::testing::Test {
protected:
    // An empty bar is the default. The fill has to be chosen here because it is part of the scene
    // text.
    void Load(float barFill = 0.0f) {
        ASSERT_TRUE(m.world().LoadSceneFromText("SimpleMenu", SimpleMenuJson(barFill)));
        m.world().RunFrame(0.1f);
    }
    MainMenuController& menu() { return m.Get<MainMenuController>("Menu"); }
    // The order is home, levels, settings, the same as in the controller's panels array, so
    // expected values read as positions in that array.
    std::vector<bool> Shown() {
        return {m.Obj("MainMenuPanel").IsOn(), m.Obj("LevelsPanel").IsOn(), m.Obj("SettingsPanel").IsOn()};
    }
    std::vector<bool> Playable() {
        std::vector<bool> out;
        for (int i = 0; i < 4; ++i) out.push_back(m.Get<engine::Button>(("Level" + std::to_string(i)).c_str()).interactable);
        return out;
    }
    // Game seconds from now until the scene changes (at most 10 s of 0.1 s frames).
    double SecondsUntilSceneChanges() {
        const double start = m.world().gameTime();
        // Stops at the first frame on which the scene name differs. If no switch comes, the result
        // is about 10 s, which is above the upper limits the tests set, so a load that hangs fails
        // instead of looping forever.
        for (int i = 0; i < 100 && m.world().sceneName() == "SimpleMenu"; ++i) m.world().RunFrame(0.1f);
        return m.world().gameTime() - start;
    }

    MenuWorld m;
};

// Home is shown after the start without a call. A name that matches no panel still hides the
// others, so the screen ends up with none.
TEST_F(SimpleMenuTest, PanelsAreShownByExactName) {
    Load();
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    menu().LoadPanel("SettingsPanel");
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    menu().LoadPanel("settingspanel");  // letter case counts
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
}

TEST_F(SimpleMenuTest, LevelButtonsArePlayableUpToTheStoredCount) {
    struct Case { int stored; std::vector<bool> playable; };
    // The value -100 stands for "nothing stored" and leaves just level 0 playable. Otherwise a
    // level is playable when its index is at most the stored number: 2 opens levels 0 to 2, 4
    // covers all four buttons, and -1 opens none.
    for (const Case& c : {Case{-100, {true, false, false, false}}, Case{2, {true, true, true, false}},
                          Case{4, {true, true, true, true}}, Case{-1, {false, false, false, false}}}) {
        MenuWorld fresh;
        if (c.stored != -100) fresh.world().settings().SetInt("UnlockedLevels", c.stored);
        ASSERT_TRUE(fresh.world().LoadSceneFromText("SimpleMenu", SimpleMenuJson(0.0f)));
        fresh.world().RunFrame(0.1f);
        std::vector<bool> got;
        for (int i = 0; i < 4; ++i)
            got.push_back(fresh.Get<engine::Button>(("Level" + std::to_string(i)).c_str()).interactable);
        EXPECT_EQ(got, c.playable) << c.stored;
    }
}

TEST_F(SimpleMenuTest, PlayStoresTheLevelAndTheLoaderWaitsForAFullBar) {
    // Stored first to show that starting a level leaves the chosen chapter alone. It is read again
    // after the scene has changed.
    m.world().settings().SetInt("CurrentMode", 1);
    Load();
    // Level 4 lies past the four buttons, numbered 0 to 3. The number is stored as given and the
    // loading screen appears in the same call.
    menu().LoadGamePlay(4);
    EXPECT_EQ(m.world().settings().GetInt("CurrentLevel", -1), 4);
    EXPECT_TRUE(m.Obj("LoadingScreen").IsOn());
    // The tiny scene is ready within two frames; the switch still waits for 1 / 0.3 s of bar.
    const double waited = SecondsUntilSceneChanges();
    EXPECT_EQ(m.world().sceneName(), "Gameplay");
    // An empty bar filling at 0.3 per second needs about 3.33 s. The upper limit adds 0.35 s,
    // three and a half frames of 0.1 s, for the frames around the load and the switch.
    EXPECT_GE(waited, 1.0 / 0.3);
    EXPECT_LT(waited, 1.0 / 0.3 + 0.35);
    EXPECT_EQ(m.world().settings().GetInt("CurrentMode", -1), 1);
}

TEST_F(SimpleMenuTest, LoaderStartsFromTheBarItIsGiven) {
    // From 0.85 there is 0.15 left to fill, which takes 0.5 s at 0.3 per second. The limit of 1 s
    // leaves room for whole frames, yet would fail if the bar were reset to empty, which takes
    // over 3 s.
    Load(0.85f);
    // Calls the loader directly, without the menu, so this also covers loading a scene other than
    // the game.
    m.Get<Loading>("Loader").Scene("MainMenu");
    const double waited = SecondsUntilSceneChanges();
    EXPECT_EQ(m.world().sceneName(), "MainMenu");
    EXPECT_LT(waited, 1.0);
}

}  // namespace
