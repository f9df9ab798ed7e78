// The analytics sender and the services start-up: the dependency check's log lines for every
// status, events raised before the check completes, where events are written, the second sender
// of a reloaded scene, the services core's environment, and the console words.
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../platform/test_support.h"
#include "console.h"
#include "game_object.h"
#include "platform/analytics/analytics_service.h"
#include "platform/analytics/services_core.h"
#include "services/game_analytics_controller.h"
#include "services/initialize_services.h"
#include "world.h"

using engine::analytics::Analytics;
using engine::analytics::DependencyStatus;

namespace {

// Copies the service's recent events into a vector so that a test can compare the whole list,
// order included. The tests expect a new World to start with none recorded.
std::vector<std::string> Events() {
    const auto& events = Analytics().events();
    return {events.begin(), events.end()};
}

constexpr const char* kSender = R"({"objects": [{"name": "Analytics", "components": [{"type": "GameAnalyticsController"}]}]})";

class AnalyticsStatus : public ::testing::TestWithParam<DependencyStatus> {};

// The status is set after the World exists but before the scene loads, because the sender starts
// its check in the first frame and would otherwise see the status too late.
TEST_P(AnalyticsStatus, TheCheckWritesItsLineAndStoresTheAppOnlyWhenAvailable) {
    testing_support::LogCapture log;
    engine::World w;
    Analytics().SetStatus(GetParam());
    ASSERT_TRUE(w.LoadSceneFromText("Menu", kSender));
    testing_support::Frames(w, 1);  // the check started in this frame has completed when it ends
    GameAnalyticsController* sender = GameAnalyticsController::instance.get();
    ASSERT_NE(sender, nullptr);
    if (GetParam() == DependencyStatus::Available) {
        // Counting the line lets other info lines appear around it, while the error list below
        // must be empty.
        EXPECT_EQ(std::count(log.infos.begin(), log.infos.end(), "Gloomhold Analytics Initialized Successfully"), 1);
        EXPECT_TRUE(log.errors.empty());
        // Asserted, not merely expected, because the next line dereferences the result.
        ASSERT_TRUE(sender->app->Load());
        EXPECT_EQ(sender->app->Load()->appId, w.appId());
    } else {
        // Compares the whole error list, so a repeated or additional error line fails the test as
        // well as a wrong status name.
        EXPECT_EQ(log.errors, std::vector<std::string>{"Could not resolve all Gloomhold Analytics dependencies: " +
                                                      std::string(engine::analytics::StatusName(GetParam()))});
        EXPECT_FALSE(sender->app->Load());
        sender->CustomAnalyticEvent("Level_1_Paused");  // events still go out
        EXPECT_EQ(Events(), std::vector<std::string>{"Level_1_Paused"});
    }
}

// The list is written out by hand: a status added to the enum is tested only once it is added here
// too.
INSTANTIATE_TEST_SUITE_P(EveryStatus, AnalyticsStatus,
                         ::testing::Values(DependencyStatus::Available, DependencyStatus::Disabled,
                                           DependencyStatus::Invalid, DependencyStatus::Missing,
                                           DependencyStatus::Permission, DependencyStatus::UpdateRequired,
                                           DependencyStatus::Updating, DependencyStatus::Other));

TEST(AnalyticsSender, AnEventBeforeTheCheckCompletesIsStillSentAndTheCheckCompletesOnAWorker) {
    testing_support::LogCapture log;
    engine::World w;
    // Held before the scene loads, so the check that the sender starts in the next frame stays
    // pending while the event is raised.
    Analytics().Hold(true);
    ASSERT_TRUE(w.LoadSceneFromText("Menu", kSender));
    testing_support::Frames(w, 1);
    GameAnalyticsController* sender = GameAnalyticsController::instance.get();
    ASSERT_NE(sender, nullptr);
    sender->CustomAnalyticEvent("start_mainmenu");
    EXPECT_EQ(Events(), std::vector<std::string>{"start_mainmenu"});
    EXPECT_EQ(std::count(log.infos.begin(), log.infos.end(), "-- Gloomhold Analytics: start_mainmenu"), 1);
    // The app is still unset, which shows that the event above went out ahead of the check's
    // completion.
    EXPECT_FALSE(sender->app->Load());

    // The service's worker thread runs the completion.
    std::thread::id ranOn;
    // This second check is queued while the service is still held, so releasing it lets both
    // complete. The callback writes to a local by reference, so it has to finish before the test
    // reads ranOn; the frame run after the release provides that wait.
    Analytics().CheckAndFixDependenciesAsync([&](DependencyStatus) { ranOn = std::this_thread::get_id(); });
    Analytics().Hold(false);
    testing_support::Frames(w, 1);
    EXPECT_TRUE(sender->app->Load());
    // A default-constructed id belongs to no thread, so this proves the callback ran at all; the
    // next line proves it ran off the test's own thread.
    EXPECT_NE(ranOn, std::thread::id());
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(AnalyticsSender, EventsAreAppendedAsJsonLinesInTheDataFolderOrKeptInMemory) {
    const auto data = std::filesystem::temp_directory_path() / ("gloomhold-analytics-" + std::to_string(::getpid()));
    // The log is appended to, so a file left by an earlier run would put extra names in front of
    // the expected two.
    std::filesystem::remove_all(data);
    {
        engine::WorldOptions options;
        options.dataDir = data;
        // The World lives in an inner scope so that it is gone, along with its hold on the log,
        // before the file is read back.
        engine::World w(options);
        ASSERT_TRUE(w.LoadSceneFromText("Gameplay", kSender));
        testing_support::Frames(w, 1);
        GameAnalyticsController::instance->CustomAnalyticEvent("Level_3_Completed");
        GameAnalyticsController::instance->CustomAnalyticEvent("Level_3_Next");
        EXPECT_EQ(Analytics().eventsFile(), data / "analytics_events.jsonl");
    }
    std::ifstream in(data / "analytics_events.jsonl");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) names.push_back(nlohmann::json::parse(line).at("event").get<std::string>());
    EXPECT_EQ(names, (std::vector<std::string>{"Level_3_Completed", "Level_3_Next"}));
    std::filesystem::remove_all(data);

    // With no data folder given there is no events file, and the two events of the earlier World
    // must not show up in this one's list.
    engine::World memoryOnly;
    Analytics().LogEvent("Loading_Menu_from_Game");
    EXPECT_TRUE(Analytics().eventsFile().empty());
    EXPECT_EQ(Events(), std::vector<std::string>{"Loading_Menu_from_Game"});
}

TEST(AnalyticsSender, ALongSessionKeepsOnlyTheLatestEventsInMemoryAndEveryOneInTheFile) {
    const auto data = std::filesystem::temp_directory_path() / ("gloomhold-analytics-long-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    // Ten more than memory holds, so the first ten events must drop out: the oldest one kept is
    // Level_11 and the newest is the last one logged.
    const size_t total = engine::analytics::AnalyticsService::kRecentEvents + 10;
    {
        engine::WorldOptions options;
        options.dataDir = data;
        engine::World w(options);
        for (size_t i = 1; i <= total; ++i) Analytics().LogEvent("Level_" + std::to_string(i));
        ASSERT_EQ(Analytics().events().size(), engine::analytics::AnalyticsService::kRecentEvents);
        EXPECT_EQ(Analytics().events().front(), "Level_11");
        EXPECT_EQ(Analytics().events().back(), "Level_" + std::to_string(total));
        // The running total counts the dropped events too, unlike the size of the list.
        EXPECT_EQ(Analytics().eventsLogged(), total);
    }
    std::ifstream in(data / "analytics_events.jsonl");
    size_t lines = 0;
    for (std::string line; std::getline(in, line);) {
        const auto json = nlohmann::json::parse(line);
        ++lines;
        // Sequence numbers start at 1 and rise by one per line, so a lost, doubled or reordered
        // line breaks the match with the line count.
        EXPECT_EQ(json.at("seq").get<size_t>(), lines);
        EXPECT_EQ(json.at("event").get<std::string>(), "Level_" + std::to_string(lines));
    }
    EXPECT_EQ(lines, total);
    std::filesystem::remove_all(data);
}

TEST(AnalyticsSender, AReloadedSceneLeavesASecondSenderUnregisteredThatRunsItsOwnCheck) {
    testing_support::LogCapture log;
    testing_support::SceneDir dir;
    // The scene is written to disk because LoadScene finds it by name in the scene folder, and the
    // test needs the same scene loaded twice.
    dir.Write("Menu.json", kSender);
    engine::WorldOptions options;
    options.sceneDir = dir.path();
    engine::World w(options);
    w.LoadScene("Menu");
    testing_support::Frames(w, 1);
    GameAnalyticsController* first = GameAnalyticsController::instance.get();
    ASSERT_NE(first, nullptr);
    // The first sender outlives this load, so the scene's own copy becomes the second one.
    w.LoadScene("Menu");
    testing_support::Frames(w, 1);

    int senders = 0;
    // Destroyed objects may still be listed, so they are left out of the count.
    for (const auto& o : w.objects())
        if (!o->destroyed() && o->Find<GameAnalyticsController>()) ++senders;
    EXPECT_EQ(senders, 2);
    EXPECT_EQ(GameAnalyticsController::instance.get(), first);
    // One line per sender: the second one runs its check even though instance still points to the
    // first.
    EXPECT_EQ(std::count(log.infos.begin(), log.infos.end(), "Gloomhold Analytics Initialized Successfully"), 2);
    GameAnalyticsController::instance->CustomAnalyticEvent("start_mainmenu");
    // Two live senders must not double an event: one call gives one entry.
    EXPECT_EQ(Analytics().events().size(), 1u);
}

// ---------------------------------------------------------------- services

TEST(ServicesStartUp, StartUpGivesTheEnvironmentToTheCoreAndDropsFailuresSilently) {
    // One start-up: the component's JSON, the failure the core is told to report (none when
    // empty), and the state and environment expected afterwards.
    struct Case {
        const char* scene;
        std::optional<std::string> failWith;
        engine::services::State state;
        std::string environment;
    };
    // A missing environment field falls back to production, while an explicitly empty one leaves
    // the core uninitialized, just as a failing core does.
    const Case cases[] = {
        {R"({"type": "InitializeServices"})", std::nullopt, engine::services::State::Initialized, "production"},
        {R"({"type": "InitializeServices", "environment": "staging"})", std::nullopt, engine::services::State::Initialized,
         "staging"},
        {R"({"type": "InitializeServices", "environment": ""})", std::nullopt, engine::services::State::Uninitialized, ""},
        {R"({"type": "InitializeServices"})", "the core is down", engine::services::State::Uninitialized, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        testing_support::LogCapture log;
        engine::World w;
        // Assigned on every pass, before the scene loads, so that the failure of one case can't
        // carry over into another.
        engine::services::Core().failWith = c.failWith;
        ASSERT_TRUE(w.LoadSceneFromText("Splash", std::string(R"({"objects": [{"name": "Services", "components": [)") +
                                                      c.scene + "]}]}"));
        testing_support::Frames(w, 1);
        // The first frame starts the initialization, this waits for its result, and the following
        // frame lets the waiting start-up routine pick it up. Without that last frame the routine
        // would still count as running below.
        engine::services::Core().WaitForAll();
        testing_support::Frames(w, 1);  // the start-up sees the result and ends
        // One attempt is expected in all four cases, the failing ones included.
        EXPECT_EQ(engine::services::Core().initializations(), 1);
        EXPECT_EQ(engine::services::Core().state(), c.state);
        EXPECT_EQ(engine::services::Core().environment(), c.environment);
        EXPECT_TRUE(log.infos.empty() && log.errors.empty());
        EXPECT_EQ(w.scheduler().RunningCount(), 0u);
    }
}

// ---------------------------------------------------------------- console words

TEST(AnalyticsConsole, EventsAreListedAndPrintedAsTheyHappenAndTheStatusIsSet) {
    engine::World w;
    std::ostringstream out;
    engine::Console console(w, out);
    ASSERT_TRUE(console.RunLine("analytics status update-required"));
    EXPECT_EQ(Analytics().status(), DependencyStatus::UpdateRequired);
    // An unknown status word makes the command itself fail.
    EXPECT_FALSE(console.RunLine("analytics status broken"));

    ASSERT_TRUE(w.LoadSceneFromText("Menu", kSender));
    console.RunLine("frames 1");
    console.RunLine("analytics wait");
    // Clears what the set-up commands printed, so the search below can match only output from the
    // event raised next.
    out.str("");
    GameAnalyticsController::instance->CustomAnalyticEvent("Chapter_2_Selected");
    // Searches instead of comparing, as other output may surround the live line; the events
    // command below must print exactly this one line.
    EXPECT_NE(out.str().find("event: Chapter_2_Selected\n"), std::string::npos);
    out.str("");
    console.RunLine("events");
    EXPECT_EQ(out.str(), "event: Chapter_2_Selected\n");
}

}  // namespace
