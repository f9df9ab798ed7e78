// Merging the shapes that stay put: what shares a mesh, what stays on its own, and when the merged
// meshes are built again.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "desktop/see_through.h"
#include "desktop/static_batch.h"

namespace {

using desktop::BatchGroup;
using desktop::DrawItem;
using desktop::MeshKind;
using desktop::StaticBatch;

int owners[8];  // stand-ins for the scene objects the shapes are drawn for

DrawItem Shape(int owner, glm::vec3 at, std::string_view material = "wood", glm::vec3 scale = glm::vec3(1.0f)) {
    DrawItem item(MeshKind::Box, glm::scale(glm::translate(glm::mat4(1.0f), at), scale), {0.5f, 0.4f, 0.3f}, {}, false, -1, material);
    item.owner = &owners[owner];
    return item;
}

size_t MergedCount(const StaticBatch& b, size_t items) {
    size_t n = 0;
    for (size_t i = 0; i < items; ++i) n += b.Merged(i);
    return n;
}

TEST(StaticBatch, MergesByMaterialAndPlaceInTheWorldAndLeavesGlowsFiguresAndGlassAlone) {
    std::vector<DrawItem> items = {Shape(0, {1, 0, 1}), Shape(1, {2, 0, 3}), Shape(2, {1, 0, 2}, "plaster"),
                                   Shape(3, {30, 0, 1}),  // another part of the level
                                   DrawItem(MeshKind::Box, glm::mat4(1.0f), {1, 1, 1}, {1, 1, 1}, true),  // a halo
                                   DrawItem(MeshKind::Sphere, glm::mat4(1.0f), {1, 1, 1}, {}, false),    // a figure's part
                                   Shape(4, {1, 0, 1}, "glass")};  // seen through: blended on its own
    items.back().opacity = 0.3f;
    StaticBatch b;
    ASSERT_TRUE(b.Update(items));
    ASSERT_EQ(b.groups().size(), 3u);
    EXPECT_EQ(MergedCount(b, items.size()), 4u);
    EXPECT_FALSE(b.Merged(4));
    EXPECT_FALSE(b.Merged(5));
    EXPECT_FALSE(b.Merged(6));
    const BatchGroup& wood = b.groups()[0];
    EXPECT_EQ(wood.material, "wood");
    EXPECT_EQ(wood.vertices.size(), 2 * desktop::BuildMesh(MeshKind::Box).vertices.size());
    // In the world: the two unit boxes reach from x 0.5 to 2.5 and z 0.5 to 3.5.
    EXPECT_NEAR(wood.bounds.centre.x, 1.5f, 1e-5f);
    EXPECT_NEAR(wood.bounds.half.z, 1.5f, 1e-5f);
    EXPECT_EQ(b.groups()[1].material, "plaster");
    // The material's picture is still laid in metres along each shape's own axes.
    std::vector<DrawItem> wide = {Shape(0, {0, 0, 0}, "wood", {4, 1, 1})};
    StaticBatch w;
    w.Update(wide);
    float widest = 0;
    for (const auto& v : w.groups()[0].vertices) widest = std::max(widest, v.localPos.x);
    EXPECT_NEAR(widest, 2.0f, 1e-5f);
}

TEST(StaticBatch, WhatMovesIsLeftOutAndTheGroupsAreBuiltOnlyWhenTheyChange) {
    std::vector<DrawItem> items = {Shape(0, {1, 0, 1}), Shape(1, {2, 0, 1}), Shape(2, {3, 0, 1})};
    StaticBatch b;
    ASSERT_TRUE(b.Update(items));
    EXPECT_FALSE(b.Update(items));  // a steady frame builds nothing
    EXPECT_EQ(b.builds(), 1u);

    items[1].model = glm::translate(items[1].model, {0, 0, 0.1f});  // a door starts to swing
    ASSERT_TRUE(b.Update(items));
    EXPECT_FALSE(b.Merged(1));
    EXPECT_EQ(MergedCount(b, items.size()), 2u);
    items[1].model = glm::translate(items[1].model, {0, 0, 0.1f});
    EXPECT_FALSE(b.Update(items));  // it stays out: its moving rebuilds nothing more
    EXPECT_FALSE(b.Merged(1));

    items.erase(items.begin());  // a wall turned off
    ASSERT_TRUE(b.Update(items));
    EXPECT_EQ(b.groups()[0].vertices.size(), desktop::BuildMesh(MeshKind::Box).vertices.size());
}

// Two rooms in a row each give the wall between them: drawn twice, it would be shaded twice.
TEST(StaticBatch, AShapeRepeatedExactlyIsMergedOnceAndComesBackWhenItsTwinMoves) {
    const size_t box = desktop::BuildMesh(MeshKind::Box).vertices.size();
    std::vector<DrawItem> items = {Shape(0, {1, 0, 5}), Shape(1, {1, 0, 5}), Shape(2, {1, 0, 5}, "wood", {1, 1, 2}),
                                   Shape(3, {1, 0, 5}, "plaster")};
    StaticBatch b;
    ASSERT_TRUE(b.Update(items));
    EXPECT_EQ(MergedCount(b, items.size()), 4u);  // the twin is drawn by its group, in its twin
    ASSERT_EQ(b.groups().size(), 2u);
    EXPECT_EQ(b.groups()[0].vertices.size(), 2 * box);  // the longer one at the same place stays
    EXPECT_EQ(b.groups()[1].vertices.size(), box);       // another surface at the same place stays

    items[0].model = glm::translate(items[0].model, {0, 0, 0.1f});  // the first of them moves off
    ASSERT_TRUE(b.Update(items));
    EXPECT_FALSE(b.Merged(0));
    EXPECT_EQ(b.groups()[0].vertices.size(), 2 * box);  // its twin is drawn now
}

TEST(StaticBatch, AMirroredShapeFacesOutwardOnceMerged) {
    StaticBatch b;
    std::vector<DrawItem> items = {Shape(0, {0, 0, 0}, "wood", {-1, 1, 1})};
    b.Update(items);
    const BatchGroup& g = b.groups()[0];
    ASSERT_FALSE(g.indices.empty());
    for (size_t t = 0; t + 2 < g.indices.size(); t += 3) {
        const auto& a = g.vertices[g.indices[t]], &c = g.vertices[g.indices[t + 1]], &d = g.vertices[g.indices[t + 2]];
        const glm::vec3 wound = glm::cross(c.position - a.position, d.position - a.position);
        EXPECT_GT(glm::dot(wound, a.normal), 0.0f) << "triangle " << t / 3;
    }
}

// Solid shapes first, nearest first; then the seen-through ones, farthest first, whatever their
// distances.
TEST(SeeThrough, SolidsNearestFirstThenGlassFarthestFirst) {
    struct Case {
        float opacityA, nearA, opacityB, nearB;
        bool aFirst;
    };
    const Case cases[] = {
        {1, 2, 1, 5, true},     {1, 5, 1, 2, false},    // solids: nearest first
        {0.3f, 2, 0.3f, 5, false}, {0.3f, 5, 0.5f, 2, true},  // glass: farthest first
        {1, 50, 0.3f, 1, true}, {0.3f, 1, 1, 50, false},  // every solid before any glass
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.opacityA << "@" << c.nearA << " vs " << c.opacityB << "@" << c.nearB);
        EXPECT_EQ(desktop::DrawnBefore(c.opacityA, c.nearA, c.opacityB, c.nearB), c.aFirst);
    }
}

}  // namespace
