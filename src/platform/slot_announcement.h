// An announcement with a fixed order: a lower folder announces, and higher folders each fill a
// slot with their listener, usually from a static initialiser (so the lower folder never includes
// them). Announce calls the filled slots in slot order, whatever order they were filled in.
#pragma once
#include <array>
#include <cstddef>

namespace engine {

template <class Slot, size_t SlotCount, class... Args>
class SlotAnnouncement {
public:
    using Listener = void (*)(Args...);

    void Listen(Slot slot, Listener listener) { listeners_[static_cast<size_t>(slot)] = listener; }
    bool Heard() const {
        for (Listener l : listeners_)
            if (l) return true;
        return false;
    }
    void Announce(Args... args) const {
        for (Listener l : listeners_)
            if (l) l(args...);
    }

    // Fills a slot from a static initialiser: `SlotAnnouncement<...>::Filler f{Announcement(), slot, &Step};`
    struct Filler {
        Filler(SlotAnnouncement& announcement, Slot slot, Listener listener) { announcement.Listen(slot, listener); }
    };

private:
    std::array<Listener, SlotCount> listeners_{};
};

}  // namespace engine
