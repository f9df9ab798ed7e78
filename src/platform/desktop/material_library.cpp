// The material library's file: "GHML" and a version, the count and full size, then per material
// its name (length and bytes), metres per repeat, each size's colour and relief pictures, its
// packed form's two tints and shine fit (nine floats), and each size's packed picture. Numbers are
// little-endian 32-bit.
#include "desktop/material_library.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

#ifndef GLOOMHOLD_MATERIALS_FILE
// Used when the build does not define its own path. Being relative, it is resolved against the
// working directory.
#define GLOOMHOLD_MATERIALS_FILE "materials/materials.ghml"
#endif

namespace desktop {

namespace {

constexpr char kMagic[4] = {'G', 'H', 'M', 'L'};
constexpr uint32_t kVersion = 2;  // 2: the packed form beside the two pictures
// Bounds what a size read from a file can make the reader allocate: at 4096 one picture already
// takes 4096 * 4096 * 4 bytes, or 64 MiB.
constexpr uint32_t kMaxSize = 4096;

// Shifting out the low byte first fixes the byte order whatever the machine's own: 258 is written
// as 2, 1, 0, 0.
void Put(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void PutFloat(std::string& out, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    Put(out, bits);
}

// Reads the file straight into the pictures, each read first checked against what is left of the
// file: no copy of the whole file beside the library.
struct Reader {
    std::ifstream& in;
    size_t size;
    size_t at = 0;
    bool ok = true;
    bool Fits(size_t n) { return ok = ok && n <= size - at; }
    bool Bytes(size_t n, void* to) {
        if (!Fits(n) || !in.read(static_cast<char*>(to), static_cast<std::streamsize>(n))) return ok = false;
        at += n;
        return true;
    }
    uint32_t U32() {
        uint8_t b[4] = {};
        if (!Bytes(4, b)) return 0;
        return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    float Float() {
        const uint32_t bits = U32();
        float v = 0;
        std::memcpy(&v, &bits, 4);
        return v;
    }
};

// Counts the sizes from the full one down to 1: 1024 gives 11, and 1 gives 1.
int LevelCount(uint32_t size) {
    int n = 1;
    while (size > 1) size /= 2, ++n;
    return n;
}

}  // namespace

// The index also fits the materials of a library that was read in, because the reader insists on
// the order of kMaterialNames. An unknown name gives -1.
int MaterialIndex(std::string_view name) {
    for (size_t i = 0; i < kMaterialNames.size(); ++i)
        if (kMaterialNames[i] == name) return static_cast<int>(i);
    return -1;
}

namespace {

float Linear(uint8_t srgb) {
    const float x = srgb / 255.0f;
    return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
}
float Brightness(const float* c) { return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2]; }
uint8_t ToByte(float x) { return static_cast<uint8_t>(std::clamp(x, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

PackedMaterial PackMaterial(const Material& m) {
    PackedMaterial p;
    if (m.levels.empty()) return p;
    // The tints: the colours of brightness 1 along the line through them that spreads them most
    // (weighted by brightness, so the dark pixels' noisy hues count less).
    const MaterialLevel& top = m.levels[0];
    const size_t n = top.colour.size() / 4;
    if (n == 0 || top.relief.size() != top.colour.size()) return p;
    std::vector<std::array<float, 3>> hue(n);
    std::vector<float> weight(n);
    double mean[3] = {}, total = 0;
    for (size_t i = 0; i < n; ++i) {
        float c[3] = {Linear(top.colour[4 * i]), Linear(top.colour[4 * i + 1]), Linear(top.colour[4 * i + 2])};
        const float y = std::max(Brightness(c), 1e-3f);
        for (int k = 0; k < 3; ++k) hue[i][k] = c[k] / y;
        weight[i] = y;
        for (int k = 0; k < 3; ++k) mean[k] += weight[i] * hue[i][k];
        total += weight[i];
    }
    for (double& v : mean) v /= std::max(total, 1e-9);
    double cov[3][3] = {};
    for (size_t i = 0; i < n; ++i)
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) cov[a][b] += weight[i] * (hue[i][a] - mean[a]) * (hue[i][b] - mean[b]);
    double axis[3] = {0.577, 0.577, 0.577};
    for (int it = 0; it < 32; ++it) {  // the strongest direction, by repeated multiplication
        double next[3] = {};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) next[a] += cov[a][b] * axis[b];
        const double len = std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2]);
        if (len < 1e-12) break;
        for (int a = 0; a < 3; ++a) axis[a] = next[a] / len;
    }
    std::vector<float> along(n);
    for (size_t i = 0; i < n; ++i) along[i] = static_cast<float>((hue[i][0] - mean[0]) * axis[0] + (hue[i][1] - mean[1]) * axis[1] + (hue[i][2] - mean[2]) * axis[2]);
    std::vector<float> sorted = along;
    std::sort(sorted.begin(), sorted.end());
    const float lo = sorted[n / 50], hi = std::max(sorted[n - 1 - n / 50], lo + 1e-4f);
    for (int k = 0; k < 3; ++k) {
        p.tintA[k] = static_cast<float>(mean[k] + lo * axis[k]);
        p.tintB[k] = static_cast<float>(mean[k] + hi * axis[k]);
    }
    const auto place = [&](float a) { return std::clamp((a - lo) / (hi - lo), 0.0f, 1.0f); };
    // The shine as a plane over the tint's place and the brightness's root, by least squares.
    double normal[3][3] = {}, right[3] = {};
    for (size_t i = 0; i < n; ++i) {
        const double f[3] = {1.0, place(along[i]), std::sqrt(weight[i])}, shine = top.colour[4 * i + 3] / 255.0;
        for (int a = 0; a < 3; ++a) {
            right[a] += f[a] * shine;
            for (int b = 0; b < 3; ++b) normal[a][b] += f[a] * f[b];
        }
    }
    for (int a = 0; a < 3; ++a) normal[a][a] += 1e-6 * n;  // a flat picture has no slope to find
    for (int a = 0; a < 3; ++a)  // Gaussian elimination; the matrix is symmetric and positive
        for (int b = a + 1; b < 3; ++b) {
            const double r = normal[b][a] / normal[a][a];
            for (int k = 0; k < 3; ++k) normal[b][k] -= r * normal[a][k];
            right[b] -= r * right[a];
        }
    double fit[3] = {};
    for (int a = 2; a >= 0; --a) {
        double v = right[a];
        for (int k = a + 1; k < 3; ++k) v -= normal[a][k] * fit[k];
        fit[a] = v / normal[a][a];
    }
    p.shine = {static_cast<float>(fit[0]), static_cast<float>(fit[1]), static_cast<float>(fit[2])};
    for (const MaterialLevel& l : m.levels) {
        std::vector<uint8_t>& out = p.levels.emplace_back(l.colour.size());
        for (size_t i = 0; i < l.colour.size() / 4; ++i) {
            float c[3] = {Linear(l.colour[4 * i]), Linear(l.colour[4 * i + 1]), Linear(l.colour[4 * i + 2])};
            const float y = Brightness(c), safe = std::max(y, 1e-3f);
            float a = 0;
            for (int k = 0; k < 3; ++k) a += static_cast<float>((c[k] / safe - mean[k]) * axis[k]);
            out[4 * i] = ToByte(std::sqrt(y));
            out[4 * i + 1] = ToByte(place(a));
            out[4 * i + 2] = l.relief[4 * i];
            out[4 * i + 3] = l.relief[4 * i + 1];
        }
    }
    return p;
}

std::array<float, 4> UnpackColour(const PackedMaterial& p, const uint8_t* pixel) {
    const float root = pixel[0] / 255.0f, t = pixel[1] / 255.0f, y = root * root;
    return {y * (p.tintA[0] + (p.tintB[0] - p.tintA[0]) * t), y * (p.tintA[1] + (p.tintB[1] - p.tintA[1]) * t),
            y * (p.tintA[2] + (p.tintB[2] - p.tintA[2]) * t), std::clamp(p.shine[0] + p.shine[1] * t + p.shine[2] * root, 0.0f, 1.0f)};
}

bool WriteMaterialLibrary(const MaterialLibrary& library, const std::filesystem::path& file, std::string& error) {
    const int size = library.materials.empty() || library.materials[0].levels.empty() ? 0 : library.materials[0].levels[0].size;
    std::string out(kMagic, 4);
    Put(out, kVersion);
    Put(out, static_cast<uint32_t>(library.materials.size()));
    Put(out, static_cast<uint32_t>(size));
    for (const Material& m : library.materials) {
        const auto& packed = m.packed.levels;
        bool fits = !m.levels.empty() && m.levels[0].size == size && packed.size() == m.levels.size();
        for (size_t l = 0; fits && l < m.levels.size(); ++l)
            fits = m.levels[l].relief.size() == m.levels[l].colour.size() && packed[l].size() == m.levels[l].colour.size();
        if (!fits) {
            error = "material \"" + m.name + "\" is not packed, or not of the library's size";
            return false;
        }
        Put(out, static_cast<uint32_t>(m.name.size()));
        out += m.name;
        PutFloat(out, m.tileMetres);
        for (const MaterialLevel& l : m.levels) {
            out.append(reinterpret_cast<const char*>(l.colour.data()), l.colour.size());
            out.append(reinterpret_cast<const char*>(l.relief.data()), l.relief.size());
        }
        for (const auto* v : {&m.packed.tintA, &m.packed.tintB, &m.packed.shine})
            for (float x : *v) PutFloat(out, x);
        for (const std::vector<uint8_t>& l : packed) out.append(reinterpret_cast<const char*>(l.data()), l.size());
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

bool ReadMaterials(const std::filesystem::path& file, std::string& error, const std::function<void(Material&&)>& take) {
    std::ifstream f(file, std::ios::binary);
    std::error_code sizeError;
    const auto fileSize = std::filesystem::file_size(file, sizeError);
    if (!f || sizeError) {
        error = "cannot read the material library " + file.string();
        return false;
    }
    Reader r{f, static_cast<size_t>(fileSize)};
    char magic[4] = {};
    r.Bytes(4, magic);
    const uint32_t version = r.U32(), count = r.U32(), size = r.U32();
    if (!r.ok || std::memcmp(magic, kMagic, 4) != 0 || version != kVersion) {
        error = file.string() + " is not a material library of this version";
        return false;
    }
    if (count != kMaterialNames.size() || size == 0 || size > kMaxSize || (size & (size - 1)) != 0) {
        error = file.string() + ": " + std::to_string(count) + " materials of " + std::to_string(size) + " pixels, want " +
                std::to_string(kMaterialNames.size()) + " of a power of two";
        return false;
    }
    for (uint32_t i = 0; i < count && r.ok; ++i) {
        Material m;
        const uint32_t nameLength = r.U32();
        if (nameLength > 64) r.ok = false;
        m.name.resize(r.ok ? nameLength : 0);
        r.Bytes(m.name.size(), m.name.data());
        m.tileMetres = r.Float();
        if (r.ok && (m.name != kMaterialNames[i] || !(m.tileMetres > 0.01f && m.tileMetres < 100.0f))) {
            error = file.string() + ": material " + std::to_string(i) + " is \"" + m.name + "\", want \"" +
                    std::string(kMaterialNames[i]) + "\" with a repeat between 1 cm and 100 m";
            return false;
        }
        uint32_t s = size;
        for (int l = 0; l < LevelCount(size) && r.ok; ++l, s = std::max(1u, s / 2)) {
            if (!r.Fits(size_t{2} * s * s * 4)) break;  // a huge size in a short file allocates nothing
            MaterialLevel level;
            level.size = static_cast<int>(s);
            level.colour.resize(static_cast<size_t>(s) * s * 4);
            level.relief.resize(level.colour.size());
            r.Bytes(level.colour.size(), level.colour.data());
            r.Bytes(level.relief.size(), level.relief.data());
            m.levels.push_back(std::move(level));
        }
        bool finite = true;
        for (auto* v : {&m.packed.tintA, &m.packed.tintB, &m.packed.shine})
            for (float& x : *v) x = r.Float(), finite = finite && std::isfinite(x);
        if (r.ok && !finite) {
            error = file.string() + ": material \"" + m.name + "\" has a tint or shine that is not a number";
            return false;
        }
        for (size_t l = 0; l < m.levels.size() && r.Fits(m.levels[l].colour.size()); ++l) {
            std::vector<uint8_t>& packed = m.packed.levels.emplace_back(m.levels[l].colour.size());
            r.Bytes(packed.size(), packed.data());
        }
        if (r.ok) take(std::move(m));
    }
    if (!r.ok || r.at != r.size) {
        error = file.string() + " is cut short or has bytes after its end";
        return false;
    }
    return true;
}

std::optional<MaterialLibrary> ReadMaterialLibrary(const std::filesystem::path& file, std::string& error) {
    MaterialLibrary library;
    if (!ReadMaterials(file, error, [&](Material&& m) { library.materials.push_back(std::move(m)); })) return std::nullopt;
    return library;
}

// Prefers the library in a materials folder beside the running program, found through Linux's
// /proc. If the link cannot be read or nothing is there, the built-in path is returned without
// checking that it exists; ReadMaterialLibrary reports a file it cannot open.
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
