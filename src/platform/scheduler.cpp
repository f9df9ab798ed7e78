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
// Plain data, so reaching it costs no test of whether the thread has set it up yet; a thread gives
// its frames back to the heap on exit through PoolReturn, set up whenever a frame goes onto an empty
// list (rare: once the lists hold frames, they are reused).
struct FramePool {
    FreeFrame* lists[kPooledClasses];
};
constinit thread_local FramePool t_framePool{};
struct PoolReturn {
    ~PoolReturn() {
        for (FreeFrame*& head : t_framePool.lists)
            while (head) ::operator delete(std::exchange(head, head->next));
    }
};
[[gnu::noinline]] void ReturnPoolOnExit() {
    thread_local PoolReturn onExit;
    (void)onExit;
}

std::size_t FrameClass(std::size_t size) { return (size + kFrameClass - 1) / kFrameClass; }

// A few frames of every size before the first sequence, so that the first of a kind started in
// play (a level's countdown) takes one from the lists rather than from the heap: about 35 KB.
constexpr int kFramesWarmedPerClass = 4;
void WarmFramePool() {
    thread_local bool warmed = false;
    if (std::exchange(warmed, true)) return;
    for (std::size_t c = 1; c <= kPooledClasses; ++c)
        for (int k = 0; k < kFramesWarmedPerClass; ++k) Sequence::promise_type::operator delete(::operator new(c * kFrameClass), c * kFrameClass);
}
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
    if (!pool.lists[c - 1]) ReturnPoolOnExit();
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

Scheduler::Scheduler() : serial_(g_nextSerial++) {
    LiveSchedulers().push_back(this);
    WarmFramePool();
    // Room for more sequences and calls than a level runs at once: one started in play (a failed
    // level's panel) costs its frame no allocation.
    entries_.reserve(64);
    incoming_.reserve(64);
    calls_.reserve(32);
}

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

using State = Sequence::promise_type::State;

void Scheduler::Clear() {
    // Destroying a frame runs its destructors, which may start or stop sequences, or free an owner:
    // the lists are taken out first, and every owner is let go of its entries before any frame
    // goes, so no destructor finds an entry of this round. Whatever they add goes the same way.
    while (!entries_.empty() || !incoming_.empty()) {
        std::vector<Entry> entries = std::move(entries_), incoming = std::move(incoming_);
        entries_.clear();
        incoming_.clear();
        for (auto* list : {&entries, &incoming})
            for (auto& e : *list)
                if (!e.stopped()) Release(e);
        for (auto* list : {&entries, &incoming})
            for (auto& e : *list)
                if (e.h) e.h.destroy();
        // The lists' room comes back for the next scene's sequences, unless a destructor added more.
        if (entries_.empty()) entries.clear(), entries_.swap(entries);
        if (incoming_.empty()) incoming.clear(), incoming_.swap(incoming);
    }
    calls_.clear();
    deadEntries_ = 0;
    parked_ = 0;
}

inline void Scheduler::Release(Entry& e) { --e.owner->runningSequences_; }

SequenceHandle Scheduler::Start(Component& owner, Sequence&& s) {
    Sequence::Handle h = s.release();
    if (!h) return {};
    const uint64_t id = nextId_++;
    // During the pass the main list holds still (the pass walks it); a sequence started then
    // joins it once the pass is over, and runs from the next frame's pass on.
    std::vector<Entry>& list = inPass_ ? incoming_ : entries_;
    list.emplace_back(h, &owner, id);
    ++owner.runningSequences_;
    owner.sequenceScheduler_ = this;
    const size_t index = list.size() - 1;
    ++resuming_;
    h.resume();
    // The list may have grown while the sequence ran (it started another): index again.
    AfterResume(list[index]);
    if (--resuming_ == 0 && parked_ > 0) DestroyParked();
    return SequenceHandle(serial_, id);
}

// A wait of seconds is settled here with one store; everything else (a frame wait, the end,
// something unknown) goes through Settle.
inline void Scheduler::AfterResume(Entry& e) {
    const Sequence::promise_type& p = e.h.promise();
    if (p.state == State::Seconds) [[likely]] {
        // Waits are fixed against this scheduler's clock, the same for the whole pass. The frame
        // stays as it was: it is 0 or a frame already reached (frames only go forward), and a
        // stopped entry keeps its kStopped, so stopping during the resume needs no test here.
        e.dueTime = now_ + p.waitSeconds;
        return;
    }
    if (p.state == State::Done && !e.stopped()) {  // the other common end: finished, one store and the frame back
        e.dueFrame = Entry::kStopped;
        ++deadEntries_;
        Release(e);
        std::exchange(e.h, {}).destroy();  // out of the list before its destructors run, as in Settle
        return;
    }
    Settle(e);
}

[[gnu::noinline]] void Scheduler::Settle(Entry& e) {
    switch (e.h.promise().state) {
        case State::Done:
            if (e.stopped()) --parked_;  // stopped while it ran, and finished: no longer parked
            else {
                e.dueFrame = Entry::kStopped;
                ++deadEntries_;
                Release(e);
            }
            // Out of the list before its destructors run: they may start sequences and move it.
            std::exchange(e.h, {}).destroy();
            return;
        case State::Frame:
            if (e.stopped()) return;
            e.dueTime = -std::numeric_limits<double>::infinity();
            e.dueFrame = frame_ + 1;
            return;
        default:  // suspended on nothing the scheduler knows: never due
            e.dueTime = std::numeric_limits<double>::infinity();
    }
}

// Frames of sequences stopped while some sequence was on the stack (perhaps the one stopped). No
// pass is under way, so every entry is in the main list.
[[gnu::noinline]] void Scheduler::DestroyParked() {
    for (size_t i = 0; i < entries_.size() && parked_ > 0; ++i) {
        Entry& e = entries_[i];
        if (!e.stopped() || !e.h) continue;
        --parked_;
        std::exchange(e.h, {}).destroy();
    }
    parked_ = 0;
}

// Entries are appended with rising ids, compaction keeps their order, and the ones started during
// a pass are newer than all of the main list.
template <class Self>
auto* Scheduler::Find(Self& self, uint64_t id) {
    for (auto* list : {&self.entries_, &self.incoming_}) {
        auto it = std::lower_bound(list->begin(), list->end(), id, [](const Entry& e, uint64_t v) { return e.id < v; });
        if (it != list->end() && it->id == id) return &*it;
    }
    return decltype(&*self.entries_.begin()){};
}

void Scheduler::StopAt(Entry& e) {
    if (e.stopped()) return;
    e.dueFrame = Entry::kStopped;
    ++deadEntries_;
    Release(e);
    // While a sequence runs, the one stopped may be on the stack (it stopped itself, or started the
    // one stopping it): its frame waits until the pass or the start is over. It is never due again.
    if (resuming_ > 0) ++parked_;
    else std::exchange(e.h, {}).destroy();
}

void Scheduler::Stop(uint64_t id) {
    if (Entry* e = Find(*this, id)) StopAt(*e);
}

bool Scheduler::Running(uint64_t id) const {
    const Entry* e = Find(*this, id);
    return e && !e->stopped();
}

void Scheduler::StopOwned(const std::function<bool(const Component&)>& owned) {
    // By index: stopping destroys frames, whose destructors may start sequences.
    for (auto* list : {&entries_, &incoming_})
        for (size_t i = 0; i < list->size(); ++i) {
            Entry& e = (*list)[i];
            if (!e.stopped() && owned(*e.owner)) StopAt(e);
        }
}

void Scheduler::StopAllOf(const Component& owner) {
    // By index, as above; stops only what is still running, so the count ends at 0.
    for (auto* list : {&entries_, &incoming_})
        for (size_t i = 0; i < list->size() && owner.runningSequences_ > 0; ++i) {
            Entry& e = (*list)[i];
            if (!e.stopped() && e.owner == &owner) StopAt(e);
        }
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

void Scheduler::RunDue() {
    ResumeDueSequences();
    if (!calls_.empty()) RunDueCalls();
    Compact();
}

void Scheduler::ResumeDueSequences() {
    ++resuming_;
    inPass_ = true;
    // Read from the scheduler at each entry rather than kept in a register: a floating-point
    // register would be saved and restored around every resume, a chain through memory.
    dueBy_ = now_ + kTimeEpsilon;
    const uint64_t frame = frame_;
    // Nothing is added to or removed from the list during the pass, so it is walked in place.
    for (Entry& e : entries_) {
        // Stopped entries are never due, so this also passes over them.
        if (!(dueBy_ >= e.dueTime) || frame < e.dueFrame) continue;
        e.h.resume();
        AfterResume(e);
    }
    inPass_ = false;
    if (!incoming_.empty()) {
        entries_.insert(entries_.end(), std::make_move_iterator(incoming_.begin()), std::make_move_iterator(incoming_.end()));
        incoming_.clear();
    }
    if (--resuming_ == 0 && parked_ > 0) DestroyParked();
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
    if (deadEntries_ > 0) std::erase_if(entries_, [](const Entry& e) { return e.stopped(); });
    deadEntries_ = 0;
    if (!calls_.empty()) std::erase_if(calls_, [](const Call& c) { return c.dead; });
}

size_t Scheduler::RunningCount() const {
    size_t n = 0;
    for (auto* list : {&entries_, &incoming_})
        n += std::count_if(list->begin(), list->end(), [](const Entry& e) { return !e.stopped(); });
    return n;
}

}  // namespace engine
