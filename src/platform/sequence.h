// Timed sequences as C++20 coroutines. A sequence is created suspended; once started on a
// component it runs at once up to its first wait, then resumes from the scheduler: after a number
// of seconds of game time (held while the time scale is 0) or on the next frame. It belongs to the
// component that started it and stops when that object is deactivated or destroyed.
#pragma once
#include <coroutine>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "handles.h"

namespace engine {

class Component;
class Scheduler;

class Sequence {
public:
    struct promise_type {
        enum class Wait : uint8_t { None, Seconds, Frame };
        Wait wait = Wait::None;
        double resumeAt = 0;     // game time, for Wait::Seconds
        uint64_t resumeFrame = 0;  // frame number, for Wait::Frame

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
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

// co_await Wait(seconds): resume once that much game time has passed.
struct Wait {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await NextFrame(): resume in the next frame's sequence pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// A handle to a started sequence; stopping a finished or already stopped one does nothing.
class SequenceHandle {
public:
    SequenceHandle() = default;
    SequenceHandle(std::weak_ptr<Scheduler> s, uint64_t id) : scheduler_(std::move(s)), id_(id) {}
    void Stop();
    bool Running() const;
    explicit operator bool() const { return id_ != 0; }

private:
    std::weak_ptr<Scheduler> scheduler_;
    uint64_t id_ = 0;
};

}  // namespace engine
