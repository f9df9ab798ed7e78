// Regular files only: reading scene files and appending to the log and the events file.
#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {
std::string Errno() { return std::strerror(errno); }

// Non-blocking only for the open itself (a FIFO without a writer would otherwise block there).
void MakeBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}
}  // namespace

// The text is gathered in a local string and moved to out only at the end, so a failed read leaves
// the caller's out as it was. The type check uses the open descriptor, so it concerns the same
// file that is then read, even if the name changes meanwhile.
bool ReadRegularFile(const std::filesystem::path& file, std::string& out, std::string& why, std::uintmax_t maxBytes) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = Errno();
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        ::close(fd);
        return false;
    }
    // Checked before reserve, so an oversized file costs no memory. The size is only a first
    // answer, and the read loop tests the limit again.
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        // Shifting by 20 turns bytes into MiB: 268435456 becomes 256.
        why = "larger than " + std::to_string(maxBytes >> 20) + " MiB";
        ::close(fd);
        return false;
    }
    MakeBlocking(fd);
    std::string data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal interrupted the read before any data came, so it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = Errno();
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
        if (data.size() > maxBytes) {  // grew while being read
            why = "larger than " + std::to_string(maxBytes >> 20) + " MiB";
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    out = std::move(data);
    return true;
}

int OpenRegularForAppend(const std::filesystem::path& file, std::string& why, bool& replacedLink) {
    replacedLink = false;
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(file.c_str(), kFlags, 0644);
    if (fd < 0 && errno == ELOOP) {
        struct stat st {};
        // ELOOP can also come from links in the folders above, so the name itself must prove to be
        // a link before it is removed.
        if (::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(file.c_str()) == 0) {
            replacedLink = true;
            // O_EXCL makes this open fail if something else has taken the name since the unlink.
            fd = ::open(file.c_str(), kFlags | O_EXCL, 0644);
        } else {
            // lstat or unlink may have changed errno, and the message below is made from it.
            errno = ELOOP;
        }
    }
    if (fd < 0) {
        // A FIFO without a reader answers ENXIO to a non-blocking open for writing.
        why = errno == ENXIO ? std::string("not a regular file") : Errno();
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        ::close(fd);
        return -1;
    }
    MakeBlocking(fd);
    return fd;
}

std::uintmax_t OpenFileSize(int fd) {
    struct stat st {};
    return fd >= 0 && ::fstat(fd, &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
}

bool RotateToPrevious(const std::filesystem::path& file) {
    std::filesystem::path previous = file;
    // Adds to the name without a separator: game.log becomes game.log.1, in the same folder, as
    // rename needs.
    previous += ".1";
    return ::rename(file.c_str(), previous.c_str()) == 0;
}

}  // namespace engine
