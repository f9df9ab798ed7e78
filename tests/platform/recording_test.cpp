// Recordings of play: the folding of frames, the kept minutes, the line formats and addresses,
// the fingerprint, and the copy a crash writes.
#include <signal.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "console.h"
#include "game_object.h"
#include "recording.h"
#include "settings_store.h"
#include "test_support.h"
#include "world.h"

namespace {

using engine::PlayRecorder;
using engine::RecordedFrame;
using engine::RecordingHeader;

RecordingHeader Header() {
    RecordingHeader h;
    h.version = "9.9.9";
    h.scenes = 0x1234abcd;
    return h;
}

// A recorder hooked to a world as the window hooks it.
struct Recorded {
    engine::World world;
    PlayRecorder recorder{world, Header()};
    Recorded() {
        world.frameStarts = [this](float dt) { recorder.Frame(dt); };
        world.frameEnds = [this] { recorder.FrameEnded(); };
    }
    // The kept text without its header and starting settings.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        std::istringstream in(recorder.KeptText());
        bool opening = true;
        for (std::string l; std::getline(in, l);) {
            if (l[0] == '#' || l.rfind("recording ", 0) == 0) continue;
            opening = opening && l.rfind("prefs set ", 0) == 0;
            if (!opening) out.push_back(l);
        }
        return out;
    }
};

TEST(Recording, FoldsRunsOfIdenticalFramesAndBreaksThemAtAChangeOrAnEvent) {
    Recorded r;
    testing_support::Frames(r.world, 5, 0.25f);
    r.world.input().forward = 1;
    testing_support::Frames(r.world, 3, 0.25f);
    r.recorder.Event("app pause");
    testing_support::Frames(r.world, 2, 0.25f);
    r.world.input().forward = 0;
    r.world.input().yawDeltaDeg = 1.5f;  // nothing consumes it here: the same look every frame
    testing_support::Frames(r.world, 1, 0.5f);
    EXPECT_EQ(r.Lines(), (std::vector<std::string>{"step 0.25 0 0 0 0 0 x5", "step 0.25 1 0 0 0 0 x3", "app pause",
                                                   "step 0.25 1 0 0 0 0 x2", "step 0.5 0 0 1.5 0 0"}));
}

TEST(Recording, ACommandIsRecordedAsItStandsAndItsFramesAndSettingsAreItsOwn) {
    Recorded r;
    r.recorder.BeginCommand("player goto /Door");
    testing_support::Frames(r.world, 4);
    r.recorder.SettingWritten("Coins");
    r.recorder.EndCommand();
    r.world.settings().SetInt("Volume", 3);
    r.recorder.SettingWritten("Volume");  // the window's own
    r.recorder.BeginDevices();
    r.world.settings().SetInt("Music", 0);
    r.recorder.SettingWritten("Music");  // a press made it: the press is recorded instead
    r.recorder.EndDevices();
    testing_support::Frames(r.world, 1);
    EXPECT_EQ(r.Lines(), (std::vector<std::string>{"player goto /Door", "prefs set Volume int 3",
                                                   "step 0.0166666675 0 0 0 0 0"}));
}

TEST(Recording, KeepsTheLastMinutesFromASceneLoadWithTheSettingsOfThatMoment) {
    testing_support::SceneDir scenes;
    for (const char* name : {"A", "B", "C"}) scenes.Write(std::string(name) + ".json", R"({"objects": []})");
    engine::WorldOptions o;
    o.sceneDir = scenes.path();
    engine::World world(o);
    PlayRecorder recorder(world, Header());
    world.frameStarts = [&](float dt) { recorder.Frame(dt); };
    world.LoadScene("A");
    world.input().right = 1;
    testing_support::Frames(world, 100, 0.1f);  // 10 s of A
    world.input().right = 0;
    world.settings().SetInt("Coins", 5);
    world.LoadScene("B");
    testing_support::Frames(world, 3000, 0.1f);  // 300 s of B: the minutes are full without A
    EXPECT_EQ(recorder.keptSegments(), 2u);
    world.LoadScene("C");
    testing_support::Frames(world, 1, 0.1f);
    EXPECT_EQ(recorder.keptSegments(), 2u);
    const std::string kept = recorder.KeptText();
    const auto header = kept.find("recording ");
    ASSERT_NE(header, std::string::npos);
    EXPECT_NE(kept.find("scene=B", header), std::string::npos) << kept.substr(0, 300);
    EXPECT_NE(kept.find("prefs set Coins int 5"), std::string::npos);
    EXPECT_EQ(kept.find("step 0.100000001 0 1"), std::string::npos) << "A's frames are still kept";
    EXPECT_NE(kept.find("step 0.100000001 0 0 0 0 0 x3000"), std::string::npos);
}

// One scene longer than the kept lines: its oldest lines go, the newest stay whole and in order.
TEST(Recording, AnEndlessSceneKeepsItsNewestLinesAndSaysItsStartWasLetGo) {
    Recorded r;
    const int frames = static_cast<int>(PlayRecorder::kMaxKeptLines) + 5000;
    for (int i = 0; i < frames; ++i) {
        r.world.input().yawDeltaDeg = static_cast<float>(i);  // a new line every frame
        testing_support::Frames(r.world, 1, 0.25f);
    }
    testing_support::Frames(r.world, 1, 0.25f);  // the last look again: its line closes
    const std::vector<std::string> lines = r.Lines();
    ASSERT_GT(lines.size(), PlayRecorder::kMaxKeptLines - 100);
    ASSERT_LE(lines.size(), PlayRecorder::kMaxKeptLines);
    EXPECT_EQ(lines.back(), "step 0.25 0 0 " + std::to_string(frames - 1) + " 0 0 x2");
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        ASSERT_EQ(lines[i], "step 0.25 0 0 " + std::to_string(frames - 1 - static_cast<int>(lines.size() - 1 - i)) + " 0 0") << i;
    EXPECT_NE(r.recorder.KeptText().find("# the first lines after this scene's load were let go"), std::string::npos);
}

TEST(Recording, StepAndHeaderLinesReadBackExactlyAndBadOnesAreRefused) {
    for (float v : {0.1f, 1.0f / 3.0f, 1e-7f, -123.456f, 16.6666679f, 0.0f}) {
        EXPECT_EQ(std::strtof(engine::ExactNumber(v).c_str(), nullptr), v) << engine::ExactNumber(v);
    }
    RecordedFrame f{1.0f / 60.0f, -0.3f, 1.0f, 0.12f * 7, -2.5f, true};
    std::vector<std::string> words = engine::SplitWords(engine::StepLine(f, 42));
    ASSERT_EQ(words[0], "step");
    RecordedFrame back;
    long long count = 0;
    std::string error;
    ASSERT_TRUE(engine::ParseStep({words.begin() + 1, words.end()}, back, count, error)) << error;
    EXPECT_EQ(back, f);
    EXPECT_EQ(count, 42);

    const std::vector<std::vector<std::string>> bad = {
        {"0.1", "0", "0", "0", "0"},                 // no sprint
        {"0.1", "0", "0", "0", "0", "2"},            // sprint is 0 or 1
        {"0.1", "x", "0", "0", "0", "0"},            // not a number
        {"-0.1", "0", "0", "0", "0", "0"},           // time runs forward
        {"2", "0", "0", "0", "0", "0"},              // a frame of two seconds
        {"0.1", "nan", "0", "0", "0", "0"},
        {"0.1", "0", "0", "0", "0", "0", "x0"},      // a count of none
        {"0.1", "0", "0", "0", "0", "0", "12"},      // a count without its x
        {"0.1", "0", "0", "0", "0", "0", "x1", "more"},
    };
    for (const auto& b : bad) EXPECT_FALSE(engine::ParseStep(b, back, count, error)) << b[0] << " .. " << b.back();

    RecordingHeader h = Header();
    h.frameTime = 0.05f;
    h.scene = "MainMenu";
    h.seed = 77;
    const auto parsed = RecordingHeader::Parse(h.Line(), error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->Line(), h.Line());
    for (const char* line : {"recording 2 version=1 scenes=00000000", "recording 1 scenes=00000000",
                             "recording 1 version=1 scenes=0 frame-time=0", "recording 1 version=1 scenes=0 seed=-",
                             "step 1 0 0 0 0 0"}) {
        error.clear();
        EXPECT_FALSE(RecordingHeader::Parse(line, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

TEST(Recording, AnAddressTellsApartSiblingsOfOneNameAndReadsBack) {
    engine::World world;
    engine::GameObject* canvas = world.CreateObject("Main Canvas");
    engine::GameObject* row = world.CreateObject("Row", canvas);
    engine::GameObject* first = world.CreateObject("Card", row);
    engine::GameObject* second = world.CreateObject("Card", row);
    world.CreateObject("Main Canvas");  // a second root of the same name
    engine::GameObject* other = world.CreateObject("Card", world.objects().back().get());
    EXPECT_EQ(engine::RecordAddress(*first), "/Main Canvas/Row/Card");
    EXPECT_EQ(engine::RecordAddress(*second), "/Main Canvas/Row/Card~1");
    EXPECT_EQ(engine::RecordAddress(*other), "/Main Canvas~1/Card");
    for (engine::GameObject* o : {first, second, other, row})
        EXPECT_EQ(engine::ResolveRecordAddress(world, engine::RecordAddress(*o)), o);
    for (const char* missing : {"/Main Canvas/Row/Card~2", "/Nothing", "Main Canvas", "", "/Main Canvas/Row/Card~x"})
        EXPECT_EQ(engine::ResolveRecordAddress(world, missing), nullptr) << missing;
}

TEST(Recording, TheFingerprintFollowsTheSceneFilesAndAnotherOneIsRefused) {
    testing_support::SceneDir scenes;
    scenes.Write("A.json", "{}");
    const uint32_t before = engine::SceneFilesChecksum(scenes.path());
    EXPECT_EQ(engine::SceneFilesChecksum(scenes.path()), before);
    scenes.Write("A.json", "{ }");
    const uint32_t edited = engine::SceneFilesChecksum(scenes.path());
    EXPECT_NE(edited, before);
    std::filesystem::create_directories(scenes.path() / "Part");
    scenes.Write("Part/b.json", "{}");
    EXPECT_NE(engine::SceneFilesChecksum(scenes.path()), edited);

    engine::SetRunningGame("1.2.3", scenes.path());
    RecordingHeader h;
    h.version = "1.2.3";
    h.scenes = engine::SceneFilesChecksum(scenes.path());
    EXPECT_FALSE(engine::RefusalFor(h));
    h.version = "1.2.2";
    const auto refusal = engine::RefusalFor(h);
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->find("made by gloomhold 1.2.2"), std::string::npos) << *refusal;
    EXPECT_EQ(refusal->find('\n'), std::string::npos);
    h.version = "1.2.3";
    h.scenes ^= 1;
    EXPECT_TRUE(engine::RefusalFor(h));

    // The console's own header word stops the playback there.
    engine::World world;
    std::ostringstream out;
    engine::Console console(world, out);
    h.scenes ^= 1;
    h.version = "0.0.1";
    console.RunLine(h.Line());
    EXPECT_TRUE(console.stopped());
    EXPECT_NE(console.exitStatus(), 0);
    EXPECT_NE(out.str().find("recording refused"), std::string::npos) << out.str();
    engine::SetRunningGame("", {});
}

TEST(Recording, TheStepWordRunsItsFramesAtItsOwnTimeWithItsInput) {
    engine::World world;
    std::ostringstream out;
    engine::Console console(world, out, engine::ConsoleOptions{1.0f / 60.0f});
    ASSERT_TRUE(console.RunLine("step 0.05 0.5 -1 2 0 1 x4")) << out.str();
    EXPECT_EQ(world.frameCount(), 4u);
    EXPECT_NEAR(world.realTime(), 0.2, 1e-6);
    EXPECT_EQ(world.input().forward, 0.5f);
    EXPECT_EQ(world.input().right, -1.0f);
    EXPECT_TRUE(world.input().sprintHeld);
    EXPECT_FALSE(console.RunLine("step 0.05 0 0 0 0"));
    EXPECT_FALSE(console.RunLine("input press /NoSuchButton"));
}

TEST(Recording, WhatAScriptRunsIsRecordedButNotWhatOnlyReadsOrDrivesTheDevices) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"press /Canvas/Play", true},     {"player goto /Door", true},  {"prefs set A int 1", true},
        {"ads finish closed", true},      {"load Gameplay", true},      {"expect scene == X", false},
        {"scene", false},                 {"prefs get A", false},       {"click 10 10", false},
        {"key E", false},                 {"pad a", false},             {"screenshot a.png", false},
        {"ads showing", false},           {"recording 1 version=1", false},
    };
    for (const auto& [line, recorded] : cases) EXPECT_EQ(engine::RecordsConsoleLine(engine::SplitWords(line)), recorded) << line;
}

// The crash copy goes out with open and write alone, from the signal handler or an uncaught
// exception, and the game still dies of what killed it.
TEST(RecordingDeathTest, ACrashWritesTheKeptMinutes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One name for the test and the process it forks (whose id differs).
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "gloomhold-crash-copy-test.script";
    for (int how = 0; how < 2; ++how) {
        std::filesystem::remove(file);
        auto crash = [&] {
            Recorded r;
            r.world.input().forward = 1;
            testing_support::Frames(r.world, 7, 0.25f);
            r.recorder.Tick(100);
            engine::WriteRecordingOnCrash(r.recorder, file);
            if (how == 0) ::raise(SIGSEGV);
            std::terminate();
        };
        if (how == 0) EXPECT_EXIT(crash(), testing::KilledBySignal(SIGSEGV), "");
        else EXPECT_EXIT(crash(), testing::KilledBySignal(SIGABRT), "");
        std::ifstream in(file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("recording 1 version=9.9.9"), std::string::npos) << how;
        EXPECT_NE(text.find("step 0.25 1 0 0 0 0 x7"), std::string::npos) << text;
    }
    std::filesystem::remove(file);
}

}  // namespace
