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

    // Runs the sequence at once up to its first wait; it then belongs to `owner`.
    SequenceHandle Start(Component& owner, Sequence s);
    void Stop(uint64_t id);
    bool Running(uint64_t id) const;
    // Stops every sequence whose owner matches (deactivated or destroyed objects).
    void StopOwned(const std::function<bool(const Component&)>& owned);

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
    // sequence that is not due does not touch its frame.
    struct Entry {
        Sequence::Handle h;  // null once destroyed
        ComponentRef owner;
        uint64_t id = 0;
        // Due once both hold: a wait of seconds sets the time, a wait of a frame the frame.
        double dueTime = 0;
        uint64_t dueFrame = 0;
        bool dead = false;
    };
    struct Call {
        ComponentRef target;
        std::string op;
        double at;
        bool dead = false;
    };
    bool Due(const Entry& e) const;
    void Resume(size_t index);
    void ResumeDueSequences();
    void RunDueCalls();
    void Compact();

    std::vector<Entry> entries_;
    std::vector<Call> calls_;
    size_t deadEntries_ = 0;  // dead entries not yet compacted away
    uint64_t serial_;
    uint64_t nextId_ = 1;
    double now_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace engine
