// The renderer's choices that need no GPU: the quality setting and the first start's pick, light
// flicker, and the shipped material library (painted, written, read back, and refused when broken).
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "../platform/test_support.h"
#include "../../tools/materials/painter.h"
#include "desktop/graphics_quality.h"
#include "desktop/lights.h"
#include "desktop/material_library.h"
#include "log.h"
#include "settings_store.h"

namespace {

using desktop::Quality;

TEST(GraphicsQuality, TheFirstStartPicksByTheMedianFrameAndKeepsItsChoice) {
    // typicalMs is fed for two thirds of the frames and oddMs for the rest, so the median is
    // typicalMs while the mean may lie far from it.
    struct Case {
        double typicalMs, oddMs;
        Quality want;
    };
    // A third of the frames far off the rest does not move the median.
    for (const Case& c : {Case{16.7, 200.0, Quality::High}, Case{25.0, 5.0, Quality::Medium}, Case{39.0, 90.0, Quality::Medium},
                          Case{55.0, 16.0, Quality::Low}}) {
        // A chooser keeps its first decision for good, so each case needs a fresh one.
        desktop::QualityChooser chooser;
        std::optional<Quality> got;
        for (int i = 0; i < desktop::QualityChooser::kFrames; ++i) {
            // Checked before each feed, so the answer may come with the last of the kFrames frames
            // and no sooner.
            EXPECT_FALSE(got.has_value()) << "decided after only " << i << " frames";
            // For 25 and 5 ms the mean is about 18 but the median is 25, hence Medium; for 16.7
            // and 200 the mean is about 78, yet the median still gives High.
            got = chooser.Feed(i % 3 == 0 ? c.oddMs : c.typicalMs);
        }
        ASSERT_TRUE(got.has_value()) << c.typicalMs;
        EXPECT_EQ(*got, c.want) << c.typicalMs << " ms frames";
        EXPECT_EQ(chooser.Feed(1000.0), c.want);  // decided once
    }
}

TEST(GraphicsQuality, TheStoredSettingIsReadWithinItsRange) {
    engine::Log log;
    engine::SettingsStore settings(log);
    // No value at all is different from a stored 0, which is Low: it shows that no choice has been
    // made yet.
    EXPECT_FALSE(desktop::StoredQuality(settings).has_value());
    // Numbers outside 0 to 2 go to the nearest end, 7 to High and -3 to Low, so an odd stored
    // value still yields a usable quality.
    for (auto [stored, want] : {std::pair{0, Quality::Low}, {1, Quality::Medium}, {2, Quality::High}, {7, Quality::High}, {-3, Quality::Low}}) {
        settings.SetInt(desktop::kGraphicsQualityKey, stored);
        EXPECT_EQ(desktop::StoredQuality(settings), want) << stored;
    }
    // Each step up draws at least as much as the one below it.
    const auto low = desktop::PartsOf(Quality::Low), medium = desktop::PartsOf(Quality::Medium), high = desktop::PartsOf(Quality::High);
    // Low is told from Medium by a downscale above 1, and Medium from High by a scene shadow size
    // of 0.
    EXPECT_GT(low.downscale, 1);
    EXPECT_EQ(medium.downscale, 1);
    EXPECT_TRUE(medium.edgeSmoothing && medium.relief && medium.torchShadowSize > 0);
    EXPECT_EQ(medium.sceneShadowSize, 0);
    EXPECT_GT(high.sceneShadowSize, 0);
}

TEST(Lights, FlickerWavesLikeAFlameOrGivesOutLikeAFailingBulb) {
    struct Case {
        float flicker, lowest, highest;  // the range its strength must stay in over ten seconds
        bool dropsOut;
    };
    // No flicker and a negative one must both hold the light steady at exactly 1. Values of 0.3
    // and 0.5 waver within a narrow band, and 1 may go fully dark.
    for (const Case& c : {Case{0.0f, 1.0f, 1.0f, false}, Case{0.3f, 0.8f, 1.0f, false}, Case{0.5f, 0.7f, 1.0f, false},
                          Case{1.0f, 0.0f, 1.0f, true}, Case{-2.0f, 1.0f, 1.0f, false}}) {
        // Both start outside the factor's range, so the first sample replaces them.
        float lo = 2, hi = -1;
        for (int i = 0; i < 1000; ++i) {
            // The last argument sets one light's pattern apart from another's, and it stays fixed
            // here so that only time varies.
            const float f = desktop::FlickerFactor(c.flicker, i * 0.01f, 42);
            lo = std::min(lo, f);
            hi = std::max(hi, f);
        }
        EXPECT_GE(lo, c.lowest) << c.flicker;
        EXPECT_LE(hi, c.highest) << c.flicker;
        // Checked both ways: the failing bulb must fall below 0.35 at least once, and the others
        // must not.
        EXPECT_EQ(lo < 0.35f, c.dropsOut) << c.flicker << " lowest " << lo;
        if (c.flicker > 0) {
            // A factor stuck at 1 would pass the range checks above, so some movement is asked for
            // as well.
            EXPECT_GT(hi - lo, 0.05f) << c.flicker << " should move";
        }
    }
    // Two candles of one room are out of step.
    EXPECT_NE(desktop::FlickerFactor(0.4f, 1.23f, 1), desktop::FlickerFactor(0.4f, 1.23f, 2));
}

TEST(Lights, TheConeLinesRiseFromTheOuterEdgeToTheInnerAndTheTorchsCoreToItsAxis) {
    using desktop::LightKind;
    const auto line = [](float a, float b, float c) { return std::clamp(a * c + b, 0.0f, 1.0f); };
    struct Case {
        LightKind kind;
        bool torch;
        float cosOuter, cosInner;
        float c, edge, core;  // at the cosine c, before smoothing
    };
    for (const Case& k : {Case{LightKind::Spot, false, 0.8f, 0.9f, 0.7f, 0.0f, 0.0f},   // outside the cone
                          Case{LightKind::Spot, false, 0.8f, 0.9f, 0.85f, 0.5f, 0.0f},  // half way in
                          Case{LightKind::Spot, false, 0.8f, 0.9f, 1.0f, 1.0f, 0.0f},   // a lamp has no core
                          Case{LightKind::Moon, false, 0.5f, 0.7f, 0.6f, 0.5f, 0.0f},
                          Case{LightKind::Spot, true, 0.8f, 0.9f, 0.9f, 1.0f, 0.0f},    // the torch's core starts inside
                          Case{LightKind::Spot, true, 0.8f, 0.9f, 0.95f, 1.0f, 0.5f},
                          Case{LightKind::Spot, true, 0.8f, 0.9f, 1.0f, 1.0f, 1.0f},    // and is whole on its axis
                          Case{LightKind::Spot, false, 0.9f, 0.9f, 0.95f, 1.0f, 0.0f},  // no soft edge: no infinity
                          Case{LightKind::Point, false, 0.0f, 0.0f, -1.0f, 1.0f, 0.0f}}) {  // all round
        desktop::LightItem l;
        l.kind = k.kind;
        l.torch = k.torch;
        l.cosOuter = k.cosOuter;
        l.cosInner = k.cosInner;
        const std::array<float, 4> lines = desktop::ConeLines(l);
        for (float v : lines) EXPECT_TRUE(std::isfinite(v));
        EXPECT_NEAR(line(lines[0], lines[1], k.c), k.edge, 1e-4f) << static_cast<int>(k.kind) << " at " << k.c;
        EXPECT_NEAR(line(lines[2], lines[3], k.c), k.core, 1e-4f) << static_cast<int>(k.kind) << " at " << k.c;
    }
}

TEST(Lights, ABoxIsInViewUnlessWhollyPastOneSide) {
    // A camera at the origin looking down -Z, 90 degrees wide, 0.1 to 50 m.
    const glm::mat4 viewProj = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 50.0f);
    struct Case {
        glm::vec3 centre, half;
        bool seen;
    };
    for (const Case& c : {Case{{0, 0, -5}, {0.5f, 0.5f, 0.5f}, true},    // ahead
                          Case{{0, 0, 5}, {0.5f, 0.5f, 0.5f}, false},    // behind
                          Case{{-9, 0, -5}, {0.5f, 0.5f, 0.5f}, false},  // far to the left
                          Case{{-5.4f, 0, -5}, {0.5f, 0.5f, 0.5f}, true},  // across the left edge
                          Case{{0, 7, -5}, {0.5f, 0.5f, 0.5f}, false},   // above
                          Case{{0, 0, -60}, {1, 1, 1}, false},           // past the far end
                          Case{{0, 0, 0}, {20, 3, 20}, true}}) {         // a room round the eye
        EXPECT_EQ(desktop::InView(viewProj, {c.centre, c.half}), c.seen) << c.centre.x << " " << c.centre.y << " " << c.centre.z;
    }
}

TEST(MaterialLibrary, EveryMaterialTilesHasReliefAndReadsBackAsWritten) {
    desktop::MaterialLibrary library;
    for (std::string_view name : desktop::kMaterialNames) {
        desktop::Material m = materials::Paint(name, 128);
        EXPECT_EQ(m.name, name);
        ASSERT_EQ(m.levels.size(), 8u) << name;  // 128 down to 1
        EXPECT_EQ(m.levels.back().size, 1);
        const desktop::MaterialLevel& top = m.levels[0];
        // No seam where the picture repeats: one tile over, across or up, it is the same.
        int seams = 0;
        for (float u = 0.013f; u < 1; u += 0.071f)
            for (float v = 0.007f; v < 1; v += 0.053f) {
                const auto here = materials::PaintAt(name, u, v), across = materials::PaintAt(name, u + 1, v), up = materials::PaintAt(name, u, v + 1);
                for (int k = 0; k < 4; ++k) seams += std::fabs(here[k] - across[k]) > 0.01f || std::fabs(here[k] - up[k]) > 0.01f;
            }
        EXPECT_EQ(seams, 0) << name << " does not repeat across its tile";
        // Relief: normals that lean, not a flat picture (flame and glass are smooth).
        int leaning = 0;
        for (size_t i = 0; i < top.relief.size(); i += 4) leaning += std::abs(top.relief[i] - 128) > 6 || std::abs(top.relief[i + 1] - 128) > 6;
        if (name != "flame" && name != "glass") {
            EXPECT_GT(leaning, 128 * 128 / 20) << name << " has no relief";
        }
        m.packed = desktop::PackMaterial(m);
        library.materials.push_back(std::move(m));
    }
    testing_support::SceneDir dir;  // a folder of its own
    const auto file = dir.path() / "materials.ghml";
    std::string error;
    ASSERT_TRUE(desktop::WriteMaterialLibrary(library, file, error)) << error;
    const auto back = desktop::ReadMaterialLibrary(file, error);
    ASSERT_TRUE(back.has_value()) << error;
    ASSERT_EQ(back->materials.size(), library.materials.size());
    for (size_t i = 0; i < library.materials.size(); ++i) {
        const desktop::Material &was = library.materials[i], &is = back->materials[i];
        EXPECT_EQ(is.tileMetres, was.tileMetres);
        EXPECT_EQ(is.levels[3].colour, was.levels[3].colour);
        EXPECT_EQ(is.levels[0].relief, was.levels[0].relief);
        // The packed form the game draws at medium, as the build made it.
        EXPECT_EQ(is.packed.levels, was.packed.levels) << was.name;
        EXPECT_EQ(is.packed.tintA, was.packed.tintA);
        EXPECT_EQ(is.packed.tintB, was.packed.tintB);
        EXPECT_EQ(is.packed.shine, was.packed.shine);
    }
}

TEST(MaterialLibrary, OnePackedPictureKeepsEachMaterialsColourShineAndNormals) {
    const auto linear = [](uint8_t v) {
        const float x = v / 255.0f;
        return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
    };
    for (std::string_view name : desktop::kMaterialNames) {
        const desktop::Material m = materials::Paint(name, 64);
        const desktop::PackedMaterial packed = desktop::PackMaterial(m);
        ASSERT_EQ(packed.levels.size(), m.levels.size()) << name;
        const std::vector<uint8_t>& colour = m.levels[0].colour;
        double colourError = 0, brightness = 0, shineError = 0;
        int normalsOff = 0;
        for (size_t i = 0; i < colour.size(); i += 4) {
            const auto back = desktop::UnpackColour(packed, &packed.levels[0][i]);
            for (int k = 0; k < 3; ++k) colourError += std::fabs(back[k] - linear(colour[i + k])), brightness += linear(colour[i + k]);
            shineError += std::fabs(back[3] - colour[i + 3] / 255.0f);
            normalsOff += packed.levels[0][i + 2] != m.levels[0].relief[i] || packed.levels[0][i + 3] != m.levels[0].relief[i + 1];
        }
        const double pixels = colour.size() / 4.0;
        EXPECT_LT(colourError / brightness, 0.08) << name << ": the colour strays from the painted one";
        EXPECT_LT(shineError / pixels, 0.08) << name << ": the shine strays";
        EXPECT_EQ(normalsOff, 0) << name;
    }
}

TEST(MaterialLibrary, ABrokenFileIsRefusedWithAReason) {
    desktop::MaterialLibrary library;
    for (std::string_view name : desktop::kMaterialNames) library.materials.push_back(materials::Paint(name, 8));
    testing_support::SceneDir dir;  // a folder of its own
    const auto good = dir.path() / "good.ghml";
    std::string error;
    EXPECT_FALSE(desktop::WriteMaterialLibrary(library, good, error)) << "a library not packed is written";
    for (desktop::Material& m : library.materials) m.packed = desktop::PackMaterial(m);
    ASSERT_TRUE(desktop::WriteMaterialLibrary(library, good, error)) << error;
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string renamed = bytes;
    renamed.replace(renamed.find("plaster"), 7, "plastic");
    // The last material ends in its tints and shine (nine floats), then its packed pictures.
    size_t packedBytes = 0;
    for (const auto& level : library.materials.back().packed.levels) packedBytes += level.size();
    const size_t tints = bytes.size() - packedBytes - 36;
    std::string notANumber = bytes;
    notANumber.replace(tints, 4, std::string("\x00\x00\xc0\x7f", 4));
    const std::pair<const char*, std::string> broken[] = {
        {"empty", ""},
        {"cut short", bytes.substr(0, bytes.size() / 2)},
        {"one byte short", bytes.substr(0, bytes.size() - 1)},
        {"a byte too many", bytes + "x"},
        {"cut inside the packed pictures", bytes.substr(0, bytes.size() - packedBytes / 2)},
        {"a tint not a number", notANumber},
        {"the version before the packed form", bytes.substr(0, 4) + std::string("\x01\0\0\0", 4) + bytes.substr(8)},
        {"another format", "PNG!" + bytes.substr(4)},
        {"a material renamed", renamed},
        {"a huge size", bytes.substr(0, 12) + std::string("\xff\xff\xff\x7f", 4) + bytes.substr(16)},
    };
    for (const auto& [what, content] : broken) {
        const auto file = dir.path() / "broken.ghml";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
        error.clear();
        EXPECT_FALSE(desktop::ReadMaterialLibrary(file, error).has_value()) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
    EXPECT_FALSE(desktop::ReadMaterialLibrary(dir.path() / "absent.ghml", error).has_value());
}

}  // namespace
