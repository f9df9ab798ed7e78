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
    ~Scheduler();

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

private:
    struct Entry {
        uint64_t id;
        Sequence::Handle h;
        ComponentRef owner;
        bool dead = false;
    };
    struct Call {
        ComponentRef target;
        std::string op;
        double at;
        bool dead = false;
    };
    bool Due(const Sequence::promise_type& p) const;
    void Resume(size_t index);
    void Compact();

    std::vector<Entry> entries_;
    std::vector<Call> calls_;
    std::vector<uint64_t> executing_;
    uint64_t nextId_ = 1;
    double now_ = 0;
    uint64_t frame_ = 0;
    bool inPass_ = false;
};

}  // namespace engine
