// The stop signals.
#include "stop_signal.h"

#include <signal.h>

#include <atomic>

namespace engine {

namespace {
std::atomic<int> g_stopSignal{0};
// A lock inside the atomic could deadlock if the signal interrupted the thread holding it.
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

// Relaxed order is enough because the number is the only data handed over. A later signal replaces
// an earlier one.
void Note(int signal) { g_stopSignal.store(signal, std::memory_order_relaxed); }
}  // namespace

void InstallStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = Note;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &sa, nullptr);
}

int StopSignal() { return g_stopSignal.load(std::memory_order_relaxed); }
void ClearStopSignal() { g_stopSignal.store(0, std::memory_order_relaxed); }

}  // namespace engine
