// The kept minutes of play written when the game stops abnormally. A signal handler may only do
// what is safe there: the file's name is copied in beforehand, the text is the copy the recorder
// last made, and the writing is open(2) and write(2).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "recording.h"

namespace engine {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
const PlayRecorder* gRecorder = nullptr;
char gFile[4096];
std::atomic<bool> gWriting{false};
std::terminate_handler gPreviousTerminate = nullptr;

void WriteCopy() {
    if (!gRecorder || gWriting.exchange(true)) return;
    const int fd = ::open(gFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return;
    const std::string& text = gRecorder->crashCopy();
    const char* at = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        at += n;
        left -= static_cast<size_t>(n);
    }
    ::close(fd);
}

void OnCrashSignal(int signal) {
    WriteCopy();
    // SA_RESETHAND put the default action back: raised again, the signal stops the game as ever.
    ::raise(signal);
}

void OnTerminate() {
    WriteCopy();
    if (gPreviousTerminate) gPreviousTerminate();
    std::abort();
}

}  // namespace

void WriteRecordingOnCrash(const PlayRecorder& recorder, const std::filesystem::path& file) {
    const std::string name = file.string();
    if (name.size() >= sizeof gFile) return;
    std::memcpy(gFile, name.c_str(), name.size() + 1);
    gRecorder = &recorder;
    gWriting = false;
    struct sigaction sa {};
    sa.sa_handler = OnCrashSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    for (int s : kSignals) ::sigaction(s, &sa, nullptr);
    gPreviousTerminate = std::set_terminate(OnTerminate);
}

void StopWritingRecordingOnCrash() {
    if (!gRecorder) return;
    gRecorder = nullptr;
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int s : kSignals) ::sigaction(s, &sa, nullptr);
    std::set_terminate(gPreviousTerminate);
}

}  // namespace engine
