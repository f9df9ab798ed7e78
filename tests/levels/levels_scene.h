// A minimal headless Gameplay scene for the level scripting tests: the manager with its panels, the
// cutscene director with 22 short cutscenes that call it back, the player (character body, trigger
// zones, a view with the look-at controller and a camera), the two on-screen buttons, the gameplay
// sounds, the player's health, and twenty level roots of which only the one under test has content.
#pragma once
#include <cctype>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "../platform/test_support.h"
#include "audio_source.h"
#include "cutscene_player.h"
#include "game_object.h"
#include "gameplay/game_manager.h"
#include "levels/cut_scene_controller.h"
#include "levels/raycast_controller.h"
#include "log.h"
#include "settings_store.h"
#include "widgets.h"
#include "world.h"

namespace levels_test {

inline constexpr int kCutscenes = 22;
// Where the view of a player standing at the origin looks: straight ahead along +Z.
inline constexpr const char* kInFrontOfView = "[0, 1.6, 2]";

struct LevelScene {
    int chapter = 0, level = 0;
    // The root's components (JSON objects separated by commas), usually Script(...).
    std::string rootComponents;
    // More children of the root; it always holds P0, P1 (placement points) and the hidden
    // destination volumes D0 (the player enters it with EnterDestination(0)) and D1.
    std::string rootChildren;
    // More objects at the top of the scene.
    std::string extraObjects;
    float cutsceneLength = 1.0f;
};

// A level script component with the common fields filled from the root's standard children.
inline std::string Script(const std::string& type, const std::string& moreFields = "") {
    std::string s = R"({"type": ")" + type +
                    R"(", "playerPositions": ["@p0", "@p1"], "destinations": ["@d0", "@d1"], "objectiveText": "Find the way out")";
    if (!moreFields.empty()) s += ", " + moreFields;
    return s + "}";
}

// The script class of a level: Level3Controller for chapter 0 level 2, Level3Mode2Controller for
// chapter 1 level 2.
inline std::string ScriptType(int chapter, int level) {
    return "Level" + std::to_string(level + 1) + (chapter == 0 ? "Controller" : "Mode2Controller");
}

// A look-at item: a box on layer 10 with a tag.
inline std::string Item(const std::string& name, const std::string& tag, const char* position = kInFrontOfView,
                        bool active = true) {
    return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "tag": ")" + tag + R"(", "layer": 10, "active": )" +
           (active ? "true" : "false") + R"(, "position": )" + position +
           R"(, "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})";
}

// A destination volume the player can walk into. Object ids are lower case names.
inline std::string DestinationVolume(const std::string& name, const char* position, int layer = 0, bool active = true) {
    std::string id = name;
    for (auto& ch : id) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return R"({"name": ")" + name + R"(", "id": ")" + id + R"(", "tag": "Destination", "layer": )" + std::to_string(layer) +
           R"(, "active": )" + (active ? "true" : "false") + R"(, "position": )" + position +
           R"(, "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2]}]})";
}

inline std::string LevelRoots(int chapter, const LevelScene& s) {
    std::string out;
    for (int i = 0; i < 10; ++i) {
        const std::string id = "root" + std::to_string(chapter) + "_" + std::to_string(i);
        if (i) out += ",";
        out += R"({"name": "Level)" + std::to_string(i) + R"(", "id": ")" + id + R"(", "active": false)";
        if (chapter == s.chapter && i == s.level) {
            out += R"(, "components": [)" + s.rootComponents + R"(], "children": [
                {"name": "P0", "id": "p0", "position": [5, 0, 5]},
                {"name": "P1", "id": "p1", "position": [-5, 0, -5], "rotation": [0, 90, 0]},
                )" + DestinationVolume("D0", "[20, 1.5, 0]", 0, false) + "," +
                   DestinationVolume("D1", "[-20, 1.5, 0]", 0, false);
            if (!s.rootChildren.empty()) out += "," + s.rootChildren;
            out += "]";
        }
        out += "}";
    }
    return out;
}

inline std::string RootRefs(int chapter) {
    std::string out;
    for (int i = 0; i < 10; ++i)
        out += std::string(i ? "," : "") + "\"@root" + std::to_string(chapter) + "_" + std::to_string(i) + "\"";
    return out;
}

inline std::string Sound(const std::string& id) {
    return R"({"name": ")" + id + R"(", "id": ")" + id + R"(", "components": [{"type": "AudioSource", "clipLength": 0.5}]})";
}

inline std::string GameplaySceneJson(const LevelScene& s) {
    std::string cutscenes;
    for (int i = 0; i < kCutscenes; ++i)
        cutscenes += std::string(i ? "," : "") + R"({"name": "Cut)" + std::to_string(i) + R"(", "id": "cut)" + std::to_string(i) +
                     R"(", "components": [{"type": "CutscenePlayer", "length": )" + std::to_string(s.cutsceneLength) +
                     R"(, "onEnd": {"target": "@director", "op": "EndCutScene", "arg": ""}}]})";
    std::string cutRefs;
    for (int i = 0; i < kCutscenes; ++i) cutRefs += std::string(i ? "," : "") + "\"@cut" + std::to_string(i) + "\"";

    std::string json = R"({"objects": [
        {"name": "Director", "id": "director", "components": [{"type": "CutSceneController",
            "cutSceneObject": "@cutscenes", "cutScenes": [)" + cutRefs + R"(]}]},
        {"name": "Cutscenes", "id": "cutscenes", "children": [)" + cutscenes + R"(]},
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
        {"name": "Player", "id": "player", "components": [
            {"type": "CharacterBody", "view": "@view"},
            {"type": "TriggerEventsController", "destinationSoundEffect": "@destSound"}],
         "children": [
            {"name": "View", "id": "view", "position": [0, 1.6, 0], "components": [
                {"type": "Camera", "isMain": true},
                {"type": "RaycastController", "rayCastActionButton": "@actionBtn", "openDoorBtn": "@doorBtn"}]},
            {"name": "Torch", "id": "torch"}]},
        {"name": "Marker", "id": "marker"},
        {"name": "Sounds", "components": [{"type": "GameplaySoundController", "bgMusic": "@music", "clickSound": "@click",
            "openDoor": "@openDoor", "closeDoor": "@closeDoor", "doorBreak": "@doorBreak", "horrorLaugh": "@horrorLaugh",
            "horrorLaugh2": "@horrorLaugh2", "batDeath": "@batDeath"}],
         "children": [)" + Sound("music") + "," + Sound("click") + "," + Sound("openDoor") + "," + Sound("closeDoor") + "," +
                       Sound("doorBreak") + "," + Sound("horrorLaugh") + "," + Sound("horrorLaugh2") + "," + Sound("batDeath") +
                       "," + Sound("destSound") + R"(]},
        {"name": "PlayerUI", "components": [{"type": "PlayerControllers", "playerControlButtons": ["@controls"],
            "axeControllerItems": ["@axeControls"], "playerHealthParent": "@healthBar", "playerHealth": "@healthFill",
            "damageImg": "@damage"}]},
        {"name": "Canvas", "id": "canvas", "children": [
            {"name": "ActionButton", "id": "actionBtn", "components": [{"type": "Button", "onClick": [
                {"target": "@view", "op": "Pickup", "arg": ""}]}, {"type": "Image", "sprite": "hand"}]},
            {"name": "DoorButton", "id": "doorBtn", "components": [{"type": "Button"}]},
            {"name": "ControlButtons", "id": "controls"},
            {"name": "AxeControls", "id": "axeControls"},
            {"name": "HealthBar", "id": "healthBar", "children": [
                {"name": "HealthFill", "id": "healthFill", "components": [{"type": "Image"}]}]},
            {"name": "Damage", "id": "damage"},
            {"name": "TimerDisplay", "children": [{"name": "TimerText", "id": "timerText", "components": [{"type": "Label"}]}]},
            {"name": "ObjectivesPanel", "id": "objectives", "children": [
                {"name": "ObjectiveText", "id": "objectiveText", "components": [{"type": "Label"}]}]},
            {"name": "CompletePanel", "id": "complete", "active": false, "children": [
                {"name": "RewardTxt", "id": "rewardTxt", "components": [{"type": "Label"}]},
                {"name": "LvlTxt", "id": "lvlTxt", "components": [{"type": "Label"}]}]},
            {"name": "FailPanel", "id": "fail", "active": false},
            {"name": "TimeWarningPanel", "id": "timeWarning"},
            {"name": "LoadingAdScreen", "id": "loadingAd", "active": false},
            {"name": "DoorWarning", "id": "doorWarning"},
            {"name": "LevelText", "id": "levelText", "components": [{"type": "Label"}]},
            {"name": "PauseLevelText", "id": "pauseText", "components": [{"type": "Label"}]}]},
        {"name": "Chapter1", "id": "chapter1", "children": [)" + LevelRoots(0, s) + R"(]},
        {"name": "Chapter2", "id": "chapter2", "children": [)" + LevelRoots(1, s) + R"(]},)";
    if (!s.extraObjects.empty()) json += s.extraObjects + ",";
    json += R"(
        {"name": "Manager", "components": [{"type": "GameManager",
            "fpsPlayer": "@player", "playerTorch": "@torch", "allowRaycast": true, "destination": "@marker",
            "mode1TotalLevels": 10, "mode1LevelsParent": "@chapter1", "mode1Levels": [)" + RootRefs(0) + R"(],
            "mode2TotalLevels": 10, "mode2LevelsParent": "@chapter2", "mode2Levels": [)" + RootRefs(1) + R"(],
            "levelCompletePanel": "@complete", "levelFailPanel": "@fail", "levelPausePanel": "@complete",
            "objectivesPanel": "@objectives", "timeWarningPanel": "@timeWarning", "objectiveTextField": "@objectiveText",
            "mainCanvas": "@canvas", "controlButtons": "@controls",
            "levelCompleteRewardTxt": "@rewardTxt", "levelCompleteLvlTxt": "@lvlTxt", "timerText": "@timerText",
            "levelText": "@levelText", "pauseLevelText": "@pauseText", "loadingAdScreen": "@loadingAd",
            "doorWarning": "@doorWarning"}]}]})";
    return json;
}

class LevelsTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.25f;  // exact in binary, so waits land on frame ends

    // A fresh world with the stored chapter and level of the scene, the scene loaded and one frame
    // run (the level script's first frame).
    void Start(const LevelScene& scene) {
        world_.reset();  // worlds nest: the old one must go before the new one becomes current
        world_ = std::make_unique<engine::World>();
        log_.errors.clear();
        log_.infos.clear();
        w().settings().SetInt("CurrentMode", scene.chapter);
        w().settings().SetInt("CurrentLevel", scene.level);
        ASSERT_TRUE(w().LoadSceneFromText("Gameplay", GameplaySceneJson(scene)));
        w().RunFrame(kFrame);
    }
    void Run(float seconds, float frame = kFrame) {
        for (float t = 0; t + frame / 2 < seconds; t += frame) w().RunFrame(frame);
    }

    engine::World& w() { return *world_; }
    GameManager& gm() { return *GameManager::Instance(); }
    engine::GameObject* Obj(const std::string& name) {
        engine::GameObject* o = w().FindByName(name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    template <class T> T* Get(const std::string& name) {
        engine::GameObject* o = Obj(name);
        return o ? o->Find<T>() : nullptr;
    }
    bool Active(const std::string& name) {
        engine::GameObject* o = Obj(name);
        return o && !o->destroyed() && o->IsOnInTree();
    }
    std::string Text(const std::string& name) {
        auto* label = Get<engine::Label>(name);
        return label ? label->text : "<no label>";
    }
    int Plays(const std::string& sound) {
        auto* s = Get<engine::AudioSource>(sound);
        return s ? s->playCount : -1;
    }
    // The cutscene that is playing, or -1.
    int PlayingCutscene() {
        CutSceneController* director = CutSceneController::Instance();
        for (int i = 0; director && i < static_cast<int>(director->cutScenes.size()); ++i)
            if (director->cutScenes[i] && director->cutScenes[i]->playing) return i;
        return -1;
    }
    void StopCutscenes() {
        if (CutSceneController* director = CutSceneController::Instance())
            for (auto& c : director->cutScenes)
                if (c) c->Stop();
    }
    // Leaves a cutscene without its end call: the level stays at its stage.
    void BackToPlay() {
        StopCutscenes();
        for (const char* shown : {"Player", "Canvas", "ControlButtons"}) Obj(shown)->SetOn(true);
        Obj("Cutscenes")->SetOn(false);
    }
    // Walks the player into destination volume D0 or D1 (one frame), and back out to the origin.
    void EnterDestination(int index) {
        PutPlayer(index == 0 ? glm::vec3(20, 0, 0) : glm::vec3(-20, 0, 0));
        w().RunFrame(kFrame);
    }
    void StepOut() {
        PutPlayer({0, 0, 0});
        w().RunFrame(kFrame);
    }
    // The player back at the origin facing +Z, one frame on: the view then rests on whatever is
    // placed at kInFrontOfView.
    void LookAhead() {
        PutPlayer({0, 0, 0});
        Obj("Player")->SetRotation(glm::quat(1, 0, 0, 0));
        w().RunFrame(kFrame);
    }
    glm::vec3 PlayerPosition() { return Obj("Player")->Position(); }
    // Moves the player's feet to a point (the character body keeps it there while no input moves it).
    void PutPlayer(const glm::vec3& at) { Obj("Player")->SetPosition(at); }
    // Completion and failure show their panel three seconds after the call.
    bool CompletedAfterWait() {
        Run(3.25f);
        return Active("CompletePanel");
    }
    bool HasInfo(const std::string& line) const {
        for (const auto& l : log_.infos)
            if (l == line) return true;
        return false;
    }

    testing_support::LogCapture log_;
    std::unique_ptr<engine::World> world_;
};

}  // namespace levels_test
