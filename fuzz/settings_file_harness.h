// What the settings fuzz target does with one input, shared with the unit test that replays the
// seed corpus and the saved crash cases. The input's first byte picks the layout, the rest is file
// content:
//   bit 0  put a valid header with the right checksum in front (so entries get parsed at all)
//   bit 1  write it as the backup settings.dat.bak instead of settings.dat
//   bit 2  with bit 1: also leave a broken settings.dat, so the backup is what loads
// Then a store opens the folder, and these must hold: a file that did not load was moved aside
// byte for byte (never deleted), the store then holds nothing of it, and whatever did load is
// saved and read back by the next store unchanged.
#pragma once
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_log.h"
#include "settings_store.h"

namespace fuzzing {

namespace settings_detail {

namespace fs = std::filesystem;

inline std::uint32_t Crc32(std::string_view s) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : s) {
        c ^= ch;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

inline std::string WithHeader(std::string_view body) {
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", Crc32(body));
    return "gloomhold-settings 1 " + std::string(crc) + "\n" + std::string(body);
}

inline void Write(const fs::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using Entry = std::variant<int, float, std::string>;

inline std::map<std::string, Entry> Contents(const engine::SettingsStore& s) {
    std::map<std::string, Entry> out;
    for (const auto& key : s.Keys()) {
        switch (*s.TypeOf(key)) {
            case engine::SettingsStore::Type::Int: out[key] = s.GetInt(key, 0); break;
            case engine::SettingsStore::Type::Float: out[key] = s.GetFloat(key, 0); break;
            case engine::SettingsStore::Type::String: out[key] = s.GetString(key, ""); break;
        }
    }
    return out;
}

// Bit for bit, except that any two NaNs are the same setting.
inline bool Same(const Entry& a, const Entry& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(fb) ||
               (std::isnan(*fa) && std::isnan(fb));
    }
    return a == b;
}

// Whether some "<file>.corrupt-*" in the folder holds exactly these bytes.
inline bool MovedAside(const fs::path& dir, const std::string& fileName, const std::string& bytes) {
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(fileName + ".corrupt-", 0) == 0 && Read(e.path()) == bytes) return true;
    }
    return false;
}

}  // namespace settings_detail

// `dir` is a scratch folder of the caller's; it is emptied first.
inline std::string FuzzSettingsFile(std::string_view input, const std::filesystem::path& dir) {
    using namespace settings_detail;
    if (input.empty()) return {};
    const unsigned layout = static_cast<unsigned char>(input[0]);
    std::string content(input.substr(1));
    if (layout & 1u) content = WithHeader(content);
    const bool asBackup = layout & 2u;
    const bool brokenMain = asBackup && (layout & 4u);

    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path main = dir / "settings.dat", backup = dir / "settings.dat.bak";
    const std::string brokenBytes = "gloomhold-settings 1 00000000\nnot a settings file";
    Write(asBackup ? backup : main, content);
    if (brokenMain) Write(main, brokenBytes);

    const std::string probeKey = "\x01probe";
    std::map<std::string, Entry> loaded;
    {
        engine::Log log;
        log.SetEchoToStderr(false);
        engine::SettingsStore store(log);
        store.Open(dir);
        loaded = Contents(store);
        const bool refused = ErrorLines(log) > 0;

        if (!asBackup) {
            if (refused && !MovedAside(dir, "settings.dat", content)) return "a refused settings.dat was not kept aside";
            if (refused && !loaded.empty()) return "a refused settings.dat left values in the store";
            if (!refused && Read(main) != content) return "a settings.dat that loaded was changed on opening";
        } else {
            if (brokenMain && !MovedAside(dir, "settings.dat", brokenBytes)) return "a broken settings.dat was not kept aside";
            // The backup is only read when settings.dat did not load; then it either loads or goes aside.
            const bool backupAside = MovedAside(dir, "settings.dat.bak", content);
            if (backupAside && !loaded.empty()) return "a refused backup left values in the store";
            if (!backupAside && !fs::exists(backup)) return "the backup went missing";
        }
        if (loaded.count(probeKey)) return {};  // the input names the probe key itself
        store.SetInt(probeKey, 1);
        store.Flush();
        if (store.HasUnsavedChanges()) return "saving to a writable folder failed";
    }

    engine::Log log;
    log.SetEchoToStderr(false);
    engine::SettingsStore again(log);
    again.Open(dir);
    if (ErrorLines(log) > 0) return "a file the store wrote itself did not load";
    auto reread = Contents(again);
    if (reread.size() != loaded.size() + 1 || !reread.count(probeKey)) return "keys changed across a save";
    for (const auto& [key, value] : loaded) {
        auto it = reread.find(key);
        if (it == reread.end() || !Same(it->second, value)) return "the value of a key changed across a save";
    }
    return {};
}

}  // namespace fuzzing
