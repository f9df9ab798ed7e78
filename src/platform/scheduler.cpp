// Scheduler of timed sequences and delayed calls.
#include "scheduler.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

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

// Frames of finished sequences wait here for the next sequence of the same size class; sequences
// are made and freed on the frame thread, so each thread keeps its own lists.
namespace {
constexpr std::size_t kFrameClass = 64;      // bytes per size class
constexpr std::size_t kPooledClasses = 16;   // frames up to 1 KiB are pooled
struct FreeFrame {
    FreeFrame* next;
};
struct FramePool {
    FreeFrame* lists[kPooledClasses] = {};
    ~FramePool() {
        for (FreeFrame*& head : lists)
            while (head) ::operator delete(std::exchange(head, head->next));
    }
};
thread_local FramePool t_framePool;

std::size_t FrameClass(std::size_t size) { return (size + kFrameClass - 1) / kFrameClass; }
}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c == 0 || c > kPooledClasses) return ::operator new(size);
    FreeFrame*& head = t_framePool.lists[c - 1];
    if (FreeFrame* f = head) {
        head = f->next;
        return f;
    }
    return ::operator new(c * kFrameClass);
}

void Sequence::promise_type::operator delete(void* p, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (c == 0 || c > kPooledClasses) return ::operator delete(p);
    FramePool& pool = t_framePool;
    pool.lists[c - 1] = new (p) FreeFrame{pool.lists[c - 1]};
}

void SequenceHandle::Stop() {
    if (Scheduler* s = Scheduler::FromSerial(scheduler_)) s->Stop(id_);
}

bool SequenceHandle::Running() const {
    Scheduler* s = Scheduler::FromSerial(scheduler_);
    return s && s->Running(id_);
}

namespace {
// The schedulers alive now: one per world, so a handful at most.
std::vector<Scheduler*>& LiveSchedulers() {
    static std::vector<Scheduler*> live;
    return live;
}
uint64_t g_nextSerial = 1;
}  // namespace

Scheduler::Scheduler() : serial_(g_nextSerial++) { LiveSchedulers().push_back(this); }

Scheduler::~Scheduler() {
    Clear();
    std::erase(LiveSchedulers(), this);
}

Scheduler* Scheduler::FromSerial(uint64_t serial) {
    if (serial == 0) return nullptr;
    for (Scheduler* s : LiveSchedulers())
        if (s->serial_ == serial) return s;
    return nullptr;
}

void Scheduler::Clear() {
    for (auto& e : entries_)
        if (e.h && !e.h.promise().running) e.h.destroy();
    entries_.clear();
    calls_.clear();
    deadEntries_ = 0;
}

SequenceHandle Scheduler::Start(Component& owner, Sequence s) {
    Sequence::Handle h = s.release();
    if (!h) return {};
    uint64_t id = nextId_++;
    entries_.push_back(Entry{h, ComponentRef(&owner), id});
    Resume(entries_.size() - 1);
    return SequenceHandle(serial_, id);
}

inline void Scheduler::Resume(size_t index) {
    Sequence::Handle h = entries_[index].h;
    Sequence::promise_type& p = h.promise();
    p.running = true;
    h.resume();
    p.running = false;
    // The list may have grown while the sequence ran (it started another): index again.
    Entry& e = entries_[index];
    if (e.dead || h.done()) {
        h.destroy();
        e.h = {};
        deadEntries_ += !e.dead;
        e.dead = true;
        return;
    }
    // Waits are fixed against this scheduler's clock, the same for the whole pass.
    switch (p.wait) {
        case Sequence::promise_type::Wait::Seconds:
            e.dueTime = now_ + p.waitSeconds;
            e.dueFrame = 0;
            break;
        case Sequence::promise_type::Wait::Frame:
            e.dueTime = -std::numeric_limits<double>::infinity();
            e.dueFrame = frame_ + 1;
            break;
        default:  // suspended on nothing the scheduler knows: never due
            e.dueTime = std::numeric_limits<double>::infinity();
    }
}

void Scheduler::Stop(uint64_t id) {
    for (auto& e : entries_) {
        if (e.id != id || e.dead) continue;
        e.dead = true;
        ++deadEntries_;
        // A sequence that stops itself is destroyed once it has suspended (in Resume).
        if (!e.h.promise().running) {
            e.h.destroy();
            e.h = {};
        }
    }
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

bool Scheduler::Due(const Entry& e) const {
    return now_ + kTimeEpsilon >= e.dueTime && frame_ >= e.dueFrame;
}

void Scheduler::RunDue() {
    ResumeDueSequences();
    RunDueCalls();
    Compact();
}

void Scheduler::ResumeDueSequences() {
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = entries_[i];
        if (e.dead) continue;
        if (!e.owner) {  // owner freed without stopping it
            Stop(e.id);
            continue;
        }
        if (Due(e)) Resume(i);
    }
}

// Kept apart from the sequences' loop, which stays small and quick.
[[gnu::noinline]] void Scheduler::RunDueCalls() {
    const size_t m = calls_.size();
    for (size_t i = 0; i < m; ++i) {
        if (calls_[i].dead || now_ + kTimeEpsilon < calls_[i].at) continue;
        calls_[i].dead = true;
        // Taken out before the call, which may add calls and move the list.
        ComponentRef target = std::move(calls_[i].target);
        std::string op = std::move(calls_[i].op);
        if (Component* c = target.get()) {
            std::string error;
            if (!CallOperation(*c, op, {}, &error)) DefaultLog().Error("delayed call " + op + ": " + error);
        }
    }
}

void Scheduler::Compact() {
    if (deadEntries_ > 0) std::erase_if(entries_, [](const Entry& e) { return e.dead; });
    deadEntries_ = 0;
    std::erase_if(calls_, [](const Call& c) { return c.dead; });
}

size_t Scheduler::RunningCount() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; });
}

}  // namespace engine
