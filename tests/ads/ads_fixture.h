// A world with an ad manager for the advertising tests: a fixture scene, frames by the second,
// and short ways to reach the networks and the log.
#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../platform/test_support.h"
#include "ads/ads_controller.h"
#include "component.h"
#include "platform/ads/ad_services.h"
#include "reflection.h"
#include "world.h"

namespace ads_testing {

constexpr float kFrame = 1.0f / 60.0f;

// A scene of the ad manager plus `extra` objects (JSON object texts, comma separated).
inline std::string SceneText(const std::string& extra = "") {
    return R"({"objects": [{"id": "ads", "name": "AdManager", "components": [{"type": "AdsController"}]})" +
           (extra.empty() ? std::string() : ", " + extra) + "]}";
}

class AdsFixture : public ::testing::Test {
protected:
    engine::World w;
    testing_support::LogCapture log;
    AdsController* manager = nullptr;

    // Loads the scene and runs the start-up: the networks' initialisation reports arrive in the
    // first frame, the start-up loads in the second.
    void Start(const std::string& extra = "", bool reachable = true) {
        w.networkReachable = reachable;
        ASSERT_TRUE(w.LoadSceneFromText("Gameplay", SceneText(extra)));
        manager = AdsController::Instance();
        ASSERT_NE(manager, nullptr);
        Frames(2);
    }
    void Frames(int n) { testing_support::Frames(w, n, kFrame); }
    // Frames of the fixed frame time until `seconds` of game time have passed at time scale 1.
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }

    engine::ads::PrimaryNetwork& primary() { return engine::ads::Primary(); }
    engine::ads::FallbackNetwork& fallback() { return engine::ads::Fallback(); }
    std::string Showing() { return engine::ads::Ads().screen.Describe(); }
    // Ends the full-screen ad on screen and delivers what it reports.
    void Finish(engine::ads::ShowEnd how) {
        ASSERT_TRUE(engine::ads::Ads().screen.Finish(how)) << "no ad on screen";
        Frames(1);
    }
    void Call(engine::Component& c, const std::string& op) {
        std::string error;
        ASSERT_TRUE(engine::CallOperation(c, op, {}, &error)) << op << ": " << error;
    }

    size_t PrimaryLoads(const std::string& request) const {
        const auto& r = engine::ads::Primary().loadRequests();
        return static_cast<size_t>(std::count(r.begin(), r.end(), request));
    }
    size_t FallbackCalls(const std::string& call) const {
        const auto& c = engine::ads::Fallback().calls();
        return static_cast<size_t>(std::count(c.begin(), c.end(), call));
    }
    bool InfoLogged(const std::string& line) const {
        return std::find(log.infos.begin(), log.infos.end(), line) != log.infos.end();
    }
    bool ErrorLogged(const std::string& line) const {
        return std::find(log.errors.begin(), log.errors.end(), line) != log.errors.end();
    }
};

}  // namespace ads_testing
