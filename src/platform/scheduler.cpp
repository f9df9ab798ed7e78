// Scheduler of timed sequences and delayed calls.
#include "scheduler.h"

#include <algorithm>

#include "component.h"
#include "log.h"

namespace engine {

namespace {
Scheduler* g_current = nullptr;
constexpr double kTimeEpsilon = 1e-6;  // frame times add up with rounding; 180 frames of 1/60 are 3 s
}  // namespace

Scheduler* Scheduler::Current() { return g_current; }
void Scheduler::SetCurrent(Scheduler* s) { g_current = s; }

void Sequence::promise_type::unhandled_exception() noexcept {
    DefaultLog().Error("a timed sequence threw an exception; it is stopped");
}

void Wait::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Sequence::promise_type::Wait::Seconds;
    p.resumeAt = (g_current ? g_current->Now() : 0.0) + seconds;
}

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Sequence::promise_type::Wait::Frame;
    p.resumeFrame = (g_current ? g_current->Frame() : 0) + 1;
}

void SequenceHandle::Stop() {
    if (auto s = scheduler_.lock()) s->Stop(id_);
}

bool SequenceHandle::Running() const {
    auto s = scheduler_.lock();
    return s && s->Running(id_);
}

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
    for (auto& e : entries_)
        if (e.h && std::find(executing_.begin(), executing_.end(), e.id) == executing_.end()) e.h.destroy();
    entries_.clear();
    calls_.clear();
}

SequenceHandle Scheduler::Start(Component& owner, Sequence s) {
    Sequence::Handle h = s.release();
    if (!h) return {};
    uint64_t id = nextId_++;
    entries_.push_back(Entry{id, h, ComponentRef(&owner)});
    Resume(entries_.size() - 1);
    if (!inPass_ && executing_.empty()) Compact();
    return SequenceHandle(weak_from_this(), id);
}

void Scheduler::Resume(size_t index) {
    Sequence::Handle h = entries_[index].h;
    uint64_t id = entries_[index].id;
    h.promise().wait = Sequence::promise_type::Wait::None;
    executing_.push_back(id);
    h.resume();
    executing_.pop_back();
    // The vector may have grown while the sequence ran; find the entry again by position.
    Entry& e = entries_[index];
    if (h.done() || e.dead) {
        h.destroy();
        e.h = {};
        e.dead = true;
    }
}

void Scheduler::Stop(uint64_t id) {
    for (auto& e : entries_) {
        if (e.id != id || e.dead) continue;
        e.dead = true;
        // A sequence that stops itself is destroyed once it has suspended (in Resume).
        if (std::find(executing_.begin(), executing_.end(), id) == executing_.end()) {
            e.h.destroy();
            e.h = {};
        }
    }
    if (!inPass_ && executing_.empty()) Compact();
}

bool Scheduler::Running(uint64_t id) const {
    for (const auto& e : entries_)
        if (e.id == id) return !e.dead;
    return false;
}

void Scheduler::StopOwned(const std::function<bool(const Component&)>& owned) {
    std::vector<uint64_t> ids;
    for (const auto& e : entries_) {
        if (e.dead) continue;
        Component* c = e.owner.get();
        if (!c || owned(*c)) ids.push_back(e.id);
    }
    for (uint64_t id : ids) Stop(id);
}

void Scheduler::ScheduleCall(Component& target, std::string op, double delaySeconds) {
    calls_.push_back(Call{ComponentRef(&target), std::move(op), now_ + delaySeconds});
}

void Scheduler::CancelCalls(const Component& target, std::string_view op) {
    for (auto& c : calls_)
        if (c.target.get() == &target && (op.empty() || c.op == op)) c.dead = true;
}

bool Scheduler::HasCall(const Component& target, std::string_view op) const {
    for (const auto& c : calls_)
        if (!c.dead && c.target.get() == &target && c.op == op) return true;
    return false;
}

bool Scheduler::Due(const Sequence::promise_type& p) const {
    switch (p.wait) {
        case Sequence::promise_type::Wait::Seconds: return now_ + kTimeEpsilon >= p.resumeAt;
        case Sequence::promise_type::Wait::Frame: return frame_ >= p.resumeFrame;
        default: return false;
    }
}

void Scheduler::RunDue() {
    inPass_ = true;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].dead || !entries_[i].h) continue;
        if (!entries_[i].owner) {  // owner freed without stopping it
            Stop(entries_[i].id);
            continue;
        }
        if (Due(entries_[i].h.promise())) Resume(i);
    }
    const size_t m = calls_.size();
    for (size_t i = 0; i < m; ++i) {
        if (calls_[i].dead || now_ + kTimeEpsilon < calls_[i].at) continue;
        calls_[i].dead = true;
        ComponentRef target = calls_[i].target;
        std::string op = calls_[i].op;
        if (Component* c = target.get()) {
            std::string error;
            if (!CallOperation(*c, op, {}, &error)) DefaultLog().Error("delayed call " + op + ": " + error);
        }
    }
    inPass_ = false;
    Compact();
}

void Scheduler::Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
    std::erase_if(calls_, [](const Call& c) { return c.dead; });
}

size_t Scheduler::RunningCount() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; });
}

}  // namespace engine
