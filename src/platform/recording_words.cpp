// The console words a recording of play is written in: its header, its frames and the player's
// presses by address. Each does exactly what the window did, with no checks of its own: a
// recording plays back into the same state it was made in.
#include <cmath>
#include <cstdlib>

#include "console.h"
#include "console_queries.h"
#include "game_object.h"
#include "recording.h"
#include "widgets.h"
#include "world.h"

namespace engine {

bool RecordsConsoleLine(const std::vector<std::string>& w) {
    if (w.empty() || FindQuery(w)) return false;
    // What only reads, and the window's own words: their effects come back as the player's devices'.
    static const char* const kNotRecorded[] = {"expect", "quit",    "notice", "screenshot", "click", "key",
                                               "pad",    "touch",   "drawing", "listen",    "events", "recording"};
    for (const char* word : kNotRecorded)
        if (w[0] == word) return false;
    if (w[0] == "prefs" && w.size() >= 2 && w[1] == "dump") return false;
    if (w[0] == "ads" && w.size() >= 2 && (w[1] == "showing" || w[1] == "banners")) return false;
    return true;
}

namespace {

bool RecordingWord(Console& console, const std::vector<std::string>& args, std::string& error) {
    std::string line = "recording";
    for (const std::string& a : args) line += " " + a;
    const auto header = RecordingHeader::Parse(line, error);
    if (!header) return false;
    if (const auto refusal = RefusalFor(*header)) {
        console.Print(*refusal);
        console.Stop(3);
        return true;
    }
    if (const auto refusal = RefusalWithoutScratchFolder()) {
        console.Print(*refusal);
        console.Stop(3);
        return true;
    }
    // A command that cannot run means the playback has left the recorded play.
    console.SetStrict();
    // The app starts a recording's world from its header; a recording piped in plays as it can.
    if (console.frameTime() != header->frameTime)
        console.Print("note: the recording's frame time is " + ExactNumber(header->frameTime) + ", the console's " +
                      ExactNumber(console.frameTime()));
    return true;
}

bool StepWord(Console& console, const std::vector<std::string>& args, std::string& error) {
    RecordedFrame f;
    long long count = 0;
    if (!ParseStep(args, f, count, error)) return false;
    World& world = console.world();
    for (long long i = 0; i < count && !world.quitRequested(); ++i) {
        ApplyFrameInput(f, world.input());
        world.RunFrame(f.dt);
    }
    return true;
}

template <class T> T* WidgetAt(Console& console, const std::string& address, std::string& error) {
    GameObject* o = ResolveRecordAddress(console.world(), address);
    T* widget = o ? o->Find<T>() : nullptr;
    if (!widget) error = "no " + std::string(o ? "widget" : "object") + " at " + address;
    return widget;
}

// input hold|press|release ADDRESS, input slide VALUE ADDRESS, input scroll POSITION ADDRESS
bool InputWord(Console& console, const std::vector<std::string>& args, std::string& error) {
    const char* usage = "input hold|press|release ADDRESS, or input slide|scroll VALUE ADDRESS";
    if (args.size() < 2) {
        error = usage;
        return false;
    }
    auto restFrom = [&](size_t first) {
        std::string out;
        for (size_t i = first; i < args.size(); ++i) out += (i > first ? " " : "") + args[i];
        return out;
    };
    const std::string& what = args[0];
    if (what == "hold" || what == "press" || what == "release") {
        auto* b = WidgetAt<Button>(console, restFrom(1), error);
        if (!b) return false;
        if (what == "hold") b->PointerDown();
        else if (what == "press") b->Press();
        else b->PointerUp();
        return true;
    }
    if ((what == "slide" || what == "scroll") && args.size() >= 3) {
        char* end = nullptr;
        const float v = std::strtof(args[1].c_str(), &end);
        if (*end || !std::isfinite(v)) {
            error = usage;
            return false;
        }
        if (what == "slide") {
            auto* s = WidgetAt<Slider>(console, restFrom(2), error);
            if (!s) return false;
            s->SetValue(v);
        } else {
            auto* sv = WidgetAt<ScrollView>(console, restFrom(2), error);
            if (!sv) return false;
            sv->horizontalPosition = v;
        }
        return true;
    }
    error = usage;
    return false;
}

const ConsoleExtensionRegistrar kRecordingWords([](Console& console) {
    Console* c = &console;
    console.AddCommand("recording", [c](const std::vector<std::string>& a, std::string& e) { return RecordingWord(*c, a, e); });
    console.AddCommand("step", [c](const std::vector<std::string>& a, std::string& e) { return StepWord(*c, a, e); });
    console.AddCommand("input", [c](const std::vector<std::string>& a, std::string& e) { return InputWord(*c, a, e); });
});

}  // namespace
}  // namespace engine
