// Gameplay audio: the music at the chosen volumes, and footsteps that never overlap, speed up
// while sprinting and carry on in real time under the pause panel.
#include <gtest/gtest.h>

#include <set>

#include "audio_source.h"
#include "gameplay/game_manager.h"
#include "gameplay/gameplay_sound_controller.h"
#include "gameplay/walking_sound_controller.h"
#include "gameplay_scene.h"
#include "physics.h"

namespace gameplay_test {
namespace {

class SoundTest : public GameplayTest {
protected:
    static constexpr float kStepFrame = 0.125f;

    std::vector<engine::AudioSource*> StepSources() {
        return {Get<engine::AudioSource>("Step0"), Get<engine::AudioSource>("Step1"), Get<engine::AudioSource>("Step2")};
    }
    int Playing() {
        int n = 0;
        for (auto* s : StepSources()) n += s->IsPlaying();
        return n;
    }
    int StepsStarted() {
        int n = 0;
        for (auto* s : StepSources()) n += s->playCount;
        return n;
    }
    WalkingSoundController* steps() { return WalkingSoundController::instance.get(); }
};

TEST_F(SoundTest, MusicStartsOnTheFirstFrameAtTheStoredVolumes) {
    NewWorld();
    w().settings().SetFloat("MusicVolume", 0.3f);
    ASSERT_TRUE(w().LoadSceneFromText("Gameplay", GameplaySceneJson()));
    EXPECT_FALSE(Get<engine::AudioSource>("Music")->IsPlaying());
    w().RunFrame(kFrame);
    auto* music = Get<engine::AudioSource>("Music");
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FLOAT_EQ(music->volume, 0.3f);
    EXPECT_FLOAT_EQ(Get<engine::AudioSource>("Click")->volume, 1.0f);
    EXPECT_FLOAT_EQ(Get<engine::AudioSource>("Door")->volume, 1.0f);  // authored, untouched
}

TEST_F(SoundTest, ANewerControllerReplacesTheRegisteredOne) {
    SceneOptions options;
    options.extraObjects = R"({"name": "LaterSound", "components": [{"type": "GameplaySoundController", "bgMusic": "@music"}]})";
    Start(0, 0, options);
    EXPECT_EQ(GameplaySoundController::instance.get(), Get<GameplaySoundController>("LaterSound"));
    EXPECT_EQ(w().FindByName("Sound"), nullptr);  // the older one went with its object
}

TEST_F(SoundTest, ClickAndDoorSoundsPlayTheirSources) {
    Start(0, 0);
    auto* sound = GameplaySoundController::instance.get();
    sound->ClickSound();
    sound->OpenDoorSound();
    sound->CloseDoorSound();
    EXPECT_EQ(Get<engine::AudioSource>("Click")->playCount, 1);
    EXPECT_EQ(Get<engine::AudioSource>("Door")->playCount, 2);
    sound->clickSound.reset();
    sound->ClickSound();  // an unset click is skipped quietly
    EXPECT_TRUE(log_.errors.empty());
}

TEST_F(SoundTest, FootstepsNeverOverlapAndPickRandomClips) {
    Start(0, 0);
    steps()->enableWalkingSound = true;
    std::set<engine::AudioSource*> used;
    int previouslyPlaying = 0;
    for (int frame = 0; frame < 160; ++frame) {  // 20 s
        const int before = StepsStarted();
        w().RunFrame(kStepFrame);
        ASSERT_LE(Playing(), 1) << "frame " << frame;
        // A step starts only in a frame after the previous one had finished.
        if (StepsStarted() > before) {
            EXPECT_EQ(previouslyPlaying, 0) << "frame " << frame;
        }
        previouslyPlaying = Playing();
        for (auto* s : StepSources())
            if (s->IsPlaying()) used.insert(s);
    }
    EXPECT_GE(StepsStarted(), 20);
    EXPECT_EQ(used.size(), 3u);

    // Standing still: the step under way finishes and no new one starts.
    steps()->enableWalkingSound = false;
    const int started = StepsStarted();
    Run(2.0f, kStepFrame);
    EXPECT_EQ(StepsStarted(), started);
    EXPECT_EQ(Playing(), 0);
}

TEST_F(SoundTest, SprintingDoublesTheSpeedOnlyInAFrameWithoutAStepPlaying) {
    Start(0, 0);
    steps()->enableSprintSound = true;
    w().RunFrame(kStepFrame);
    for (auto* s : StepSources()) EXPECT_EQ(s->pitch, 2.0f);

    steps()->enableWalkingSound = true;
    w().RunFrame(kStepFrame);
    ASSERT_EQ(Playing(), 1);
    steps()->enableSprintSound = false;  // released while a step plays
    w().RunFrame(kStepFrame);
    for (auto* s : StepSources()) EXPECT_EQ(s->pitch, 2.0f);

    Run(1.0f, kStepFrame);  // the fast step has ended and a new one started at the walking speed
    for (auto* s : StepSources()) EXPECT_EQ(s->pitch, 1.0f);
}

TEST_F(SoundTest, StepsGoOnUnderThePausePanelAndCompletionSilencesThem) {
    Start(0, 0);
    steps()->enableWalkingSound = true;
    Run(1.0f, kStepFrame);
    auto* gm = GameManager::Instance();
    gm->LevelPaused();
    ASSERT_EQ(w().timeScale, 0.0f);
    const int beforePause = StepsStarted();
    Run(3.0f, kStepFrame);
    EXPECT_GE(StepsStarted(), beforePause + 4);

    gm->LevelResume();
    gm->LevelCompleted();
    Run(3.0f, kStepFrame);
    ASSERT_TRUE(Active("CompletePanel"));
    Run(1.0f, kStepFrame);  // a step under way may finish
    const int afterEnd = StepsStarted();
    Run(3.0f, kStepFrame);
    EXPECT_EQ(StepsStarted(), afterEnd);
}

// The character body reports its movement to the footsteps at every physics step.
TEST_F(SoundTest, TheCharacterBodySetsBothFlags) {
    SceneOptions options;
    options.extraObjects = R"(
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
        {"name": "Body", "components": [{"type": "CharacterBody", "motorListener": "@steps"}]})";
    Start(0, 0, options);
    Run(0.5f);  // settle on the floor
    EXPECT_FALSE(steps()->enableWalkingSound);

    w().input().forward = 1.0f;
    Run(0.25f);
    EXPECT_TRUE(steps()->enableWalkingSound);
    EXPECT_FALSE(steps()->enableSprintSound);
    w().input().sprintHeld = true;
    Run(0.25f);
    EXPECT_TRUE(steps()->enableSprintSound);
    EXPECT_GE(StepsStarted(), 1);

    w().input() = {};
    Run(0.25f);
    EXPECT_FALSE(steps()->enableWalkingSound);
    EXPECT_FALSE(steps()->enableSprintSound);
}

}  // namespace
}  // namespace gameplay_test
