// What the two ad network back ends share: the queue through which every report of a network
// (initialised, loaded, opened, closed, reward earned, show complete) reaches the game on the main
// thread, once per frame, and the one screen a full-screen ad can occupy at a time.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace engine::ads {

// How a full-screen ad leaves the screen: the viewer watched it to the end, closed it early,
// skipped it, or the network could not play it.
enum class ShowEnd { Watched, Closed, Skipped, Failed };
const char* ShowEndName(ShowEnd e);
std::optional<ShowEnd> ParseShowEnd(std::string_view text);

// A name reduced for lenient matching: lower case, without '-', '_' and spaces, "centre" read as
// "center" ("Top-Left", "top_left" and "TopLeft" all read "topleft").
std::string NameKey(std::string_view text);

// How a show ends when nobody ends it (a test or the console's "ads finish" does otherwise).
struct ShowEnding {
    std::optional<ShowEnd> end;  // empty: the ad stays on screen until it is finished
    double afterSeconds = 0;     // real time on screen; Failed after 0 seconds fails at once
};

enum class Clock { Game, Real };

// Reports wait here until they are due and are delivered by DeliverDue, once per frame, on the
// main thread. Reports posted while a delivery runs wait for the next frame.
class ReportQueue {
public:
    // For the main thread (the delay is counted from the current world's clock).
    void Post(std::function<void()> report, double delaySeconds = 0, Clock clock = Clock::Game);
    // Delivers what is due, in the order it was posted. A second call in the same frame does
    // nothing, so both a pump component and a world hook may call it.
    void DeliverDue(World& world);
    size_t Pending() const;

private:
    struct Entry {
        uint64_t seq;
        Clock clock;
        double due;
        std::function<void()> report;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    uint64_t nextSeq_ = 1;
    uint64_t lastFrame_ = 0;
    bool deliveredOnce_ = false;
};

// The full-screen ad on screen, if any, across both networks. While it is taken the current
// world is held still (see World::Hold): what the game does behind the ad waits for its close.
class Screen {
public:
    struct Showing {
        std::string description;              // what "ads showing" prints
        std::function<void(ShowEnd)> finish;  // the network ends its show
    };
    bool busy() const { return current_.has_value(); }
    // Takes the screen; returns a token that identifies this show.
    uint64_t Claim(Showing s);
    // Ends the show on screen (or only the one with `token`); false when there is none.
    bool Finish(ShowEnd how, uint64_t token = 0);
    std::string Describe() const { return current_ ? current_->description : "none"; }

private:
    std::optional<Showing> current_;
    uint64_t token_ = 0;
};

}  // namespace engine::ads
