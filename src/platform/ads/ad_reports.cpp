// The ad report queue and the shared screen.
#include "platform/ads/ad_reports.h"

#include <cctype>

#include "world.h"

namespace engine::ads {

// Network reports are queued with a due time on one of two clocks and run from the main thread's
// delivery, while a separate object tracks the one full-screen show and holds the world during it.
// Each show gets its own token, so a delayed ending can be matched to the show it was meant for.
const char* ShowEndName(ShowEnd e) {
    switch (e) {
        case ShowEnd::Watched: return "watched";
        case ShowEnd::Closed: return "closed";
        case ShowEnd::Skipped: return "skipped";
        case ShowEnd::Failed: return "failed";
    }
    return "?";
}

// Compares with the names ShowEndName gives, case included: "watched" parses, "Watched" does not.
// A new ending must be added to this list as well.
std::optional<ShowEnd> ParseShowEnd(std::string_view text) {
    for (ShowEnd e : {ShowEnd::Watched, ShowEnd::Closed, ShowEnd::Skipped, ShowEnd::Failed})
        if (text == ShowEndName(e)) return e;
    return std::nullopt;
}

std::string NameKey(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '-' || c == '_' || c == ' ') continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Only a trailing "centre" is rewritten: "Bottom_Centre" becomes "bottomcentre", then
    // "bottomcenter".
    if (out.size() >= 6 && out.compare(out.size() - 6, 6, "centre") == 0) out.replace(out.size() - 6, 6, "center");
    return out;
}

namespace {
double Now(Clock clock) {
    if (!World::HasCurrent()) return 0;
    return clock == Clock::Game ? World::Current().gameTime() : World::Current().realTime();
}
}  // namespace

void ReportQueue::Post(std::function<void()> report, double delaySeconds, Clock clock) {
    const double due = Now(clock) + (delaySeconds > 0 ? delaySeconds : 0);
    std::lock_guard lock(mutex_);
    entries_.push_back(Entry{nextSeq_++, clock, due, std::move(report)});
}

void ReportQueue::DeliverDue(World& world) {
    // The flag is needed because lastFrame_ starts at 0, which would make a first delivery in
    // frame 0 look already done.
    if (deliveredOnce_ && lastFrame_ == world.frameCount()) return;
    deliveredOnce_ = true;
    lastFrame_ = world.frameCount();
    constexpr double kEpsilon = 1e-6;  // frame times add up with rounding
    std::vector<Entry> due;
    {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end();) {
            double now = it->clock == Clock::Game ? world.gameTime() : world.realTime();
            if (now + kEpsilon >= it->due) {
                due.push_back(std::move(*it));
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Outside the lock: a report may post the next one (which then waits for the next frame).
    for (auto& e : due) e.report();
}

size_t ReportQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

namespace {
constexpr std::string_view kScreenHolder = "full-screen ad";
void HoldWorld(bool held) {
    if (World::HasCurrent()) World::Current().Hold(kScreenHolder, held);
}
}  // namespace

uint64_t Screen::Claim(Showing s) {
    current_ = std::move(s);
    HoldWorld(true);
    return ++token_;
}

bool Screen::Finish(ShowEnd how, uint64_t token) {
    // Token 0 ends whichever show is on; a timer holding token 3 does nothing once show 4 has the
    // screen.
    if (!current_ || (token != 0 && token != token_)) return false;
    // The callback is moved out and the screen freed before it runs, so it may claim the screen
    // again.
    auto finish = std::move(current_->finish);
    current_.reset();
    HoldWorld(false);
    if (finish) finish(how);
    return true;
}

}  // namespace engine::ads
