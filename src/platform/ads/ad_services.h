// The ad back ends of the current world: both networks, their report queue and the screen they
// share, and the small component that delivers the reports once per frame on the main thread.
//
// Delivery: a world with an AdNetworkPump on an active object delivers the due reports during its
// per-frame step. Whoever hosts the networks' listeners adds the pump to a long-lived object (the
// ad manager does, on its own object); a frame hook of the world may call DeliverAdReports too,
// since a second delivery in one frame does nothing. The pump goes on while a full-screen ad
// holds the world still, so the ad's own reports (opened, reward, closed) still arrive.
#pragma once
#include "component.h"
#include "platform/ads/ad_reports.h"
#include "platform/ads/fallback_network.h"
#include "platform/ads/primary_network.h"

namespace engine::ads {

struct AdServices {
    ReportQueue reports;
    Screen screen;
    PrimaryNetwork primary;
    FallbackNetwork fallback;
};

// For the main thread; a new world gets fresh networks.
AdServices& Ads();
inline PrimaryNetwork& Primary() { return Ads().primary; }
inline FallbackNetwork& Fallback() { return Ads().fallback; }

// Delivers the reports that are due (once per frame).
void DeliverAdReports(World& world);

class AdNetworkPump : public Component {
public:
    void OnFrame() override;
    bool RunsWhileWorldHeld() const override { return true; }
    static void Describe(TypeBuilder<AdNetworkPump>& t);
};

}  // namespace engine::ads
