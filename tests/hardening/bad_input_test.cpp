// Bad input never crashes the game: broken scene files, corrupt settings files, unknown and
// malformed console commands, very long lines and outside links with other schemes each give
// their own clear error line, and the game goes on.
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../platform/test_support.h"
#include "console.h"
#include "game_process.h"
#include "game_object.h"
#include "log.h"
#include "scene_loader.h"
#include "world.h"

namespace hardening {
namespace {

using testing_support::LogCapture;
using testing_support::SceneDir;

// Builds the oversized inputs below. Room for the whole result is reserved up front, so the long
// ones don't reallocate as they grow; n must not be negative, and 0 gives an empty string.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * n);
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// ---------------------------------------------------------------- scene files

struct BrokenScene {
    // Also the last part of the generated test name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    // A function and not a string, so the large texts are built when their case runs and not when
    // the tests are registered.
    std::function<std::string()> text;
    bool loads;                          // whether the rest of the file still loads
    // Each entry is a fragment to be found in a line. The number of lines is compared as well, so
    // a case that logs one more error needs one more entry.
    std::vector<std::string> errors;     // one line each, in any order, and no others
    // Pairs of file name and content. The empty default lets rows without parts leave the field
    // out.
    std::vector<std::pair<std::string, std::string>> parts = {};  // part files beside it
};
// GoogleTest picks this up to print the parameter; without it a failure would show the raw bytes
// of the struct.
void PrintTo(const BrokenScene& c, std::ostream* os) { *os << c.name; }

std::vector<BrokenScene> BrokenScenes() {
    // Wraps a ready text as the function the field wants; the inner lambda keeps its own copy, so
    // nothing refers to a temporary.
    auto fixed = [](std::string s) { return [s] { return s; }; };
    // The rows fall into two groups. A mistake inside one object, field, template or include costs
    // that piece and the rest still loads. Text that is not valid JSON, a wrong outer shape, or a
    // file that breaks the limits on nesting, levels or number of objects is refused as a whole.
    // The binary row passes its length because the text starts with a zero byte, which would
    // otherwise end it at once.
    return {
        {"CutShort", fixed(R"({"objects": [{"name": "Half", "components": [{"type": "Lab)"), false,
         {"Bad.json: not valid JSON; not loaded"}},
        {"Empty", fixed(""), false, {"Bad.json: not valid JSON; not loaded"}},
        {"Binary", fixed(std::string("\x00\xff\xfe{\x01", 5)), false, {"Bad.json: not valid JSON; not loaded"}},
        {"NoObjectsList", fixed(R"([{"name": "A"}])"), false, {"Bad.json: wants an object with an \"objects\" list"}},
        {"WrongTypesOfObjectKeys",
         fixed(R"({"objects": [{"name": "A", "position": "up", "layer": "six", "active": 1, "tag": 3,
                               "components": {"type": "Label"}, "children": "none"}]})"),
         true,
         {"/A: \"position\" must be [x, y, z]", "/A: \"layer\" must be a whole number from 0 to 31",
          "/A: \"active\" must be true or false", "/A: \"tag\" must be text", "/A: \"components\" must be a list",
          "/A: \"children\" must be a list"}},
        {"WrongTypesOfFields",
         fixed(R"({"objects": [{"name": "A", "components": [{"type": "Label", "text": 5},
               {"type": "Slider", "value": "half"}, {"type": "AudioSource", "loop": "yes", "playCount": 1.5}]}]})"),
         true,
         {"Label.text: wants text", "Slider.value: wants a number", "AudioSource.loop: wants true or false",
          "AudioSource.playCount: wants a whole number"}},
        {"UnknownComponentsAndFields",
         fixed(R"({"objects": [{"name": "A", "components": [{"type": "Ghost"}, {"kind": "Label"},
               {"type": "Label", "colour": 1}]}]})"),
         true,
         {"/A: unknown component type Ghost", "/A: a component needs a \"type\"", "Label: unknown field colour"}},
        {"MissingReferences",
         fixed(R"({"objects": [{"name": "A", "components": [
               {"type": "CharacterBody", "view": "@nowhere"},
               {"type": "Button", "onClick": [{"target": "@gone", "op": "Play"}]},
               {"type": "ScrollView", "content": {"ref": 7}}]}, {"template": "Nope"}]})"),
         true,
         {"CharacterBody.view: no object with id 'nowhere'", "Button.onClick: [0] no object with id 'gone'",
          "ScrollView.content: wants a reference", "unknown template Nope"}},
        {"DuplicateIds", fixed(R"({"objects": [{"id": "a", "name": "A"}, {"id": "a", "name": "B"}]})"), true,
         {"/B: duplicate id a"}},
        {"NumbersOutOfRange",
         fixed(R"({"objects": [{"name": "A", "layer": 1e300, "components": [{"type": "AudioSource", "playCount": 99999999999}]}]})"),
         true, {"\"layer\" must be a whole number from 0 to 31", "AudioSource.playCount: number out of range"}},
        {"HugeArrayWhereThreeNumbersGo",
         [] { return R"({"objects": [{"name": "A", "position": [)" + Repeat("1.5, ", 200000) + "1]}]}"; }, true,
         {"/A: \"position\" must be [x, y, z]"}},
        {"HugeButValidList",
         [] {
             // A list of 100,001 valid names loads without an error: length alone is no reason to
             // refuse, unlike nesting or the number of objects.
             return R"({"objects": [{"name": "A", "components": [{"type": "Animator", "clipNames": [)" +
                    Repeat("\"Idle\", ", 100000) + R"("Idle"]}]}]})";
         },
         true, {}},
        {"BracketsNestedTooDeep", [] { return Repeat("[", 100000); }, false, {"Bad.json: nested too deep; not loaded"}},
        {"ObjectsNestedDeepButWithinTheBound",
         [] { return R"({"objects": [)" + Repeat(R"({"name": "N", "children": [)", 250) + Repeat("]}", 250) + "]}"; },
         true, {}},
        {"TemplatesThatNestBeyondTheDepthBound",  // each template's child is made from the next one
         [] {
             std::string t;
             // The loop includes kMaxDepth itself. With a bound of 1000 it defines T0 to T1000,
             // each with one child made from the next template. T1001, added below as an empty
             // template, ends the chain, which is then 1002 levels deep, and leaves no unknown
             // name to be reported instead.
             for (int i = 0; i <= engine::SceneLoader::kMaxDepth; ++i)
                 t += (i ? ", " : "") + ("\"T" + std::to_string(i) + "\": {\"children\": [{\"template\": \"T" +
                                         std::to_string(i + 1) + "\"}]}");
             return R"({"templates": {)" + t + R"(, "T)" + std::to_string(engine::SceneLoader::kMaxDepth + 1) +
                    R"(": {}}, "objects": [{"template": "T0"}]})";
         },
         false, {"Bad.json: expands to more than 1000 levels of objects; not loaded"}},
        {"TemplatesThatDoubleTwentyTimes",  // two million objects from a 1 KB file
         [] {
             std::string t;
             // D0 to D20 each hold two copies of the next template, so D21 would appear 2^21 =
             // 2,097,152 times. The tree is only 22 levels deep, so the object limit is what
             // refuses it and not the depth limit.
             for (int i = 0; i < 21; ++i)
                 t += "\"D" + std::to_string(i) + "\": {\"children\": [{\"template\": \"D" + std::to_string(i + 1) +
                      "\"}, {\"template\": \"D" + std::to_string(i + 1) + "\"}]}, ";
             // Each generated entry ends in a comma, so the list needs D21 after it to be valid
             // JSON.
             return R"({"templates": {)" + t + R"("D21": {}}, "objects": [{"template": "D0"}]})";
         },
         false, {"Bad.json: expands to more than 250000 objects; not loaded"}},
        {"TemplateThatUsesItself",
         fixed(R"({"templates": {"Loop": {"template": "Loop", "name": "L"}}, "objects": [{"template": "Loop"}]})"), true,
         {"template Loop reaches itself: Loop -> Loop"}},
        {"TemplateHoldingTwoCopiesOfItself",  // 120 bytes that once took a gigabyte
         fixed(R"({"templates": {"T": {"name": "t", "children": [{"template": "T"}, {"template": "T"}]}},
                   "objects": [{"template": "T"}]})"),
         true, {"template T reaches itself: T -> T"}},
        {"TemplatesReachingEachOtherThroughChildren",
         fixed(R"({"templates": {"A": {"children": [{"template": "B"}]}, "B": {"children": [{"template": "C"}]},
                                 "C": {"children": [{"template": "A"}, {"template": "A"}]}},
                   "objects": [{"template": "A"}, {"template": "B"}]})"),
         true, {"template A reaches itself: A -> B -> C -> A", "template B reaches itself: B -> C -> A -> B"}},
        {"PartThatIncludesItselfThreeTimes",
         fixed(R"({"objects": [{"name": "Root", "children": [{"include": "Self.json"}]}]})"), true,
         {"include Self.json reaches itself: Bad.json -> Self.json -> Self.json; left out"},
         {{"Self.json", R"({"objects": [{"name": "S"}, {"include": "Self.json"}, {"include": "Self.json"},
                                        {"include": "Self.json"}]})"}}},
        {"PartsThatIncludeEachOtherTenfold",  // six levels of ten: a million objects
         fixed(R"({"objects": [{"include": "P0.json"}]})"), false,
         {"Bad.json: expands to more than 250000 objects; not loaded"},
         [] {
             std::vector<std::pair<std::string, std::string>> parts;
             // P0 to P5 each include the next part ten times, which makes 10^6 leaves from seven
             // small files. No part includes itself or an earlier one, so this is stopped by the
             // object count and not by the check for loops.
             for (int i = 0; i < 6; ++i) {
                 std::string list;
                 for (int k = 0; k < 10; ++k) list += std::string(k ? ", " : "") + "{\"include\": \"P" + std::to_string(i + 1) + ".json\"}";
                 parts.emplace_back("P" + std::to_string(i) + ".json", "{\"objects\": [" + list + "]}");
             }
             // The last part holds a plain object and ends the chain. Without the file, the
             // includes in P5 would fail as unreadable.
             parts.emplace_back("P6.json", R"({"objects": [{"name": "Leaf"}]})");
             // The lambda is called on the spot, because this field holds the finished parts and
             // not a function like the text.
             return parts;
         }()},
        {"IncludeOutsideTheSceneFolder",
         fixed(R"({"objects": [{"include": "../secrets.json"}, {"include": "/etc/passwd"}, {"include": 5}]})"), true,
         {"include \"../secrets.json\" refused", "include \"/etc/passwd\" refused", "include \"\" refused"}},
        {"IncludeThatIsMissing", fixed(R"({"objects": [{"include": "Parts/none.json"}]})"), true,
         {"include Parts/none.json cannot be read"}},
    };
}

// Has no state of its own; each case makes its own folder and world in the test body, so none can
// affect another.
class BrokenSceneFile : public ::testing::TestWithParam<BrokenScene> {};

TEST_P(BrokenSceneFile, GivesItsErrorLinesAndTheGameGoesOn) {
    const BrokenScene& c = GetParam();
    SceneDir dir;
    dir.Write("Good.json", R"({"objects": [{"name": "Here"}]})");
    dir.Write("Bad.json", c.text());
    for (const auto& [name, text] : c.parts) dir.Write(name, text);
    engine::World w(engine::WorldOptions{.sceneDir = dir.path()});
    // A working scene is loaded and run first, so that a refused file has something to leave in
    // place.
    w.LoadScene("Good");
    w.RunFrame(1.0f / 60);

    // Capturing starts after the good scene has loaded, so the lines counted below come from the
    // bad one alone.
    LogCapture log;
    w.LoadScene("Bad");
    testing_support::Frames(w, 3);
    EXPECT_EQ(w.sceneName(), c.loads ? "Bad" : "Good");
    // Only the good scene has an object called Here: it must be gone if the bad scene loaded and
    // still be there if it was refused.
    EXPECT_EQ(w.FindByPath("/Here") != nullptr, !c.loads) << "a refused scene must leave the current one running";
    for (const auto& want : c.errors) EXPECT_TRUE(log.HasError(want)) << "no error line with: " << want;
    // All the lines are joined for the failure message, so that a wrong count also shows which
    // line is extra or missing.
    std::string all;
    for (const auto& e : log.errors) all += "\n  " + e;
    // The loop above finds missing errors and this count finds surplus ones; together they allow
    // the expected lines and no others.
    EXPECT_EQ(log.errors.size(), c.errors.size()) << "error lines:" << all;
    // Holds for errors from included parts too: they must still name the scene they were reached
    // from.
    for (const auto& e : log.errors) EXPECT_NE(e.find("Bad.json"), std::string::npos) << "says which file: " << e;
}

INSTANTIATE_TEST_SUITE_P(Hardening, BrokenSceneFile, ::testing::ValuesIn(BrokenScenes()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- settings files, through the game

struct CorruptSettings {
    const char* name;
    // Takes the good text as input because the checksum and layout come from a save the game has
    // just written, not from a fixed sample.
    std::function<std::string(const std::string& good)> main;  // settings.dat made from a good one
    bool goodBackup;                                             // a good settings.dat.bak beside it
    // Must be the start of the reason, as the checks look for it directly after the opening
    // bracket.
    const char* why;                                             // in the error line
};
void PrintTo(const CorruptSettings& c, std::ostream* os) { *os << c.name; }

class CorruptSettingsFile : public ::testing::TestWithParam<CorruptSettings> {};

TEST_P(CorruptSettingsFile, IsMovedAsideWithAnErrorLineAndTheGamePlaysOn) {
    const CorruptSettings& c = GetParam();
    TempFolder data("corrupt-settings");
    // Both runs use the same arguments, so the second one opens the folder in which the first left
    // its save.
    const std::vector<std::string> args{"--data-dir", data.path().string(), "--scene", "MainMenu"};
    // A good save of 450 coins first, from the game itself.
    ASSERT_TRUE(RunGame(args, "frames 1\nprefs set TotalCoins int 450\nquit\n").exitedCleanly());
    const std::string good = ReadFile(data.path() / "settings.dat");
    // Makes sure there is a real save to damage; otherwise the cases would be testing an arbitrary
    // text.
    ASSERT_NE(good.find("TotalCoins\t450"), std::string::npos) << good;
    // A backup left by the first run would rescue the cases that are meant to have none. The good
    // one is put back below where a case asks for it.
    fs::remove(data.path() / "settings.dat.bak");

    const std::string broken = c.main(good);
    // The old file has to go before create_directory can put a folder under the same name.
    fs::remove_all(data.path() / "settings.dat");
    if (c.goodBackup) WriteFile(data.path() / "settings.dat.bak", good);
    // "<folder>" is a marker that stands for a directory and is not written as content.
    if (broken == "<folder>") fs::create_directory(data.path() / "settings.dat");
    else WriteFile(data.path() / "settings.dat", broken);

    // With a backup the saved 450 coins come back; without one the game starts with empty settings
    // and the key is absent.
    const std::string coins = c.goodBackup ? "450" : "absent";
    // The script then stores 451, a value found in neither the broken file nor the backup, so the
    // last check can tell a fresh save from a restored one.
    const GameRun run = RunGame(args, "frames 2\nexpect prefs get TotalCoins == " + coins +
                                          "\nexpect scene == MainMenu\nprefs set TotalCoins int 451\nquit\n");
    EXPECT_TRUE(run.exitedCleanly()) << run.output;
    // The store opens before the console is up: its error line is in the game's log file and, as
    // the console cannot print it yet, on standard error.
    EXPECT_EQ(CountLines(run.output, "error: settings: " + (data.path() / "settings.dat").string() + " is unusable (" + c.why),
              1)
        << run.output;
    const std::string log = ReadFile(data.path() / "gloomhold.log");
    // First that the log has one error in all, then that it is the expected one: a follow-up error
    // from the damaged settings would fail here.
    EXPECT_EQ(CountLines(log, " error "), 1) << log;
    EXPECT_EQ(CountLines(log, " error settings: " + (data.path() / "settings.dat").string() + " is unusable (" + c.why),
              1)
        << log;
    // Reports the recovery as info and not as an error, and just in the cases that had a backup to
    // load.
    EXPECT_EQ(CountLines(log, " info settings: loaded backup"), c.goodBackup ? 1 : 0) << log;

    // The broken file is kept aside as it was, and the game saved afresh.
    bool kept = false;
    // The name is matched by its beginning because the part after "corrupt-" is not fixed. The
    // content must equal the broken text byte for byte; for the folder case it is enough that a
    // directory was moved.
    for (const auto& e : fs::directory_iterator(data.path()))
        if (e.path().filename().string().rfind("settings.dat.corrupt-", 0) == 0)
            kept = broken == "<folder>" ? fs::is_directory(e.path()) : ReadFile(e.path()) == broken;
    EXPECT_TRUE(kept);
    EXPECT_NE(ReadFile(data.path() / "settings.dat").find("TotalCoins\t451"), std::string::npos);
}

// The two oversized cases lie on either side of the 64 MiB limit. 8 << 20 adds 8 MiB, so the file
// is read and fails on its checksum, while 65 << 20 adds 65 MiB and is refused for its size.
INSTANTIATE_TEST_SUITE_P(
    Hardening, CorruptSettingsFile,
    ::testing::Values(
        CorruptSettings{"CutShort", [](const std::string& g) { return g.substr(0, g.size() / 2); }, false,
                        "checksum mismatch"},
        CorruptSettings{"CutShortWithBackup", [](const std::string& g) { return g.substr(0, g.size() / 2); }, true,
                        "checksum mismatch"},
        CorruptSettings{"Empty", [](const std::string&) { return std::string(); }, true, "no settings header"},
        CorruptSettings{"Garbage", [](const std::string&) { return std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10); },
                        false, "no settings header"},
        CorruptSettings{"ZeroedBlock",
                        [](const std::string& g) {
                            std::string z = g;
                            // Overwrites the 20 bytes from 40 to 59 and keeps the length, so the
                            // header and the size still look right and the checksum has to notice.
                            // The good save must be at least 60 bytes long.
                            std::fill(z.begin() + 40, z.begin() + 60, '\0');
                            return z;
                        },
                        true, "checksum mismatch"},
        CorruptSettings{"HugeFile", [](const std::string& g) { return g + std::string(8 << 20, 'x'); }, true,
                        "checksum mismatch"},
        CorruptSettings{"TooLarge", [](const std::string& g) { return g + std::string(65 << 20, 'x'); }, true,
                        "larger than 64 MiB"},
        CorruptSettings{"FolderInItsPlace", [](const std::string&) { return std::string("<folder>"); }, true,
                        "not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- console lines

struct BadLine {
    std::string line;
    // A fragment of the message. An empty one matches any text, so for those lines just the
    // presence of a single console error is checked.
    std::string error;  // in the "console error: line N: ..." line
};

// Shared by the small room below and the real menu, so a new line must give exactly one console
// error in both. The exact message is compared in the room alone.
std::vector<BadLine> BadLines() {
    return {
        {"frobnicate", "unknown command frobnicate"},
        {"get", "get needs an address"},
        {"get NoSuchType.field", "unknown type NoSuchType"},
        {"get /Nowhere", "no object /Nowhere"},
        {"get Label.text[3]", "[3] of something that is not a list"},
        {"get Button.onClick[99]", "index 99 outside a list of 1"},
        {"get Button.onClick[-1]", "index -1 outside a list of 1"},
        {"get Button.onClick[x]", "bad index"},
        {"get Label.nothing", "Label has no field nothing"},
        {"get /Canvas/Title%", ""},
        {"set Label.text", "set ADDRESS VALUE"},
        {"set Slider.value half", "half is not a"},
        {"set /Canvas/Title:Label.fontSize 1e40", "1e40 is not a"},
        {"call Label", "call needs ADDRESS.Operation"},
        {"call Label.Explode", "Label has no operation Explode"},
        {"call Label.SetText", "SetText takes 1 argument(s)"},
        {"call Slider.SetValue much", "argument much is not a"},
        {"frames", "frames needs a number"},
        {"frames -5", "frames: not a number: -5"},
        {"frames 1e30", "too many frames at once"},
        {"run nan", "run: not a number: nan"},
        {"run 1e9", "run: at most a day at a time"},
        {"press /Canvas/Locked", "/Canvas/Locked is not interactable"},
        {"press /Canvas/Title", "has no such widget or component"},
        {"player", "player place|look|goto|move|sprint"},
        {"player move 1 1", "player move FORWARD RIGHT SECONDS"},
        {"player goto /Nowhere", "no object /Nowhere"},
        {"prefs set Key int 1.5", "prefs set KEY int|float|string VALUE"},
        {"prefs frob", "prefs get|has|set|dump"},
        {"prefs get", "prefs get needs a key"},
        {"expect text == x", "text needs an address"},
        {"expect scene", "expect QUERY == VALUE"},
        {"expect == 3", "expect needs a query"},
        {"expect nonsense == 3", "unknown query nonsense"},
        {"net maybe", "net on|off"},
        {"app sleep", "app pause|resume"},
        {"load NoSuchScene", "scene NoSuchScene could not be loaded"},
        {std::string("get \x01\xff\xfe", 7), "unknown type"},
        {"frames 1 " + std::string(70 * 1024, 'x'), "line too long"},
        {"get /" + Repeat("a/", 30000), "no object"},
        {"get Button" + Repeat(".onClick[0]", 4000), ""},
    };
}

// Built to fit the expected messages: Open has one onClick entry, hence "a list of 1", Locked is
// there to refuse a press, and the title's text "Room" is what the follow-up command prints.
constexpr std::string_view kConsoleRoom = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "Title", "components": [{"type": "Label", "text": "Room"}]},
    {"name": "Bar", "components": [{"type": "Slider", "value": 0.5}]},
    {"id": "snd", "name": "Sound", "components": [{"type": "AudioSource", "clip": "creak", "clipLength": 0.5}]},
    {"name": "Open", "components": [{"type": "Button", "onClick": [{"target": "@snd", "op": "Play"}]}]},
    {"name": "Locked", "components": [{"type": "Button", "interactable": false}]}]},
  {"name": "Player", "components": [{"type": "CharacterBody"}]}]})";

TEST(BadConsoleLines, EachGivesItsConsoleErrorAndTheNextLineStillRuns) {
    for (const auto& [line, error] : BadLines()) {
        // Cut to 80 characters because some of the lines are tens of kilobytes long.
        SCOPED_TRACE(line.substr(0, 80));
        // A new world and console for each line keep the line number at 1 and stop one command
        // from changing the room for the next.
        engine::World w;
        ASSERT_TRUE(w.LoadSceneFromText("Room", kConsoleRoom));
        std::ostringstream out;
        engine::Console console(w, out);
        console.RunLine(line);
        const std::string printed = out.str();
        EXPECT_EQ(CountLines(printed, "console error: line 1: "), 1) << printed.substr(0, 400);
        // An empty expected text is found at position 0, so this passes for it by itself.
        EXPECT_NE(printed.find(error), std::string::npos) << printed.substr(0, 400);
        // The longest input is over 70 KB, so an error that repeated its line in full would break
        // this bound.
        EXPECT_LT(printed.size(), 4096u) << "one short line, not an echo of the input";
        EXPECT_TRUE(console.RunLine("text /Canvas/Title"));
        // The newline in front requires the answer to stand on a line of its own, after a properly
        // ended error line.
        EXPECT_NE(out.str().find("\nRoom\n"), std::string::npos);
        EXPECT_EQ(console.exitStatus(), 0);  // not strict: a bad line is not a failed expect
    }
}

TEST(BadConsoleLines, TheRealGameReadsThemAllFromItsInputAndPlaysOn) {
    TempFolder data("bad-lines");
    std::string script = "frames 1\n";
    // All lines go to one process, so each has to leave the game fit to read the next.
    for (const auto& [line, error] : BadLines()) script += line + "\n";
    // A Windows line ending, blank lines and a comment are mixed in. They must not count as
    // errors, or the total below would exceed the number of bad lines.
    script += "frames 1\r\n\n   \t\n# a comment\nexpect scene == MainMenu\nquit\n";
    const GameRun run = RunGame({"--data-dir", data.path().string(), "--scene", "MainMenu"}, script);
    EXPECT_TRUE(run.exitedCleanly()) << run.output.substr(0, 4000);
    EXPECT_EQ(CountLines(run.output, "console error: line "), static_cast<int>(BadLines().size()))
        << run.output.substr(0, 4000);
    // Shows that the final scene check held, and that the malformed expect lines were reported as
    // console errors and not as failed expectations.
    EXPECT_EQ(CountLines(run.output, "expect failed"), 0);
}

TEST(BadConsoleLines, StrictScriptsStopAtTheFirstAndFail) {
    TempFolder data("strict-lines");
    const GameRun run = RunGame({"--strict", "--data-dir", data.path().string(), "--scene", "MainMenu"},
                                "frames 1\nfrobnicate\nquit\n");
    // The status is the raw one from the process, so its exit code has meaning only once WIFEXITED
    // has confirmed a normal exit. The quit line is not what ends this run: it would not give 1.
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.output;
    EXPECT_EQ(CountLines(run.output, "console error: line 2: unknown command frobnicate"), 1) << run.output;
}

// ---------------------------------------------------------------- outside links

TEST(OutsideLinks, OnlyHttpAndHttpsAreOpenedEachAsOneArgument) {
    engine::World w;
    std::vector<std::string> opened;
    // Takes the place of the system's opener: nothing is launched, and each address handed over is
    // recorded as it arrives.
    w.urlOpener = [&](const std::string& url) { opened.push_back(url); };
    // The scheme is compared without regard to case and as a whole, so HTTPS passes and httpx does
    // not. The right scheme is not enough: an address with a space, line break, quote, backtick,
    // dollar sign or semicolon is refused. A space in front is not trimmed away.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://gloomhold.example.com/privacy-policy", true},
        {"http://apps.example.com/store/apps/details?id=com.gloomhold.game", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
        {"mailto:someone@example.com", false},
        {"", false},
        {" https://example.com/", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"https://example.com/$(reboot)", false},
        {"https://example.com/;rm -rf ~", false},
        {"https://example.com/`id`", false},
        {"https://example.com/'quoted'", false},
        {"httpx://example.com/", false},
    };
    for (const auto& [url, allowed] : cases) {
        SCOPED_TRACE(url);
        LogCapture log;
        // The list outlives the loop, so it is emptied for each address; the log capture is made
        // anew and needs no such step.
        opened.clear();
        EXPECT_EQ(w.OpenUrl(url), allowed);
        if (allowed) {
            // One entry equal to the input proves that the address was passed on once, unsplit and
            // with its capitals kept.
            EXPECT_EQ(opened, std::vector<std::string>{url});
            EXPECT_TRUE(log.errors.empty());
        } else {
            EXPECT_TRUE(opened.empty());
            // Must stop the test on failure, because the next line reads the first entry.
            ASSERT_EQ(log.errors.size(), 1u);
            EXPECT_NE(log.errors[0].find("only http and https addresses are opened"), std::string::npos);
        }
    }
}

// The menu's links come from assets/config/links.json: a setting with another scheme is refused.
TEST(OutsideLinks, AMenuLinkSettingWithAnotherSchemeIsRefused) {
    TempFolder assets("links");
    const fs::path real = fs::path(GLOOMHOLD_TEST_DIR) / ".." / "assets";
    // The test works on a full copy, so it can replace the links file while the menu still finds
    // its other assets and the real folder stays untouched.
    fs::copy(real, assets.path(), fs::copy_options::recursive);
    WriteFile(assets.path() / "config" / "links.json",
              R"({"privacyPolicyUrl": "file:///etc/passwd", "storeAppDetailsPrefix": "javascript:open('",
                  "makerStorePage": "https://apps.example.com/store/apps/developer?id=Gloomhold+Games"})");
    // Points into the copy, and the menu takes its links from the config folder beside these
    // scenes.
    engine::World w(engine::WorldOptions{.sceneDir = assets.path() / "scenes"});
    std::vector<std::string> opened;
    w.urlOpener = [&](const std::string& url) { opened.push_back(url); };
    std::ostringstream out;
    engine::Console console(w, out);
    ASSERT_TRUE(console.RunLine("load MainMenu")) << out.str();
    console.RunLine("frames 2");
    // Begins after the menu has loaded, so the errors counted below come from the three link
    // operations.
    LogCapture log;
    // The first two use the settings with other schemes and the third a valid https address. Each
    // call still succeeds as a command, since a refused link is a log error and not a console
    // error.
    for (const char* op : {"Privacy", "RateUs", "More"})
        EXPECT_TRUE(console.RunLine(std::string("call MainMenuControllerStack.") + op)) << out.str();
    EXPECT_EQ(opened, std::vector<std::string>{"https://apps.example.com/store/apps/developer?id=Gloomhold+Games"});
    EXPECT_TRUE(log.HasError("refused to open address \"file:///etc/passwd\""));
    // No closing quote is expected here because the setting is a prefix, and the address in the
    // message may go on after it.
    EXPECT_TRUE(log.HasError("refused to open address \"javascript:open('"));
    // One error for each refused link and none for the valid one.
    EXPECT_EQ(log.errors.size(), 2u);
}

}  // namespace
}  // namespace hardening
