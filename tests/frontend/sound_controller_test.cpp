// Menu audio: the newest controller wins, the sliders drive the sources and the stored volumes
// every frame, and how the two switches combine with the sliders.
#include <gtest/gtest.h>

#include "audio_source.h"
#include "frontend/sound_controller.h"
#include "menu_fixture.h"
#include "settings_store.h"

using menu_fixture::MenuWorld;

namespace {

// Loads a small menu scene into a fixture world and checks what the controller does by moving
// sliders, flipping its switches and then running a frame. Data goes from the slider value to the
// source's volume and the stored key during RunFrame, so a test changes its input first, runs a
// frame and then reads the results. The accessors look objects up by name, and gtest builds a new
// fixture, and so a new world, for each test.
class MenuSoundTest : public ::testing::Test {
protected:
    void Load() {
        ASSERT_TRUE(m.world().LoadSceneFromText("MainMenu", "{\"objects\": [" + menu_fixture::AudioJson() + "]}"));
        m.world().RunFrame(0.25f);
    }
    engine::AudioSource& Music() { return m.Get<engine::AudioSource>("Music"); }
    engine::AudioSource& Click() { return m.Get<engine::AudioSource>("Click"); }
    engine::Slider& MusicSlider() { return m.Get<engine::Slider>("MusicSlider"); }
    engine::Slider& SoundSlider() { return m.Get<engine::Slider>("SoundSlider"); }
    // The fallback of -1 lies outside the volume range, so a missing key cannot pass for a stored
    // 0.
    float Stored(const char* key) { return m.world().settings().GetFloat(key, -1.0f); }

    MenuWorld m;
};

TEST_F(MenuSoundTest, ASecondControllerDestroysTheFirstOnesObject) {
    ASSERT_TRUE(m.world().LoadSceneFromText("Two", R"({"objects": [
        {"name": "First", "components": [{"type": "SoundController"}]},
        {"name": "Second", "components": [{"type": "SoundController"}]}]})"));
    m.world().RunFrame(0.25f);
    EXPECT_EQ(m.world().FindByName("First"), nullptr);
    ASSERT_NE(SoundController::instance.get(), nullptr);
    EXPECT_EQ(SoundController::instance->object().name, "Second");
}

// A later scene or run: the sliders start from the stored volumes and store nothing over them
// until the player moves one; with nothing stored they keep the scene's default and store nothing.
TEST_F(MenuSoundTest, SlidersStartFromTheStoredVolumesAndStoreOnlyWhenMoved) {
    struct Case { const char* name; bool stored; float music, sound; };
    for (const Case& c : {Case{"stored", true, 0.3f, 0.2f}, Case{"nothing stored", false, 1.0f, 1.0f}}) {
        SCOPED_TRACE(c.name);
        // A new world per case keeps the volumes stored by the first case from satisfying the
        // HasKey checks of the second.
        MenuWorld fresh;
        if (c.stored) {
            fresh.world().settings().SetFloat("MusicVolume", c.music);
            fresh.world().settings().SetFloat("SoundVolume", c.sound);
        }
        ASSERT_TRUE(fresh.world().LoadSceneFromText("MainMenu", menu_fixture::MenuSceneJson()));
        // The volume copy runs each frame, so several idle frames would expose a controller that
        // stores without a slider move.
        for (int i = 0; i < 3; ++i) fresh.world().RunFrame(0.25f);
        EXPECT_FLOAT_EQ(fresh.Get<engine::Slider>("MusicSlider").value, c.music);
        EXPECT_FLOAT_EQ(fresh.Get<engine::Slider>("SoundSlider").value, c.sound);
        EXPECT_EQ(fresh.world().settings().HasKey("MusicVolume"), c.stored);
        EXPECT_EQ(fresh.world().settings().HasKey("SoundVolume"), c.stored);
        if (c.stored) EXPECT_FLOAT_EQ(fresh.world().settings().GetFloat("MusicVolume", -1), c.music);
    }
    Load();
    // Zero differs from both the full default of 1 and the missing-key value of -1.
    MusicSlider().SetValue(0.0f);
    m.world().RunFrame(0.25f);
    EXPECT_FLOAT_EQ(Music().volume, 0.0f);
    EXPECT_FLOAT_EQ(Stored("MusicVolume"), 0.0f);
}

TEST_F(MenuSoundTest, SoundSwitchOffLastsOverTheSliderUntilSwitchedOn) {
    Load();
    auto* sound = SoundController::instance.get();
    ASSERT_NE(sound, nullptr);
    SoundSlider().SetValue(0.6f);
    sound->ToggleSound(false);
    m.world().RunFrame(0.25f);
    EXPECT_FLOAT_EQ(Click().volume, 0.0f);
    EXPECT_FLOAT_EQ(Stored("SoundVolume"), 0.0f);
    // The switch mutes the source and the stored volume but leaves the slider at 0.6, which is
    // where switching on gets the value back, the stored one being 0 by now.
    EXPECT_FLOAT_EQ(SoundSlider().value, 0.6f);

    sound->ToggleSound(true);
    m.world().RunFrame(0.25f);
    EXPECT_FLOAT_EQ(Click().volume, 0.6f);
    EXPECT_FLOAT_EQ(Stored("SoundVolume"), 0.6f);
}

TEST_F(MenuSoundTest, MusicSwitchPausesAndResumesWhileTheVolumeCopyGoesOn) {
    Load();
    auto* sound = SoundController::instance.get();
    ASSERT_NE(sound, nullptr);
    sound->ToggleMusic(true);
    m.world().RunFrame(0.25f);
    m.world().RunFrame(0.25f);
    // No frame runs between this reading and the pause below, so the position must still match
    // after resuming.
    const float at = Music().time;
    EXPECT_GT(at, 0.0f);

    sound->ToggleMusic(false);
    MusicSlider().SetValue(0.4f);
    m.world().RunFrame(0.25f);
    EXPECT_FALSE(Music().IsPlaying());
    EXPECT_FLOAT_EQ(Music().volume, 0.4f);

    sound->ToggleMusic(true);
    // Checked without another frame, since a frame would move the time on; a restart would show 0
    // here.
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_FLOAT_EQ(Music().time, at);  // resumed, not restarted
}

}  // namespace
