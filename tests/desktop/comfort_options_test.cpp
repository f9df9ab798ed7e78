// The comfort options: what each stored value (or a missing or odd one) means for the picture, and
// that the choices come back after a restart.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../platform/test_support.h"
#include "desktop/comfort_options.h"
#include "desktop/frame_view.h"
#include "world.h"
#include "log.h"
#include "settings_store.h"

namespace {

// Writes settings by key and reads them back through the desktop functions that turn them into a
// brightness, a hit look, a subtitle size and a camera position. Each test builds its own store,
// so a key not yet written is absent and gives the default. The last test passes its values from
// one store to the next through a directory on disk.
TEST(ComfortOptions, BrightnessIsReadWithinItsRangeAndLiftsOnlyTheDark) {
    engine::Log log;
    engine::SettingsStore settings(log);
    EXPECT_EQ(desktop::StoredBrightness(settings), 1.0f);  // absent: the picture as drawn
    EXPECT_EQ(desktop::BrightnessExponent(1.0f), 1.0f);
    struct Case {
        float stored, want;
    };
    // Finite values outside the range move to the nearer bound: 0.1 gives the minimum, 9 the
    // maximum. NaN and infinity fall back to 1 instead. NaN needs its own check, because it
    // compares false with both bounds and would slip through a plain clamp.
    for (const Case& c : {Case{1.4f, 1.4f}, Case{0.1f, desktop::kMinBrightness}, Case{9.0f, desktop::kMaxBrightness},
                          Case{std::numeric_limits<float>::quiet_NaN(), 1.0f}, Case{std::numeric_limits<float>::infinity(), 1.0f}}) {
        settings.SetFloat(desktop::kBrightnessKey, c.stored);
        EXPECT_EQ(desktop::StoredBrightness(settings), c.want) << c.stored;
    }
    // Brighter raises a dark grey, darker lowers it; black and white stay where they are.
    const auto shown = [](float value, float brightness) { return std::pow(value, desktop::BrightnessExponent(brightness)); };
    // On a scale of 0 to 1 an exponent below 1 raises a value: 0.05 passes 0.1 once the exponent
    // is under about 0.77.
    EXPECT_GT(shown(0.05f, 1.5f), 0.1f);
    EXPECT_LT(shown(0.05f, 0.7f), 0.05f);
    // Zero and one are unchanged by any positive exponent, so exact comparison works; an exponent
    // of zero or less would fail at black.
    for (float b : {0.5f, 1.5f, 2.0f}) {
        EXPECT_EQ(shown(0.0f, b), 0.0f) << b;
        EXPECT_EQ(shown(1.0f, b), 1.0f) << b;
    }
}

TEST(ComfortOptions, ReducedFlashingAndSubtitleSizeMapToWhatIsDrawn) {
    engine::Log log;
    engine::SettingsStore settings(log);
    const desktop::HitLook full = desktop::HitLookFor(settings);
    EXPECT_TRUE(full.shake);
    EXPECT_EQ(full.tintAlpha, 1.0f);
    settings.SetInt(desktop::kReducedFlashingKey, 1);
    const desktop::HitLook reduced = desktop::HitLookFor(settings);
    EXPECT_FALSE(reduced.shake);
    EXPECT_GT(reduced.tintAlpha, 0.0f);  // still a hint that it hurt
    EXPECT_LT(reduced.tintAlpha, 0.5f);

    EXPECT_EQ(desktop::StoredSubtitleSize(settings), desktop::SubtitleSize::Medium);
    using S = desktop::SubtitleSize;
    // Odd numbers go to the nearer end, not to the default: 5 gives Large and -1 gives Small.
    for (auto [stored, want] : {std::pair{0, S::Small}, {1, S::Medium}, {2, S::Large}, {5, S::Large}, {-1, S::Small}}) {
        settings.SetInt(desktop::kSubtitleSizeKey, stored);
        EXPECT_EQ(desktop::StoredSubtitleSize(settings), want) << stored;
    }
    EXPECT_LT(desktop::CaptionPixels(S::Small), desktop::CaptionPixels(S::Medium));
    EXPECT_LT(desktop::CaptionPixels(S::Medium), desktop::CaptionPixels(S::Large));
}

TEST(ComfortOptions, WithReducedFlashingAHitLeavesTheViewStill) {
    engine::World w;
    ASSERT_TRUE(w.LoadSceneFromText("Hit", R"({"objects": [
        {"name": "Eye", "position": [0, 1.6, -4], "components": [{"type": "Camera", "isMain": true}]},
        {"name": "DamageImage", "active": false}]})"));
    // The pass with shake on shows that this scene does move the view; without it, the zero in the
    // other pass would prove nothing.
    for (bool shake : {true, false}) {
        desktop::ViewMemory memory;
        desktop::ViewOptions o;
        o.memory = &memory;
        o.hitShake = shake;
        // The hit is the image going from off to on between two gathers with the same memory, and
        // the first pass leaves it on.
        w.FindByName("DamageImage")->SetOn(false);
        const glm::vec3 eye = desktop::GatherFrame(w, o).camera.position;
        w.FindByName("DamageImage")->SetOn(true);
        o.seconds = 0.05f;
        const float moved = glm::length(desktop::GatherFrame(w, o).camera.position - eye);
        if (shake) {
            EXPECT_GT(moved, 0.005f);
        } else {
            EXPECT_EQ(moved, 0.0f);
        }
    }
}

TEST(ComfortOptions, TheChoicesComeBackAfterARestart) {
    testing_support::SceneDir dir;
    {
        engine::Log log;
        engine::SettingsStore settings(log);
        settings.Open(dir.path());
        // All three values differ from the defaults and lie within their ranges, so neither a lost
        // file nor clamping could pass for a restored choice.
        settings.SetFloat(desktop::kBrightnessKey, 1.6f);
        settings.SetInt(desktop::kReducedFlashingKey, 1);
        settings.SetInt(desktop::kSubtitleSizeKey, 2);
    }  // closing saves
    engine::Log log;
    engine::SettingsStore settings(log);
    settings.Open(dir.path());
    EXPECT_EQ(desktop::StoredBrightness(settings), 1.6f);
    EXPECT_FALSE(desktop::HitLookFor(settings).shake);
    EXPECT_EQ(desktop::StoredSubtitleSize(settings), desktop::SubtitleSize::Large);
}

}  // namespace
