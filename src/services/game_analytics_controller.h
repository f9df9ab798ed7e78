// The analytics sender: starts the analytics service, survives scene loads, and is the one way the
// game raises its named events.
#pragma once
#include <string>

#include "component.h"

class GameAnalyticsController : public engine::Component {
public:
    // The registered sender; callers test it before every event.
    inline static engine::Ref<GameAnalyticsController> instance;

    void OnCreate() override;
    void CustomAnalyticEvent(std::string eventString);

    static void Describe(engine::TypeBuilder<GameAnalyticsController>& t);
};
