// Scene loader with its own loading screen: loads a scene in the background with its activation
// held back, fills a bar at 0.3 per second, and lets the new scene take over only when the bar is
// full. A scene that cannot be loaded takes the loading screen away again, with a notice.
#pragma once
#include <string>

#include "component.h"
#include "sequence.h"
#include "widgets.h"

class Loading : public engine::Component {
public:
    engine::ObjectRef loadingScreen;
    engine::Ref<engine::Image> loadingSlider;

    void Scene(std::string sceneName);
    engine::Sequence LoadScene(std::string sceneName);

    static void Describe(engine::TypeBuilder<Loading>& t);
};
