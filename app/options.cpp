// Command-line options.
#include "options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "log.h"
#include "recording.h"

namespace app {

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
           "  --record FILE         write the play in the window to FILE as a console script\n"
           "                        (play it back with --script FILE, headless or in the window)\n"
           "  --version             print the version\n"
           "  --help                print this text\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
        else if (a == "--record") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) { error = "--record wants a file name (it was empty)"; return std::nullopt; }
            o.record = v;
        }
        else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            o.seed = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || *end) { error = "--seed wants a whole number"; return std::nullopt; }
        } else if (a == "--frame-time") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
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
    if (o.headless && o.record) {
        error = "--record writes the play in the window; a headless run is a script already";
        return std::nullopt;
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

namespace app {

int PrepareRecordingPlayback(Options& options, std::optional<std::filesystem::path>& scratch) {
    if (!options.script || *options.script == "-") return 0;
    // The header is the first line that is not a comment. Only the file's start is read: a script
    // may be a device or a line without an end, which the console itself reads with its limit.
    constexpr std::streamsize kHeadBytes = 64 * 1024;
    std::ifstream in(*options.script, std::ios::binary);
    std::string head(static_cast<size_t>(kHeadBytes), '\0');
    in.read(head.data(), kHeadBytes);
    head.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    std::istringstream lines(head);
    std::string line;
    while (std::getline(lines, line) && (line.empty() || line[0] == '#')) {}
    if (line.rfind("recording", 0) != 0) return 0;
    std::string error;
    const auto header = engine::RecordingHeader::Parse(line, error);
    if (!header) {
        std::cerr << "gloomhold: " << *options.script << ": " << error << "\n";
        return 3;
    }
    if (const auto refusal = engine::RefusalFor(*header)) {
        std::cerr << "gloomhold: " << *options.script << ": " << *refusal << "\n";
        return 3;
    }
    options.frameTime = header->frameTime;
    options.scene = header->scene;
    options.seed = header->seed;
    if (options.record) {
        std::cerr << "gloomhold: --record while playing a recording would write over nothing new; it is left off\n";
        options.record.reset();
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "gloomhold-playback-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::cerr << "gloomhold: no scratch folder for the playback: " << std::strerror(errno) << "\n";
        return 2;
    }
    scratch = pattern;
    options.dataDir = *scratch;
    engine::SetScratchDataFolder(true);
    return 0;
}

void RemoveScratch(const std::optional<std::filesystem::path>& scratch) {
    if (!scratch) return;
    std::error_code ec;
    std::filesystem::remove_all(*scratch, ec);
}

}  // namespace app
