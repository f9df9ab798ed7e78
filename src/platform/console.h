// The console: one command language that drives the game without a window. It reads a script or
// standard input, runs frames at a fixed frame time, reads fields and calls operations by the names
// of the code, presses buttons as a player would and walks the player with the character body.
// Game subsystems add their own words with AddCommand.
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game_object.h"
#include "value.h"

namespace engine {

class World;
class GameObject;
class Component;

struct ConsoleOptions {
    float frameTime = 1.0f / 60.0f;
    bool strict = false;
};

class Console {
public:
    // A command's words after its name; returns false with a reason when it cannot run.
    using Handler = std::function<bool(const std::vector<std::string>& args, std::string& error)>;

    Console(World& world, std::ostream& out, ConsoleOptions options = {});
    ~Console();

    void AddCommand(std::string name, Handler handler);
    // Runs one line; false when the command could not run (printed as a console error).
    bool RunLine(std::string_view line);
    // Lines run by every console of the process so far: a frame's measurements can tell the
    // frames in which a script ran a command from the game's own.
    static uint64_t LinesRunEverywhere();
    // Runs a whole script; the exit status: 1 after a failed expect or (strict) a console error.
    int RunScript(std::istream& in);
    // A line that cannot be run at all (too long): a console error with the line's number.
    void RejectLine(std::string_view why);
    // One frame of the fixed frame time, as every command that advances time does.
    void Frame();
    float frameTime() const { return options_.frameTime; }
    // A query's value, as an expect reads it.
    bool Evaluate(std::string_view query, std::string& value, std::string& error);
    // Stops the console now with this exit status (a recording that cannot be played).
    void Stop(int status) { stopped_ = true, exitStatus_ = status; }
    // Every console error stops the run with status 1 from now on (a recording checks itself).
    void SetStrict() { options_.strict = true; }

    // Told of every command line before it runs, with its words; when it answers true, told
    // again when the command is done (the recording of play writes the commands a script runs).
    std::function<bool(const std::vector<std::string>& words, const std::string& line)> lineStarts;
    std::function<void()> lineEnds;

    bool quitRequested() const { return quit_; }
    bool stopped() const { return stopped_; }
    int exitStatus() const { return exitStatus_; }
    std::ostream& out() { return out_; }
    // Writes one whole line, or flushes, under the output's lock: log lines come from other
    // threads too (the settings writer), and a line must never be cut by another.
    void WriteLine(std::string_view first, std::string_view rest = {});
    void Flush();
    World& world() { return world_; }
    void Print(const std::string& line);

    // Address resolution, shared with the game's own console words.
    std::optional<Value> Resolve(std::string_view address, std::string& error) const;
    GameObject* ResolveObject(std::string_view address, std::string& error) const;
    template <class T> T* ResolveComponent(std::string_view address, std::string& error) const;

private:
    bool Run(const std::vector<std::string>& words, const std::string& rest, std::string& error);
    // One query's value: a row of the query table (console_queries.h), else a word a subsystem added.
    bool Query(const std::vector<std::string>& words, const std::string& rest, std::string& value, std::string& error);
    bool QueryAddedWord(const std::vector<std::string>& words, std::string& value, std::string& error);
    bool Player(const std::vector<std::string>& args, std::string& error);
    bool Prefs(const std::vector<std::string>& args, const std::string& rest, std::string& error);
    // "ADDRESS.member": the component at ADDRESS, or the first on the object there that `has` the
    // member; empty with `error` set when the address does not resolve.
    Component* ResolveMember(const std::string& target, std::string& member,
                             bool (*has)(const Component&, const std::string&), std::string& error) const;
    bool Call(const std::vector<std::string>& args, std::string& error);
    bool Set(const std::vector<std::string>& args, const std::string& rest, std::string& error);
    bool Expect(const std::string& rest, std::string& error);

    World& world_;
    std::ostream& out_;
    std::mutex outMutex_;
    ConsoleOptions options_;
    std::map<std::string, Handler> commands_;
    std::string* capture_ = nullptr;  // while an added word runs as the query of an expect
    int sinkId_ = -1;
    int lineNo_ = 0;
    int exitStatus_ = 0;
    bool quit_ = false;
    bool stopped_ = false;
};

template <class T> T* Console::ResolveComponent(std::string_view address, std::string& error) const {
    GameObject* o = ResolveObject(address, error);
    if (!o) return nullptr;
    T* c = o->template Find<T>();
    if (!c) error = std::string(address) + " has no such widget or component";
    return c;
}

// Game subsystems add their console words from static initialisers; every console gets them.
using ConsoleExtension = std::function<void(Console&)>;
struct ConsoleExtensionRegistrar {
    explicit ConsoleExtensionRegistrar(ConsoleExtension e);
};

// Splits a command line into words; text after the command's fixed words keeps its spaces.
std::vector<std::string> SplitWords(std::string_view line);
// Text after the first n words of a line, spaces kept.
std::string RestAfterWords(std::string_view line, size_t n);

}  // namespace engine
