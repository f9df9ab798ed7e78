// The shapes of a scene that stay put, merged into a few meshes: one per material, sampling and
// glow within each few metres of floor, already in world space, so a room of props costs a handful
// of draw calls instead of hundreds. Things that move (doors, items, the ghost, bats, whatever is
// in the player's hands) are drawn on their own: a shape that changes between two frames is left
// out from then on. The groups are built again only when what they hold changes (a level starts, a
// wall is turned off). Pure data, so it is tested without a GPU; the renderer uploads the groups.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "desktop/frame_view.h"
#include "desktop/lights.h"

namespace desktop {

// A vertex of a merged mesh: where it is in the world, and what the lit shader reads per shape
// otherwise (the position in metres along the shape's own axes, its own normal and axes, its tint).
struct BatchVertex {
    glm::vec3 position, normal;
    glm::vec3 localPos, localNormal;
    glm::vec3 axisX, axisY, axisZ;
    glm::vec3 color;
};

struct BatchGroup {
    std::string_view material;  // as the shapes name it; empty for plain colour
    glm::vec3 emission{0.0f};
    bool cull = true;  // closed meshes only: back faces never show
    Bounds bounds{};
    std::vector<BatchVertex> vertices;
    std::vector<uint32_t> indices;  // counter-clockwise seen from outside, mirrored shapes turned back
};

class StaticBatch {
public:
    // Shapes whose centres fall within one square of this size (metres) share a group.
    static constexpr float kCellMetres = 8.0f;

    StaticBatch() { restless_.reserve(64); }  // the first thing picked up costs its frame less

    // Looks at this frame's items: true when the groups were built anew (and must be uploaded).
    bool Update(const std::vector<DrawItem>& items);
    const std::vector<BatchGroup>& groups() const { return groups_; }
    // Whether items[i] of the last Update is drawn by a group (and not on its own).
    bool Merged(size_t i) const { return i < merged_.size() && merged_[i]; }
    size_t builds() const { return builds_; }

private:
    struct Seen {
        const void* owner = nullptr;
        MeshKind mesh = MeshKind::Box;
        int propPart = -1;
        glm::mat4 model{1.0f};
        glm::vec3 color{0.0f}, emission{0.0f};
        std::string_view material;
        bool operator==(const Seen&) const = default;
    };
    // Shapes with the same material, glow and sampling within one square of floor share a group.
    struct GroupKey {
        std::string_view material;
        glm::vec3 emission;
        bool cull;
        int cellX, cellZ;
        bool operator==(const GroupKey&) const = default;
    };
    bool Restless(const void* owner) const;
    // Marks in twin_ the merged shapes that repeat an earlier one exactly (the wall two rooms share,
    // each room giving its own): drawn twice they would pass the depth test twice.
    void FindTwins();
    void Build(const std::vector<DrawItem>& items);
    const MeshData& MeshOf(const DrawItem& item);

    std::vector<Seen> last_, now_;
    std::vector<const void*> restless_;  // sorted: owners seen moving, drawn on their own
    std::vector<char> merged_;
    std::vector<char> twin_;         // by place in now_
    std::vector<uint32_t> byShape_;  // now_'s places in the order that puts twins side by side
    std::vector<BatchGroup> groups_;
    std::vector<BatchGroup> spare_;  // the last build's groups, whose room the next build takes
    // Kept from build to build for their room.
    std::vector<GroupKey> keys_;
    std::vector<glm::vec3> lo_, hi_;
    std::vector<BatchVertex> placed_;
    std::vector<MeshData> basic_;  // the unit meshes, built on first use
    size_t builds_ = 0;
};

}  // namespace desktop
