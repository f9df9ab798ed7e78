// Opening files the game reads or appends to only when they are regular files: a FIFO, a device or
// a folder at a scene's, the log's or the events file's name would block the game on open or never
// end, and a planted link would send writes somewhere else.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// Reads a whole regular file (links are followed). False with `why` set for anything else, for a
// file larger than `maxBytes`, and for a read error.
bool ReadRegularFile(const std::filesystem::path& file, std::string& out, std::string& why,
                     std::uintmax_t maxBytes = std::uintmax_t(256) << 20);

// Opens a regular file for appending, creating it (mode 0644). A link at the name is not followed:
// it is replaced by a new file (`replacedLink` says so). A FIFO, device, socket or folder is left
// alone. Returns the descriptor, or -1 with `why` set.
int OpenRegularForAppend(const std::filesystem::path& file, std::string& why, bool& replacedLink);

// Size of an open file, 0 when unknown.
std::uintmax_t OpenFileSize(int fd);

// Keeps one previous file: `file` becomes `file`.1 (replacing an older one).
bool RotateToPrevious(const std::filesystem::path& file);

}  // namespace engine
