// Makes clips on a thread of its own, in the order they were asked for: a scene's clips are asked
// for as it loads, so that neither that frame nor the one that first plays a sound pays for the
// synthesis.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "desktop/synth.h"

namespace desktop {

class ClipMaker {
public:
    struct Order {
        std::string clip;
        int tenths = 10;           // its length in tenths of a second
        unsigned* into = nullptr;  // where the caller keeps what it makes of the clip
    };
    using Receive = std::function<void(const Order&, SynthClip&&)>;

    ClipMaker();
    ~ClipMaker();  // after the clip in hand; the rest are not made
    ClipMaker(const ClipMaker&) = delete;
    ClipMaker& operator=(const ClipMaker&) = delete;

    void Ask(Order order);
    // Hands over, in order, the clips made since the last call; never waits.
    void Collect(const Receive& receive);
    // Waits until the clip is made if it was asked for and not yet handed over (it is made next, if
    // not yet begun), then hands over what is made; false when there was nothing to wait for.
    bool Await(const std::string& clip, int tenths, const Receive& receive);
    // Forgets what is asked for and not yet made, and what is made and not handed over.
    void Drop();

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Order> asked_;  // not yet begun, first first
    std::vector<std::pair<Order, SynthClip>> made_, handing_;
    const Order* making_ = nullptr;  // the one in hand
    Order inHand_;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace desktop
