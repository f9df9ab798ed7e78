// Recordings of play: the header, the step line, addresses and the recorder.
#include "recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

#include <zlib.h>

#include "console.h"
#include "game_object.h"
#include "log.h"
#include "settings_store.h"
#include "value.h"
#include "world.h"

namespace engine {

// ---------------------------------------------------------------- the header

std::string ExactNumber(float v) {
    if (v == 0) return "0";  // -0 too: the same input
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

std::string RecordingHeader::Line() const {
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", scenes);
    return "recording " + std::to_string(format) + " version=" + version + " scenes=" + crc +
           " frame-time=" + ExactNumber(frameTime) + " scene=" + scene + " seed=" + std::to_string(seed);
}

std::string RecordingHeader::Fingerprint() const {
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", scenes);
    return "gloomhold " + version + ", scenes " + crc;
}

std::optional<RecordingHeader> RecordingHeader::Parse(std::string_view line, std::string& error) {
    const std::vector<std::string> w = SplitWords(line);
    if (w.size() < 2 || w[0] != "recording") {
        error = "not a recording (its first line does not start with \"recording\")";
        return std::nullopt;
    }
    RecordingHeader h;
    char* end = nullptr;
    h.format = static_cast<int>(std::strtol(w[1].c_str(), &end, 10));
    if (*end || h.format != kFormat) {
        error = "a recording of format " + w[1] + " (this game plays format " + std::to_string(kFormat) + ")";
        return std::nullopt;
    }
    bool version = false, scenes = false;
    for (size_t i = 2; i < w.size(); ++i) {
        const auto eq = w[i].find('=');
        if (eq == std::string::npos) continue;
        const std::string key = w[i].substr(0, eq), value = w[i].substr(eq + 1);
        end = nullptr;
        if (key == "version") h.version = value, version = !value.empty();
        else if (key == "scenes") {
            h.scenes = static_cast<uint32_t>(std::strtoul(value.c_str(), &end, 16));
            scenes = !value.empty() && !*end;
        } else if (key == "frame-time") {
            const float t = std::strtof(value.c_str(), &end);
            if (value.empty() || *end || !std::isfinite(t) || t < 1e-4f || t > 1) {
                error = "the recording's frame-time is not a time: " + value;
                return std::nullopt;
            }
            h.frameTime = t;
        } else if (key == "scene" && !value.empty()) h.scene = value;
        else if (key == "seed") {
            h.seed = std::strtoull(value.c_str(), &end, 10);
            if (value.empty() || *end) {
                error = "the recording's seed is not a whole number: " + value;
                return std::nullopt;
            }
        }
    }
    if (!version || !scenes) {
        error = "the recording's header has no version= or scenes=";
        return std::nullopt;
    }
    return h;
}

uint32_t SceneFilesChecksum(const std::filesystem::path& sceneDir) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(sceneDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path().lexically_relative(sceneDir));
    std::sort(files.begin(), files.end());
    uLong crc = ::crc32(0L, Z_NULL, 0);
    for (const fs::path& rel : files) {
        const std::string name = rel.generic_string();
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size()));
        std::ifstream in(sceneDir / rel, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    }
    return static_cast<uint32_t>(crc);
}

namespace {
struct RunningGame {
    bool known = false;
    std::string version;
    std::filesystem::path sceneDir;
    std::optional<uint32_t> scenes;  // read once, when first asked
    bool scratch = false;
};
RunningGame& Running() {
    static RunningGame game;
    return game;
}
}  // namespace

void SetRunningGame(std::string version, std::filesystem::path sceneDir) {
    RunningGame& g = Running();
    g.known = !version.empty();
    g.version = std::move(version);
    g.sceneDir = std::move(sceneDir);
    g.scenes.reset();
}

void SetScratchDataFolder(bool scratch) { Running().scratch = scratch; }

std::optional<std::string> RefusalWithoutScratchFolder() {
    const RunningGame& g = Running();
    if (!g.known || g.scratch) return std::nullopt;
    return "recording refused: a recording plays from a file (--script FILE), which gives it a scratch data folder";
}

uint32_t RunningScenesChecksum() {
    RunningGame& g = Running();
    if (!g.scenes) g.scenes = SceneFilesChecksum(g.sceneDir);
    return *g.scenes;
}

std::optional<std::string> RefusalFor(const RecordingHeader& header) {
    RunningGame& g = Running();
    if (!g.known) return std::nullopt;
    RecordingHeader here = header;
    here.version = g.version;
    here.scenes = RunningScenesChecksum();
    if (here.version == header.version && here.scenes == header.scenes) return std::nullopt;
    return "recording refused: it was made by " + header.Fingerprint() + ", and this is " + here.Fingerprint();
}

// ---------------------------------------------------------------- the step line

RecordedFrame FrameOf(float dt, const PlayerInput& in) {
    return {dt, in.forward, in.right, in.yawDeltaDeg, in.pitchDeltaDeg, in.sprintHeld};
}

void ApplyFrameInput(const RecordedFrame& f, PlayerInput& in) {
    in.forward = f.forward;
    in.right = f.right;
    in.yawDeltaDeg = f.yaw;
    in.pitchDeltaDeg = f.pitch;
    in.sprintHeld = f.sprint;
}

void AppendStepLine(std::string& out, const RecordedFrame& f, long long count) {
    out.append("step ").append(ExactNumber(f.dt));
    for (float v : {f.forward, f.right, f.yaw, f.pitch}) out.append(" ").append(ExactNumber(v));
    out.append(f.sprint ? " 1" : " 0");
    if (count != 1) out.append(" x").append(std::to_string(count));
}

std::string StepLine(const RecordedFrame& f, long long count) {
    std::string line;
    AppendStepLine(line, f, count);
    return line;
}

bool ParseStep(const std::vector<std::string>& a, RecordedFrame& f, long long& count, std::string& error) {
    error = "step DT FORWARD RIGHT YAW PITCH SPRINT [xCOUNT]";
    if (a.size() != 6 && a.size() != 7) return false;
    float* numbers[] = {&f.dt, &f.forward, &f.right, &f.yaw, &f.pitch};
    for (int i = 0; i < 5; ++i) {
        char* end = nullptr;
        *numbers[i] = std::strtof(a[i].c_str(), &end);
        if (a[i].empty() || *end || !std::isfinite(*numbers[i])) return false;
    }
    if (f.dt < 0 || f.dt > 1) {
        error = "step: a frame time from 0 to 1 second";
        return false;
    }
    if (a[5] != "0" && a[5] != "1") return false;
    f.sprint = a[5] == "1";
    count = 1;
    if (a.size() == 7) {
        char* end = nullptr;
        if (a[6].size() < 2 || a[6][0] != 'x') return false;
        count = std::strtoll(a[6].c_str() + 1, &end, 10);
        if (*end || count < 1 || count > 10'000'000) return false;
    }
    error.clear();
    return true;
}

// ---------------------------------------------------------------- addresses

namespace {
const std::vector<GameObject*> Roots(const World& world) {
    std::vector<GameObject*> roots;
    for (const auto& o : world.objects())
        if (!o->destroyed() && !o->parent()) roots.push_back(o.get());
    return roots;
}

// Which of the objects with its name among `siblings` this one is.
int Ordinal(const GameObject& object, const std::vector<GameObject*>& siblings) {
    int n = 0;
    for (const GameObject* s : siblings) {
        if (s == &object) return n;
        if (!s->destroyed() && s->name == object.name) ++n;
    }
    return n;
}
}  // namespace

std::string RecordAddress(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o; o = o->parent()) chain.push_back(o);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const GameObject* o = *it;
        const int n = o->parent() ? Ordinal(*o, o->parent()->children()) : Ordinal(*o, Roots(o->world()));
        out += "/" + o->name;
        if (n > 0) out += "~" + std::to_string(n);
    }
    return out;
}

GameObject* ResolveRecordAddress(const World& world, std::string_view address) {
    if (address.empty() || address[0] != '/') return nullptr;
    std::vector<GameObject*> level = Roots(world);
    GameObject* found = nullptr;
    size_t i = 1;
    while (i <= address.size()) {
        size_t next = address.find('/', i);
        if (next == std::string_view::npos) next = address.size();
        std::string_view part = address.substr(i, next - i);
        int want = 0;
        if (const auto tilde = part.rfind('~'); tilde != std::string_view::npos) {
            const std::string digits(part.substr(tilde + 1));
            char* end = nullptr;
            const long n = std::strtol(digits.c_str(), &end, 10);
            if (!digits.empty() && !*end && n > 0) want = static_cast<int>(n), part = part.substr(0, tilde);
        }
        found = nullptr;
        int n = 0;
        for (GameObject* o : level)
            if (!o->destroyed() && o->name == part && n++ == want) {
                found = o;
                break;
            }
        if (!found) return nullptr;
        level = found->children();
        i = next + 1;
    }
    return found;
}

std::vector<std::string>& RecordingEndQueries() {
    static std::vector<std::string> queries{"scene", "timescale"};
    return queries;
}

// ---------------------------------------------------------------- the recorder

namespace {
PlayRecorder* gCurrent = nullptr;

std::string PrefsLine(const SettingsStore& s, const std::string& key) {
    const auto type = s.TypeOf(key);
    if (!type) return {};
    switch (*type) {
        case SettingsStore::Type::Int: return "prefs set " + key + " int " + std::to_string(s.GetInt(key, 0));
        case SettingsStore::Type::Float: return "prefs set " + key + " float " + ExactNumber(s.GetFloat(key, 0));
        case SettingsStore::Type::String: {
            const std::string v = s.GetString(key, "");
            // A line holds one value: a string with a line break in it cannot be written.
            if (v.find_first_of("\r\n") != std::string::npos) return "# " + key + ": a string with a line break, left out";
            return "prefs set " + key + " string " + v;
        }
    }
    return {};
}

// Keys are single words on a console line.
bool WritableKey(std::string_view key) {
    return !key.empty() && key.find_first_of(" \t\r\n\v\f#") == std::string_view::npos;
}
}  // namespace

PlayRecorder* PlayRecorder::Current() { return gCurrent; }

PlayRecorder::PlayRecorder(World& world, RecordingHeader header) : world_(world), header_(std::move(header)) {
    // The crash copies grow with the kept minutes: room for the first of them now, not in play.
    for (std::string& copy : crashCopy_) copy.reserve(2 * kSegmentRoom);
    StartSegment(header_.scene);
    gCurrent = this;
}

PlayRecorder::~PlayRecorder() {
    if (gCurrent == this) gCurrent = nullptr;
    if (fd_ >= 0) ::close(fd_);
}

void PlayRecorder::StartSegment(const std::string& scene) {
    CloseRun();
    Segment s;
    s.scene = scene;
    RecordingHeader h = header_;
    h.scene = scene;
    s.opening.push_back(h.Line());
    const SettingsStore& store = world_.settings();
    for (const std::string& key : store.Keys())
        if (WritableKey(key)) s.opening.push_back(PrefsLine(store, key));
    keptLines_ += s.opening.size();
    s.lines = std::move(spareLines_);
    s.lines.clear();
    s.lines.reserve(kSegmentRoom);
    segments_.push_back(std::move(s));
    // Older segments go once the ones after them hold the minutes kept.
    while (segments_.size() > 1 && (keptSeconds_ - segments_.front().seconds >= kKeepSeconds || keptLines_ > kMaxKeptLines)) {
        keptSeconds_ -= segments_.front().seconds;
        keptLines_ -= segments_.front().opening.size() + segments_.front().lineCount;
        if (segments_.front().lines.capacity() > spareLines_.capacity()) spareLines_ = std::move(segments_.front().lines);
        segments_.pop_front();
    }
}

void PlayRecorder::Append(std::string line) {
    if (fd_ >= 0) pending_.append(line).push_back('\n');
    AppendKept(line);
}

void PlayRecorder::AppendKept(std::string_view line) {
    Segment& s = segments_.back();
    s.lines.append(line).push_back('\n');
    KeptLineAdded(s);
}

void PlayRecorder::KeptLineAdded(Segment& s) {
    ++s.lineCount;
    ++keptLines_;
    // One endless segment (a very long scene) keeps only its newest lines; its start is then lost.
    if (segments_.size() == 1 && keptLines_ > kMaxKeptLines) {
        s.front = s.lines.find('\n', s.front) + 1;
        --s.lineCount;
        s.cut = true;
        --keptLines_;
        // The lines let go are dropped from the text once they are half of it (no new room).
        if (s.front > s.lines.size() / 2) {
            s.lines.erase(0, s.front);
            s.front = 0;
        }
    }
}

void PlayRecorder::CloseRun() {
    if (!run_) return;
    const RecordedFrame f = *run_;
    run_.reset();
    // The file may have had this run's first frames already (written out while it went on).
    const long long forFile = runCount_ - runInFile_;
    runInFile_ = 0;
    if (fd_ >= 0 && forFile > 0) {
        AppendStepLine(pending_, f, forFile);
        pending_.push_back('\n');
    }
    Segment& s = segments_.back();
    AppendStepLine(s.lines, f, runCount_);
    s.lines.push_back('\n');
    KeptLineAdded(s);
}

void PlayRecorder::Frame(float dt) {
    if (commandDepth_ > 0) return;  // the command that runs it is recorded
    inFrame_ = true;
    if (!world_.pendingScene().empty()) {
        // The first segment may not have begun yet: its opening is then the one of this load.
        if (segments_.back().lineCount == 0 && !run_) {
            keptLines_ -= segments_.back().opening.size();
            spareLines_ = std::move(segments_.back().lines);
            segments_.pop_back();
        }
        StartSegment(world_.pendingScene());
    }
    const RecordedFrame f = FrameOf(dt, world_.input());
    segments_.back().seconds += dt;
    keptSeconds_ += dt;
    if (run_ && *run_ == f) {
        ++runCount_;
        return;
    }
    CloseRun();
    run_ = f;
    runCount_ = 1;
}

void PlayRecorder::Event(std::string line) {
    if (commandDepth_ > 0) return;
    CloseRun();
    Append(std::move(line));
}

void PlayRecorder::BeginCommand(std::string_view line) {
    if (commandDepth_++ > 0) return;
    CloseRun();
    Append(std::string(line));
}

void PlayRecorder::EndCommand() {
    if (commandDepth_ > 0) --commandDepth_;
}

void PlayRecorder::SettingWritten(std::string_view key) {
    if (Busy() || commandDepth_ > 0 || !WritableKey(key)) return;
    const std::string line = PrefsLine(world_.settings(), std::string(key));
    if (!line.empty()) Event(line);
}

// ---------------------------------------------------------------- writing

std::string PlayRecorder::KeptText() const {
    std::string out;
    AppendKeptText(out);
    return out;
}

void PlayRecorder::AppendKeptText(std::string& out) const {
    // A trimmed segment's start is lost: say so, and it plays as far as it goes.
    for (size_t i = 0; i < segments_.size(); ++i) {
        const Segment& s = segments_[i];
        if (i == 0) {
            for (const std::string& l : s.opening) out.append(l).push_back('\n');
            if (s.cut) out += "# the first lines after this scene's load were let go: the playback may leave the play here\n";
        } else {
            out.append("# the game loaded ").append(s.scene).append(" here\n");
        }
        out.append(s.lines, s.front, std::string::npos);
    }
    if (run_) {
        AppendStepLine(out, *run_, runCount_);
        out.push_back('\n');
    }
}

std::string PlayRecorder::EndLines(Console& console) const {
    std::string out = "# how the run ended\n";
    for (const std::string& q : RecordingEndQueries()) {
        std::string value, error;
        if (console.Evaluate(q, value, error)) out += "expect " + q + " == " + value + "\n";
    }
    return out;
}

bool PlayRecorder::WriteAll(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd_, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            DefaultLog().Error("recording: cannot write " + filePath_.string() + ": " + std::strerror(errno) + "; recording stops");
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool PlayRecorder::StartFile(const std::filesystem::path& file, std::string& error) {
    if (fd_ >= 0) StopFileQuietly();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) {
        error = "cannot write " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    filePath_ = file;
    CloseRun();
    runInFile_ = 0;
    pending_ = "# gloomhold: a recording of play; gloomhold --headless --script FILE plays it back\n";
    pending_ += KeptText();
    WriteOut();
    DefaultLog().Info("recording: play is written to " + file.string());
    return fd_ >= 0;
}

void PlayRecorder::StopFileQuietly() {
    if (fd_ < 0) return;
    CloseRun();
    WriteOut();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void PlayRecorder::StopFile() {
    if (fd_ < 0) return;
    CloseRun();
    if (console_) pending_ += EndLines(*console_);
    WriteOut();
    if (fd_ >= 0) {
        ::fsync(fd_);
        ::close(fd_);
        DefaultLog().Info("recording: " + filePath_.string() + " is complete");
    }
    fd_ = -1;
}

void PlayRecorder::WriteOut() {
    if (fd_ < 0 || pending_.empty()) return;
    const bool ok = WriteAll(pending_);
    pending_.clear();
    if (ok) ::fdatasync(fd_);
}

void PlayRecorder::Tick(double wallSeconds) {
    const uint64_t saves = world_.settings().savesQueued();
    if (wallSeconds - lastWrite_ < kWriteEverySeconds && saves == lastSaveRequests_) return;
    lastWrite_ = wallSeconds;
    lastSaveRequests_ = saves;
    if (fd_ >= 0) {
        // The frames of the run so far go out now; the memory keeps it as one line.
        if (run_ && runCount_ > runInFile_) {
            AppendStepLine(pending_, *run_, runCount_ - runInFile_);
            pending_.push_back('\n');
            runInFile_ = runCount_;
        }
        WriteOut();
    }
    const int next = 1 - crashIndex_;
    // Written over the older copy, whose room is kept: a tick allocates only as the text grows.
    std::string& copy = crashCopy_[next];
    copy.assign("# gloomhold: the last minutes of play before the game stopped\n");
    AppendKeptText(copy);
    crashIndex_ = next;
}

bool PlayRecorder::WriteKept(const std::filesystem::path& file, Console* console, std::string& error) {
    std::string text = "# gloomhold: the last minutes of play\n" + KeptText();
    if (console) text += EndLines(*console);
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

std::filesystem::path PlayRecorder::NewFileName(std::string_view stem) const {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::filesystem::path dir = world_.options().dataDir;
    std::filesystem::path file = dir / (std::string(stem) + "-" + stamp + ".script");
    for (int n = 2; std::filesystem::exists(file); ++n)
        file = dir / (std::string(stem) + "-" + stamp + "-" + std::to_string(n) + ".script");
    return file;
}

}  // namespace engine
