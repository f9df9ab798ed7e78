// The one place where timed sequences and delayed calls resume. The world runs its pass once per
// frame, after the per-frame steps; work added during the pass waits for the next frame.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sequence.h"
#include "value.h"

namespace engine {

class Component;
class GameObject;

class Scheduler : public std::enable_shared_from_this<Scheduler> {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the sequence at once up to its first wait; it then belongs to `owner`, which counts
    // the sequences it has running and stops them from its destructor (StopAllOf), so an entry's
    // owner is always alive and the scheduler keeps no liveness token per sequence.
    SequenceHandle Start(Component& owner, Sequence&& s);
    void Stop(uint64_t id);
    bool Running(uint64_t id) const;
    // Stops every sequence whose owner matches (deactivated or destroyed objects).
    void StopOwned(const std::function<bool(const Component&)>& owned);
    // Stops the sequences of one owner (its destructor calls this while it has any running).
    void StopAllOf(const Component& owner);

    // Delayed call of an operation by name; dropped if the target is gone when it falls due.
    void ScheduleCall(Component& target, std::string op, double delaySeconds);
    void CancelCalls(const Component& target, std::string_view op = {});
    bool HasCall(const Component& target, std::string_view op) const;

    void SetClock(double gameTime, uint64_t frame) { now_ = gameTime; frame_ = frame; }
    double Now() const { return now_; }
    uint64_t Frame() const { return frame_; }
    // Resumes every sequence and delayed call that is due, as of the clock.
    void RunDue();
    size_t RunningCount() const;
    void Clear();

    static Scheduler* Current();
    static void SetCurrent(Scheduler* s);
    // The living scheduler with this serial number, else null (frame thread only).
    static Scheduler* FromSerial(uint64_t serial);
    uint64_t serial() const { return serial_; }

private:
    // What the pass reads of a waiting sequence is kept here, beside its handle, so that checking a
    // sequence that is not due does not touch its frame. The two due fields come first: they are
    // all the pass reads of a sequence that is not due.
    // Plain data, so growing and compacting the list is copying bytes.
    struct Entry {
        // A constructor, as not every compiler makes an aggregate from parentheses.
        Entry(Sequence::Handle handle, Component* who, uint64_t serial) : h(handle), owner(who), id(serial) {}
        // Due once both hold: a wait of seconds sets the time, a wait of a frame the frame. A
        // stopped entry has the frame kStopped, so it is never due and the pass needs no other test.
        double dueTime = 0;
        uint64_t dueFrame = 0;
        Sequence::Handle h;        // null once destroyed
        Component* owner;          // alive while the entry is not stopped (see Start)
        uint64_t id;
        static constexpr uint64_t kStopped = ~uint64_t{0};
        bool stopped() const { return dueFrame == kStopped; }
    };
    struct Call {
        ComponentRef target;
        std::string op;
        double at;
        bool dead = false;
    };
    template <class Self>
    static auto* Find(Self& self, uint64_t id);  // null if none; valid until a sequence is started
    void StopAt(Entry& e);
    static void Release(Entry& e);  // the owner's count, once the entry is stopped or done
    void AfterResume(Entry& e);
    void Settle(Entry& e);
    void DestroyParked();
    void ResumeDueSequences();
    void RunDueCalls();
    void Compact();

    std::vector<Entry> entries_;
    std::vector<Entry> incoming_;  // started during the pass, joining entries_ after it
    std::vector<Call> calls_;
    size_t deadEntries_ = 0;  // stopped entries not yet compacted away
    int resuming_ = 0;        // passes and starts under way: some sequence may be on the stack
    bool inPass_ = false;
    size_t parked_ = 0;       // stopped meanwhile, their frames not yet destroyed
    uint64_t serial_;
    uint64_t nextId_ = 1;
    double now_ = 0;
    double dueBy_ = 0;  // what the pass compares due times with: now_ and a little for rounding
    uint64_t frame_ = 0;
};

}  // namespace engine
