// The prop kit: enough kinds, each made of closed, outward pieces with a known surface, sized as
// a room expects; and every prop the scenes name exists.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "desktop/props.h"

namespace {

// Checks the prop kit against fixed expectations: surfaces, mesh soundness, real-world size, and
// the names that scene files use. Each test reaches props through FindProp, which is expected to
// give null for an unknown name, and then walks the parts of the prop it gets back. The surface
// names below are the full set a part may carry, so a new material has to be added here too.
// Closed judges one merged mesh by its directed edges, while the last test reads the scene files
// from disk as plain text.
const std::set<std::string> kMaterials = {"floorboards", "plaster", "wallpaper", "brick", "stone",  "earth", "grass",
                                          "cave_rock",   "wood",    "metal",     "fabric", "glass", "flame"};

// Each directed edge once and its reverse once, with positions as the identity of a corner.
bool Closed(const desktop::MeshData& m) {
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, uint32_t> ids;
    // Corners are matched by the exact bits of their coordinates, so vertices that differ only in
    // normal share an id, while positions a rounding step apart, or 0 and -0, count as different
    // corners and open the mesh.
    auto id = [&](const glm::vec3& p) {
        uint32_t b[3];
        std::memcpy(b, &p, sizeof b);
        return ids.try_emplace({b[0], b[1], b[2]}, static_cast<uint32_t>(ids.size())).first->second;
    };
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k)
            ++edges[{id(m.vertices[m.indices[t + k]].position), id(m.vertices[m.indices[t + (k + 1) % 3]].position)}];
    // An edge seen twice in one direction means a flipped or doubled triangle, and a missing
    // reverse means a hole. A mesh without triangles has no edges and passes.
    for (const auto& [e, n] : edges) {
        auto back = edges.find({e.second, e.first});
        if (n != 1 || back == edges.end() || back->second != 1) return false;
    }
    return true;
}

TEST(Props, EveryKindIsBuiltOfNamedSurfaces) {
    const auto& kinds = desktop::PropKinds();
    EXPECT_GE(kinds.size(), 25u);
    std::set<int> ids;
    for (const std::string& name : kinds) {
        SCOPED_TRACE(name);
        const desktop::Prop* p = desktop::FindProp(name);
        ASSERT_NE(p, nullptr);
        ASSERT_FALSE(p->parts.empty());
        for (const desktop::PropPart& part : p->parts) {
            EXPECT_TRUE(kMaterials.count(part.material)) << part.material;
            EXPECT_FALSE(part.mesh.indices.empty());
            EXPECT_EQ(part.mesh.indices.size() % 3, 0u);
            EXPECT_TRUE(ids.insert(part.id).second);
            EXPECT_EQ(&desktop::PropPartById(part.id), &part);
            for (const desktop::Vertex& v : part.mesh.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
        }
        // Everything stands within a few metres of its origin, none of it far underground; the
        // largest is a house's front with its roof.
        EXPECT_GT(p->bounds.min.y, -1.5f);
        EXPECT_LT(glm::length(p->bounds.max - p->bounds.min), 15.0f);
    }
    EXPECT_EQ(static_cast<int>(ids.size()), desktop::PropPartCount());
    EXPECT_EQ(desktop::FindProp("teapot"), nullptr);
}

TEST(Props, ShapedFromTurnedSweptAndBevelledPiecesThatAreClosed) {
    // Pieces of one surface are merged, so a part is closed when each of its pieces is.
    for (const char* name : {"candle", "vase", "table", "door", "door_frame", "picture_frame", "wardrobe", "well", "grave", "rock"}) {
        SCOPED_TRACE(name);
        const desktop::Prop* p = desktop::FindProp(name);
        ASSERT_NE(p, nullptr);
        for (const desktop::PropPart& part : p->parts) EXPECT_TRUE(Closed(part.mesh)) << part.material;
    }
}

TEST(Props, FurnitureHasTheSizeOfTheRealThing) {
    struct Size {
        const char* name;
        glm::vec3 min, max;  // the box its bounds must lie in, and mostly fill
    };
    const Size sizes[] = {
        {"table", {-0.62f, 0, -0.42f}, {0.62f, 0.8f, 0.42f}},   {"chair", {-0.26f, 0, -0.24f}, {0.26f, 0.98f, 0.24f}},
        {"door", {-0.52f, 0, -0.07f}, {0.52f, 2.12f, 0.07f}},    {"wardrobe", {-0.68f, 0, -0.36f}, {0.68f, 2.22f, 0.36f}},
        {"stairs", {-0.6f, 0, -0.05f}, {0.6f, 3.3f, 3.0f}},      {"bed", {-0.8f, 0, -1.1f}, {0.8f, 1.3f, 1.1f}},
        {"candle", {-0.06f, 0, -0.06f}, {0.06f, 0.3f, 0.06f}},   {"campfire", {-0.65f, -0.1f, -0.65f}, {0.65f, 0.9f, 0.65f}},
    };
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.name);
        const desktop::Prop* p = desktop::FindProp(s.name);
        ASSERT_NE(p, nullptr);
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(p->bounds.min[a], s.min[a]) << "axis " << a;
            EXPECT_LE(p->bounds.max[a], s.max[a]) << "axis " << a;
            // Lying inside the box is not enough, or a tiny prop would pass. The table's box is
            // 1.24 wide, so the table must be wider than 0.992.
            EXPECT_GT(p->bounds.max[a] - p->bounds.min[a], 0.8f * (s.max[a] - s.min[a])) << "axis " << a;
        }
    }
}

TEST(Props, EveryPropTheScenesNameIsInTheKit) {
    const std::filesystem::path scenes = std::filesystem::path(GLOOMHOLD_TEST_DIR).parent_path() / "assets" / "scenes";
    const std::regex named("\"prop\"\\s*:\\s*\"([^\"]*)\"");
    int seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scenes)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // The matches point into this string, so it has to outlive the loop over them.
        const std::string s = text.str();
        for (auto it = std::sregex_iterator(s.begin(), s.end(), named); it != std::sregex_iterator(); ++it) {
            ++seen;
            EXPECT_NE(desktop::FindProp((*it)[1].str()), nullptr) << entry.path().filename() << " names \"" << (*it)[1] << "\"";
        }
    }
    // Guards against a pattern or folder that matches nothing, which would let the loop pass
    // without checking a single name.
    EXPECT_GT(seen, 0);
}

}  // namespace
