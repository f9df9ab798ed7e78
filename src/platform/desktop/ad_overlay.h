// What the offline ad networks have on screen, as the desktop shows it: a full-screen test ad
// (which network, what kind, a countdown, a close control; a rewarded ad says when the reward is
// earned) and the visible banners as strips at their positions.
//
// The networks own the show; this only watches their shared screen. The close control ends the
// show through the screen: as watched once the countdown is over, else as closed (primary) or
// skipped (fallback). The countdown is the network's own ending time when it has one, else five
// seconds.
#pragma once
#include <string>
#include <vector>

#include "widgets.h"

namespace desktop {

struct AdView {
    bool showing = false;
    std::string network;  // "primary" or "fallback"
    std::string kind;     // as shown: "Interstitial", "Rewarded", "App open", "Rewarded interstitial", "Video", "Rewarded video"
    std::string unit;     // ad unit or placement id
    bool rewarded = false;
    float secondsLeft = 0;
    bool rewardEarned = false;  // rewarded, and the countdown is over
    std::string closeLabel;     // "Skip" before the countdown is over, "Close" after
};

// Reads "primary KIND UNIT" / "fallback PLACEMENT", the screen's description of its show.
AdView ParseShow(const std::string& description);

struct BannerStrip {
    engine::WidgetRect rect;  // reference screen
    std::string unit;
    std::string position;
};

class AdOverlay {
public:
    static constexpr double kDefaultSeconds = 5.0;
    // Reference pixels per density-independent pixel of an ad size: one, so that a banner keeps
    // to its corner of a desktop window instead of covering the panel it is shown with.
    static constexpr float kBannerScale = 1.0f;

    // Once per frame, with the real clock: notices a show that starts or ends.
    void Update(double realNow);
    AdView View(double realNow) const;
    // The close control; false when no ad is on screen. `how` is told how the show ended
    // ("watched", "closed" or "skipped", as the console's "ads finish" names it).
    bool Close(double realNow, std::string* how = nullptr);

    static std::vector<BannerStrip> Banners();
    // The same into a list kept from frame to frame (its strings keep their room too).
    static void Banners(std::vector<BannerStrip>& out);

private:
    bool showing_ = false;
    std::string description_;
    double shownAt_ = 0;
    double duration_ = kDefaultSeconds;
};

}  // namespace desktop
