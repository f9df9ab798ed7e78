// Command-line options.
#include "options.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "log.h"

namespace app {

// Turns the command line into an Options value and finds the assets folder and app identifier that
// a run needs. Parsing goes once over the arguments, left to right, starting from the defaults in
// Options, and stops at the first bad one with a message in `error`. Help and version are only
// recorded, for the caller to act on. AppIdFromConfig reads its file below whatever folder
// AssetsDir picks. The defaults quoted in the usage text are typed by hand, so they must change
// together with Options.
std::string UsageText() {
    return "usage: gloomhold [options]\n"
           "  --headless            run without a window\n"
           "  --script FILE         run console commands from FILE (- for standard input)\n"
           "  --data-dir DIR        where settings and the log are kept\n"
           "                        (default $XDG_DATA_HOME/gloomhold or ~/.local/share/gloomhold)\n"
           "  --seed N              seed of the random numbers (default 1)\n"
           "  --frame-time SECONDS  fixed frame time of the console (default 1/60)\n"
           "  --scene NAME          first scene (default Splash)\n"
           "  --strict              stop a script at its first console error, exit status 1\n"
           "  --version             print the version\n"
           "  --help                print this text\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, so "--scene --strict" names a scene
        // "--strict". Moving `i` on keeps the loop from reading the value as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--strict") o.strict = true;
        else if (a == "--script") { if (!value(v)) return std::nullopt; o.script = v; }
        else if (a == "--data-dir") {
            if (!value(v)) return std::nullopt;
            // An empty name would keep nothing and say nothing.
            if (v.empty()) { error = "--data-dir wants a folder name (it was empty)"; return std::nullopt; }
            o.dataDir = v;
        }
        else if (a == "--scene") { if (!value(v)) return std::nullopt; o.scene = v; }
        else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            o.seed = std::strtoull(v.c_str(), &end, 10);
            // `*end` refuses trailing characters, as in "12x"; an empty value leaves `end` at the
            // terminator and needs its own test.
            if (v.empty() || *end) { error = "--seed wants a whole number"; return std::nullopt; }
        } else if (a == "--frame-time") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            // strtod also accepts "nan", which passes both range comparisons, hence isfinite. The
            // range is tested as a double because 0.0001 rounds slightly down as a float and would
            // fall below the floor.
            double t = std::strtod(v.c_str(), &end);
            // Below the floor a frame moves nothing (1e-50 is 0 as a float) and a walk never ends.
            if (v.empty() || *end || !std::isfinite(t) || t < kMinFrameTime || t > 1) {
                error = "--frame-time wants seconds from 0.0001 to 1";
                return std::nullopt;
            }
            o.frameTime = static_cast<float>(t);
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    return o;
}

std::filesystem::path AssetsDir() {
    // A variable set to nothing counts as unset; any other value is returned without looking at
    // the disk.
    if (const char* env = std::getenv("GLOOMHOLD_ASSETS"); env && *env) return env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "assets";
        // Asking for "scenes" inside keeps an unrelated "assets" folder from being picked.
        if (std::filesystem::is_directory(beside / "scenes", ec)) return beside;
    }
    return GLOOMHOLD_ASSETS_DIR;
}

std::string AppIdFromConfig() {
    const std::string fallback = "com.gloomhold.game";
    std::ifstream in(AssetsDir() / "config" / "app.json");
    if (!in) return fallback;
    // With exceptions off, malformed text gives a value that is not an object, so it ends in the
    // logged fallback below; a file that cannot be opened falls back without a log line.
    auto doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (doc.is_object() && doc.contains("appId") && doc["appId"].is_string()) return doc["appId"];
    engine::DefaultLog().Error("config/app.json: no \"appId\"; using " + fallback);
    return fallback;
}

}  // namespace app
