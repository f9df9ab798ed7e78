// Watching the ad networks' screen and banners.
#include "desktop/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/ads/ad_services.h"

namespace desktop {

namespace {

// `word` must be in lower case, as only the text is lowered. The cast to unsigned char is needed
// because std::tolower is undefined for negative values.
bool Contains(std::string text, const char* word) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find(word) != std::string::npos;
}

}  // namespace

// "primary rewarded X" gives network "primary", kind "Rewarded" and unit "X". Missing words leave
// their strings empty, and the view counts as showing whatever the text holds, so callers ask only
// while a show is on.
AdView ParseShow(const std::string& description) {
    AdView v;
    std::istringstream in(description);
    std::string first;
    in >> first;
    if (first == "primary") {
        std::string kind;
        in >> kind >> v.unit;
        v.network = "primary";
        if (kind == "app-open") v.kind = "App open";
        else if (kind == "interstitial") v.kind = "Interstitial";
        else if (kind == "rewarded") v.kind = "Rewarded", v.rewarded = true;
        else if (kind == "rewarded-interstitial") v.kind = "Rewarded interstitial", v.rewarded = true;
        else v.kind = kind.empty() ? "Ad" : kind;
    } else if (first == "fallback") {
        in >> v.unit;
        v.network = "fallback";
        // The fallback's description carries no kind, so it is read from the placement id:
        // "levelReward" counts as rewarded, "levelEnd" as a plain video.
        v.rewarded = Contains(v.unit, "reward");
        v.kind = v.rewarded ? "Rewarded video" : "Video";
    } else {
        v.network = first;
        v.kind = "Ad";
        in >> v.unit;
    }
    v.showing = true;
    return v;
}

void AdOverlay::Update(double realNow) {
    auto& ads = engine::ads::Ads();
    const bool busy = ads.screen.busy();
    const std::string description = busy ? ads.screen.Describe() : std::string();
    // The changed description catches a show that followed another between two updates, when the
    // screen was busy both times; the countdown then starts anew.
    if (busy && (!showing_ || description != description_)) {
        shownAt_ = realNow;
        const AdView v = ParseShow(description);
        const auto& ending = v.network == "fallback" ? ads.fallback.config.ending : ads.primary.config.ending;
        // The network's time counts only if it has an ending set and the time is above zero.
        duration_ = ending.end && ending.afterSeconds > 0 ? ending.afterSeconds : kDefaultSeconds;
    }
    showing_ = busy;
    description_ = description;
}

AdView AdOverlay::View(double realNow) const {
    if (!showing_) return {};
    AdView v = ParseShow(description_);
    // A show seen at second 10 with a duration of 5 has 3 left at 12 and the label "Skip"; from 15
    // on it has 0, the label "Close" and, if rewarded, the reward.
    v.secondsLeft = static_cast<float>(std::max(0.0, duration_ - (realNow - shownAt_)));
    v.rewardEarned = v.rewarded && v.secondsLeft <= 0;
    v.closeLabel = v.secondsLeft > 0 ? "Skip" : "Close";
    return v;
}

bool AdOverlay::Close(double realNow, std::string* howName) {
    auto& ads = engine::ads::Ads();
    if (!showing_ || !ads.screen.busy()) return false;
    const AdView v = View(realNow);
    using engine::ads::ShowEnd;
    const ShowEnd how = v.secondsLeft <= 0 ? ShowEnd::Watched : v.network == "fallback" ? ShowEnd::Skipped : ShowEnd::Closed;
    const bool done = ads.screen.Finish(how);
    if (done && howName) *howName = how == ShowEnd::Watched ? "watched" : how == ShowEnd::Skipped ? "skipped" : "closed";
    Update(realNow);
    return done;
}

std::vector<BannerStrip> AdOverlay::Banners() {
    std::vector<BannerStrip> out;
    Banners(out);
    return out;
}

void AdOverlay::Banners(std::vector<BannerStrip>& out) {
    using engine::ads::BannerPosition;
    thread_local std::vector<std::shared_ptr<engine::ads::BannerView>> visible;
    engine::ads::Primary().VisibleBanners(visible);
    size_t n = 0;
    const float W = engine::kReferenceWidth, H = engine::kReferenceHeight;
    for (auto& b : visible) {
        // Capped at the screen's size, since a wider banner would get a negative x from the
        // centring below.
        const float w = std::min(W, b->size().width * kBannerScale), h = std::min(H, b->size().height * kBannerScale);
        // Starts centred both ways; each position then moves only what differs. On a screen 1000
        // wide, a top banner 320 wide keeps x = 340.
        float x = (W - w) * 0.5f, y = (H - h) * 0.5f;
        switch (b->position()) {
            case BannerPosition::Top: y = 0; break;
            case BannerPosition::Bottom: y = H - h; break;
            case BannerPosition::TopLeft: x = 0, y = 0; break;
            case BannerPosition::TopRight: x = W - w, y = 0; break;
            case BannerPosition::BottomLeft: x = 0, y = H - h; break;
            case BannerPosition::BottomRight: x = W - w, y = H - h; break;
            case BannerPosition::Center: break;
        }
        // Old entries are overwritten in place and n counts those in use; the resize after the
        // loop drops what is left from a fuller frame.
        if (out.size() <= n) out.emplace_back();
        BannerStrip& strip = out[n++];
        strip.rect = {x, y, w, h};
        strip.unit.assign(b->adUnitId());
        strip.position.assign(engine::ads::BannerPositionName(b->position()));
    }
    out.resize(n);
    visible.clear();  // the banners' lives are the network's, not this list's
}

}  // namespace desktop
