// The analytics sender: registration, the dependency check on its first frame, and events.
#include "game_analytics_controller.h"

#include "game_object.h"
#include "instance.h"
#include "log.h"

using engine::analytics::Analytics;
using engine::analytics::DependencyStatus;

void GameAnalyticsController::OnCreate() {
    if (instance) return;  // a later copy stays with its scene, unregistered
    instance = engine::Ref<GameAnalyticsController>(this);
    engine::SetKeptInstance(engine::TypeRegistry::Get().Of<GameAnalyticsController>(), this);
    object().KeepAcrossLoads();
    // Checks complete on a worker thread; the pump settles them by the end of each frame.
    if (!object().Find<engine::analytics::AnalyticsServicePump>())
        object().Add<engine::analytics::AnalyticsServicePump>();
}

void GameAnalyticsController::OnFirstFrame() {
    engine::analytics::AnalyticsService& service = Analytics();
    // The completion may run on a worker thread: it touches only what it holds here.
    auto slot = app;
    auto handle = service.DefaultApp();
    std::string name = service.name();
    service.CheckAndFixDependenciesAsync([slot, handle, name](DependencyStatus status) {
        if (status == DependencyStatus::Available) {
            slot->Store(handle);
            engine::DefaultLog().Info(name + " Initialized Successfully");
        } else {
            engine::DefaultLog().Error("Could not resolve all " + name + " dependencies: " +
                                       engine::analytics::StatusName(status));
        }
    });
}

void GameAnalyticsController::CustomAnalyticEvent(std::string eventString) {
    engine::analytics::AnalyticsService& service = Analytics();
    engine::DefaultLog().Info("-- " + service.name() + ": " + eventString);
    service.LogEvent(eventString);
}

void GameAnalyticsController::Describe(engine::TypeBuilder<GameAnalyticsController>& t) {
    t.op("CustomAnalyticEvent", &GameAnalyticsController::CustomAnalyticEvent);
}
ENGINE_COMPONENT(GameAnalyticsController)
