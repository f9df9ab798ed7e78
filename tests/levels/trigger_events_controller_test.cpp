// The trigger zones on the player: what entering a destination does in each chapter, level and
// level stage, the disappearance of the friend, and the remembered interaction volume.
#include <gtest/gtest.h>

#include "levels/trigger_events_controller.h"
#include "levels_scene.h"

namespace levels_test {
namespace {

// Puts the player inside trigger volumes of a scene built for the test and checks what the running
// level does about it. A test fills a LevelScene, calls Start, moves the player and then runs
// frames, so the effect of a move is read after a frame and not straight after the move. Results
// come from state the whole level shares: the stage and the mission flag on the game manager,
// active objects, sound counts and log lines. What an entry does depends on chapter, level and
// stage together, so tests set or check the stage around each entry.
class TriggerEventsTest : public LevelsTest {
protected:
    // A destination volume away from everything else; the player walks into it by being put there.
    static constexpr const char* kZone = "[0, 1.5, -20]";
    // The move by itself is not expected to trigger anything; the frame that follows is where the
    // overlap is noticed.
    void EnterZone() {
        PutPlayer({0, 0, -20});
        w().RunFrame(kFrame);
    }
};

// Each value except Nothing has its own expectation in the table test, compared in both
// directions, so a row also fails when an outcome it does not name takes place.
enum class After {
    Nothing,
    Dest1Shown,     // dest 0 hidden, dest 1 shown
    CutscenePlays,  // the level's closing cutscene started
    Completed,
    FriendGone,     // the friend's disappearance started
    QuestionShown,
};

// The stage is written just before the entry and stageAfter is read one frame later. The cutscene
// number counts only with CutscenePlays, and a null logLine means that neither "d1" nor "d2" may
// be logged.
struct EntryCase {
    int chapter, level, stage;
    int stageAfter;
    After after;
    int cutscene = -1;
    const char* logLine = nullptr;
};

TEST_F(TriggerEventsTest, EnteringADestinationPlaysItsSoundAndActsByChapterLevelAndStage) {
    // Chapter and level count from zero. The stage picks the branch inside one level: {0, 6} makes
    // the friend vanish at stage 0, plays cutscene 9 at stage 1 and does nothing at stage 2.
    const EntryCase cases[] = {
        {0, 0, 0, 0, After::Nothing},
        {0, 0, 1, 2, After::Dest1Shown, -1, "d1"},
        {0, 0, 2, 2, After::CutscenePlays, 1, "d2"},
        {0, 1, 0, 0, After::CutscenePlays, 2},
        {0, 1, 4, 4, After::CutscenePlays, 2},
        {0, 2, 1, 1, After::Completed},
        {0, 3, 1, 1, After::Nothing},
        {0, 4, 1, 1, After::Nothing},
        {0, 5, 0, 0, After::Nothing},
        {0, 6, 0, 1, After::FriendGone},
        {0, 6, 1, 1, After::CutscenePlays, 9},
        {0, 6, 2, 2, After::Nothing},
        {0, 7, 1, 1, After::CutscenePlays, 11},
        {0, 7, 0, 0, After::CutscenePlays, 11},
        {0, 8, 0, 0, After::Nothing},
        {0, 9, 3, 3, After::Completed},
        {1, 0, 0, 0, After::Nothing},
        {1, 1, 0, 0, After::Nothing},
        {1, 2, 0, 0, After::CutscenePlays, 15},
        {1, 3, 3, 3, After::CutscenePlays, 17},
        {1, 4, 0, 0, After::QuestionShown},
        {1, 5, 0, 0, After::Nothing},
        {1, 6, 0, 0, After::Completed},
        {1, 7, 0, 0, After::CutscenePlays, 19},
        {1, 8, 0, 0, After::CutscenePlays, 20},
        {1, 9, 2, 2, After::CutscenePlays, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "chapter " << c.chapter << " level " << c.level << " stage " << c.stage);
        LevelScene scene;
        scene.chapter = c.chapter;
        scene.level = c.level;
        // Far longer than the one frame run after the entry, so a started cutscene is still
        // playing when it is checked and its end cannot complete the level.
        scene.cutsceneLength = 100.0f;
        std::string fields;
        // These two levels act on scene objects, so their scripts need the references. The objects
        // themselves exist in every row, because the checks ask about them whatever the level.
        if (c.chapter == 0 && c.level == 6) fields = R"("friend": "@friend", "light": "@lamp")";
        if (c.chapter == 1 && c.level == 4) fields = R"("qAskPanel": "@panel")";
        scene.rootComponents = Script(ScriptType(c.chapter, c.level), fields);
        scene.rootChildren = R"({"name": "Friend", "id": "friend"}, {"name": "Lamp", "id": "lamp"},
                                {"name": "Panel", "id": "panel", "active": false})";
        scene.extraObjects = DestinationVolume("Zone", kZone);
        Start(scene);
        BackToPlay();
        // Start and BackToPlay may have moved the level on, so the row's starting point is forced
        // here, after them.
        Obj("D0")->SetOn(true);
        Obj("D1")->SetOn(false);
        Obj("Panel")->SetOn(false);
        gm().levelStage = c.stage;
        // Lines logged during the start must not count as lines from the entry.
        log_.infos.clear();

        EnterZone();

        // Holds for the Nothing rows too: the sound belongs to entering a destination, not to what
        // the level does next.
        EXPECT_EQ(Plays("destSound"), 1);
        EXPECT_EQ(gm().levelStage, c.stageAfter);
        EXPECT_EQ(PlayingCutscene(), c.after == After::CutscenePlays ? c.cutscene : -1);
        EXPECT_EQ(Active("D1"), c.after == After::Dest1Shown);
        EXPECT_EQ(!Active("Friend"), c.after == After::FriendGone);
        EXPECT_EQ(Active("Panel"), c.after == After::QuestionShown);
        // The null test has to come first, since building a string from a null pointer is
        // undefined.
        EXPECT_EQ(HasInfo("d1"), c.logLine && std::string(c.logLine) == "d1");
        EXPECT_EQ(HasInfo("d2"), c.logLine && std::string(c.logLine) == "d2");
        EXPECT_EQ(gm().missionEnded, c.after == After::Completed);
    }
}

TEST_F(TriggerEventsTest, TheFriendVanishesAndTheLaughAndSecondDestinationComeASecondLater) {
    LevelScene scene;
    scene.chapter = 0;
    scene.level = 6;
    scene.rootComponents = Script("Level7Controller", R"("friend": "@friend", "light": "@lamp")");
    scene.rootChildren = R"({"name": "Friend", "id": "friend"}, {"name": "Lamp", "id": "lamp"})";
    Start(scene);
    EXPECT_TRUE(Active("D0"));
    EXPECT_TRUE(Active("Torch"));

    EnterDestination(0);
    EXPECT_EQ(gm().levelStage, 1);
    EXPECT_FALSE(Active("Friend"));
    EXPECT_FALSE(Active("Lamp"));
    EXPECT_FALSE(Active("D0"));
    // During the gap both destinations are off, so neither can be entered before the laugh.
    EXPECT_FALSE(Active("D1"));
    EXPECT_EQ(Plays("horrorLaugh"), 0);

    Run(1.0f);
    EXPECT_EQ(Plays("horrorLaugh"), 1);
    EXPECT_TRUE(Active("Lamp"));
    EXPECT_TRUE(Active("D1"));
    EXPECT_FALSE(Active("Friend"));

    // The second entry plays the closing cutscene, whose end completes the level.
    StepOut();
    // The stage is 1 by now, so this entry takes the cutscene branch and does not repeat the
    // disappearance.
    EnterDestination(1);
    EXPECT_FALSE(Active("D1"));
    EXPECT_EQ(PlayingCutscene(), 9);
    Run(1.25f);  // its length counts from the end of the frame it started in
    EXPECT_TRUE(CompletedAfterWait());
}

TEST_F(TriggerEventsTest, AnInteractionVolumeIsRememberedAfterLeavingAndMayAlsoBeADestination) {
    LevelScene scene;
    scene.chapter = 0;
    scene.level = 9;
    scene.rootComponents = Script("Level10Controller");
    scene.extraObjects = R"({"name": "MuscleCar", "layer": 9, "position": [-20, 1.5, 0], "components": [
                                {"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2]}]},)" +
                         DestinationVolume("Garage", "[0, 1.5, -30]", 9);
    Start(scene);
    auto* trigger = TriggerEventsController::Instance();
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->interactionObject.get(), nullptr);
    EXPECT_EQ(trigger->currentLevel, 9);

    PutPlayer({-20, 0, 0});
    w().RunFrame(kFrame);
    PutPlayer({0, 0, 0});
    w().RunFrame(kFrame);
    // The player is back at the origin, outside the volume, and the reference still holds.
    EXPECT_EQ(trigger->interactionObject.get(), Obj("MuscleCar"));
    EXPECT_EQ(Plays("destSound"), 0);
    trigger->PlayerInteractionTrigger();  // the car modes change nothing yet
    EXPECT_FALSE(gm().missionEnded);

    PutPlayer({0, 0, -30});
    w().RunFrame(kFrame);
    // The newer volume replaces the remembered one, and being a destination as well it also plays
    // the sound.
    EXPECT_EQ(trigger->interactionObject.get(), Obj("Garage"));
    EXPECT_EQ(Plays("destSound"), 1);
    EXPECT_TRUE(gm().missionEnded);  // the last level of chapter one ends at any destination
}

TEST_F(TriggerEventsTest, AMissingScriptOrSoundCostsAnErrorLineEach) {
    LevelScene scene;
    scene.chapter = 0;
    scene.level = 6;
    scene.rootComponents = "";
    scene.extraObjects = DestinationVolume("Zone", kZone);
    Start(scene);
    // Cleared after Start, so the entry itself finds the reference empty.
    TriggerEventsController::Instance()->destinationSoundEffect.reset();
    EnterZone();
    EXPECT_EQ(gm().levelStage, 0);  // the stage is the level's to move
    EXPECT_TRUE(log_.HasError("TriggerEventsController: destinationSoundEffect is not set"));
    // The message counts from one, so chapter 0 level 6 reads as level 7 of chapter 1.
    EXPECT_TRUE(log_.HasError("TriggerEventsController: level 7 of chapter 1 has no level script"));
}

}  // namespace
}  // namespace levels_test
