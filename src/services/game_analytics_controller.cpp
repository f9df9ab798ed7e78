// The analytics sender. The analytics back end comes with the analytics work; until then an event
// is only written to the log.
#include "game_analytics_controller.h"

#include "game_object.h"
#include "log.h"

void GameAnalyticsController::OnCreate() {
    if (instance) return;  // a later copy stays with its scene, unregistered
    instance = engine::Ref<GameAnalyticsController>(this);
    object().KeepAcrossLoads();
}

void GameAnalyticsController::CustomAnalyticEvent(std::string eventString) {
    engine::DefaultLog().Info("-- analytics: " + eventString);
}

void GameAnalyticsController::Describe(engine::TypeBuilder<GameAnalyticsController>& t) {
    t.op("CustomAnalyticEvent", &GameAnalyticsController::CustomAnalyticEvent);
}
ENGINE_COMPONENT(GameAnalyticsController)
