// The typed objective (0.05 s a character, a new one interrupting the old) and the countdown with
// its get-more-time panel and the extra minute.
#include <gtest/gtest.h>

#include "gameplay/game_manager.h"
#include "gameplay_scene.h"

namespace gameplay_test {
namespace {

// Shared by the objective and countdown tests. gm() looks the manager up on each call, so it gives
// the current one even after a test calls Start again in a loop.
class ObjectiveTest : public GameplayTest {
protected:
    // One frame lasts as long as one letter, so the text can be counted: the first letter shows at
    // once and each frame adds another.
    static constexpr float kTypingFrame = 0.05f;
    GameManager* gm() { return GameManager::Instance(); }
};

TEST_F(ObjectiveTest, TwentyCharactersTakeOneSecondOfGameTimeAndPauseHoldsTheTyping) {
    Start(0, 0);
    gm()->WriteObjective("Find the cellar key.");  // 20 characters
    EXPECT_TRUE(Active("ObjectivesPanel"));
    EXPECT_EQ(Text("ObjectiveText"), "F");

    // Five frames after the first letter make six characters, "Find t".
    Run(0.25f, kTypingFrame);
    EXPECT_EQ(Text("ObjectiveText"), "Find t");
    w().timeScale = 0.0f;
    Run(2.0f, kTypingFrame);
    EXPECT_EQ(Text("ObjectiveText"), "Find t");
    w().timeScale = 1.0f;

    // Another 14 frames bring the count to 20 letters. The sequence still runs because it waits
    // 0.05 s after the last letter too, which the next Run uses up.
    Run(0.70f, kTypingFrame);  // 0.95 s of typing: the last character is in
    EXPECT_EQ(Text("ObjectiveText"), "Find the cellar key.");
    EXPECT_TRUE(gm()->typeLineSequence.Running());
    Run(0.05f, kTypingFrame);
    EXPECT_FALSE(gm()->typeLineSequence.Running());
    EXPECT_TRUE(Active("ObjectivesPanel"));  // the text stays up until hidden
    gm()->HideObjectivesPanel();
    EXPECT_FALSE(Active("ObjectivesPanel"));
}

TEST_F(ObjectiveTest, ANewObjectiveInterruptsTheOldAndTypesFromItsFirstLetter) {
    Start(0, 0);
    gm()->WriteObjective("Escape through the garden");
    // Ten frames after the first letter give 11 of the 25 characters, so the old text is cut off
    // halfway.
    Run(0.5f, kTypingFrame);
    ASSERT_EQ(Text("ObjectiveText"), "Escape thro");
    // Hidden here so that the next WriteObjective has to open the panel again itself.
    gm()->HideObjectivesPanel();

    gm()->WriteObjective("Hide");
    EXPECT_TRUE(Active("ObjectivesPanel"));
    EXPECT_EQ(Text("ObjectiveText"), "H");
    // The old text would have needed 0.7 s more, so a typing sequence left running would have
    // overwritten "Hide" within this second.
    Run(1.0f, kTypingFrame);
    EXPECT_EQ(Text("ObjectiveText"), "Hide");
    EXPECT_EQ(gm()->lines, "Hide");
}

TEST_F(ObjectiveTest, MultiByteLettersAreTypedWhole) {
    Start(0, 0);
    // "Ö" takes two bytes in UTF-8; typing byte by byte would show half a letter in the first
    // step.
    gm()->WriteObjective("Öl");
    EXPECT_EQ(Text("ObjectiveText"), "Ö");
    Run(0.05f, kTypingFrame);
    EXPECT_EQ(Text("ObjectiveText"), "Öl");
}

TEST_F(ObjectiveTest, EmptyObjectiveLeavesThePanelUpWithAnEmptyLabel) {
    Start(0, 0);
    // Leaves a letter in the label, so the empty text below must come from clearing it and not
    // from the label's initial state.
    gm()->WriteObjective("Old text");
    gm()->WriteObjective("");
    EXPECT_TRUE(Active("ObjectivesPanel"));
    Run(1.0f);
    EXPECT_EQ(Text("ObjectiveText"), "");
}

using CountdownTest = ObjectiveTest;

struct LabelCase {
    float seconds;
    // Times count from the start of the countdown, not from the previous entry; the loop runs just
    // the difference, so they must be in ascending order.
    std::vector<std::pair<float, const char*>> shownAfter;  // seconds since the start, label
};

TEST_F(CountdownTest, LabelsCountDownOncePerSecond) {
    const LabelCase cases[] = {
        {120, {{0, "2:00"}, {1, "1:59"}, {60, "1:00"}, {61, "0:59"}}},
        {61, {{0, "1:01"}, {1, "1:00"}, {52, "0:09"}}},
        {9, {{0, "0:09"}, {1, "0:08"}}},
        {2.5f, {{0, "0:02.5"}, {1, "0:01.5"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        Start(0, 0);
        EXPECT_FALSE(Active("TimerDisplay"));
        // The sequence runs up to its first wait inside this call: the display and the first label
        // are there before any frame.
        gm()->StartSequence(gm()->_StartTimer(c.seconds));
        EXPECT_TRUE(Active("TimerDisplay"));
        float at = 0;
        for (const auto& [when, label] : c.shownAfter) {
            Run(when - at);
            at = when;
            EXPECT_EQ(Text("TimerText"), label) << "after " << when << " s";
        }
    }
}

TEST_F(CountdownTest, ReachingOneSecondOpensTheGetMoreTimePanelWithTimeFrozen) {
    Start(0, 0);
    gm()->StartSequence(gm()->_StartTimer(60));
    EXPECT_EQ(Text("TimerText"), "1:00");
    Run(1.0f);
    EXPECT_EQ(Text("TimerText"), "0:59");
    // Now 58.75 s in: 58 whole ticks have passed, so the label reads 60 - 58 = 2. The next quarter
    // second makes the 59th tick and opens the panel.
    Run(57.75f);
    EXPECT_EQ(Text("TimerText"), "0:02");
    EXPECT_FALSE(Active("TimeWarningPanel"));
    Run(0.25f);
    EXPECT_EQ(Text("TimerText"), "0:01");
    EXPECT_TRUE(Active("TimeWarningPanel"));
    EXPECT_EQ(w().timeScale, 0.0f);
    Run(30.0f);  // the last tick is held
    EXPECT_EQ(Text("TimerText"), "0:01");

    // The button only records the wish for more time. The panel and the freeze stay until
    // GiveTimeReward is called.
    gm()->TimeRewardBtn();
    EXPECT_TRUE(gm()->giveTimeReward);
    EXPECT_TRUE(Active("TimeWarningPanel"));
    EXPECT_EQ(w().timeScale, 0.0f);
}

// A level that listens to the countdown: it may take the last second itself.
class LastSecondProbe : public engine::Component, public CountdownListener {
public:
    // The value handed back to the countdown: true means the level deals with the last second
    // itself, and the panel stays closed.
    bool answers = false;
    int heard = 0;
    bool OnCountdownLastSecond() override {
        ++heard;
        return answers;
    }
    static void Describe(engine::TypeBuilder<LastSecondProbe>&) {}
};
ENGINE_COMPONENT(LastSecondProbe)

TEST_F(CountdownTest, TheListeningLevelHearsTheLastSecondAndTheManagerOffersMoreTimeUnlessItAnswers) {
    for (bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "the level answers" : "the level lets it pass");
        Start(0, 2);
        auto* level = w().CreateObject("Level")->Add<LastSecondProbe>();
        level->answers = answers;
        // The manager refers to its listener through the Component base, which is why the probe
        // derives from both classes.
        gm()->countdownListener = engine::Ref<engine::Component>(level);
        gm()->StartSequence(gm()->_StartTimer(2));
        Run(1.0f);
        EXPECT_EQ(Text("TimerText"), "0:01");
        EXPECT_EQ(level->heard, 1);
        EXPECT_EQ(Active("TimeWarningPanel"), !answers);
        EXPECT_EQ(w().timeScale, answers ? 1.0f : 0.0f);
    }
}

TEST_F(CountdownTest, AFractionalStartNeverOpensThePanel) {
    Start(0, 0);
    gm()->StartSequence(gm()->_StartTimer(2.5f));
    // The countdown goes 2.5, 1.5, 0.5 and so steps over exactly 1, the value that opens the
    // panel.
    Run(5.0f);
    EXPECT_FALSE(Active("TimeWarningPanel"));
    EXPECT_EQ(w().timeScale, 1.0f);
}

TEST_F(CountdownTest, TheExtraMinuteRestartsAtOneMinuteWhateverTheFirstLength) {
    Start(1, 9);
    gm()->StartSequence(gm()->_StartTimer(120));
    Run(119.0f);
    ASSERT_TRUE(Active("TimeWarningPanel"));
    gm()->TimeRewardBtn();
    // Clears the request, closes the panel, sets time running and starts a new countdown from 60,
    // not from the 120 used before.
    gm()->GiveTimeReward();
    EXPECT_FALSE(gm()->giveTimeReward);
    EXPECT_FALSE(Active("TimeWarningPanel"));
    EXPECT_EQ(w().timeScale, 1.0f);
    EXPECT_EQ(Text("TimerText"), "1:00");
    // The old countdown's last tick passes without writing the label.
    Run(1.0f);
    EXPECT_EQ(Text("TimerText"), "0:59");
    Run(58.0f);
    EXPECT_EQ(Text("TimerText"), "0:01");
    EXPECT_TRUE(Active("TimeWarningPanel"));
    EXPECT_EQ(w().timeScale, 0.0f);
}

TEST_F(CountdownTest, GivingUpFailsTheLevelThreeSecondsLater) {
    Start(0, 3);
    gm()->StartSequence(gm()->_StartTimer(3));
    Run(2.0f);
    ASSERT_TRUE(Active("TimeWarningPanel"));
    // The mission ends at once, but the panel comes after the usual wait. That wait runs in game
    // time, so the time scale must be back at 1 first.
    gm()->TimeSkipBtn();
    EXPECT_FALSE(Active("TimeWarningPanel"));
    EXPECT_EQ(w().timeScale, 1.0f);
    EXPECT_TRUE(gm()->missionEnded);
    Run(3.0f);
    EXPECT_TRUE(Active("FailPanel"));
    EXPECT_TRUE(Reported("Level_4_Failed"));
}

}  // namespace
}  // namespace gameplay_test
