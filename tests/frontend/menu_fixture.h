// Minimal menu scenes for the front-end tests: the menu with its panel stack, chapter and level
// selection and menu audio; the character screen; and a world with a temporary scene folder that
// holds tiny stand-ins for the scenes the menu loads.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../platform/test_support.h"
#include "game_object.h"
#include "world.h"

namespace menu_fixture {

// Values that MenuSceneJson splices into the scene text as numbers. The defaults let a test that
// does not care about speed, price or scrolling call MenuSceneJson with no argument. The character
// screen takes no options and fixes its loading speed at 1.
struct MenuOptions {
    float loadingSpeed = 1.0f;
    int levelPrice = 100;
    float scrollStep = 0.1f;
};

// Puts the separator before each element except the first, so the result never ends in a comma,
// which JSON does not allow. An empty list gives an empty string and a single element comes back
// unchanged.
inline std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
    return out;
}

// Builds a JSON array of quoted references numbered from 0: Refs("buy", 2) gives ["@buy0",
// "@buy1"], and n = 0 gives []. Each reference needs an object with the matching id in the same
// scene text, so n has to agree with the loop that writes those objects.
inline std::string Refs(const std::string& prefix, int n) {
    std::vector<std::string> r;
    for (int i = 0; i < n; ++i) r.push_back("\"@" + prefix + std::to_string(i) + "\"");
    return "[" + Join(r) + "]";
}

inline std::string AdsJson() { return R"({"name": "Ads", "components": [{"type": "AdsCall"}]})"; }

// The controller refers to its own children by id, so the fragment is complete in itself and both
// the menu and the character screen can include it. Both sliders start at 1. The music source
// loops and the click source does not.
inline std::string AudioJson() {
    return R"({"name": "Audio", "components": [{"type": "SoundController", "music": "@music", "clickSound": "@click",
        "musicSlider": "@musicSlider", "soundSlider": "@soundSlider"}], "children": [
        {"id": "music", "name": "Music", "components": [{"type": "AudioSource", "clip": "menu", "loop": true, "clipLength": 60}]},
        {"id": "click", "name": "Click", "components": [{"type": "AudioSource", "clip": "click", "clipLength": 0.1}]},
        {"id": "musicSlider", "name": "MusicSlider", "components": [{"type": "Slider", "value": 1}]},
        {"id": "soundSlider", "name": "SoundSlider", "components": [{"type": "Slider", "value": 1}]}]})";
}

// Panels 0..9 (all inactive until pushed), the coin text, cutscene, canvas, camera and the two
// loading screens with their shared bar.
inline std::string StackJson(float loadingSpeed) {
    // Panels are written in number order and listed through Refs in the same order, so index 5 in
    // the controller's array is the object named "Panel5". Tests identify the top panel by that
    // name.
    std::vector<std::string> panels;
    for (int i = 0; i < 10; ++i)
        panels.push_back(R"({"id": "panel)" + std::to_string(i) + R"(", "name": "Panel)" + std::to_string(i) +
                         R"(", "active": false})");
    // The controller sits on its own object beside the canvas, because the canvas starts inactive
    // and holds the panels, the coin text, both loading screens and the bar. std::to_string writes
    // a float with six decimals, so a speed of 1 becomes 1.000000, which is still a valid JSON
    // number.
    return R"({"name": "Stack", "components": [{"type": "MainMenuControllerStack", "panels": )" + Refs("panel", 10) +
           R"(, "totalCoinsText": "@coins", "cutSceneObject": "@cutscene", "canvasMainmenu": "@canvas",
        "cameraMainmenu": "@camera", "loadingSlider": "@bar", "loadingSpeed": )" + std::to_string(loadingSpeed) +
           R"(, "loadingAdScreen": "@adNotice", "loadingScreen": "@loadingScreen"}]},
        {"id": "cutscene", "name": "CutScene"},
        {"id": "camera", "name": "Camera", "active": false},
        {"id": "canvas", "name": "Canvas", "active": false, "children": [)" + Join(panels) + R"(,
            {"id": "coins", "name": "Coins", "components": [{"type": "Label"}]},
            {"id": "adNotice", "name": "AdNotice", "active": false},
            {"id": "loadingScreen", "name": "LoadingScreen", "active": false},
            {"id": "bar", "name": "Bar", "components": [{"type": "Image", "fill": 0.5}]}]})";
}

// Buttons, markers and texts are parallel arrays: position 0 in each belongs to the first chapter
// and position 1 to the second. The ad unlock object is a single one shared by both chapters. A
// further chapter needs an entry in all three arrays and its own three child objects.
inline std::string ModesJson() {
    return R"({"name": "Modes", "components": [{"type": "ModeSelection", "modesButtons": ["@modeBtn0", "@modeBtn1"],
        "modesSelectedSprites": ["@marker0", "@marker1"], "modesTexts": ["@modeText0", "@modeText1"],
        "lockedSprite": "locked", "unlockedSprite": "unlocked", "shineMat": "shine", "unlockByAdBtn": "@unlockAd"}],
     "children": [
        {"id": "modeBtn0", "name": "Mode0", "components": [{"type": "Image"}]},
        {"id": "modeBtn1", "name": "Mode1", "components": [{"type": "Image"}]},
        {"id": "marker0", "name": "Marker0", "components": [{"type": "Image"}]},
        {"id": "marker1", "name": "Marker1", "components": [{"type": "Image"}]},
        {"id": "modeText0", "name": "ModeText0"},
        {"id": "modeText1", "name": "ModeText1"},
        {"id": "unlockAd", "name": "UnlockAd"}]})";
}

// Writes two chapters of ten levels, each level with a button object and a purchase object, 40
// children in all. The ids count chapters from 1 but levels from 0, so the first chapter runs from
// lvl1_0 to lvl1_9.
inline std::string LevelsJson(int levelPrice, float scrollStep) {
    std::vector<std::string> kids;
    for (int m = 1; m <= 2; ++m)
        for (int l = 0; l < 10; ++l) {
            // Chapter and level together keep the ids unique in the scene: level 3 of the second
            // chapter becomes lvl2_3 and buy2_3.
            const std::string s = std::to_string(m) + "_" + std::to_string(l);
            kids.push_back(R"({"id": "lvl)" + s + R"(", "name": "Level)" + s +
                           R"(", "components": [{"type": "Image"}, {"type": "Button"}]})");
            kids.push_back(R"({"id": "buy)" + s + R"(", "name": "Buy)" + s + R"("})");
        }
    // Lists one chapter's ids in level order, so that an array index equals the level number:
    // refs("buy", 2) starts with "@buy2_0" and ends with "@buy2_9".
    auto refs = [](const std::string& prefix, int m) {
        std::vector<std::string> r;
        for (int l = 0; l < 10; ++l) r.push_back("\"@" + prefix + std::to_string(m) + "_" + std::to_string(l) + "\"");
        return "[" + Join(r) + "]";
    };
    // The two totals are written as literal tens and have to match the level loops above. If the
    // number of levels changes, the loops, the lambda and both totals change together.
    return R"({"name": "Levels", "components": [{"type": "LevelSelectionController",
        "M1Levels": )" + refs("lvl", 1) + R"(, "M1TotalLevels": 10, "purchaseLvlBtnsM1": )" + refs("buy", 1) + R"(,
        "M2Levels": )" + refs("lvl", 2) + R"(, "M2TotalLevels": 10, "purchaseLvlBtnsM2": )" + refs("buy", 2) + R"(,
        "simpleLevelSprite": "level", "lockedSprite": "locked", "shineMat": "shine",
        "levelPrice": )" + std::to_string(levelPrice) + R"(, "notEnoughCoins": "@warning",
        "levelsScrollRect": "@scroll", "buttonScrollSenstivity": )" + std::to_string(scrollStep) + R"(}],
     "children": [)" + Join(kids) + R"(,
        {"id": "warning", "name": "Warning", "components": [{"type": "Tween", "offset": [0, 1, 0], "duration": 0.5}]},
        {"id": "scroll", "name": "Scroll", "components": [{"type": "ScrollView"}]}]})";
}

// The menu scene: controllers on always-active objects, as the real menu has them.
inline std::string MenuSceneJson(const MenuOptions& o = {}) {
    // The five fragments become root objects of one scene, and Join supplies the commas between
    // them. They share one set of ids, so a new fragment must not reuse an id such as "music",
    // "bar" or "coins".
    return R"({"objects": [)" +
           Join({AdsJson(), AudioJson(), StackJson(o.loadingSpeed), ModesJson(), LevelsJson(o.levelPrice, o.scrollStep)}) +
           "]}";
}

// Four characters with prices 0, 100, 300, 1000 and a panel stack for the coins and panel 5.
inline std::string PlayerSceneJson() {
    // Each character adds five objects: the animated figure and its four controls.
    std::vector<std::string> kids;
    for (int i = 0; i < 4; ++i) {
        const std::string s = std::to_string(i);
        // The figure has two labels: the controller refers to it by the id "anim0", while tests
        // look it up by the name "Player0". The looping tween sits on the figure itself.
        kids.push_back(R"({"id": "anim)" + s + R"(", "name": "Player)" + s + R"(", "components": [{"type": "LoopTween", "offset": [0, 0.2, 0]}]})");
        // The id and the name are the same here, for example "lockedText2", and the objects carry
        // no components, since the tests read nothing from them but whether they are on.
        for (const char* part : {"buy", "select", "lockedText", "lock"})
            kids.push_back(R"({"id": ")" + std::string(part) + s + R"(", "name": ")" + part + s + R"("})");
    }
    // All arrays have four entries and share the character number as index, so character 2 costs
    // 300 and uses buy2, select2, lockedText2 and lock2. The stack fragment is included because
    // buying shows coins and panels through it.
    return R"({"objects": [)" + AdsJson() + ", " + AudioJson() + ", " + StackJson(1.0f) + R"(,
        {"name": "Players", "components": [{"type": "PlayerSelectionController",
            "playersAnimations": )" + Refs("anim", 4) + R"(, "buyButtons": )" + Refs("buy", 4) + R"(,
            "playerPrices": [0, 100, 300, 1000], "selectText": )" + Refs("select", 4) + R"(,
            "lockedText": )" + Refs("lockedText", 4) + R"(, "lockIcons": )" + Refs("lock", 4) + R"(}],
         "children": [)" + Join(kids) + "]}]}";
}

// A world whose scene folder holds tiny "Gameplay", "MainMenu" and "PlayerSelection" scenes and
// the links configuration beside it.
struct MenuWorld {
    // Declared before the world so that it outlives it: members are destroyed in reverse order,
    // and the world was given a path inside this folder.
    testing_support::SceneDir root;
    // Held by pointer because the world can be created only once the files are written and the
    // options filled in, which happens in the constructor body.
    std::unique_ptr<engine::World> w;

    MenuWorld() {
        std::filesystem::create_directories(root.path() / "scenes");
        std::filesystem::create_directories(root.path() / "config");
        // Each scene has a single object named after it, such as "GameplayMarker". That is enough
        // for a load to succeed, and tests recognise the switch by the scene name.
        for (const char* name : {"Gameplay", "MainMenu", "PlayerSelection"})
            root.Write(std::string("scenes/") + name + ".json",
                       std::string(R"({"objects": [{"name": ")") + name + R"(Marker"}]})");
        root.Write("config/links.json", R"({"privacyPolicyUrl": "https://privacy.example/",
            "storeAppDetailsPrefix": "https://store.example/details?id=", "makerStorePage": "https://store.example/maker"})");
        engine::WorldOptions options;
        options.sceneDir = root.path() / "scenes";
        w = std::make_unique<engine::World>(options);
    }
    engine::World& world() { return *w; }
    // The name has to exist in the loaded scene, because the lookup result is dereferenced
    // directly. Inactive objects are looked up this way too, for example a loading screen that has
    // not been shown yet.
    engine::GameObject& Obj(const char* name) { return *w->FindByName(name); }
    // The object also has to carry a component of type T, so Get<engine::Image>("Mode0") works
    // while "ModeText0", which has no components, must be reached through Obj.
    template <class T> T& Get(const char* name) { return *Obj(name).Find<T>(); }
};

}  // namespace menu_fixture
