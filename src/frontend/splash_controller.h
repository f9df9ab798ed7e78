// The splash scene: fills the loading bar over a fixed time, then loads the menu scene and hides
// the large banner. Nothing loads while the bar fills; it is only a presentation.
#pragma once
#include "component.h"
#include "sequence.h"
#include "widgets.h"

class SplashController : public engine::Component {
public:
    float lerpDuration = 3.0f;
    float startValue = 0.0f;
    float endValue = 1.0f;
    engine::Ref<engine::Slider> loadingSlider;

    void OnFirstFrame() override;

    static void Describe(engine::TypeBuilder<SplashController>& t);

private:
    engine::Sequence FillBar();
};
