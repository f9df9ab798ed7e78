// The real gloomhold executable as a child process of a test: headless, console lines written to
// its standard input, everything it prints (standard output and error together) read back with the
// time each line arrived, and a SIGKILL whenever the test likes. Also temporary folders.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace hardening {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A fresh folder under the temporary directory, removed with everything in it.
class TempFolder {
public:
    explicit TempFolder(const std::string& what) {
        std::string tmpl = (fs::temp_directory_path() / ("gloomhold-" + what + "-XXXXXX")).string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempFolder() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Line {
    Clock::time_point at;  // when the test read it
    std::string text;
};

class GameProcess {
public:
    // Starts `gloomhold --headless ARGS...` reading console lines from a pipe; `env` entries
    // ("NAME=value") are added to its environment.
    explicit GameProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        std::vector<std::string> all{GLOOMHOLD_BINARY, "--headless"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStrings(env);
        for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : envStrings) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, GLOOMHOLD_BINARY, &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
        ::fcntl(toChild_, F_SETFL, O_NONBLOCK);
        ::fcntl(fromChild_, F_SETFL, O_NONBLOCK);
        ::signal(SIGPIPE, SIG_IGN);  // a killed child must not take the test with it
    }
    ~GameProcess() {
        if (running()) Kill();
        if (toChild_ >= 0) ::close(toChild_);
        if (fromChild_ >= 0) ::close(fromChild_);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return pid_ > 0; }
    bool running() const { return pid_ > 0 && !status_; }
    bool outputOpen() const { return fromChild_ >= 0; }  // false once the child has gone

    // Queues text for the child's standard input; Pump sends it as the pipe takes it.
    void Send(std::string_view text) { pending_.append(text); }
    void CloseInput() { closeAfterPending_ = true; }
    bool inputDrained() const { return pending_.empty(); }

    // Moves bytes both ways for up to `wait`; returns once something was read or the time is up.
    void Pump(std::chrono::milliseconds wait) {
        const auto until = Clock::now() + wait;
        for (;;) {
            Flush();
            pollfd fds[2] = {{fromChild_, POLLIN, 0}, {toChild_, POLLOUT, 0}};
            const nfds_t n = (toChild_ >= 0 && !pending_.empty()) ? 2 : 1;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            const int r = ::poll(fds, n, static_cast<int>(std::max<long long>(0, left)));
            if (r > 0 && (fds[0].revents & (POLLIN | POLLHUP))) {
                if (ReadSome()) return;
            }
            if (Clock::now() >= until || fromChild_ < 0) return;
        }
    }

    void Kill() {
        if (!running()) return;
        ::kill(pid_, SIGKILL);
        Wait();
    }

    // Waits for the child to end, reading what it prints; its wait status.
    int Wait() {
        while (fromChild_ >= 0) Pump(std::chrono::milliseconds(100));
        if (!status_) {
            int st = 0;
            while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
            }
            status_ = st;
        }
        return *status_;
    }

    // Waits up to `limit` for the child to end; a child still running then is killed (a hang), and
    // false says so.
    bool WaitAtMost(std::chrono::milliseconds limit) {
        const auto until = Clock::now() + limit;
        while (fromChild_ >= 0 && Clock::now() < until) Pump(std::chrono::milliseconds(50));
        if (fromChild_ >= 0) {
            Kill();
            return false;
        }
        Wait();
        return true;
    }
    int status() const { return status_.value_or(-1); }
    pid_t pid() const { return pid_; }

    const std::vector<Line>& lines() const { return lines_; }
    std::string output() const {
        std::string all;
        for (const auto& l : lines_) all += l.text + "\n";
        return all + partial_;
    }

private:
    void Flush() {
        while (toChild_ >= 0 && !pending_.empty()) {
            const ssize_t n = ::write(toChild_, pending_.data(), pending_.size());
            if (n > 0) {
                pending_.erase(0, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) return;
            pending_.clear();  // the child is gone
        }
        if (toChild_ >= 0 && pending_.empty() && closeAfterPending_) {
            ::close(toChild_);
            toChild_ = -1;
        }
    }

    // True when at least one byte came in.
    bool ReadSome() {
        char buf[8192];
        bool any = false;
        for (;;) {
            const ssize_t n = ::read(fromChild_, buf, sizeof buf);
            if (n > 0) {
                any = true;
                const auto now = Clock::now();
                partial_.append(buf, static_cast<size_t>(n));
                for (size_t eol; (eol = partial_.find('\n')) != std::string::npos;) {
                    lines_.push_back({now, partial_.substr(0, eol)});
                    partial_.erase(0, eol + 1);
                }
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n == 0) {  // end of output: the child has gone
                ::close(fromChild_);
                fromChild_ = -1;
            }
            return any;
        }
    }

    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    std::string pending_, partial_;
    bool closeAfterPending_ = false;
    std::vector<Line> lines_;
    std::optional<int> status_;
};

struct GameRun {
    int status = -1;
    std::string output;
    bool exitedCleanly() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Runs the game to its end with `script` on its standard input.
inline GameRun RunGame(const std::vector<std::string>& args, std::string_view script) {
    GameProcess game(args);
    if (!game.started()) return {};
    game.Send(script);
    game.CloseInput();
    GameRun run;
    run.status = game.Wait();
    run.output = game.output();
    return run;
}

inline int CountLines(const std::string& text, std::string_view part) {
    int n = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t eol = text.find('\n', start);
        if (eol == std::string::npos) eol = text.size();
        if (std::string_view(text).substr(start, eol - start).find(part) != std::string_view::npos) ++n;
        start = eol + 1;
    }
    return n;
}

}  // namespace hardening
