// The console's command language.
#include "console.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "audio_source.h"
#include "console_input.h"
#include "console_queries.h"
#include "game_object.h"
#include "instance.h"
#include "log.h"
#include "physics.h"
#include "settings_store.h"
#include "widgets.h"
#include "world.h"

namespace engine {

namespace {

constexpr float kGotoReach = 0.6f;        // horizontal distance that counts as arrived
constexpr float kGotoTimeout = 30.0f;     // game seconds before "stuck"
// 86400 seconds; at a frame time of 1/60 that is 5,184,000 frames, below the frame limit that
// follows. A shorter frame time can reach the frame limit first.
constexpr float kMaxSecondsPerCommand = 24 * 3600.0f;
constexpr double kMaxFramesPerCommand = 10'000'000;
constexpr size_t kMaxErrorLength = 300;  // an error quoting a huge input line stays readable

// The same white space that separates words (vertical tab and form feed too), so a line of white
// space alone is empty and never a command without words.
constexpr std::string_view kSpace = " \t\r\n\v\f";

std::string Trim(std::string_view s) {
    size_t a = s.find_first_not_of(kSpace);
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(kSpace);
    return std::string(s.substr(a, b - a + 1));
}

// Refuses infinities and NaN as well as text that is not a number. By then out has been written,
// so callers must not use it after a false result.
bool ParseFloat(const std::string& s, float& out) {
    Value v;
    if (!ParseValue(s, Kind::Float, v)) return false;
    out = *v.as<float>();
    return std::isfinite(out);
}

bool ParseInt(const std::string& s, long long& out) {
    Value v;
    if (!ParseValue(s, Kind::Int, v)) return false;
    out = *v.as<int>();
    return true;
}

}  // namespace

// Skips n words and returns what follows with its inner spacing intact, which joining split words
// would lose: "set A.b  two  words" with n = 2 gives "two  words". A line with n words or fewer
// gives an empty string.
std::string RestAfterWords(std::string_view line, size_t n) {
    size_t i = 0;
    for (size_t w = 0; w < n; ++w) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    }
    return Trim(line.substr(std::min(i, line.size())));
}

std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> out;
    std::string cur;
    for (char ch : line) {
        if (std::isspace(static_cast<unsigned char>(ch))) {
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // is collected.
            if (!cur.empty()) out.push_back(std::move(cur)), cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

namespace {
// The list is made on first use because registrars are static objects that may sit in other source
// files, and the order in which those are initialised is not fixed.
std::vector<ConsoleExtension>& Extensions() {
    static std::vector<ConsoleExtension> list;
    return list;
}
}  // namespace

ConsoleExtensionRegistrar::ConsoleExtensionRegistrar(ConsoleExtension e) { Extensions().push_back(std::move(e)); }

Console::Console(World& world, std::ostream& out, ConsoleOptions options)
    : world_(world), out_(out), options_(options) {
    // The sink holds a pointer to this console, so the destructor has to remove it. It is added
    // before the extensions run, so what they log is shown too.
    sinkId_ = DefaultLog().AddSink([this](LogLevel level, std::string_view text) {
        WriteLine(level == LogLevel::Error ? "error: " : "log: ", text);
    });
    for (auto& e : Extensions()) e(*this);
    // A notice shown before the console was up (the settings store's, as the world opened it).
    if (world_.notice().serial != 0) WriteLine("log: notice: ", world_.notice().text);
}

// Puts the whole line together first and writes it in one call under the lock, so lines logged
// from different threads do not mix.
void Console::WriteLine(std::string_view first, std::string_view rest) {
    std::string line;
    line.reserve(first.size() + rest.size() + 1);
    line.append(first).append(rest).push_back('\n');
    std::lock_guard lock(outMutex_);
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
}

void Console::Flush() {
    std::lock_guard lock(outMutex_);
    out_.flush();
}

Console::~Console() { DefaultLog().RemoveSink(sinkId_); }

// Adding a name again replaces its handler. Run looks here last, so a built-in word or a query of
// the same name wins over an added one.
void Console::AddCommand(std::string name, Handler handler) { commands_[std::move(name)] = std::move(handler); }

void Console::Print(const std::string& line) {
    // While QueryAddedWord is capturing, nothing reaches the output. An empty line leaves the
    // capture empty, so the next line printed can still become the value.
    if (capture_) {
        if (capture_->empty()) *capture_ = line;  // a query's value is its first line
        return;
    }
    WriteLine(line);
}

void Console::Frame() { world_.RunFrame(options_.frameTime); }

int Console::RunScript(std::istream& in) { return RunConsoleStream(*this, in); }

namespace {
// What the window would show over everything, for a console without a window.
const ConsoleExtensionRegistrar kNoticeWord([](Console& console) {
    // The handler is stored in this same console's command table, so the reference it captures
    // lasts as long as the handler does.
    console.AddCommand("notice", [&console](const std::vector<std::string>& args, std::string& error) {
        if (!args.empty()) {
            error = "notice takes no arguments";
            return false;
        }
        const World::Notice& n = console.world().notice();
        console.Print(n.serial == 0 ? "none" : n.text);
        return true;
    });
});
}  // namespace

// For a line that is refused without being run. It advances lineNo_ just as RunLine does, so each
// input line must go to one of the two, never both, or later messages name the wrong line.
void Console::RejectLine(std::string_view why) {
    ++lineNo_;
    Print("console error: line " + std::to_string(lineNo_) + ": " + std::string(why));
    if (options_.strict) stopped_ = true, exitStatus_ = 1;
    Flush();
}

namespace {
std::atomic<uint64_t> g_linesRun{0};
}  // namespace

uint64_t Console::LinesRunEverywhere() { return g_linesRun.load(std::memory_order_relaxed); }

bool Console::RunLine(std::string_view rawLine) {
    ++lineNo_;
    g_linesRun.fetch_add(1, std::memory_order_relaxed);
    std::string line(rawLine);
    // '#' at the start of a word starts a comment; inside a word it is text.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
            line.resize(i);
            break;
        }
    line = Trim(line);
    if (line.empty()) return true;
    if (line.size() > 64 * 1024) {
        Print("console error: line " + std::to_string(lineNo_) + ": line too long");
        if (options_.strict) stopped_ = true, exitStatus_ = 1;
        return false;
    }
    auto words = SplitWords(line);
    if (words.empty()) return true;
    std::string error;
    const bool watched = lineStarts && lineStarts(words, line);
    bool ok = Run(words, line, error);
    if (watched && lineEnds) lineEnds();
    if (!ok) {
        if (error.size() > kMaxErrorLength)
            error = error.substr(0, kMaxErrorLength) + "... (" + std::to_string(error.size()) + " characters)";
        Print("console error: line " + std::to_string(lineNo_) + ": " + error);
        if (options_.strict) {
            stopped_ = true;
            exitStatus_ = 1;
        }
    }
    Flush();
    return ok;
}

// ---------------------------------------------------------------- addresses

std::optional<Value> Console::Resolve(std::string_view address, std::string& error) const {
    // An address is a starting point (a /path, name:N, tag:T or a type name) followed by steps,
    // each applied to the value in cur: ":Type" goes from an object to its component, ".field"
    // reads a field, "[n]" takes a list element. "/Hall/Door:AudioSource.volume" finds the object,
    // then its component, then yields the field's value.
    std::string a = Trim(address);
    if (a.empty()) { error = "empty address"; return std::nullopt; }
    size_t i = 0;
    Value cur;
    // Reads up to the next step character and leaves that character for the loop below. Only a
    // path may contain '/'; after any other name a slash ends the name and is reported as
    // unreadable.
    auto readName = [&](bool allowSlash) {
        size_t start = i;
        while (i < a.size() && a[i] != '.' && a[i] != '[' && a[i] != ':' && (allowSlash || a[i] != '/')) ++i;
        return a.substr(start, i - start);
    };
    // The path runs to the first '.', '[' or ':', so an object whose name contains one of these
    // cannot be reached by path.
    if (a[0] == '/') {
        std::string path = readName(true);
        GameObject* o = world_.FindByPath(path);
        if (!o) { error = "no object " + path; return std::nullopt; }
        cur = Value(ObjectRef(o));
    } else if (a.rfind("name:", 0) == 0 || a.rfind("tag:", 0) == 0) {
        bool byName = a[0] == 'n';
        // Skips the prefix: five characters for "name:", four for "tag:".
        i = byName ? 5 : 4;
        std::string n = readName(false);
        GameObject* o = byName ? world_.FindByName(n) : world_.FindByTag(n);
        if (!o) { error = std::string(byName ? "no object named " : "no active object tagged ") + n; return std::nullopt; }
        cur = Value(ObjectRef(o));
    } else {
        std::string typeName = readName(false);
        const TypeInfo* t = TypeRegistry::Get().Find(typeName);
        if (!t) { error = "unknown type " + typeName; return std::nullopt; }
        // The kept instance of a type is preferred to a search of the world. It is passed over
        // only when missing or destroyed, so one on a switched-off object still answers.
        Component* c = KeptInstance(t).get();
        if (!c || c->object().destroyed()) c = world_.FindFirst(*t);
        if (!c) { error = "no active " + typeName; return std::nullopt; }
        cur = Value(ComponentRef(c));
    }
    while (i < a.size()) {
        char ch = a[i++];
        if (ch == ':') {
            std::string typeName = readName(false);
            auto o = cur.as<ObjectRef>();
            if (!o || !*o) { error = "':" + typeName + "' needs an object before it"; return std::nullopt; }
            const TypeInfo* t = TypeRegistry::Get().Find(typeName);
            Component* c = t ? (*o)->Find(*t) : nullptr;
            if (!c) { error = (*o)->Path() + " has no " + typeName; return std::nullopt; }
            cur = Value(ComponentRef(c));
        } else if (ch == '.') {
            std::string field = readName(false);
            Component* c = nullptr;
            if (auto cr = cur.as<ComponentRef>()) c = cr->get();
            else if (auto o = cur.as<ObjectRef>(); o && *o) {
                // On an object, the first component in its list with a field of this name is read.
                // Where two components share a field name, ":Type" before the field picks the one
                // that is meant.
                for (auto& comp : (*o)->components())
                    if (comp->type() && comp->type()->Field(field)) { c = comp.get(); break; }
            }
            if (!c) { error = "nothing to read ." + field + " from"; return std::nullopt; }
            const FieldInfo* f = c->type() ? c->type()->Field(field) : nullptr;
            if (!f) { error = std::string(c->typeName()) + " has no field " + field; return std::nullopt; }
            cur = f->get(*c);
        } else if (ch == '[') {
            size_t close = a.find(']', i);
            long long idx;
            // Only a whole number is accepted between the brackets. A negative one parses but is
            // refused by the range check below, since indexes do not count from the end.
            if (close == std::string::npos || !ParseInt(a.substr(i, close - i), idx)) { error = "bad index in " + a; return std::nullopt; }
            i = close + 1;
            const ValueList* l = cur.list();
            if (!l) { error = "[" + std::to_string(idx) + "] of something that is not a list"; return std::nullopt; }
            if (idx < 0 || idx >= static_cast<long long>(l->size())) {
                error = "index " + std::to_string(idx) + " outside a list of " + std::to_string(l->size());
                return std::nullopt;
            }
            Value element = (*l)[idx];  // copied out first: assigning to cur frees the list it lives in
            cur = std::move(element);
        } else {
            error = "cannot read '" + std::string(1, ch) + "' in " + a;
            return std::nullopt;
        }
        // An empty reference is an error only when more steps follow. At the end of the address it
        // is a proper result, so a query can show it.
        if (cur.isNone() && i < a.size()) { error = "empty reference before " + a.substr(i); return std::nullopt; }
    }
    return cur;
}

// Accepts an address that leads to an object or to a component, which stands for the object it is
// on. Any other value, or an empty reference, gives null with the error set.
GameObject* Console::ResolveObject(std::string_view address, std::string& error) const {
    auto v = Resolve(address, error);
    if (!v) return nullptr;
    if (auto o = v->as<ObjectRef>()) {
        if (*o) return o->get();
    } else if (auto c = v->as<ComponentRef>()) {
        if (*c) return &(*c)->object();
    }
    error = std::string(address) + " is not an object";
    return nullptr;
}

// ---------------------------------------------------------------- commands

bool Console::Query(const std::vector<std::string>& w, const std::string& rest, std::string& value, std::string& error) {
    // The argument rest begins with the query word itself in both uses: Run passes the whole line,
    // and Expect passes the text before "==".
    if (const QueryWord* q = FindQuery(w)) {
        if (q->takesAddress && w.size() < 2) {
            error = w[0] + " needs an address";
            return false;
        }
        return q->read(*this, w, rest, value, error);
    }
    return QueryAddedWord(w, value, error);
}

// A word added by a subsystem can be the query of an expect: its first printed line counts.
bool Console::QueryAddedWord(const std::vector<std::string>& w, std::string& value, std::string& error) {
    auto it = commands_.find(w[0]);
    if (it == commands_.end()) {
        error = "unknown query " + w[0];
        return false;
    }
    std::string captured;
    // The handler really runs, with all its effects; only its printing is diverted. The pointer is
    // cleared right after the call because it refers to a local string.
    capture_ = &captured;
    std::vector<std::string> args(w.begin() + 1, w.end());
    bool ok = it->second(args, error);
    capture_ = nullptr;
    value = captured;
    return ok;
}

bool Console::Run(const std::vector<std::string>& w, const std::string& line, std::string& error) {
    const std::string& cmd = w[0];
    // Queries are tried first, so a word that is both a query and a command is answered as a
    // query.
    if (FindQuery(w)) {
        std::string value;
        if (!Query(w, line, value, error)) return false;
        Print(value);
        return true;
    }
    if (cmd == "expect") return Expect(RestAfterWords(line, 1), error);
    if (cmd == "load") {
        if (w.size() < 2) { error = "load needs a scene name"; return false; }
        // The load is applied here, so the next line of a script meets the new scene and a failure
        // is reported against this line.
        world_.LoadScene(w[1]);
        if (!world_.ApplyPendingLoad()) { error = "scene " + w[1] + " could not be loaded"; return false; }
        return true;
    }
    if (cmd == "frames" || cmd == "run") {
        if (w.size() < 2) { error = cmd + " needs a number"; return false; }
        float amount;
        if (!ParseFloat(w[1], amount) || amount < 0) { error = cmd + ": not a number: " + w[1]; return false; }
        if (cmd == "run" && amount > kMaxSecondsPerCommand) { error = "run: at most a day at a time"; return false; }
        // Counted in double and checked before the cast: a float beyond long long's range cannot be converted.
        const double count = cmd == "frames" ? std::floor(amount) : std::ceil(amount / options_.frameTime - 1e-4);
        // Taking 1e-4 off before rounding up absorbs division error: at a frame time of 1/60, "run
        // 1" stays at 60 frames even if the quotient lands a hair above 60, while "run 0.02" gives
        // 1.2 and becomes 2. For frames a fraction is dropped, so 2.7 runs 2. The test is written
        // negated so that NaN is refused as well.
        if (!(count <= kMaxFramesPerCommand)) { error = cmd + ": too many frames at once"; return false; }
        const long long frames = static_cast<long long>(count);
        // A quit requested by the game ends the run early and then ends the console as well.
        for (long long i = 0; i < frames && !world_.quitRequested(); ++i) Frame();
        if (world_.quitRequested()) quit_ = true;
        return true;
    }
    if (cmd == "call") return Call(w, error);
    if (cmd == "set") return Set(w, line, error);
    if (cmd == "press" || cmd == "hold" || cmd == "release") {
        if (w.size() < 2) { error = cmd + " needs an address"; return false; }
        auto* b = ResolveComponent<Button>(w[1], error);
        if (!b) return false;
        // All three words need the button to be on in the tree; interactable is looked at here for
        // press alone.
        if (!b->object().IsOnInTree()) { error = w[1] + " is not shown"; return false; }
        if (cmd == "press") {
            if (!b->interactable) { error = w[1] + " is not interactable"; return false; }
            b->Press();
        } else if (cmd == "hold") {
            b->PointerDown();
        } else {
            b->PointerUp();
        }
        return true;
    }
    if (cmd == "prefs") return Prefs(w, line, error);
    if (cmd == "net") {
        if (w.size() < 2 || (w[1] != "on" && w[1] != "off")) { error = "net on|off"; return false; }
        world_.networkReachable = w[1] == "on";
        return true;
    }
    if (cmd == "app") {
        if (w.size() < 2 || (w[1] != "pause" && w[1] != "resume")) { error = "app pause|resume"; return false; }
        world_.SetAppPaused(w[1] == "pause");
        return true;
    }
    if (cmd == "player") return Player(w, error);
    if (cmd == "quit") { quit_ = true; return true; }
    // Added commands come last and receive their arguments without the command word.
    if (auto it = commands_.find(cmd); it != commands_.end()) {
        std::vector<std::string> args(w.begin() + 1, w.end());
        return it->second(args, error);
    }
    error = "unknown command " + cmd;
    return false;
}

bool Console::Evaluate(std::string_view query, std::string& value, std::string& error) {
    const std::string q = Trim(query);
    const auto words = SplitWords(q);
    if (words.empty()) {
        error = "an empty query";
        return false;
    }
    return Query(words, q, value, error);
}

// Splits at the first "==", so the wanted value may contain "==" but the query may not. Returns
// false only when the query cannot be read; a mismatch is a test result, not a console error, so
// it sets the exit status and does not stop a strict script.
bool Console::Expect(const std::string& rest, std::string& error) {
    auto pos = rest.find("==");
    if (pos == std::string::npos) { error = "expect QUERY == VALUE"; return false; }
    std::string query = Trim(rest.substr(0, pos));
    std::string want = Trim(rest.substr(pos + 2));
    auto qw = SplitWords(query);
    if (qw.empty()) { error = "expect needs a query"; return false; }
    std::string got;
    if (!Query(qw, query, got, error)) return false;
    bool same = got == want;
    if (!same) {
        float a, b;
        // Differing text still matches when both sides are the same number, as with 1 and 1.0. The
        // comparison is exact, with no tolerance, and infinities or NaN can match only as text.
        same = ParseFloat(got, a) && ParseFloat(want, b) && a == b;
    }
    if (!same) {
        Print("expect failed: line " + std::to_string(lineNo_) + ": got " + got + ", want " + want);
        exitStatus_ = 1;
    }
    return true;
}

Component* Console::ResolveMember(const std::string& target, std::string& member,
                                  bool (*has)(const Component&, const std::string&), std::string& error) const {
    // Splits at the last dot, which callers have checked is there: "A.b.Play" resolves "A.b" and
    // leaves Play as the member. A component is returned without asking has, so callers look the
    // member up again. An object gives its first component that has the member. Null with an empty
    // error means the address was good but nothing there has it.
    const auto dot = target.rfind('.');
    member = target.substr(dot + 1);
    auto v = Resolve(target.substr(0, dot), error);
    if (!v) return nullptr;
    if (auto cr = v->as<ComponentRef>()) return cr->get();
    if (auto o = v->as<ObjectRef>(); o && *o)
        for (auto& comp : (*o)->components())
            if (has(*comp, member)) return comp.get();
    return nullptr;
}

bool Console::Call(const std::vector<std::string>& w, std::string& error) {
    if (w.size() < 2) { error = "call ADDRESS.Operation [ARGS]"; return false; }
    const std::string& target = w[1];
    if (target.rfind('.') == std::string::npos) { error = "call needs ADDRESS.Operation"; return false; }
    std::string op;
    // Cleared so that text in it afterwards can only come from a failed address, which is then
    // reported as it is.
    error.clear();
    Component* c = ResolveMember(target, op, [](const Component& comp, const std::string& name) {
        return comp.type() && comp.type()->Op(name);
    }, error);
    if (!c) {
        if (error.empty()) error = "no component with operation " + op + " at " + target.substr(0, target.rfind('.'));
        return false;
    }
    const OpInfo* info = c->type() ? c->type()->Op(op) : nullptr;
    if (!info) { error = std::string(c->typeName()) + " has no operation " + op; return false; }
    // The exact count is checked before the words are indexed below. Each argument is one word, so
    // a text argument cannot contain spaces.
    if (w.size() - 2 != info->params.size()) {
        error = op + " takes " + std::to_string(info->params.size()) + " argument(s)";
        return false;
    }
    std::vector<Value> args;
    for (size_t i = 0; i < info->params.size(); ++i) {
        Kind k = info->params[i];
        Value a;
        // Arguments that are references are given as addresses; the others are parsed as the kind
        // the operation declares.
        if (k == Kind::Object || k == Kind::Component) {
            auto r = Resolve(w[2 + i], error);
            if (!r) return false;
            a = *r;
        } else if (!ParseValue(w[2 + i], k, a)) {
            error = "argument " + w[2 + i] + " is not a " + KindName(k);
            return false;
        }
        args.push_back(std::move(a));
    }
    Value result;
    if (!CallOperation(*c, op, args, &error, &result)) return false;
    // An operation that returns nothing or a timed sequence has no value to show, so no line is
    // printed.
    if (info->result != Kind::None && info->result != Kind::Sequence) Print(FormatValue(result));
    return true;
}

bool Console::Set(const std::vector<std::string>& w, const std::string& line, std::string& error) {
    if (w.size() < 3) { error = "set ADDRESS VALUE"; return false; }
    const std::string& target = w[1];
    if (target.rfind('.') == std::string::npos) { error = "set needs ADDRESS.field"; return false; }
    std::string field;
    error.clear();
    Component* c = ResolveMember(target, field, [](const Component& comp, const std::string& name) {
        return comp.type() && comp.type()->Field(name);
    }, error);
    if (!c && !error.empty()) return false;
    const FieldInfo* f = c && c->type() ? c->type()->Field(field) : nullptr;
    if (!f) { error = "no field " + field + " at " + target.substr(0, target.rfind('.')); return false; }
    // Taken from the line and not from the split words, so a text value keeps its inner spacing.
    std::string text = RestAfterWords(line, 2);
    Value nv;
    if (f->kind == Kind::Object || f->kind == Kind::Component) {
        // The word none empties a reference. Anything else is an address, and whether what it
        // leads to fits the field is left to the field's set below.
        if (text == "none") nv = Value();
        else {
            auto r = Resolve(text, error);
            if (!r) return false;
            nv = *r;
        }
    } else if (f->kind == Kind::Vec3) {
        auto parts = SplitWords(text);
        float x, y, z;
        if (parts.size() != 3 || !ParseFloat(parts[0], x) || !ParseFloat(parts[1], y) || !ParseFloat(parts[2], z)) {
            error = "a vector is three numbers";
            return false;
        }
        nv = Value(glm::vec3(x, y, z));
    } else if (!ParseValue(text, f->kind, nv)) {
        error = text + " is not a " + KindName(f->kind);
        return false;
    }
    if (!f->set(*c, nv)) { error = "cannot set " + field + " to " + text; return false; }
    return true;
}

bool Console::Prefs(const std::vector<std::string>& w, const std::string& line, std::string& error) {
    auto& s = world_.settings();
    if (w.size() >= 2 && w[1] == "dump") {
        for (const auto& key : s.Keys()) {
            auto t = s.TypeOf(key);
            // Each value is read with the getter for its stored type. The type is used without a
            // check because the key has just come from Keys().
            std::string v = *t == SettingsStore::Type::Int ? std::to_string(s.GetInt(key, 0))
                            : *t == SettingsStore::Type::Float ? FormatNumber(s.GetFloat(key, 0))
                                                               : s.GetString(key, "");
            const char* tn = *t == SettingsStore::Type::Int ? "int" : *t == SettingsStore::Type::Float ? "float" : "string";
            Print(key + " " + tn + " " + v);
        }
        return true;
    }
    if (w.size() >= 4 && w[1] == "set") {
        const std::string& key = w[2];
        const std::string& type = w[3];
        // Everything after the type is the value, so a string may contain spaces, or be empty when
        // nothing follows the type.
        std::string text = RestAfterWords(line, 4);
        Value v;
        // A value that does not parse falls through to the last branch, so it gets the same usage
        // error as an unknown type and nothing is stored.
        if (type == "int" && ParseValue(text, Kind::Int, v)) s.SetInt(key, *v.as<int>());
        else if (type == "float" && ParseValue(text, Kind::Float, v)) s.SetFloat(key, *v.as<float>());
        else if (type == "string") s.SetString(key, text);
        else { error = "prefs set KEY int|float|string VALUE"; return false; }
        return true;
    }
    error = "prefs get|has|set|dump";
    return false;
}

// ---------------------------------------------------------------- the player

namespace {
// Aims at the middle of the object's box where it has one, since an object's own position need not
// be at its centre.
glm::vec3 TargetPoint(GameObject& o) {
    if (auto* b = o.Find<BoxCollider>()) return b->WorldBox().center;
    return o.Position();
}
}  // namespace

bool Console::Player(const std::vector<std::string>& w, std::string& error) {
    if (w.size() < 2) { error = "player place|look|goto|move|sprint"; return false; }
    CharacterBody* body = world_.FindFirst<CharacterBody>();
    const std::string& sub = w[1];
    // Handled before the check for a player, as it changes only the input state and so works with
    // no active player.
    if (sub == "sprint") {
        if (w.size() < 3 || (w[2] != "on" && w[2] != "off")) { error = "player sprint on|off"; return false; }
        world_.input().sprintHeld = w[2] == "on";
        return true;
    }
    if (!body) { error = "no active player"; return false; }
    GameObject& player = body->object();
    if (sub == "move") {
        float f, r, secs;
        if (w.size() < 5 || !ParseFloat(w[2], f) || !ParseFloat(w[3], r) || !ParseFloat(w[4], secs) || secs < 0 ||
            secs > kMaxSecondsPerCommand) {
            error = "player move FORWARD RIGHT SECONDS";
            return false;
        }
        // Rounded as in run: half a second at a frame time of 1/60 is 30 frames.
        const double count = std::ceil(secs / options_.frameTime - 1e-4);
        if (!(count <= kMaxFramesPerCommand)) { error = "player move: too many frames at once"; return false; }
        const long long frames = static_cast<long long>(count);
        for (long long i = 0; i < frames && !world_.quitRequested(); ++i) {
            // The input is set again before every frame, so a change made to it during a frame
            // does not cut the move short.
            world_.input().forward = f;
            world_.input().right = r;
            Frame();
        }
        // Both axes are released afterwards, or the player would keep walking in later frames.
        world_.input().forward = world_.input().right = 0;
        if (world_.quitRequested()) quit_ = true;
        return true;
    }
    if (w.size() < 3) { error = "player " + sub + " needs an address"; return false; }
    GameObject* target = ResolveObject(w[2], error);
    if (!target) return false;
    if (sub == "place") {
        player.SetPosition(target->Position());
        glm::vec3 f = target->Forward();
        // Only the heading is taken over, so a tilted target leaves the player upright. Yaw is 0
        // along +Z: a forward of (1, 0, 0) gives atan2(1, 0), a quarter turn.
        player.SetRotation(glm::angleAxis(std::atan2(f.x, f.z), glm::vec3(0, 1, 0)));
        return true;
    }
    if (sub == "look") {
        GameObject* eye = body->view.get() ? body->view.get() : &player;
        glm::vec3 d = TargetPoint(*target) - eye->Position();
        // This close to the eye there is no usable direction, so the view is left as it is.
        if (glm::length(d) < 1e-4f) return true;
        float yaw = std::atan2(d.x, d.z);
        // Positive is upwards: an offset of (0, 1, 1) gives yaw 0 and pitch 45 degrees. The player
        // turns by the yaw alone and the view takes the pitch, negated because a positive turn
        // about +X tips +Z downwards.
        float pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
        player.SetRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
        // The body's pitch and the view's rotation are set together so that the two agree.
        body->pitchDeg = glm::degrees(pitch);
        if (body->view) body->view->relativeRotation = glm::angleAxis(-pitch, glm::vec3(1, 0, 0));
        return true;
    }
    if (sub == "goto") {
        float elapsed = 0;
        // Walks straight at the target, turning towards it again each frame. There is no path
        // finding: a player held up by a wall keeps pushing until the time runs out.
        while (elapsed < kGotoTimeout) {
            if (!player.IsOnInTree() || world_.quitRequested()) break;  // a cutscene took over
            glm::vec3 d = TargetPoint(*target) - player.Position();
            // Height is ignored, so a target on a shelf or above the player's origin can still be
            // reached.
            d.y = 0;
            if (glm::length(d) <= kGotoReach) break;
            player.SetRotation(glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0, 1, 0)));
            world_.input().forward = 1;
            world_.input().right = 0;
            Frame();
            world_.input().forward = 0;
            // Counts game time: at a time scale of 0.5 and a frame time of 1/60 each frame adds
            // 1/120, so the limit of 30 comes after about 3600 frames.
            elapsed += options_.frameTime * std::max(world_.timeScale, 0.0f);
            // With time frozen elapsed would never grow and the loop would not end.
            if (world_.timeScale <= 0) break;
        }
        world_.input().forward = 0;
        // Measured again because the loop can end for several reasons. A player who is no longer
        // on in the tree counts as arrived. Being stuck is printed as a result, not returned as an
        // error.
        glm::vec3 d = TargetPoint(*target) - player.Position();
        d.y = 0;
        bool arrived = glm::length(d) <= kGotoReach || !player.IsOnInTree();
        Print(arrived ? "arrived" : "stuck");
        return true;
    }
    error = "player place|look|goto|move|sprint";
    return false;
}

}  // namespace engine
