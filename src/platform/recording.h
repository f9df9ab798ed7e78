// Recordings of play: a run of the game written as a console script that plays it back.
//
// A recording starts with one header line (the game's version and a checksum of its scene files,
// the console's frame time, the first scene and the seed), then the settings the run started
// from as "prefs set" lines, then what the world received, in order: one "step" line per frame
// (its frame time and the player's walking and looking input; runs of identical frames folded
// into one line with a count), and between frames the player's presses, slider and list moves,
// ad closes, app pauses and settings the window wrote, and the console commands a script ran. It
// ends with "expect" lines of the state the run ended in, so a playback checks itself.
//
// The recorder always keeps the last minutes of the run in memory, in segments that each start at
// a scene load with the settings of that moment; the kept part can be written at any time (the
// player's key, a crash) and plays back from its first segment's start.
#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;
class Console;
class GameObject;
struct PlayerInput;

// The recording's first line.
struct RecordingHeader {
    static constexpr int kFormat = 1;
    int format = kFormat;
    std::string version;       // the game's version
    uint32_t scenes = 0;       // SceneFilesChecksum of the scene folder
    float frameTime = 1.0f / 60.0f;  // of the console's own frames ("player goto" and the like)
    std::string scene = "Splash";
    uint64_t seed = 1;

    std::string Line() const;
    // A line that starts with the word "recording"; nothing (and `error`) when it is not a whole header.
    static std::optional<RecordingHeader> Parse(std::string_view line, std::string& error);
    // "gloomhold 0.4.0, scenes 1a2b3c4d"
    std::string Fingerprint() const;
};

// zlib's CRC-32 over every file under the folder, in the order of their sorted relative names,
// each name and then its bytes: any edit to a scene or a part file changes it.
uint32_t SceneFilesChecksum(const std::filesystem::path& sceneDir);

// The fingerprint a recording must carry to be played here: set once by the app at start (the
// version and the scene folder); without it (or with an empty version) any recording is taken.
void SetRunningGame(std::string version, std::filesystem::path sceneDir);
// The app gave this run a scratch data folder for a recording's playback. Without one (a
// recording piped in on standard input) the game's own folder is open, and the recording is
// refused before it can write there.
void SetScratchDataFolder(bool scratch);
// The running game's scene checksum, read once (what SetRunningGame named).
uint32_t RunningScenesChecksum();
// When the header was made by another game (version or scenes): the one line that says so.
std::optional<std::string> RefusalFor(const RecordingHeader& header);
// When the app runs with its own data folder (no scratch one): the one line that says so.
std::optional<std::string> RefusalWithoutScratchFolder();

// ---- the step line: "step DT FORWARD RIGHT YAW PITCH SPRINT [xCOUNT]"
struct RecordedFrame {
    float dt = 0;
    float forward = 0, right = 0, yaw = 0, pitch = 0;
    bool sprint = false;
    bool operator==(const RecordedFrame&) const = default;
};
RecordedFrame FrameOf(float dt, const PlayerInput& input);
void ApplyFrameInput(const RecordedFrame& f, PlayerInput& input);
std::string StepLine(const RecordedFrame& f, long long count);
void AppendStepLine(std::string& out, const RecordedFrame& f, long long count);  // the same onto out
// The words after "step"; false with a reason when they are not a step.
bool ParseStep(const std::vector<std::string>& args, RecordedFrame& f, long long& count, std::string& error);
// Floats written so that reading them back gives the very same float.
std::string ExactNumber(float v);

// ---- addresses of objects that stay right however many share a name: "/Root/Parent/Child",
// with "~N" after a name that is the N-th (from 0) of its siblings with that name.
std::string RecordAddress(const GameObject& object);
GameObject* ResolveRecordAddress(const World& world, std::string_view address);

// The queries whose values close a recording as its "expect" lines (the game adds the ones that
// tell how a run stands: level stage, health, coins, outcome). A query that cannot be read at the
// end is left out.
std::vector<std::string>& RecordingEndQueries();
struct RecordingEndQuery {
    explicit RecordingEndQuery(std::string query) { RecordingEndQueries().push_back(std::move(query)); }
};

class PlayRecorder {
public:
    static constexpr double kKeepSeconds = 300.0;        // of play kept in memory
    static constexpr size_t kMaxKeptLines = 200'000;     // however the minutes are filled
    static constexpr double kWriteEverySeconds = 2.0;    // the file and the crash copy, by the wall clock

    PlayRecorder(World& world, RecordingHeader header);
    ~PlayRecorder();
    PlayRecorder(const PlayRecorder&) = delete;
    PlayRecorder& operator=(const PlayRecorder&) = delete;

    // The recorder the window made, for the options to switch the file on and off; null headless.
    static PlayRecorder* Current();

    // ---- what the world receives
    // At the start of every frame, with the frame time: the input as it stands then.
    void Frame(float dt);
    // Anything else, as a console line, between frames.
    void Event(std::string line);
    void FrameEnded() { inFrame_ = false; }
    // A console command that acts on the world runs: it is recorded as it stands, and the frames
    // it runs and the settings it writes are its own.
    void BeginCommand(std::string_view line);
    void EndCommand();
    // While the player's devices act (their effects are recorded one by one) or a frame runs,
    // settings written are not the window's own.
    bool Busy() const { return depth_ > 0 || inFrame_; }
    void BeginDevices() { ++depth_; }
    void EndDevices() { --depth_; }
    // A setting written from outside the world's frames and the recorded commands (the options
    // window, the graphics chooser): recorded as a "prefs set" line.
    void SettingWritten(std::string_view key);

    // ---- the file: everything kept so far, then the rest of the run as it comes
    bool StartFile(const std::filesystem::path& file, std::string& error);
    // Closes it with the end state's expect lines (read through the console given to SetConsole).
    void StopFile();
    void SetConsole(Console* console) { console_ = console; }
    void StopFileQuietly();  // without the end state (another file replaces it)
    bool filing() const { return fd_ >= 0; }
    const std::filesystem::path& filePath() const { return filePath_; }
    // recording-YYYYMMDD-HHMMSS.script in the data folder, next to the log.
    std::filesystem::path NewFileName(std::string_view stem = "recording") const;

    // Once a window frame, with the wall clock in seconds: writes the file's new lines every
    // kWriteEverySeconds and whenever the settings store queued a save, and refreshes the copy a
    // crash writes.
    void Tick(double wallSeconds);
    // Writes the kept minutes (with the end state's expect lines when a console is given) to a file.
    bool WriteKept(const std::filesystem::path& file, Console* console, std::string& error);

    // ---- the kept part, for tests and the crash copy
    std::string KeptText() const;
    void AppendKeptText(std::string& out) const;  // the same onto out, in the room it has
    size_t keptSegments() const { return segments_.size(); }
    // The bytes a crash writes: the kept part as of the last Tick (rebuilt there; read by the
    // crash handler with no allocation).
    const std::string& crashCopy() const { return crashCopy_[crashIndex_]; }

private:
    struct Segment {
        std::string scene;
        std::vector<std::string> opening;  // header and settings
        // Its lines, each ended by a new line, from `front` on (those before were let go): one
        // text with room reserved at the load, so a frame of play appends without allocating.
        std::string lines;
        size_t front = 0;
        size_t lineCount = 0;
        double seconds = 0;
        bool cut = false;  // its first lines were let go (one scene of more lines than are kept)
    };
    static constexpr size_t kSegmentRoom = 256 * 1024;  // about 90 s of a line every frame
    void StartSegment(const std::string& scene);
    void Append(std::string line);      // to the file and the kept part
    void AppendKept(std::string_view line);
    void KeptLineAdded(Segment& s);     // after a line was appended to s.lines
    void CloseRun();
    void WriteOut();
    bool WriteAll(std::string_view text);
    std::string EndLines(Console& console) const;

    World& world_;
    Console* console_ = nullptr;
    RecordingHeader header_;
    std::deque<Segment> segments_;
    std::string spareLines_;  // a dropped segment's text, for the next one's room
    size_t keptLines_ = 0;
    double keptSeconds_ = 0;

    std::optional<RecordedFrame> run_;  // the frame being folded, with its count
    long long runCount_ = 0;
    long long runInFile_ = 0;  // of its frames, already written to the file

    int depth_ = 0;
    int commandDepth_ = 0;
    bool inFrame_ = false;

    int fd_ = -1;
    std::filesystem::path filePath_;
    std::string pending_;  // lines for the file not yet written
    double lastWrite_ = -1e9;
    uint64_t lastSaveRequests_ = 0;

    std::string crashCopy_[2];
    int crashIndex_ = 0;
};

}  // namespace engine

namespace engine {

// Whether a console line a script runs is written into a recording as it stands: not the
// queries, the expects and the window's device words (their effects are recorded as the
// player's), nor the recording's own header.
bool RecordsConsoleLine(const std::vector<std::string>& words);

// On a crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) or an uncaught exception, the
// recorder's crash copy (the kept minutes as of its last Tick) is written to `file` with nothing
// but open(2) and write(2), and the game then stops as it would have.
void WriteRecordingOnCrash(const PlayRecorder& recorder, const std::filesystem::path& file);
void StopWritingRecordingOnCrash();

}  // namespace engine
