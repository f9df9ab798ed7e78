// The services core, as a local offline back end: an asynchronous initialisation that takes
// options with an environment name and finishes on a worker thread with success or an error.
// An environment name is 1 to 64 letters, digits, '-' or '_'; anything else fails, and so does
// every initialisation while `failWith` is set (tests and the console set it).
#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine::services {

class InitializationOptions {
public:
    InitializationOptions& SetEnvironmentName(std::string name) {
        values_["environment"] = std::move(name);
        return *this;
    }
    std::string environmentName() const {
        auto it = values_.find("environment");
        return it == values_.end() ? std::string() : it->second;
    }

private:
    std::map<std::string, std::string> values_;
};

// One initialisation in flight; poll done() from the main thread.
class InitializeTask {
public:
    bool done() const { return done_.load(std::memory_order_acquire); }
    // Valid once done(): empty on success.
    const std::optional<std::string>& error() const { return error_; }

private:
    friend class ServicesCore;
    std::atomic<bool> done_{false};
    std::optional<std::string> error_;
};

enum class State { Uninitialized, Initializing, Initialized };
const char* StateName(State s);  // "uninitialized", "initializing", "initialized"

class ServicesCore {
public:
    ServicesCore() = default;
    ~ServicesCore();  // waits for running initialisations
    ServicesCore(const ServicesCore&) = delete;
    ServicesCore& operator=(const ServicesCore&) = delete;

    std::shared_ptr<InitializeTask> InitializeAsync(const InitializationOptions& options);
    void WaitForAll();

    State state() const;
    std::string environment() const;  // of the last successful initialisation
    int initializations() const;      // started so far

    std::optional<std::string> failWith;  // makes every initialisation fail with this error

private:
    mutable std::mutex mutex_;
    State state_ = State::Uninitialized;
    std::string environment_;
    int started_ = 0;
    int running_ = 0;
    std::vector<std::pair<std::thread, std::shared_ptr<InitializeTask>>> workers_;
};

// For the main thread; a new world gets a fresh core.
ServicesCore& Core();

}  // namespace engine::services
