// A small headless gameplay scene for the gameplay tests: the manager with its panels and labels,
// the cutscene director, gameplay audio and footsteps, the analytics sender, the ad facade, and two
// chapter parents of ten empty level roots each. Scene files for the scenes the manager loads are
// written to a temporary folder so that navigation can be followed.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../platform/test_support.h"
#include "game_object.h"
#include "log.h"
#include "platform/analytics/analytics_service.h"
#include "settings_store.h"
#include "widgets.h"
#include "world.h"

namespace gameplay_test {

struct SceneOptions {
    bool analytics = true;
    bool director = true;
    // More objects, as JSON objects separated by commas, placed before the manager.
    std::string extraObjects;
    // A level root left active in the scene, as "chapter:index" (empty: all authored inactive).
    std::string rootLeftActive;
};

inline std::string LevelRoots(int chapter, const std::string& leftActive) {
    std::string out;
    for (int i = 0; i < 10; ++i) {
        const std::string id = "l" + std::to_string(chapter) + "_" + std::to_string(i);
        const bool active = leftActive == std::to_string(chapter) + ":" + std::to_string(i);
        if (i) out += ",";
        out += R"({"name": "Level)" + std::to_string(i) + R"(", "id": ")" + id + R"(", "active": )" +
               (active ? "true" : "false") + "}";
    }
    return out;
}

inline std::string RootRefs(int chapter) {
    std::string out;
    for (int i = 0; i < 10; ++i) out += std::string(i ? "," : "") + "\"@l" + std::to_string(chapter) + "_" + std::to_string(i) + "\"";
    return out;
}

inline std::string GameplaySceneJson(const SceneOptions& o = {}) {
    std::string s = R"({"objects": [)";
    if (o.analytics) s += R"({"name": "Analytics", "components": [{"type": "GameAnalyticsController"}]},)";
    if (o.director)
        s += R"({"name": "Director", "components": [{"type": "CutSceneController", "cutSceneObject": "@cutscenes"}]},
                {"name": "Cutscenes", "id": "cutscenes"},)";
    s += R"(
        {"name": "Ads", "components": [{"type": "AdsCall"}]},
        {"name": "Player", "id": "player"},
        {"name": "Torch", "id": "torch"},
        {"name": "Sound", "components": [{"type": "GameplaySoundController", "bgMusic": "@music", "clickSound": "@click",
                                          "openDoor": "@door", "closeDoor": "@door"}],
         "children": [
            {"name": "Music", "id": "music", "components": [{"type": "AudioSource", "clipLength": 100, "loop": true, "volume": 0.5}]},
            {"name": "Click", "id": "click", "components": [{"type": "AudioSource", "clipLength": 0.1, "volume": 0.5}]},
            {"name": "Door", "id": "door", "components": [{"type": "AudioSource", "clipLength": 1}]}]},
        {"name": "Steps", "id": "steps", "components": [{"type": "WalkingSoundController", "walkingSounds": ["@step0", "@step1", "@step2"]}],
         "children": [
            {"name": "Step0", "id": "step0", "components": [{"type": "AudioSource", "clipLength": 0.5}]},
            {"name": "Step1", "id": "step1", "components": [{"type": "AudioSource", "clipLength": 0.5}]},
            {"name": "Step2", "id": "step2", "components": [{"type": "AudioSource", "clipLength": 0.5}]}]},
        {"name": "Canvas", "id": "canvas", "active": false, "children": [
            {"name": "LevelText", "id": "levelText", "components": [{"type": "Label", "text": "LEVEL ?"}]},
            {"name": "TimerDisplay", "children": [{"name": "TimerText", "id": "timerText", "components": [{"type": "Label"}]}]},
            {"name": "ObjectivesPanel", "id": "objectives", "children": [
                {"name": "ObjectiveText", "id": "objectiveText", "components": [{"type": "Label"}]}]},
            {"name": "CompletePanel", "id": "complete", "active": false, "children": [
                {"name": "RewardTxt", "id": "rewardTxt", "components": [{"type": "Label"}]},
                {"name": "LvlTxt", "id": "lvlTxt", "components": [{"type": "Label"}]},
                {"name": "TwoXBtn", "id": "twoX", "components": [{"type": "Button"}]}]},
            {"name": "FailPanel", "id": "fail", "active": false},
            {"name": "PausePanel", "id": "pause", "active": false, "children": [
                {"name": "PauseLevelText", "id": "pauseText", "components": [{"type": "Label"}]}]},
            {"name": "TimeWarningPanel", "id": "timeWarning"},
            {"name": "LoadingAdScreen", "id": "loadingAd", "active": false},
            {"name": "DoorWarning", "id": "doorWarning"},
            {"name": "ControlButtons", "id": "controls"}]},
        {"name": "Chapter1", "id": "chapter1", "children": [)" + LevelRoots(0, o.rootLeftActive) + R"(]},
        {"name": "Chapter2", "id": "chapter2", "children": [)" + LevelRoots(1, o.rootLeftActive) + R"(]},)";
    if (!o.extraObjects.empty()) s += o.extraObjects + ",";
    s += R"(
        {"name": "Manager", "components": [{"type": "GameManager",
            "fpsPlayer": "@player", "playerTorch": "@torch", "allowRaycast": true,
            "mode1TotalLevels": 10, "mode1LevelsParent": "@chapter1", "mode1Levels": [)" + RootRefs(0) + R"(],
            "mode2TotalLevels": 10, "mode2LevelsParent": "@chapter2", "mode2Levels": [)" + RootRefs(1) + R"(],
            "levelCompletePanel": "@complete", "levelFailPanel": "@fail", "levelPausePanel": "@pause",
            "objectivesPanel": "@objectives", "timeWarningPanel": "@timeWarning", "objectiveTextField": "@objectiveText",
            "mainCanvas": "@canvas", "controlButtons": "@controls",
            "levelCompleteRewardTxt": "@rewardTxt", "levelCompleteLvlTxt": "@lvlTxt", "timerText": "@timerText",
            "levelText": "@levelText", "pauseLevelText": "@pauseText", "loadingAdScreen": "@loadingAd",
            "doorWarning": "@doorWarning", "twoXBtn": "@twoX"}]}]})";
    return s;
}

// A world on a folder holding "Gameplay" (this fixture) and an empty "MainMenu", with the log
// captured and the stored chapter and level set before the scene loads.
class GameplayTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.25f;  // exact in binary, so waits land on frame ends

    void Start(int mode, int level, const SceneOptions& options = {}) {
        NewWorld(options);
        w().settings().SetInt("CurrentMode", mode);
        w().settings().SetInt("CurrentLevel", level);
        ASSERT_TRUE(w().LoadSceneFromText("Gameplay", GameplaySceneJson(options)));
        w().RunFrame(kFrame);
        // The sender's dependency check reports from a worker thread; let it land before the test
        // reads the log.
        engine::analytics::Analytics().WaitForChecks();
    }
    // A fresh world on the scene folder with a fresh log, the scene not loaded yet.
    void NewWorld(const SceneOptions& options = {}) {
        scenes_.Write("Gameplay.json", GameplaySceneJson(options));
        scenes_.Write("MainMenu.json", R"({"objects": [{"name": "MenuRoot"}]})");
        engine::WorldOptions wo;
        wo.sceneDir = scenes_.path();
        world_.reset();  // worlds nest: the old one must go before the new one becomes current
        world_ = std::make_unique<engine::World>(wo);
        log_.errors.clear();
        log_.infos.clear();
    }
    void Run(float seconds, float frame = kFrame) {
        for (float t = 0; t + frame / 2 < seconds; t += frame) w().RunFrame(frame);
    }

    engine::World& w() { return *world_; }
    engine::GameObject* Obj(const char* name) {
        engine::GameObject* o = w().FindByName(name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    template <class T> T* Get(const char* name) {
        engine::GameObject* o = Obj(name);
        return o ? o->Find<T>() : nullptr;
    }
    bool Active(const char* name) {
        engine::GameObject* o = Obj(name);
        return o && o->IsOnInTree();
    }
    std::string Text(const char* name) {
        auto* label = Get<engine::Label>(name);
        return label ? label->text : "<no label>";
    }
    int Stored(const char* key, int def = -1) { return w().settings().GetInt(key, def); }

    // Analytics events reported so far in this world, in order.
    std::vector<std::string> Events() const {
        const auto& events = engine::analytics::Analytics().events();
        return {events.begin(), events.end()};
    }
    bool Reported(const std::string& event) const {
        for (const auto& e : Events())
            if (e == event) return true;
        return false;
    }

    testing_support::LogCapture log_;
    testing_support::SceneDir scenes_;
    std::unique_ptr<engine::World> world_;
};

}  // namespace gameplay_test
