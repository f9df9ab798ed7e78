// The console's analytics and services words:
//   events                         the events logged so far, one "event: NAME" line each (each
//                                  event is also printed so as it is logged)
//   analytics status STATUS        what dependency checks report (available, disabled, invalid,
//                                  missing, permission, update-required, updating, other)
//   analytics hold | release       hold dependency checks back / let them complete
//   analytics wait                 wait until started checks have completed
//   services                       the services core's state and environment
//   services fail MESSAGE | ok     make initialisations fail with MESSAGE / succeed again
#include <memory>
#include <string>
#include <vector>

#include "console.h"
#include "platform/analytics/analytics_service.h"
#include "platform/analytics/services_core.h"

namespace engine::analytics {

namespace {

std::string Join(const std::vector<std::string>& a, size_t from) {
    std::string out;
    for (size_t i = from; i < a.size(); ++i) out += (out.empty() ? "" : " ") + a[i];
    return out;
}

bool AnalyticsCommand(const std::vector<std::string>& a, std::string& error) {
    const std::string usage = "analytics status STATUS | hold | release | wait";
    if (a.empty()) { error = usage; return false; }
    AnalyticsService& service = Analytics();
    if (a[0] == "status") {
        auto s = a.size() >= 2 ? ParseStatus(Join(a, 1)) : std::nullopt;
        if (!s) {
            error = "analytics status available|disabled|invalid|missing|permission|update-required|updating|other";
            return false;
        }
        service.SetStatus(*s);
        return true;
    }
    if (a[0] == "hold" && a.size() == 1) { service.Hold(true); return true; }
    if (a[0] == "release" && a.size() == 1) { service.Hold(false); return true; }
    if (a[0] == "wait" && a.size() == 1) { service.WaitForChecks(); return true; }
    error = usage;
    return false;
}

bool ServicesCommand(Console& console, const std::vector<std::string>& a, std::string& error) {
    services::ServicesCore& core = services::Core();
    if (a.empty()) {
        core.WaitForAll();  // the state printed is the settled one
        std::string env = core.environment();
        console.Print(std::string(services::StateName(core.state())) + (env.empty() ? "" : " " + env));
        return true;
    }
    if (a[0] == "fail" && a.size() >= 2) { core.failWith = Join(a, 1); return true; }
    if (a[0] == "ok" && a.size() == 1) { core.failWith.reset(); return true; }
    error = "services [fail MESSAGE | ok]";
    return false;
}

const ConsoleExtensionRegistrar registrar([](Console& console) {
    // The listener must not outlive the console: it holds the console through a token that only
    // the console's own command keeps alive.
    auto token = std::make_shared<Console*>(&console);
    std::weak_ptr<Console*> weak = token;
    Analytics().AddListener([weak](const std::string& name) {
        if (auto c = weak.lock()) (*c)->Print("event: " + name);
    });
    console.AddCommand("events", [token](const std::vector<std::string>& args, std::string& error) {
        if (!args.empty()) { error = "events takes no arguments"; return false; }
        for (const auto& e : Analytics().events()) (*token)->Print("event: " + e);
        return true;
    });
    console.AddCommand("analytics", AnalyticsCommand);
    Console* c = &console;
    console.AddCommand("services", [c](const std::vector<std::string>& args, std::string& error) {
        return ServicesCommand(*c, args, error);
    });
});

}  // namespace

}  // namespace engine::analytics
