// The services core back end.
#include "platform/analytics/services_core.h"

#include <cctype>

#include "platform/ads/world_bound.h"

namespace engine::services {

namespace {
bool ValidEnvironment(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    // The cast keeps isalnum defined for bytes above 127, which are negative where char is signed.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}
}  // namespace

const char* StateName(State s) {
    switch (s) {
        case State::Uninitialized: return "uninitialized";
        case State::Initializing: return "initializing";
        case State::Initialized: return "initialized";
    }
    return "?";
}

ServicesCore::~ServicesCore() { WaitForAll(); }

std::shared_ptr<InitializeTask> ServicesCore::InitializeAsync(const InitializationOptions& options) {
    // Finished workers are joined here, so a long run does not collect threads.
    std::erase_if(workers_, [](auto& w) {
        // The worker sets done() as its last step, so this join waits only for the thread to exit.
        if (!w.second->done()) return false;
        w.first.join();
        return true;
    });
    auto task = std::make_shared<InitializeTask>();
    // The worker gets copies of the name and of failWith, so the caller may drop its options or
    // change failWith meanwhile.
    const std::string env = options.environmentName();
    const std::optional<std::string> forced = failWith;
    {
        std::lock_guard lock(mutex_);
        ++started_;
        ++running_;
        // A repeated initialisation leaves Initialized standing while it runs.
        if (state_ == State::Uninitialized) state_ = State::Initializing;
    }
    std::thread worker([this, task, env, forced] {
        std::optional<std::string> error;
        if (forced) error = *forced;
        else if (!ValidEnvironment(env)) error = "invalid environment name \"" + env + "\"";
        {
            std::lock_guard lock(mutex_);
            --running_;
            // A failure resets the state only when nothing else is running and nothing has
            // succeeded. With two in flight, the first failure leaves running_ at 1 and the state
            // at Initializing; the second brings it to 0 and Uninitialized.
            if (!error) {
                state_ = State::Initialized;
                environment_ = env;
            } else if (state_ == State::Initializing && running_ == 0) {
                state_ = State::Uninitialized;
            }
        }
        // The error is written before the release store, so a reader that sees done() also sees
        // the error.
        task->error_ = error;
        task->done_.store(true, std::memory_order_release);
    });
    workers_.emplace_back(std::move(worker), task);
    return task;
}

// Joins without holding mutex_, which a worker still needs to finish.
void ServicesCore::WaitForAll() {
    for (auto& w : workers_)
        if (w.first.joinable()) w.first.join();
    workers_.clear();
}

State ServicesCore::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::string ServicesCore::environment() const {
    std::lock_guard lock(mutex_);
    return environment_;
}

int ServicesCore::initializations() const {
    std::lock_guard lock(mutex_);
    return started_;
}

namespace {
WorldBound<ServicesCore>& Holder() {
    static WorldBound<ServicesCore> holder;
    return holder;
}
}  // namespace

ServicesCore& Core() { return Holder().Get(); }

}  // namespace engine::services
