// The splash bar: its values frame by frame, that it ends exactly at its end value, and the menu
// scene that follows.
#include <gtest/gtest.h>

#include "frontend/splash_controller.h"
#include "menu_fixture.h"
#include "widgets.h"

using menu_fixture::MenuWorld;

namespace {

std::string SplashJson(float duration, float start, float end) {
    return R"({"objects": [{"name": "Ads", "components": [{"type": "AdsCall"}]}, {"name": "Splash", "components": [{"type": "SplashController", "loadingSlider": "@bar",
        "lerpDuration": )" + std::to_string(duration) + R"(, "startValue": )" + std::to_string(start) +
           R"(, "endValue": )" + std::to_string(end) + R"(}]},
        {"id": "bar", "name": "Bar", "components": [{"type": "Slider", "value": 0.7}]}]})";
}

// Bar values after each frame until the menu scene has replaced the splash (the last entry is
// the value the splash ended with).
std::vector<float> RunSplash(MenuWorld& m, float duration, float start, float end, float dt) {
    EXPECT_TRUE(m.world().LoadSceneFromText("Splash", SplashJson(duration, start, end)));
    std::vector<float> seen;
    for (int i = 0; i < 100 && m.world().sceneName() == "Splash"; ++i) {
        const float before = m.world().FindByName("Bar")->Find<engine::Slider>()->value;
        m.world().RunFrame(dt);
        if (m.world().sceneName() != "Splash") {
            seen.push_back(before);
            break;
        }
        seen.push_back(m.world().FindByName("Bar")->Find<engine::Slider>()->value);
    }
    return seen;
}

TEST(SplashTest, BarRunsFromStartToExactlyEndThenTheMenuLoads) {
    MenuWorld m;
    // Slider values are 0..1; 0.2 to 0.8 over 1 s in quarter-second frames.
    const auto seen = RunSplash(m, 1.0f, 0.2f, 0.8f, 0.25f);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_FLOAT_EQ(seen[0], 0.2f);
    EXPECT_FLOAT_EQ(seen[1], 0.35f);
    EXPECT_FLOAT_EQ(seen[2], 0.5f);
    EXPECT_FLOAT_EQ(seen[3], 0.65f);
    EXPECT_EQ(seen[4], 0.8f);
    EXPECT_EQ(seen[5], 0.8f);
    EXPECT_EQ(m.world().sceneName(), "MainMenu");  // loaded as "Mainmenu"
}

TEST(SplashTest, ALongFrameNeverOvershootsTheEndValue) {
    MenuWorld m;
    const auto seen = RunSplash(m, 1.0f, 0.0f, 0.9f, 0.7f);
    for (float v : seen) EXPECT_LE(v, 0.9f);
    EXPECT_EQ(seen.back(), 0.9f);
    EXPECT_EQ(m.world().sceneName(), "MainMenu");
}

TEST(SplashTest, NoFillTimeSetsTheEndAtOnceAndLoadsOnTheNextFrame) {
    for (float duration : {0.0f, -2.0f}) {
        MenuWorld m;
        ASSERT_TRUE(m.world().LoadSceneFromText("Splash", SplashJson(duration, 0.0f, 1.0f)));
        m.world().RunFrame(0.25f);
        EXPECT_EQ(m.world().FindByName("Bar")->Find<engine::Slider>()->value, 1.0f) << duration;
        m.world().RunFrame(0.25f);
        EXPECT_EQ(m.world().sceneName(), "MainMenu") << duration;
    }
}

}  // namespace
