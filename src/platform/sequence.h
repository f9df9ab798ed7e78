// Timed sequences as C++20 coroutines. A sequence is created suspended; once started on a
// component it runs at once up to its first wait, then resumes from the scheduler: after a number
// of seconds of game time (held while the time scale is 0) or on the next frame. It belongs to the
// component that started it and stops when that object is deactivated or destroyed.
#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "handles.h"

namespace engine {

class Component;
class Scheduler;

// co_await Wait{seconds}: resume once that much game time has passed. The scheduler that resumed
// the sequence reads the wait when it suspends and fixes the time against its clock.
struct Wait {
    double seconds;
};

// co_await NextFrame{}: resume in the next frame's sequence pass.
struct NextFrame {};

class Sequence {
public:
    struct promise_type {
        // What the sequence suspended on, written at every suspension and read by the scheduler
        // once its resume returns. Other: something the scheduler does not know, never due.
        enum class State : uint8_t { Other, Seconds, Frame, Done };
        State state = State::Other;
        double waitSeconds = 0;  // of the last Wait; the scheduler turns it into a time on its clock

        // Frames come from a free list of their own: starting a sequence every frame (a door, a
        // typing objective) must not cost a trip to the general heap each time.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            state = State::Done;
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        // Every co_await comes through here, so the state is fresh at each suspension: the
        // scheduler need not mark the sequence before resuming it, nor clear anything after.
        std::suspend_always await_transform(Wait w) noexcept {
            state = State::Seconds;
            waitSeconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(NextFrame) noexcept {
            state = State::Frame;
            return {};
        }
        template <class Awaitable>
        Awaitable&& await_transform(Awaitable&& a) noexcept {
            state = State::Other;
            return std::forward<Awaitable>(a);
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) { reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    explicit operator bool() const { return static_cast<bool>(h_); }
    Handle release() { return std::exchange(h_, {}); }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// A handle to a started sequence; stopping a finished or already stopped one does nothing, and so
// does a handle that outlives its scheduler. It names the scheduler by serial number rather than
// holding a weak pointer, so starting a sequence costs no atomic reference counting.
class SequenceHandle {
public:
    SequenceHandle() = default;
    SequenceHandle(uint64_t schedulerSerial, uint64_t id) : scheduler_(schedulerSerial), id_(id) {}
    void Stop();
    bool Running() const;
    explicit operator bool() const { return id_ != 0; }

private:
    uint64_t scheduler_ = 0;
    uint64_t id_ = 0;
};

}  // namespace engine
