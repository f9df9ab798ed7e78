// The scene loader: a background load held back until the loading bar is full.
#include "loading.h"

#include <memory>

#include "game_object.h"
#include "log.h"
#include "required_refs.h"
#include "world.h"

void Loading::Scene(std::string sceneName) {
    StartSequence(LoadScene(sceneName));
    SET_ON_OR_REPORT("Loading", loadingScreen, true);
    world().FreeUnusedResources();
}

engine::Sequence Loading::LoadScene(std::string sceneName) {
    co_await engine::NextFrame{};
    std::shared_ptr<engine::BackgroundSceneLoad> load = world().LoadSceneInBackground(sceneName);
    if (!load) {
        engine::DefaultLog().Error("Loading: scene " + sceneName + " cannot be loaded");
        co_return;
    }
    // Held back until the bar is full, so the loading screen is always seen to the end.
    load->switchAllowed = false;
    while (!load->isDone) {
        if (load->failed) {
            // The scene's own error lines say why; the player is told and gets the screen back.
            engine::DefaultLog().Error("Loading: scene " + sceneName + " failed to load");
            world().ShowNotice("The level could not be loaded. Back to the menu.");
            if (auto* screen = loadingScreen.get()) screen->SetOn(false);
            if (engine::Image* bar = loadingSlider.get()) bar->SetFill(0.0f);
            co_return;
        }
        engine::Image* bar = loadingSlider.get();
        if (bar) bar->SetFill(bar->fill + world().deltaTime() * 0.1f * 3.0f);
        // Without a bar there is nothing to wait for.
        const bool full = !bar || bar->fill >= 1.0f;
        if (load->progress >= 0.9f && full) load->switchAllowed = true;
        co_await engine::NextFrame{};
    }
}

void Loading::Describe(engine::TypeBuilder<Loading>& t) {
    t.field("loadingScreen", &Loading::loadingScreen)
        .field("loadingSlider", &Loading::loadingSlider)
        .op("Scene", &Loading::Scene)
        .op("LoadScene", &Loading::LoadScene);
}
ENGINE_COMPONENT(Loading)
