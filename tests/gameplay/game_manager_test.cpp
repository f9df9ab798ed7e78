// The gameplay manager's start-up: which chapter and level come on, the interface reset, the
// loaded event; and the placement and torch services the level scripts use.
#include <climits>
#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

#include "gameplay/game_manager.h"
#include "gameplay_scene.h"
#include "scene_loader.h"

namespace gameplay_test {
namespace {

// Starts the gameplay scene from stored numbers and checks the state the manager leaves behind.
// Start builds a new world, stores chapter and level, loads the scene and runs one frame; tests
// that must change the world before loading call NewWorld and load the scene themselves. The later
// tests leave out optional objects or call the manager's placement and torch services directly.
class StartUpTest : public GameplayTest {
protected:
    // Lists the active level roots as "chapter:name", for example "0:Level2", with the chapter
    // counted from 0. Comparing the whole list catches an extra active level as well as a missing
    // one.
    std::vector<std::string> ActiveRoots() {
        std::vector<std::string> out;
        for (int c = 0; c < 2; ++c)
            for (auto* root : Obj(c == 0 ? "Chapter1" : "Chapter2")->children())
                if (root->IsOnInTree()) out.push_back(std::to_string(c) + ":" + root->name);
        return out;
    }
};

// Mode and level count from 0 as stored, while the texts and the event count from 1: mode 0, level
// 2 gives "LEVEL 3" and "Mode_1_Level_3_Loaded". leftActive uses the "chapter:index" form of
// SceneOptions.
struct StartCase {
    int mode, level;
    const char* leftActive;
    std::vector<std::string> activeRoots;
    const char* levelText;
    const char* pauseText;
    const char* loadedEvent;
};

TEST_F(StartUpTest, OnlyTheStoredChapterAndLevelComeOnAndTheInterfaceIsReset) {
    // The second row leaves a level on in the other chapter, the third a different level in the
    // same chapter; neither may remain visible.
    const StartCase cases[] = {
        {0, 2, "", {"0:Level2"}, "LEVEL 3", "LEVEL 3 Paused", "Mode_1_Level_3_Loaded"},
        {1, 0, "0:0", {"1:Level0"}, "LEVEL 1", "LEVEL 1 Paused", "Mode_2_Level_1_Loaded"},
        {1, 3, "1:7", {"1:Level3"}, "LEVEL 4", "LEVEL 4 Paused", "Mode_2_Level_4_Loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loadedEvent);
        SceneOptions options;
        options.rootLeftActive = c.leftActive;
        Start(c.mode, c.level, options);
        EXPECT_EQ(w().timeScale, 1.0f);

        EXPECT_EQ(ActiveRoots(), c.activeRoots);
        EXPECT_EQ(Active("Chapter1"), c.mode == 0);
        EXPECT_EQ(Active("Chapter2"), c.mode == 1);
        EXPECT_EQ(Text("LevelText"), c.levelText);
        EXPECT_EQ(Text("PauseLevelText"), c.pauseText);

        // The scene authors the canvas inactive and the objects in the list below active, so both
        // checks need start-up to have changed something.
        EXPECT_TRUE(Active("Canvas"));
        for (const char* off : {"TimerDisplay", "Cutscenes", "ObjectivesPanel", "Torch", "DoorWarning", "TimeWarningPanel"})
            EXPECT_FALSE(Active(off)) << off;

        auto* gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(gm->currentMode, c.mode);
        EXPECT_EQ(gm->currentLevel, c.level);
        EXPECT_EQ(gm->levelStage, 0);
        EXPECT_FALSE(gm->missionEnded);
        // Comparing the full list also rejects a second report of the same load.
        EXPECT_EQ(Events(), std::vector<std::string>{c.loadedEvent});
        EXPECT_TRUE(log_.errors.empty()) << log_.errors.front();
    }
}

TEST_F(StartUpTest, TimeScaleIsSetBackToOneBeforeAnythingElse) {
    NewWorld();
    // Set between creating the world and loading the scene, which Start leaves no room for. The
    // check follows the load with no frame run, so the reset has to happen during loading.
    w().timeScale = 0.0f;
    ASSERT_TRUE(w().LoadSceneFromText("Gameplay", GameplaySceneJson()));
    EXPECT_EQ(w().timeScale, 1.0f);
}

TEST_F(StartUpTest, StoredCharacterIsCopiedIntoTheManager) {
    NewWorld();
    w().settings().SetInt("CurrentPlayer", 2);
    ASSERT_TRUE(w().LoadSceneFromText("Gameplay", GameplaySceneJson()));
    EXPECT_EQ(GameManager::Instance()->currentPlayer, 2);
}

// Stored numbers outside the chapters and levels there are (a hand-edited settings file) are
// clamped as they are read: the nearest real level starts, and nothing overflows.
TEST_F(StartUpTest, AStoredChapterOrLevelOutOfRangeStartsTheNearestLevel) {
    struct Case { int mode, level; const char* root; };
    // Ten levels and two chapters make 9 and 1 the highest indexes, so level 10 becomes 9, level
    // -1 becomes 0 and mode 2 becomes 1. The INT_MAX row would overflow if 1 were added for the
    // level text before clamping.
    for (const Case c : {Case{0, 10, "0:Level9"}, Case{1, -1, "1:Level0"}, Case{2, 0, "1:Level0"},
                         Case{INT_MAX, INT_MAX, "1:Level9"}, Case{INT_MIN, INT_MIN, "0:Level0"}}) {
        SCOPED_TRACE(std::to_string(c.mode) + ", " + std::to_string(c.level));
        Start(c.mode, c.level);
        EXPECT_EQ(ActiveRoots(), std::vector<std::string>{c.root});
        EXPECT_TRUE(Active("Canvas"));
        EXPECT_TRUE(log_.errors.empty()) << log_.errors.front();
    }
}

// The director hides its own rig, so the manager starts a scene without one as any other.
TEST_F(StartUpTest, WithoutADirectorStartUpGoesOn) {
    SceneOptions options;
    options.director = false;
    Start(0, 1, options);
    EXPECT_TRUE(log_.errors.empty());
    EXPECT_EQ(ActiveRoots(), std::vector<std::string>{"0:Level1"});
    // The panel is authored active, so finding it hidden shows that the interface reset still ran.
    EXPECT_FALSE(Active("TimeWarningPanel"));
}

TEST_F(StartUpTest, WithoutAnalyticsNothingIsReported) {
    SceneOptions options;
    options.analytics = false;
    Start(0, 0, options);
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(log_.errors.empty());
}

TEST_F(StartUpTest, SwitchPositionCopiesTheWorldPoseOfTheRotatedPlacementPoint) {
    SceneOptions options;
    // The room's quarter turn carries the child's local (0, 1, 2) to (2, 1, 0), which puts the
    // point at (12, 1, 0) in the world. Copying the local pose instead would fail on both position
    // and direction.
    options.extraObjects = R"({"name": "Room", "position": [10, 0, 0], "rotation": [0, 90, 0], "children": [
        {"name": "Spawn", "position": [0, 1, 2], "rotation": [0, 90, 0]}]})";
    Start(0, 0, options);
    auto* gm = GameManager::Instance();
    engine::GameObject* spawn = Obj("Spawn");
    gm->SwitchPosition(gm->fpsPlayer, engine::ObjectRef(spawn));
    engine::GameObject* player = Obj("Player");
    EXPECT_LT(glm::length(player->Position() - spawn->Position()), 1e-4f);
    // Two quarter turns: the player faces -Z, the point's own forward.
    EXPECT_LT(glm::length(player->Forward() - spawn->Forward()), 1e-4f);
    EXPECT_LT(glm::length(player->Forward() - glm::vec3(0, 0, -1)), 1e-4f);

    // An empty reference logs one error and leaves the player where the previous call put it.
    gm->SwitchPosition(gm->fpsPlayer, engine::ObjectRef());
    EXPECT_EQ(log_.errors.size(), 1u);
    EXPECT_LT(glm::length(player->Position() - spawn->Position()), 1e-4f);
}

TEST_F(StartUpTest, TorchIsOffAtStartAndFollowsEnableTorch) {
    Start(0, 0);
    auto* gm = GameManager::Instance();
    EXPECT_FALSE(Active("Torch"));
    gm->EnableTorch(true);
    EXPECT_TRUE(Active("Torch"));
    gm->EnableTorch(false);
    EXPECT_FALSE(Active("Torch"));
}

}  // namespace
}  // namespace gameplay_test
