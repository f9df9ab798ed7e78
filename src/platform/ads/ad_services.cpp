// The current world's ad back ends and their report pump.
#include "platform/ads/ad_services.h"

#include "platform/ads/world_bound.h"
#include "world.h"

namespace engine::ads {

namespace {
WorldBound<AdServices>& Holder() {
    static WorldBound<AdServices> holder;
    return holder;
}
}  // namespace

AdServices& Ads() { return Holder().Get(); }

void DeliverAdReports(World& world) { Ads().reports.DeliverDue(world); }

void AdNetworkPump::OnFrame() { DeliverAdReports(world()); }

void AdNetworkPump::Describe(TypeBuilder<AdNetworkPump>&) {}
ENGINE_COMPONENT(AdNetworkPump)

}  // namespace engine::ads
