// The prop kit's table: every kind built once on first use, its parts numbered for the renderer.
#include "desktop/props.h"

#include <memory>

#include "desktop/props_maker.h"

namespace desktop {

namespace kit {

// Matching is by exact equality of name, colour and emission, so a tint scaled by 0.85 opens a
// part of its own. A match is always reused, so no two parts share a key and the loop needs no
// early exit.
void Maker::Add(std::string_view material, const glm::vec3& color, const MeshData& mesh, const glm::mat4& at,
                const glm::vec3& emission) {
    PropPart* part = nullptr;
    for (PropPart& p : parts_)
        if (p.material == material && p.color == color && p.emission == emission) part = &p;
    if (!part) {
        // The id of 0 is a placeholder until TheKit numbers the parts. The pointer is taken only
        // after the push, because growth may move the elements.
        parts_.push_back({{}, std::string(material), color, emission, 0});
        part = &parts_.back();
    }
    build::Append(part->mesh, mesh, at);
}

void Maker::Block(std::string_view material, const glm::vec3& color, const glm::vec3& size, const glm::vec3& centre, float bevel,
                  const glm::vec3& eulerDeg) {
    Add(material, color, build::BevelBox(size, bevel), Place(centre, eulerDeg));
}

void Maker::Turned(std::string_view material, const glm::vec3& color, std::span<const glm::vec2> profile, const glm::vec3& base,
                   int segments, const glm::vec3& eulerDeg) {
    Add(material, color, build::Lathe(profile, segments), Place(base, eulerDeg));
}

void Maker::Flame(const glm::vec3& base, float height) {
    // A teardrop: round below, drawn up to a point.
    const float r = height * 0.28f;
    // Points are radius then height: a flame 0.05 tall is widest, 0.014, a quarter of the way up.
    const glm::vec2 drop[] = {{0, 0}, {r * 0.6f, height * 0.06f}, {r, height * 0.25f}, {r * 0.8f, height * 0.5f},
                              {r * 0.35f, height * 0.8f}, {0, height}};
    Add("flame", kFlame, build::Lathe(drop, 10), Place(base), kFlameGlow);
}

}  // namespace kit

namespace {

struct Kit {
    std::vector<std::string> names;
    std::vector<Prop> props;
    std::vector<const PropPart*> parts;
};

const Kit& TheKit() {
    static const std::unique_ptr<Kit> kit = [] {
        auto k = std::make_unique<Kit>();
        for (auto table : {kit::HouseKinds(), kit::OutsideKinds(), kit::ItemKinds(), kit::BuildingKinds()})
            for (const kit::Kind& kind : table) {
                kit::Maker maker;
                kind.build(maker);
                Prop prop{kind.name, maker.Take(), {}};
                bool first = true;
                for (const PropPart& p : prop.parts) {
                    if (p.mesh.vertices.empty()) continue;
                    const build::Bounds b = build::BoundsOf(p.mesh);
                    prop.bounds.min = first ? b.min : glm::min(prop.bounds.min, b.min);
                    prop.bounds.max = first ? b.max : glm::max(prop.bounds.max, b.max);
                    first = false;
                }
                k->names.push_back(prop.name);
                k->props.push_back(std::move(prop));
            }
        int id = 0;
        for (Prop& p : k->props)
            for (PropPart& part : p.parts) {
                part.id = id++;
                k->parts.push_back(&part);
            }
        return k;
    }();
    return *kit;
}

}  // namespace

const std::vector<std::string>& PropKinds() { return TheKit().names; }

// A linear search; the result points into the kit and must not be freed.
const Prop* FindProp(std::string_view name) {
    for (const Prop& p : TheKit().props)
        if (p.name == name) return &p;
    return nullptr;
}

int PropPartCount() { return static_cast<int>(TheKit().parts.size()); }

// A negative id casts to a huge index, so at() throws for it as it does for one past the end.
const PropPart& PropPartById(int id) { return *TheKit().parts.at(static_cast<size_t>(id)); }

}  // namespace desktop
