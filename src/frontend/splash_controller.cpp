// The splash scene's timed loading bar, followed by the menu scene.
#include "splash_controller.h"

#include <algorithm>

#include "ads/ads_call.h"
#include "log.h"
#include "required_refs.h"
#include "world.h"

// Fills the loading bar over lerpDuration, one step per frame, then requests the menu scene and
// hides the large banner; the wait is purely timed and goes on without a slider.
void SplashController::OnFirstFrame() { StartSequence(FillBar()); }

engine::Sequence SplashController::FillBar() {
    engine::Slider* bar = loadingSlider.get();
    if (!bar) REPORT_NOT_SET("SplashController", loadingSlider);
    // Looked up again after every wait, since the slider may be gone by a later frame.
    engine::Ref<engine::Slider> keep(bar);
    if (auto* b = keep.get()) b->SetValue(0.0f);
    // With a duration of 2, after 0.5 the bar is a quarter of the way. A duration of 0 skips the
    // loop, so nothing is divided by zero.
    for (float elapsed = 0.0f; elapsed < lerpDuration;) {
        const float t = std::clamp(elapsed / lerpDuration, 0.0f, 1.0f);
        if (auto* b = keep.get()) b->SetValue(startValue + (endValue - startValue) * t);
        elapsed += world().deltaTime();
        co_await engine::NextFrame{};
    }
    // The loop ends before drawing a full bar, so the end value is set here.
    if (auto* b = keep.get()) b->SetValue(endValue);
    world().LoadScene("Mainmenu");
    if (auto* ads = AdsCall::Instance()) ads->HideLargeBanner();
    else engine::DefaultLog().Error("SplashController: no ad facade to hide the large banner");
}

void SplashController::Describe(engine::TypeBuilder<SplashController>& t) {
    t.field("lerpDuration", &SplashController::lerpDuration)
        .field("startValue", &SplashController::startValue)
        .field("endValue", &SplashController::endValue)
        .field("loadingSlider", &SplashController::loadingSlider);
}
ENGINE_COMPONENT(SplashController)
