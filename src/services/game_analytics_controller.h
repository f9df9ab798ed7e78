// The analytics sender: starts the analytics service, survives scene loads, and is the one way the
// game raises its named events.
#pragma once
#include <memory>
#include <string>

#include "component.h"
#include "platform/analytics/analytics_service.h"

class GameAnalyticsController : public engine::Component {
public:
    // The registered sender; callers test it before every event.
    inline static engine::Ref<GameAnalyticsController> instance;

    // The service's application handle, stored once its dependency check reports them available.
    // The check may complete on a worker thread, so the handle lives in a locked slot that the
    // check's completion shares (it may outlive this controller).
    std::shared_ptr<engine::analytics::AppSlot> app = std::make_shared<engine::analytics::AppSlot>();

    void OnCreate() override;
    void OnFirstFrame() override;
    // Logs "-- <service>: <event>" and hands the event to the analytics service.
    void CustomAnalyticEvent(std::string eventString);

    static void Describe(engine::TypeBuilder<GameAnalyticsController>& t);
};
