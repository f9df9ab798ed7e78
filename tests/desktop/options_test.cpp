// The player's options: the bindings as stored, read back and changed (swaps, refusals, bad stored
// names), the options screen's buttons writing the store, and all of it surviving a restart and a
// corrupt settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "../platform/test_support.h"
#include "desktop/comfort_options.h"
#include "desktop/control_bindings.h"
#include "desktop/options_screen.h"
#include "desktop/ui_draw.h"
#include "log.h"
#include "settings_store.h"
#include "widgets.h"
#include "world.h"

namespace {

using desktop::ControlBindings;
using desktop::KeyControl;
using desktop::PadControl;
using desktop::RebindResult;

// The names the devices know, as the window's SDL would answer for these.
ControlBindings MakeBindings() {
    static const std::set<std::string> keys{"W", "S", "A", "D", "E", "F", "Q", "P", "Escape", "Left Shift", "Space", "Return", "Tab", "Up", "F10"};
    static const std::set<std::string> buttons{"a", "b", "x", "y", "start", "back", "leftstick", "rightshoulder", "dpup"};
    return ControlBindings([](std::string_view n) { return keys.count(std::string(n)) > 0; },
                           [](std::string_view n) { return buttons.count(std::string(n)) > 0; });
}

TEST(ControlBindings, DefaultsAreTodaysControls) {
    engine::Log log;
    engine::SettingsStore settings(log);
    ControlBindings b = MakeBindings();
    b.Refresh(settings, log);
    EXPECT_EQ(b.Key(KeyControl::Forward), "W");
    EXPECT_EQ(b.Key(KeyControl::Sprint), "Left Shift");
    EXPECT_EQ(b.Key(KeyControl::Action), "E");
    EXPECT_EQ(b.Key(KeyControl::Door), "F");
    EXPECT_EQ(b.Key(KeyControl::Pause), "Escape");
    EXPECT_EQ(b.Button(PadControl::Action), "a");
    EXPECT_EQ(b.Button(PadControl::Door), "x");
    EXPECT_EQ(b.Button(PadControl::Pause), "start");
    EXPECT_EQ(b.Button(PadControl::Back), "b");
    EXPECT_EQ(b.KeyFor("e"), KeyControl::Action);  // names match whatever their case
    EXPECT_EQ(b.KeyFor("Q"), KeyControl::Count);
}

TEST(ControlBindings, RebindingSetsSwapsOrRefuses) {
    struct Case {
        const char* what;
        KeyControl control;
        const char* name;
        RebindResult want;
        const char* actionAfter;  // Key.Action afterwards
        const char* pauseAfter;
    };
    const Case cases[] = {
        {"a free key", KeyControl::Action, "Q", RebindResult::Set, "Q", "Escape"},
        {"the same key", KeyControl::Action, "E", RebindResult::Unchanged, "E", "Escape"},
        {"another control's key swaps", KeyControl::Action, "F", RebindResult::Swapped, "F", "Escape"},
        {"a menu key", KeyControl::Action, "Return", RebindResult::Refused, "E", "Escape"},
        {"an arrow", KeyControl::Action, "Up", RebindResult::Refused, "E", "Escape"},
        {"an unknown name", KeyControl::Action, "Banana", RebindResult::Refused, "E", "Escape"},
        {"Escape for anything but pause", KeyControl::Action, "Escape", RebindResult::Refused, "E", "Escape"},
        {"pause onto action's key would hand Escape to action", KeyControl::Pause, "E", RebindResult::Refused, "E", "Escape"},
        {"pause onto a free key", KeyControl::Pause, "P", RebindResult::Set, "E", "P"},
    };
    for (const Case& c : cases) {
        engine::Log log;
        engine::SettingsStore settings(log);
        ControlBindings b = MakeBindings();
        b.Refresh(settings, log);
        EXPECT_EQ(b.Rebind(settings, c.control, c.name), c.want) << c.what;
        EXPECT_EQ(b.Key(KeyControl::Action), c.actionAfter) << c.what;
        EXPECT_EQ(b.Key(KeyControl::Pause), c.pauseAfter) << c.what;
        if (c.want == RebindResult::Swapped) {
            EXPECT_EQ(b.Key(KeyControl::Door), "E") << c.what;
            EXPECT_EQ(settings.GetString("Key.Door", ""), "E") << c.what;
        }
        // What is held is what is stored: read afresh, it is the same.
        ControlBindings again = MakeBindings();
        again.Refresh(settings, log);
        EXPECT_EQ(again.Key(KeyControl::Action), c.actionAfter) << c.what;
        EXPECT_EQ(again.Key(KeyControl::Door), b.Key(KeyControl::Door)) << c.what;
    }
    // The pad: a swap, and the cross refused.
    engine::Log log;
    engine::SettingsStore settings(log);
    ControlBindings b = MakeBindings();
    b.Refresh(settings, log);
    EXPECT_EQ(b.Rebind(settings, PadControl::Pause, "y"), RebindResult::Set);
    EXPECT_EQ(b.Rebind(settings, PadControl::Action, "b"), RebindResult::Swapped);
    EXPECT_EQ(b.Button(PadControl::Back), "a");
    EXPECT_EQ(b.Rebind(settings, PadControl::Door, "dpup"), RebindResult::Refused);
    EXPECT_EQ(settings.GetString("Pad.Pause", ""), "y");
}

TEST(ControlBindings, ABadStoredValueFallsBackWithOneLogLine) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> stored;
        const char* action;
        const char* door;
    };
    const Case cases[] = {
        {"not a key", {{"Key.Action", "Banana"}}, "E", "F"},
        {"a menu key", {{"Key.Action", "Tab"}}, "E", "F"},
        {"two controls on one key", {{"Key.Action", "Q"}, {"Key.Door", "Q"}}, "E", "F"},
    };
    for (const Case& c : cases) {
        testing_support::LogCapture capture;
        engine::SettingsStore settings(engine::DefaultLog());
        for (auto [k, v] : c.stored) settings.SetString(k, v);
        ControlBindings b = MakeBindings();
        for (int frame = 0; frame < 3; ++frame) b.Refresh(settings, engine::DefaultLog());
        EXPECT_EQ(b.Key(KeyControl::Action), c.action) << c.what;
        EXPECT_EQ(b.Key(KeyControl::Door), c.door) << c.what;
        EXPECT_EQ(capture.errors.size(), 1u) << c.what;  // once, not once a frame
        // A good value stored later is taken at the next read.
        settings.SetString("Key.Action", "P");
        settings.SetString("Key.Door", "F");
        b.Refresh(settings, engine::DefaultLog());
        EXPECT_EQ(b.Key(KeyControl::Action), "P") << c.what;
    }
}

// The screen's buttons, pressed as the router presses them, write the store.
TEST(OptionsScreen, ButtonsWriteTheStoreAndBrightnessIsStoredOnConfirm) {
    engine::World w;
    ASSERT_TRUE(w.LoadSceneFromText("Menu", R"({"objects": [{"name": "Menu"}]})"));
    ControlBindings b = MakeBindings();
    b.Refresh(w.settings(), w.log());
    auto* screen = desktop::OptionsScreen::Open(w, b, desktop::OptionsScreen::Page::General);
    ASSERT_NE(screen->FirstButton(), nullptr);
    screen->FirstButton()->Press();  // GRAPHICS, the left arrow: medium to low
    EXPECT_EQ(w.settings().GetInt("GraphicsQuality", -1), 0);
    struct Press {
        const char* what;
        const char* key;
        float want;
    };
    for (const Press& p : {Press{"fov+1", desktop::kFieldOfViewKey, 65}, Press{"fov-1", desktop::kFieldOfViewKey, 60},
                           Press{"sensitivity+1", desktop::kMouseSensitivityKey, 1.1f}, Press{"subtitles+1", desktop::kSubtitleSizeKey, 2},
                           Press{"subtitles+1", desktop::kSubtitleSizeKey, 2},  // the end of the range holds
                           Press{"flashing+1", desktop::kReducedFlashingKey, 1}, Press{"invert+1", desktop::kInvertLookKey, 1},
                           Press{"headbob-1", "HeadBob", 0}}) {
        screen->Press(p.what);
        const float got = w.settings().TypeOf(p.key) == engine::SettingsStore::Type::Float ? w.settings().GetFloat(p.key, -1)
                                                                                           : static_cast<float>(w.settings().GetInt(p.key, -1));
        EXPECT_NEAR(got, p.want, 1e-4f) << p.what;
    }

    screen->Press("page:brightness");
    // A drag on the slider (the router sets its value) is the brightness at that place.
    auto* slider = w.FindByPath("/OptionsScreen/Brightness/Slider")->Find<engine::Slider>();
    slider->SetValue(1.0f);
    w.RunFrame(0.016f);
    EXPECT_FLOAT_EQ(screen->pendingBrightness(), desktop::kMaxBrightness);
    slider->SetValue(1.0f / 3.0f);
    w.RunFrame(0.016f);
    EXPECT_FLOAT_EQ(screen->pendingBrightness(), 1.0f);
    screen->AdjustBrightness(3);
    EXPECT_FALSE(w.settings().HasKey(desktop::kBrightnessKey));  // only a confirmed choice is stored
    EXPECT_GT(desktop::SymbolShade(screen->pendingBrightness()), desktop::SymbolShade(1.0f));
    screen->Press("confirm");
    EXPECT_NEAR(w.settings().GetFloat(desktop::kBrightnessKey, 0), 1.15f, 1e-4f);
    EXPECT_EQ(screen->page(), desktop::OptionsScreen::Page::General);

    screen->Press("page:controls");
    screen->Press("key:5");  // ACTION
    EXPECT_EQ(screen->waiting(), desktop::OptionsScreen::Waiting::Key);
    screen->TakeKey("F");
    EXPECT_EQ(w.settings().GetString("Key.Action", ""), "F");
    EXPECT_EQ(w.settings().GetString("Key.Door", ""), "E");
    EXPECT_NE(screen->status().find("took E"), std::string::npos) << screen->status();
    screen->Press("defaults");
    EXPECT_EQ(b.Key(KeyControl::Action), "E");
    screen->Press("back");
    screen->Press("back");
    w.RunFrame(0.016f);
    EXPECT_EQ(desktop::OptionsScreen::Find(w), nullptr);
}

TEST(OptionsScreen, TheFirstStartsBrightnessScreenClosesOnceABrightnessIsStored) {
    engine::World w;
    ASSERT_TRUE(w.LoadSceneFromText("Menu", R"({"objects": [{"name": "Menu"}]})"));
    ControlBindings b = MakeBindings();
    desktop::OptionsScreen::Open(w, b, desktop::OptionsScreen::Page::Brightness, true);
    w.RunFrame(0.016f);
    ASSERT_NE(desktop::OptionsScreen::Find(w), nullptr);
    w.settings().SetFloat(desktop::kBrightnessKey, 1.2f);  // as a recording's "prefs set" line does
    w.RunFrame(0.016f);
    EXPECT_EQ(desktop::OptionsScreen::Find(w), nullptr);
}

void WriteAll(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// One start of the game on a data folder: the store opened and the bindings read from it.
struct Start {
    explicit Start(const std::filesystem::path& dir) {
        settings.Open(dir);
        bindings.Refresh(settings, log);
    }
    engine::Log log;
    engine::SettingsStore settings{log};
    ControlBindings bindings = MakeBindings();
};

TEST(Options, SurviveARestartAndACorruptSettingsFile) {
    testing_support::SceneDir dir;
    const auto file = dir.path() / "settings.dat";
    {
        Start s(dir.path());
        s.bindings.Rebind(s.settings, KeyControl::Action, "Q");
        s.bindings.Rebind(s.settings, PadControl::Pause, "y");
        s.settings.SetFloat(desktop::kBrightnessKey, 1.3f);
        s.settings.SetFloat(desktop::kFieldOfViewKey, 80.0f);
    }  // closing saves
    {
        Start s(dir.path());
        EXPECT_EQ(s.bindings.Key(KeyControl::Action), "Q");
        EXPECT_EQ(s.bindings.Button(PadControl::Pause), "y");
        EXPECT_EQ(desktop::StoredBrightness(s.settings), 1.3f);
        EXPECT_EQ(s.settings.GetFloat(desktop::kFieldOfViewKey, 0), 80.0f);
        s.settings.SetFloat(desktop::kFieldOfViewKey, 85.0f);  // a second save, so the first is the backup
    }
    // The main file cut short: the backup's options come back.
    std::ifstream in(file, std::ios::binary);
    std::string good((std::istreambuf_iterator<char>(in)), {});
    WriteAll(file, good.substr(0, good.size() / 2));
    {
        Start s(dir.path());
        EXPECT_EQ(s.bindings.Key(KeyControl::Action), "Q");
        EXPECT_EQ(desktop::StoredBrightness(s.settings), 1.3f);
    }
    // Both files unusable: the defaults, and the game goes on.
    WriteAll(file, "not ours");
    WriteAll(dir.path() / "settings.dat.bak", "not ours either");
    Start s(dir.path());
    EXPECT_EQ(s.bindings.Key(KeyControl::Action), "E");
    EXPECT_FALSE(s.settings.HasKey(desktop::kBrightnessKey));  // so the brightness screen asks again
}

}  // namespace
