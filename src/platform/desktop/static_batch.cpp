// Merging the shapes that stay put.
#include "desktop/static_batch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "desktop/props.h"

namespace desktop {

namespace {

glm::vec3 AxisLengths(const glm::mat4& m) { return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))}; }

}  // namespace

bool StaticBatch::Restless(const void* owner) const { return std::binary_search(restless_.begin(), restless_.end(), owner); }

bool StaticBatch::Update(const std::vector<DrawItem>& items) {
    const auto gather = [&] {
        now_.clear();
        merged_.assign(items.size(), 0);
        for (size_t i = 0; i < items.size(); ++i) {
            const DrawItem& it = items[i];
            if (it.glow || it.opacity < 1.0f || !it.owner || Restless(it.owner)) continue;
            merged_[i] = 1;
            now_.push_back({it.owner, it.mesh, it.propPart, it.model, it.color, it.emission, it.material});
        }
    };
    gather();
    if (now_ == last_ && builds_ > 0) return false;
    if (now_.size() == last_.size() && !now_.empty()) {
        bool sameOwners = true;
        for (size_t i = 0; i < now_.size() && sameOwners; ++i) sameOwners = now_[i].owner == last_[i].owner;
        // The same shapes in the same order: whatever changed is moving, and is drawn on its own.
        if (sameOwners) {
            for (size_t i = 0; i < now_.size(); ++i)
                if (!(now_[i] == last_[i])) restless_.push_back(now_[i].owner);
            std::sort(restless_.begin(), restless_.end());
            restless_.erase(std::unique(restless_.begin(), restless_.end()), restless_.end());
            gather();
        }
    } else if (now_.size() * 2 < last_.size() || last_.size() * 2 < now_.size()) {
        // Another scene: what moved in the last one says nothing about this one.
        restless_.clear();
        gather();
    }
    Build(items);
    last_.swap(now_);
    return true;
}

const MeshData& StaticBatch::MeshOf(const DrawItem& item) {
    if (item.propPart >= 0 && item.propPart < PropPartCount()) return PropPartById(item.propPart).mesh;
    if (basic_.empty())
        for (int k = 0; k < static_cast<int>(MeshKind::Count); ++k) basic_.push_back(BuildMesh(static_cast<MeshKind>(k)));
    return basic_[static_cast<size_t>(item.mesh)];
}

void StaticBatch::FindTwins() {
    // Ordered by what a shape shows (its mesh, surface and place), not by whose it is. Numbers are
    // compared by their bits: an order even over a broken scale, and twins only when truly alike.
    const auto bits = [](const Seen& s, int k) {
        return std::bit_cast<uint32_t>(k < 16 ? s.model[k / 4][k % 4] : s.emission[k - 16]);
    };
    const auto order = [&](const Seen& a, const Seen& b) {
        if (a.mesh != b.mesh) return a.mesh < b.mesh ? -1 : 1;
        if (a.propPart != b.propPart) return a.propPart < b.propPart ? -1 : 1;
        if (a.material != b.material) return a.material < b.material ? -1 : 1;
        for (int k = 0; k < 19; ++k)
            if (bits(a, k) != bits(b, k)) return bits(a, k) < bits(b, k) ? -1 : 1;
        return 0;
    };
    byShape_.resize(now_.size());
    for (uint32_t k = 0; k < byShape_.size(); ++k) byShape_[k] = k;
    std::sort(byShape_.begin(), byShape_.end(), [&](uint32_t x, uint32_t y) {
        const int o = order(now_[x], now_[y]);
        return o != 0 ? o < 0 : x < y;  // the first of twins keeps its place
    });
    twin_.assign(now_.size(), 0);
    for (size_t k = 1; k < byShape_.size(); ++k) twin_[byShape_[k]] = order(now_[byShape_[k - 1]], now_[byShape_[k]]) == 0;
}

void StaticBatch::Build(const std::vector<DrawItem>& items) {
    ++builds_;
    // The last build's groups lend their room to this one, in the same order, so that a rebuild in
    // play (a cutscene's end switching a wall) allocates nothing once the sizes have been seen.
    spare_.swap(groups_);
    groups_.clear();
    size_t lent = 0;
    std::vector<GroupKey>& keys = keys_;
    std::vector<glm::vec3>& lo = lo_;
    std::vector<glm::vec3>& hi = hi_;
    std::vector<BatchVertex>& placed = placed_;
    keys.clear(), lo.clear(), hi.clear();
    FindTwins();
    size_t seen = 0;  // place in now_
    for (size_t i = 0; i < items.size(); ++i) {
        if (!merged_[i] || twin_[seen++]) continue;
        const DrawItem& item = items[i];
        const MeshData& mesh = MeshOf(item);
        if (mesh.vertices.empty()) continue;
        const glm::mat4& m = item.model;
        const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(m)));
        const glm::vec3 scale = AxisLengths(m);
        const glm::vec3 ax = glm::vec3(m[0]) / std::max(1e-6f, scale.x), ay = glm::vec3(m[1]) / std::max(1e-6f, scale.y),
                        az = glm::vec3(m[2]) / std::max(1e-6f, scale.z);
        placed.clear();
        glm::vec3 low(1e30f), high(-1e30f);
        for (const Vertex& v : mesh.vertices) {
            BatchVertex b;
            b.position = glm::vec3(m * glm::vec4(v.position, 1.0f));
            b.normal = normalMat * v.normal;
            b.localPos = v.position * scale;
            b.localNormal = v.normal;
            b.axisX = ax, b.axisY = ay, b.axisZ = az;
            b.color = item.color;
            low = glm::min(low, b.position), high = glm::max(high, b.position);
            placed.push_back(b);
        }
        const glm::vec3 centre = 0.5f * (low + high);
        const GroupKey key{item.material, item.emission, item.mesh != MeshKind::Plane,
                           static_cast<int>(std::floor(centre.x / kCellMetres)), static_cast<int>(std::floor(centre.z / kCellMetres))};
        size_t g = std::find(keys.begin(), keys.end(), key) - keys.begin();
        if (g == keys.size()) {
            keys.push_back(key);
            lo.push_back(low), hi.push_back(high);
            BatchGroup group = lent < spare_.size() ? std::move(spare_[lent++]) : BatchGroup{};
            group.vertices.clear();
            group.indices.clear();
            group.material = item.material;
            group.emission = item.emission;
            group.cull = key.cull;
            groups_.push_back(std::move(group));
        }
        BatchGroup& group = groups_[g];
        lo[g] = glm::min(lo[g], low), hi[g] = glm::max(hi[g], high);
        const auto base = static_cast<uint32_t>(group.vertices.size());
        group.vertices.insert(group.vertices.end(), placed.begin(), placed.end());
        // A mirrored shape's triangles wind the other way round once in the world.
        const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            group.indices.push_back(base + mesh.indices[t]);
            group.indices.push_back(base + mesh.indices[t + (mirrored ? 2 : 1)]);
            group.indices.push_back(base + mesh.indices[t + (mirrored ? 1 : 2)]);
        }
    }
    for (size_t g = 0; g < groups_.size(); ++g) groups_[g].bounds = {0.5f * (lo[g] + hi[g]), 0.5f * (hi[g] - lo[g])};
}

}  // namespace desktop
