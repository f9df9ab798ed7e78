// One thread makes the clips; the frame thread takes them as they are done.
#include "desktop/clip_maker.h"

#include <algorithm>

namespace desktop {

ClipMaker::ClipMaker() : worker_([this] { Work(); }) {}

ClipMaker::~ClipMaker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void ClipMaker::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stop_ || !asked_.empty(); });
        if (stop_) return;
        inHand_ = std::move(asked_.front());
        asked_.erase(asked_.begin());
        making_ = &inHand_;
        lock.unlock();
        SynthClip clip = SynthesizeClip(inHand_.clip, static_cast<float>(inHand_.tenths) / 10.0f);
        lock.lock();
        if (making_) made_.emplace_back(std::move(inHand_), std::move(clip));  // not dropped meanwhile
        making_ = nullptr;
        changed_.notify_all();
    }
}

void ClipMaker::Ask(Order order) {
    {
        std::lock_guard lock(mutex_);
        asked_.push_back(std::move(order));
    }
    changed_.notify_all();
}

void ClipMaker::Collect(const Receive& receive) {
    {
        std::lock_guard lock(mutex_);
        if (made_.empty()) return;
        std::swap(made_, handing_);  // both keep their room from one hand-over to the next
    }
    for (auto& [order, clip] : handing_) receive(order, std::move(clip));
    handing_.clear();
}

bool ClipMaker::Await(const std::string& clip, int tenths, const Receive& receive) {
    auto is = [&](const Order& o) { return o.clip == clip && o.tenths == tenths; };
    {
        std::unique_lock lock(mutex_);
        auto coming = [&] { return (making_ && is(*making_)) || std::any_of(asked_.begin(), asked_.end(), is); };
        const bool wanted = coming() || std::any_of(made_.begin(), made_.end(), [&](const auto& m) { return is(m.first); });
        if (!wanted) return false;
        // Wanted now: made next, before the rest of the scene's.
        if (auto it = std::find_if(asked_.begin(), asked_.end(), is); it != asked_.end()) std::rotate(asked_.begin(), it, it + 1);
        changed_.wait(lock, [&] { return !coming(); });
    }
    Collect(receive);
    return true;
}

void ClipMaker::Drop() {
    std::lock_guard lock(mutex_);
    asked_.clear();
    made_.clear();
    making_ = nullptr;
}

}  // namespace desktop
