// The services start-up: build the options, start the core and wait for it frame by frame.
#include "services/initialize_services.h"

#include "platform/analytics/services_core.h"

void InitializeServices::OnFirstFrame() { StartSequence(StartServices()); }

engine::Sequence InitializeServices::StartServices() {
    engine::services::InitializationOptions options;
    options.SetEnvironmentName(environment);
    auto task = engine::services::Core().InitializeAsync(options);
    while (!task->done()) co_await engine::NextFrame{};
    // A failed start-up is dropped on purpose: the game runs on without the services core.
}

void InitializeServices::Describe(engine::TypeBuilder<InitializeServices>& t) {
    t.field("environment", &InitializeServices::environment);
}
ENGINE_COMPONENT(InitializeServices)
