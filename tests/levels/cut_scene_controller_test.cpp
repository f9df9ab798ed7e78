// The cutscene director: the cutscene state it enters and leaves, and what the end of a cutscene
// does in each chapter, level and level stage.
#include <gtest/gtest.h>

#include "levels/cut_scene_controller.h"
#include "levels_scene.h"

namespace levels_test {
namespace {

// Checks the cutscene director from both sides: what starting a cutscene hides, and what ending
// one restores and triggers. The end reads the stored chapter and level and the manager's level
// stage, then acts through that level's script or the manager, so the main test is a table of such
// triples with the expected outcome. Two more tests cover a bad cutscene number and a level root
// without a script. Some tests let a cutscene run out, others call the end directly.
class CutSceneControllerTest : public LevelsTest {};

TEST_F(CutSceneControllerTest, PlayingHidesThePlayerAndInterfaceAndTheEndBringsThemBack) {
    LevelScene scene;
    scene.chapter = 0;
    scene.level = 5;  // a level without a cutscene row
    scene.rootComponents = Script("Level6Controller");
    Start(scene);
    // Marker is the manager's destination object. Switching it off first means that seeing it on
    // later proves the end turned it on.
    Obj("Marker")->SetOn(false);

    CutSceneController::Instance()->StartCutScene(7);
    for (const char* hidden : {"Player", "Canvas", "ControlButtons", "Marker"}) EXPECT_FALSE(Active(hidden)) << hidden;
    EXPECT_TRUE(Active("Cutscenes"));
    EXPECT_EQ(PlayingCutscene(), 7);

    Run(1.0f);  // the cutscene's length: it calls the director back
    EXPECT_EQ(PlayingCutscene(), -1);
    for (const char* shown : {"Player", "Canvas", "ControlButtons", "Marker"}) EXPECT_TRUE(Active(shown)) << shown;
    EXPECT_FALSE(Active("Cutscenes"));
    // This level has no action of its own at a cutscene's end, so stage and mission are left
    // alone.
    EXPECT_EQ(gm().levelStage, 0);
    EXPECT_FALSE(gm().missionEnded);
}

TEST_F(CutSceneControllerTest, ANumberOutsideTheArrayIsAnErrorLineAndHidesNothing) {
    LevelScene scene;
    scene.level = 5;
    scene.rootComponents = Script("Level6Controller");
    Start(scene);
    // One below the range, the first number past it (22 cutscenes are numbered 0 to 21) and one
    // far outside.
    for (int bad : {-1, kCutscenes, 99}) {
        CutSceneController::Instance()->StartCutScene(bad);
        EXPECT_TRUE(log_.HasError("no cutscene number " + std::to_string(bad)));
    }
    // The number must be checked before anything is hidden, or a bad one would leave the player
    // and interface off with no cutscene to bring them back.
    EXPECT_TRUE(Active("Player"));
    EXPECT_TRUE(Active("Canvas"));
    EXPECT_FALSE(Active("Cutscenes"));
    EXPECT_EQ(PlayingCutscene(), -1);
}

// What the end of a cutscene led to.
enum class After {
    Nothing,        // only the play state is back
    PlayerPlaced,   // the level's StartLevel placed the player at its start point
    Dest1Shown,     // the countdown level's EndCutScene
    QuestionShown,  // the question level's DisplayQuestionPanel
    Completed,
    Failed,
};

// One table row: chapter and level count from 0, stage is set just before the end call, and the
// last two fields are what must follow.
struct EndCase {
    int chapter, level, stage;
    int stageAfter;
    After after;
};

TEST_F(CutSceneControllerTest, TheEndOfACutsceneActsByChapterLevelAndStage) {
    // The first row reads: in chapter 0 level 0 at stage 0, the end places the player and moves
    // the stage to 1. At stage 1 the same level does nothing more, and at stage 2 it completes.
    // Rows with unusual stages, such as 4 in {1, 0} or 5 in {1, 4}, show levels that act alike
    // whatever the stage.
    const EndCase cases[] = {
        {0, 0, 0, 1, After::PlayerPlaced},
        {0, 0, 1, 1, After::Nothing},
        {0, 0, 2, 2, After::Completed},
        {0, 1, 0, 0, After::Completed},
        {0, 1, 3, 3, After::Completed},
        {0, 2, 0, 1, After::Dest1Shown},
        {0, 2, 1, 1, After::Failed},
        {0, 2, 2, 2, After::Nothing},
        {0, 3, 0, 1, After::PlayerPlaced},
        {0, 3, 1, 1, After::Completed},
        {0, 4, 0, 1, After::PlayerPlaced},
        {0, 4, 1, 1, After::Completed},
        {0, 5, 0, 0, After::Nothing},
        {0, 6, 1, 1, After::Completed},
        {0, 7, 0, 1, After::PlayerPlaced},
        {0, 7, 1, 1, After::Completed},
        {0, 8, 2, 2, After::Completed},
        {0, 9, 0, 0, After::Nothing},
        {1, 0, 0, 0, After::PlayerPlaced},
        {1, 0, 4, 4, After::PlayerPlaced},
        {1, 1, 2, 2, After::PlayerPlaced},
        {1, 2, 0, 1, After::QuestionShown},
        {1, 2, 1, 1, After::Completed},
        {1, 3, 0, 0, After::Completed},
        {1, 4, 5, 5, After::Completed},
        {1, 5, 0, 0, After::Nothing},
        {1, 6, 0, 0, After::Nothing},
        {1, 7, 1, 1, After::Completed},
        {1, 8, 0, 0, After::Completed},
        {1, 9, 0, 0, After::Completed},
    };
    // About 35 metres from P0 and still on the floor, so a placement cannot be missed or met by
    // chance.
    const glm::vec3 away(30, 0, 30);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "chapter " << c.chapter << " level " << c.level << " stage " << c.stage);
        LevelScene scene;
        scene.chapter = c.chapter;
        scene.level = c.level;
        scene.cutsceneLength = 100.0f;  // only the direct call below ends one
        const bool question = c.chapter == 1 && c.level == 2;
        scene.rootComponents = Script(ScriptType(c.chapter, c.level), question ? R"("askQPanel": "@panel")" : "");
        // Present in every case, since looking up a name that is not in the scene fails the test.
        scene.rootChildren = R"({"name": "Panel", "id": "panel", "active": false})";
        Start(scene);
        // Many scripts open with a cutscene. Stopping it does not make its end call, so the stage
        // stays under the test's control.
        StopCutscenes();
        // The level's first frame may have shown these already; hidden again, they can only come
        // on through the end call.
        Obj("D1")->SetOn(false);
        Obj("Panel")->SetOn(false);
        PutPlayer(away);
        // Set after Start, which has already run the script's first frame.
        gm().levelStage = c.stage;

        CutSceneController::Instance()->EndCutScene();

        EXPECT_EQ(gm().levelStage, c.stageAfter);
        // Each outcome is compared as a yes or no, so a row also fails when something it does not
        // name happens.
        EXPECT_EQ(glm::length(PlayerPosition() - glm::vec3(5, 0, 5)) < 0.01f, c.after == After::PlayerPlaced);
        EXPECT_EQ(Active("D1"), c.after == After::Dest1Shown);
        EXPECT_EQ(Active("Panel"), c.after == After::QuestionShown);
        // Result panels come three seconds after the call, so they are checked last.
        Run(3.25f);
        EXPECT_EQ(Active("CompletePanel"), c.after == After::Completed);
        EXPECT_EQ(Active("FailPanel"), c.after == After::Failed);
    }
}

TEST_F(CutSceneControllerTest, ALevelWithoutItsScriptCostsOneErrorLineAndTheEndOnlyRestoresThePlayer) {
    LevelScene scene;
    scene.chapter = 0;
    scene.level = 0;
    scene.cutsceneLength = 100.0f;
    // Same chapter, level and stage as the table's first row, where the script would move the
    // stage to 1 and place the player.
    scene.rootComponents = "";  // the level's root has lost its script
    Start(scene);
    CutSceneController::Instance()->EndCutScene();
    EXPECT_EQ(gm().levelStage, 0);  // the stage is the level's to move
    // The message counts from one, so chapter 0 level 0 reads as level 1 of chapter 1.
    EXPECT_TRUE(log_.HasError("CutSceneController: level 1 of chapter 1 has no level script"));
    EXPECT_TRUE(Active("Player"));
}

}  // namespace
}  // namespace levels_test
