// The console's "ads" word: configures both ad network back ends and plays the viewer of a
// full-screen ad.
//   ads primary|fallback fill|nofill [UNIT]     fill or no fill for one unit / placement, or all
//   ads primary|fallback delay SECONDS          load delay in game time
//   ads primary|fallback ending watched|closed|skipped|failed|manual [SECONDS]
//                                               how a show ends by itself (manual: it stays)
//   ads finish watched|closed|skipped|failed    ends the full-screen ad on screen
//   ads showing                                 the full-screen ad on screen, or "none"
//   ads banners                                 the visible banners, or "none"
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console.h"
#include "platform/ads/ad_services.h"
#include "reflection.h"

namespace engine::ads {

namespace {

bool ParseSeconds(const std::string& text, double& out) {
    Value v;
    if (!ParseValue(text, Kind::Float, v)) return false;
    out = *v.as<float>();
    return std::isfinite(out) && out >= 0;
}

template <class Config>
bool Configure(const std::string& network, Config& config, const std::vector<std::string>& a, std::string& error,
               const std::function<void(const std::optional<std::string>&, bool)>& setFill) {
    const std::string usage = "ads " + network + " fill|nofill [ID] | delay SECONDS | ending watched|closed|skipped|failed|manual [SECONDS]";
    if (a.size() < 2) { error = usage; return false; }
    const std::string& what = a[1];
    if (what == "fill" || what == "nofill") {
        if (a.size() > 3) { error = usage; return false; }
        setFill(a.size() == 3 ? std::optional<std::string>(a[2]) : std::nullopt, what == "fill");
        return true;
    }
    if (what == "delay") {
        double s;
        if (a.size() != 3 || !ParseSeconds(a[2], s)) { error = "ads " + network + " delay SECONDS"; return false; }
        config.loadDelay = s;
        return true;
    }
    if (what == "ending") {
        if (a.size() < 3 || a.size() > 4) { error = usage; return false; }
        double s = 0;
        if (a.size() == 4 && !ParseSeconds(a[3], s)) { error = "not a number of seconds: " + a[3]; return false; }
        if (a[2] == "manual") {
            config.ending = ShowEnding{};
            return true;
        }
        auto end = ParseShowEnd(a[2]);
        if (!end) { error = usage; return false; }
        config.ending = ShowEnding{end, s};
        return true;
    }
    error = usage;
    return false;
}

bool AdsCommand(Console& console, const std::vector<std::string>& a, std::string& error) {
    const std::string usage = "ads primary|fallback ... | finish watched|closed|skipped|failed | showing | banners";
    if (a.empty()) { error = usage; return false; }
    AdServices& ads = Ads();
    if (a[0] == "primary")
        return Configure("primary", ads.primary.config, a, error,
                         [&](const std::optional<std::string>& id, bool fill) { ads.primary.SetFill(id, fill); });
    if (a[0] == "fallback")
        return Configure("fallback", ads.fallback.config, a, error,
                         [&](const std::optional<std::string>& id, bool fill) { ads.fallback.SetFill(id, fill); });
    if (a[0] == "finish") {
        std::optional<ShowEnd> how = a.size() == 2 ? ParseShowEnd(a[1]) : std::nullopt;
        if (!how) { error = "ads finish watched|closed|skipped|failed"; return false; }
        if (!ads.screen.Finish(*how)) { error = "no ad is on screen"; return false; }
        return true;
    }
    if (a[0] == "showing") {
        console.Print(ads.screen.Describe());
        return true;
    }
    if (a[0] == "banners") {
        auto banners = ads.primary.VisibleBanners();
        if (banners.empty()) console.Print("none");
        for (auto& b : banners)
            console.Print("banner " + b->adUnitId() + " " + std::to_string(b->size().width) + "x" +
                          std::to_string(b->size().height) + " " + BannerPositionName(b->position()));
        return true;
    }
    error = usage;
    return false;
}

const ConsoleExtensionRegistrar registrar([](Console& console) {
    Console* c = &console;
    console.AddCommand("ads", [c](const std::vector<std::string>& args, std::string& error) {
        return AdsCommand(*c, args, error);
    });
});

}  // namespace

}  // namespace engine::ads
