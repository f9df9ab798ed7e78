// The material library's file: "GHML" and a version, the count and full size, then per material
// its name (length and bytes), metres per repeat, and each size's colour and relief pictures.
// Numbers are little-endian 32-bit.
#include "desktop/material_library.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#ifndef GLOOMHOLD_MATERIALS_FILE
#define GLOOMHOLD_MATERIALS_FILE "materials/materials.ghml"
#endif

namespace desktop {

namespace {

constexpr char kMagic[4] = {'G', 'H', 'M', 'L'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kMaxSize = 4096;

void Put(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

struct Reader {
    const std::string& data;
    size_t at = 0;
    bool ok = true;
    uint32_t U32() {
        if (at + 4 > data.size()) return ok = false, 0;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(data[at + i])) << (8 * i);
        at += 4;
        return v;
    }
    bool Bytes(size_t n, void* to) {
        if (!ok || n > data.size() - at) return ok = false;
        std::memcpy(to, data.data() + at, n);
        at += n;
        return true;
    }
};

int LevelCount(uint32_t size) {
    int n = 1;
    while (size > 1) size /= 2, ++n;
    return n;
}

}  // namespace

int MaterialIndex(std::string_view name) {
    for (size_t i = 0; i < kMaterialNames.size(); ++i)
        if (kMaterialNames[i] == name) return static_cast<int>(i);
    return -1;
}

bool WriteMaterialLibrary(const MaterialLibrary& library, const std::filesystem::path& file, std::string& error) {
    std::string out(kMagic, 4);
    Put(out, kVersion);
    Put(out, static_cast<uint32_t>(library.materials.size()));
    Put(out, library.materials.empty() || library.materials[0].levels.empty() ? 0u : static_cast<uint32_t>(library.materials[0].levels[0].size));
    for (const Material& m : library.materials) {
        Put(out, static_cast<uint32_t>(m.name.size()));
        out += m.name;
        uint32_t metres = 0;
        std::memcpy(&metres, &m.tileMetres, 4);
        Put(out, metres);
        for (const MaterialLevel& l : m.levels) {
            out.append(reinterpret_cast<const char*>(l.colour.data()), l.colour.size());
            out.append(reinterpret_cast<const char*>(l.relief.data()), l.relief.size());
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const auto temporary = std::filesystem::path(file).concat(".part");
    {
        std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
        if (!f.write(out.data(), static_cast<std::streamsize>(out.size()))) {
            error = "cannot write " + temporary.string();
            return false;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) error = "cannot rename to " + file.string() + ": " + ec.message();
    return !ec;
}

std::optional<MaterialLibrary> ReadMaterialLibrary(const std::filesystem::path& file, std::string& error) {
    std::ifstream f(file, std::ios::binary);
    if (!f) {
        error = "cannot read the material library " + file.string();
        return std::nullopt;
    }
    // Read at its size in one go: a string grown as it is read would hold twice the file at its peak.
    std::error_code sizeError;
    const auto fileSize = std::filesystem::file_size(file, sizeError);
    std::string data;
    if (!sizeError && fileSize < (size_t{1} << 31)) {
        data.resize(static_cast<size_t>(fileSize));
        if (!f.read(data.data(), static_cast<std::streamsize>(data.size()))) data.resize(static_cast<size_t>(f.gcount()));
    }
    Reader r{data};
    char magic[4] = {};
    r.Bytes(4, magic);
    const uint32_t version = r.U32(), count = r.U32(), size = r.U32();
    if (!r.ok || std::memcmp(magic, kMagic, 4) != 0 || version != kVersion) {
        error = file.string() + " is not a material library of this version";
        return std::nullopt;
    }
    if (count != kMaterialNames.size() || size == 0 || size > kMaxSize || (size & (size - 1)) != 0) {
        error = file.string() + ": " + std::to_string(count) + " materials of " + std::to_string(size) + " pixels, want " +
                std::to_string(kMaterialNames.size()) + " of a power of two";
        return std::nullopt;
    }
    MaterialLibrary library;
    for (uint32_t i = 0; i < count && r.ok; ++i) {
        Material m;
        const uint32_t nameLength = r.U32();
        if (nameLength > 64) r.ok = false;
        m.name.resize(r.ok ? nameLength : 0);
        r.Bytes(m.name.size(), m.name.data());
        const uint32_t metres = r.U32();
        std::memcpy(&m.tileMetres, &metres, 4);
        if (r.ok && (m.name != kMaterialNames[i] || !(m.tileMetres > 0.01f && m.tileMetres < 100.0f))) {
            error = file.string() + ": material " + std::to_string(i) + " is \"" + m.name + "\", want \"" +
                    std::string(kMaterialNames[i]) + "\" with a repeat between 1 cm and 100 m";
            return std::nullopt;
        }
        uint32_t s = size;
        for (int l = 0; l < LevelCount(size) && r.ok; ++l, s = std::max(1u, s / 2)) {
            MaterialLevel level;
            level.size = static_cast<int>(s);
            level.colour.resize(static_cast<size_t>(s) * s * 4);
            level.relief.resize(level.colour.size());
            r.Bytes(level.colour.size(), level.colour.data());
            r.Bytes(level.relief.size(), level.relief.data());
            m.levels.push_back(std::move(level));
        }
        library.materials.push_back(std::move(m));
    }
    if (!r.ok || r.at != data.size()) {
        error = file.string() + " is cut short or has bytes after its end";
        return std::nullopt;
    }
    return library;
}

std::filesystem::path MaterialLibraryFile() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto beside = exe.parent_path() / "materials" / "materials.ghml";
        if (std::filesystem::exists(beside, ec)) return beside;
    }
    return GLOOMHOLD_MATERIALS_FILE;
}

}  // namespace desktop
