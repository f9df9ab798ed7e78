// The prop kit's pieces of buildings and the edges of places: the old house's front and its porch,
// a courtyard's wall, a cliff's face, an iron door and a cracked wall. Each stands on the origin
// with its front to +Z; the big ones are built at their real size, as a level places them.
#include <cmath>
#include <iterator>

#include "desktop/props_maker.h"

namespace desktop::kit {

namespace {

using V2 = glm::vec2;
using V3 = glm::vec3;

const V3 kBrick{0.36f, 0.18f, 0.13f};
const V3 kSandstone{0.5f, 0.46f, 0.4f};
const V3 kSlate{0.11f, 0.12f, 0.14f};

// A bevelled box from one corner to the other.
void Span(Maker& m, std::string_view material, const V3& color, const V3& lo, const V3& hi, float bevel = 0.005f) {
    m.Block(material, color, hi - lo, (lo + hi) * 0.5f, bevel);
}

// Courses of slate (or shingle) laid up a slope from `eave` to `ridge` across `width`, each
// course tilted a little more than the slope so its lower edge stands proud, on a board beneath.
void Courses(Maker& m, const V3& eave, const V3& ridge, float width, int courses, const V3& color) {
    const V3 along = ridge - eave;
    const float length = glm::length(along);
    const float pitch = glm::degrees(std::atan2(along.y, -along.z));
    const V3 up = glm::normalize(V3(0, -along.z, along.y));  // the slope's outward normal
    m.Block("wood", kDarkWood, {width, 0.06f, length}, (eave + ridge) * 0.5f - up * 0.05f, 0.01f, {pitch, 0, 0});
    const float step = length / static_cast<float>(courses);
    for (int i = 0; i < courses; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(courses);
        const V3 tint = color * (0.85f + 0.15f * static_cast<float>(i % 3));
        m.Block("stone", tint, {width, 0.03f, step * 1.25f}, eave + along * t + up * 0.01f, 0.008f, {pitch + 2.5f, 0, 0});
    }
}

void CourtyardWall(Maker& m) {
    // A length of the courtyard's wall, 4 m along X, 3 m high and 0.5 m thick: courses of dressed
    // stone, each block its own shade, on a plinth, under a coping that overhangs both faces and
    // sheds the rain from its ridge; a pier at its +X end.
    const float length = 4.0f, thick = 0.5f, course = 0.42f;
    int n = 0;
    for (int row = 0; row < 6; ++row) {
        const float y = 0.3f + course * (static_cast<float>(row) + 0.5f);
        float x = -length * 0.5f - (row % 2 ? 0.35f : 0.0f);
        while (x < length * 0.5f - 0.01f) {
            const float w = 0.7f + 0.25f * std::fabs(std::sin(static_cast<float>(n) * 1.9f));
            const float a = std::max(x, -length * 0.5f), b = std::min(x + w, length * 0.5f);
            if (b - a > 0.05f)
                m.Block("stone", kGreyStone * (0.72f + 0.08f * static_cast<float>(n % 4)), {b - a - 0.025f, course - 0.025f, thick},
                        {(a + b) * 0.5f, y, 0}, 0.03f);
            x += w;
            ++n;
        }
    }
    m.Block("stone", kGreyStone * 0.55f, {length, 0.3f, thick + 0.08f}, {0, 0.15f, 0}, 0.03f);  // the plinth
    m.Block("stone", kGreyStone * 0.6f, {length, 0.24f, thick - 0.04f}, {0, 0.3f + course * 6 - 0.1f, 0}, 0.01f);  // the core behind
    const V2 coping[] = {{-0.36f, 0}, {0.36f, 0}, {0.36f, 0.08f}, {0, 0.2f}, {-0.36f, 0.08f}};
    m.Add("stone", kGreyStone * 0.8f, build::Extrude(coping, length), Place({length * 0.5f, 0.3f + course * 6, 0}, {0, -90.0f, 0}));
    m.Block("stone", kGreyStone * 0.68f, {0.7f, 3.1f, 0.7f}, {length * 0.5f, 1.55f, 0}, 0.04f);
    m.Block("stone", kGreyStone * 0.8f, {0.84f, 0.16f, 0.84f}, {length * 0.5f, 3.18f, 0}, 0.03f);
    const V2 cap[] = {{0.3f, 0}, {0.3f, 0.06f}, {0.18f, 0.2f}, {0, 0.26f}};
    m.Turned("stone", kGreyStone * 0.8f, cap, {length * 0.5f, 3.26f, 0}, 4, {0, 45.0f, 0});
}

void CliffFace(Maker& m) {
    // A face of rock 6.5 m wide and 5.6 m high standing out about 1.6 m, its front to +Z: bulges
    // crossed by the ledges of its layers, as the cliffs that close a shore.
    const MeshData face = build::Displaced(Blob(0.5f, 14, 22, 13.0f, 0.16f), [](const V3& p) {
        const V3 c(0, 0.5f, 0);
        const float ledge = 0.06f * std::floor(std::sin(p.y * 21.0f) * 1.5f + 0.5f);  // the layers' steps
        return c + (p - c) * (1.0f + ledge);
    });
    // Sunk well into the ground, so its widest part meets the next face's.
    m.Add("cave_rock", {0.3f, 0.29f, 0.27f}, face, Place({0, -1.4f, 0}, {0, 0, 0}, {6.5f, 7.0f, 1.6f}));
    m.Add("cave_rock", {0.24f, 0.23f, 0.22f}, Blob(0.45f, 5, 9, 5.0f, 0.3f), Place({1.8f, -0.1f, 0.6f}, {0, 30.0f, 0}, {1.4f, 0.8f, 1.1f}));
}

void HouseFront(Maker& m) {
    // The front of the old house, 10.6 m wide: a brick wall 0.3 m thick behind z = 0 with a door
    // opening 1.6 x 2.2 m in its middle and window openings 1 x 1.2 m at x = +-3 from 1 m up, a
    // stone plinth, sills, lintels with keystones and a band, a cornice and gutter at the roof's
    // edge, slates up to the ridge 5 m back and a chimney; brick round the corners and the gables.
    const float d = -0.3f, top = 3.3f;
    for (float s : {-1.0f, 1.0f}) {
        // x from a to b on this side of the door
        const auto x = [s](float a, float b) { return s < 0 ? V2(-b, -a) : V2(a, b); };
        for (V2 c : {x(0.8f, 2.5f), x(3.5f, 5.3f)}) Span(m, "brick", kBrick, {c.x, 0.35f, d}, {c.y, top, 0});
        const V2 w = x(2.5f, 3.5f);
        Span(m, "brick", kBrick, {w.x, 0.35f, d}, {w.y, 0.87f, 0});
        Span(m, "brick", kBrick, {w.x, 0.87f, d}, {w.y, 0.97f, -0.12f});  // behind the sill, under the frame's own
        Span(m, "brick", kBrick, {w.x, 2.2f, d}, {w.y, top, 0});
        const V2 p = x(0.8f, 5.34f);
        Span(m, "stone", kSandstone * 0.75f, {p.x, 0, d}, {p.y, 0.35f, 0.04f}, 0.015f);
        m.Block("stone", kSandstone, {1.3f, 0.08f, 0.4f}, {s * 3, 0.905f, -0.1f}, 0.012f);
        m.Block("stone", kSandstone, {1.3f, 0.24f, 0.32f}, {s * 3, 2.32f, -0.14f}, 0.01f);
        m.Block("stone", kSandstone * 0.92f, {0.2f, 0.3f, 0.35f}, {s * 3, 2.35f, -0.13f}, 0.012f);
        // the corner and the side back to the gable, so the house reads as brick seen aslant
        Span(m, "brick", kBrick, {s < 0 ? -5.32f : 5.1f, 0.35f, -5.2f}, {s < 0 ? -5.1f : 5.32f, top, d});
        Span(m, "stone", kSandstone * 0.75f, {s < 0 ? -5.36f : 5.1f, 0, -5.2f}, {s < 0 ? -5.1f : 5.36f, 0.35f, d});
        const V2 gable[] = {{-0.3f, top}, {5.2f, top}, {5.2f, 6.02f}, {-0.3f, 3.72f}};
        m.Add("brick", kBrick, build::Extrude(gable, 0.22f), Place({s < 0 ? -5.32f : 5.1f, 0, 0}, {0, 90.0f, 0}));
    }
    Span(m, "brick", kBrick, {-0.8f, 2.2f, d}, {0.8f, top, 0});
    // The door: a stone lintel and keystone over a painted casing that lines the opening.
    m.Block("stone", kSandstone, {2.0f, 0.26f, 0.34f}, {0, 2.33f, -0.14f}, 0.01f);
    m.Block("stone", kSandstone * 0.92f, {0.24f, 0.38f, 0.37f}, {0, 2.37f, -0.13f}, 0.012f);
    const V2 door[] = {{0.8f, 0}, {0.8f, 2.2f}, {-0.8f, 2.2f}, {-0.8f, 0}};
    const V2 casing[] = {{-0.03f, -0.3f}, {0, -0.3f}, {0, -0.02f}, {0.12f, -0.02f}, {0.12f, 0.01f}, {0.09f, 0.035f}, {-0.03f, 0.035f}};
    m.Add("wood", kPaintedWood, build::Sweep(casing, door, false));
    m.Block("stone", kSandstone * 0.8f, {1.9f, 0.1f, 0.45f}, {0, 0.05f, -0.08f}, 0.015f);  // the doorstep
    // A band between the floors, the cornice in steps out to the painted board at the roof's edge.
    Span(m, "stone", kSandstone * 0.9f, {-5.34f, 2.75f, d}, {5.34f, 2.85f, 0.03f}, 0.01f);
    Span(m, "stone", kSandstone * 0.9f, {-5.36f, top, d}, {5.36f, top + 0.08f, 0.05f}, 0.01f);
    Span(m, "stone", kSandstone * 0.9f, {-5.4f, top + 0.08f, d}, {5.4f, top + 0.18f, 0.12f}, 0.015f);
    Span(m, "wood", kPaintedWood * 0.55f, {-5.5f, top + 0.18f, d}, {5.5f, top + 0.36f, 0.32f}, 0.02f);
    const V2 gutter[] = {{0.06f, 0}, {0.06f, 11.0f}};
    m.Turned("metal", kIron, gutter, {5.5f, top + 0.3f, 0.36f}, 10, {0, 0, 90.0f});
    const V2 downpipe[] = {{0.035f, 0}, {0.035f, top + 0.3f}};
    m.Turned("metal", kIron, downpipe, {5.2f, 0, 0.36f}, 8);
    // The roof up to a ridge tile, a chimney through it.
    const V3 eave(0, top + 0.38f, 0.36f), ridge(0, 6.0f, -5.2f);
    Courses(m, eave, ridge, 11.0f, 16, kSlate);
    const V2 ridgeTile[] = {{0.09f, 0}, {0.09f, 11.0f}};
    m.Turned("stone", kSlate * 0.8f, ridgeTile, {5.5f, ridge.y + 0.02f, ridge.z}, 8, {0, 0, 90.0f});
    Span(m, "brick", kBrick, {2.7f, 4.6f, -4.7f}, {3.5f, 6.9f, -3.9f});
    Span(m, "stone", kSandstone * 0.8f, {2.64f, 6.9f, -4.76f}, {3.56f, 7.0f, -3.84f}, 0.01f);
    const V2 pot[] = {{0.1f, 0}, {0.09f, 0.25f}, {0.11f, 0.28f}, {0.11f, 0.32f}, {0, 0.32f}};
    for (float x : {2.9f, 3.3f}) m.Turned("brick", {0.45f, 0.25f, 0.16f}, pot, {x, 7.0f, -4.3f}, 10);
}

void Porch(Maker& m) {
    // A porch 3.6 m wide against a wall at z = 0, reaching 2.7 m out: turned posts at x = +-1.6,
    // z = 2.5 under a beam with brackets, a lean-to roof of shingles falling from 3.1 m at the wall
    // to 2.7 m at its front, railings from the posts back to the wall. (The boards are the floor's.)
    const std::vector<V2> shaft = {{0.07f, 0},    {0.075f, 0.05f}, {0.05f, 0.12f}, {0.055f, 0.9f}, {0.075f, 1.0f},
                                   {0.05f, 1.1f}, {0.045f, 2.0f},  {0.07f, 2.08f}, {0.07f, 2.12f}};
    for (float x : {-1.6f, 1.6f}) {
        m.Block("wood", kPaintedWood, {0.2f, 0.3f, 0.2f}, {x, 0.15f, 2.5f}, 0.015f);
        m.Turned("wood", kPaintedWood, shaft, {x, 0.3f, 2.5f}, 12);
        m.Block("wood", kPaintedWood, {0.2f, 0.12f, 0.2f}, {x, 2.48f, 2.5f}, 0.015f);
        for (float side : {-1.0f, 1.0f})  // brackets from the post up to the beam
            if (side * x < 0)
                m.Block("wood", kPaintedWood, {0.05f, 0.42f, 0.05f}, {x + side * 0.16f, 2.42f, 2.5f}, 0.008f, {0, 0, side * -45.0f});
        // the railing back to the wall
        const float rx = x;
        m.Block("wood", kPaintedWood, {0.09f, 0.05f, 2.3f}, {rx, 0.92f, 1.3f}, 0.012f);
        m.Block("wood", kPaintedWood, {0.07f, 0.05f, 2.3f}, {rx, 0.18f, 1.3f}, 0.01f);
        const V2 baluster[] = {{0.018f, 0}, {0.025f, 0.12f}, {0.014f, 0.4f}, {0.02f, 0.62f}, {0.018f, 0.7f}};
        for (int i = 0; i < 13; ++i) m.Turned("wood", kPaintedWood, baluster, {rx, 0.2f, 0.25f + 0.17f * static_cast<float>(i)}, 6);
    }
    m.Block("wood", kPaintedWood, {3.6f, 0.16f, 0.16f}, {0, 2.62f, 2.5f}, 0.015f);
    const V3 wall(0, 3.12f, -0.05f), front(0, 2.72f, 2.78f);
    Courses(m, front, wall, 3.9f, 9, {0.13f, 0.1f, 0.08f});
    m.Block("wood", kPaintedWood * 0.7f, {3.9f, 0.16f, 0.04f}, {0, 2.66f, 2.8f}, 0.01f);  // the fascia
    m.Block("wood", kPaintedWood * 0.7f, {3.6f, 0.1f, 0.08f}, {0, 3.06f, -0.02f}, 0.01f);  // against the wall
}

// A crack through a wall's face at `face` (its +Z side; -1 for the -Z side): short dark strokes
// along a jagged line from the foot up, about `mid` and `across` from the wall's middle.
void Crack(Maker& m, float side, float mid, float across, float face) {
    const V2 line[] = {{0.35f, -1.37f}, {0.28f, -1.0f}, {0.4f, -0.7f}, {0.22f, -0.35f}, {0.3f, 0.0f},
                       {0.12f, 0.35f}, {0.2f, 0.62f}, {0.05f, 0.9f}, {0.1f, 1.1f}};
    for (size_t i = 0; i + 1 < std::size(line); ++i) {
        const V2 a = line[i], b = line[i + 1], d = b - a;
        const float width = 0.034f - 0.0026f * static_cast<float>(i);
        m.Block("plaster", {0.03f, 0.025f, 0.02f}, {width, glm::length(d) + width, 0.006f},
                {side * (across + (a.x + b.x) * 0.5f), mid + (a.y + b.y) * 0.5f, side * face}, 0.001f,
                {0, 0, side * glm::degrees(std::atan2(-d.x, d.y))});
    }
}

void FalseWall(Maker& m) {
    // A length of papered wall 3.96 m wide, 3.1 m high and 1 m thick, standing on the origin, as the
    // corridor's walls are: skirting and a rail on both faces, and a crack running up through the
    // paper from the floor, where it gives. Its pieces are placed about its middle.
    const float mid = 1.55f;
    const V3 paper(0.3f, 0.22f, 0.2f);
    m.Block("wallpaper", paper, {3.96f, 3.1f, 1.0f}, {0, mid, 0}, 0.004f);
    for (float side : {-1.0f, 1.0f}) {
        m.Block("wood", kDarkWood, {3.96f, 0.18f, 0.03f}, {0, mid - 1.46f, side * 0.51f}, 0.006f);
        m.Block("wood", kDarkWood, {3.96f, 0.05f, 0.025f}, {0, mid - 0.6f, side * 0.51f}, 0.005f);
        Crack(m, side, mid, 0.0f, 0.502f);
        m.Block("plaster", {0.03f, 0.025f, 0.02f}, {0.012f, 0.22f, 0.006f}, {side * 0.44f, mid - 0.62f, side * 0.502f}, 0.001f, {0, 0, side * -50.0f});
    }
}

// The stone of chapter two's indoor walls, as their blocks are tinted.
constexpr V3 kWallStone{0.26f, 0.24f, 0.22f};

void StoneFalseWall(Maker& m) {
    // A slab of the passage's stone 2.4 m wide, 3 m high and 0.36 m thick standing on the origin,
    // its face to +Z: the same stone as the wall it closes, but its joint with the wall round it is
    // open and dark and a crack runs up from its foot. Its pieces are placed about its middle.
    const float mid = 1.5f, face = 0.181f;
    m.Block("stone", kWallStone, {2.4f, 3.0f, 0.36f}, {0, mid, 0}, 0.012f);
    const V3 joint(0.015f, 0.013f, 0.012f);
    for (float x : {-1.19f, 1.19f}) m.Block("stone", joint, {0.025f, 3.0f, 0.012f}, {x, mid, face}, 0.002f);
    m.Block("stone", joint, {2.4f, 0.025f, 0.012f}, {0, 2.99f, face}, 0.002f);
    Crack(m, 1.0f, 1.37f, -0.5f, face + 0.002f);
}

void ScrapeMarks(Maker& m) {
    // Pale grooves worn in a stone floor by something heavy dragged along -X, 2.4 m of them from the
    // origin: where a wall has slid before.
    const V3 worn = kWallStone * 2.4f;
    for (float z : {-0.12f, -0.04f, 0.07f, 0.14f}) {
        const float length = 2.4f - 0.35f * std::fabs(z) * 10.0f;
        m.Block("stone", worn, {length, 0.006f, 0.03f}, {-length * 0.5f, 0.003f, z}, 0.001f, {0, z * 6.0f, 0});
    }
}

void IronDoor(Maker& m) {
    // An iron door filling the corridor's end, 3.96 m wide, 3.1 m high and 0.2 m thick, standing on
    // the origin, its face to +Z: plates behind straps riveted across it, a stile at each edge, a
    // lock plate and a ring to pull. Its pieces are placed about its middle.
    const float mid = 1.55f;
    const V3 rust(0.2f, 0.16f, 0.14f);
    m.Block("metal", kIron, {3.96f, 3.1f, 0.16f}, {0, mid, 0}, 0.01f);
    for (float x : {-1.0f, 0.0f, 1.0f}) m.Block("metal", kIron * 0.85f, {0.02f, 3.0f, 0.17f}, {x, mid, 0}, 0.004f);  // the plates' seams
    const V2 dome[] = {{0.022f, 0}, {0.02f, 0.008f}, {0.012f, 0.016f}, {0, 0.019f}};
    for (float y : {-1.25f, -0.45f, 0.45f, 1.25f}) {
        m.Block("metal", rust, {3.96f, 0.16f, 0.03f}, {0, mid + y, 0.095f}, 0.006f);
        for (int i = 0; i < 14; ++i) {
            const float x = -1.85f + 3.7f * static_cast<float>(i) / 13.0f;
            for (float dy : {-0.045f, 0.045f}) m.Turned("metal", kIron * 1.3f, dome, {x, mid + y + dy, 0.11f}, 6, {90.0f, 0, 0});
        }
    }
    for (float x : {-1.9f, 1.9f}) m.Block("metal", rust, {0.16f, 3.1f, 0.035f}, {x, mid, 0.095f}, 0.006f);
    m.Block("metal", kBrass * 0.6f, {0.22f, 0.32f, 0.02f}, {0.9f, mid + 0.05f, 0.12f}, 0.005f);
    m.Block("metal", {0.02f, 0.02f, 0.02f}, {0.03f, 0.08f, 0.005f}, {0.9f, mid, 0.131f}, 0.001f);  // the keyhole
    std::vector<V2> ring;  // a round bar bent to a ring 0.2 m across, hanging from its staple
    for (int i = 0; i < 8; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 8.0f;
        ring.push_back({0.1f + 0.014f * std::cos(a), 0.014f * std::sin(a)});
    }
    m.Add("metal", kIron * 1.2f, build::Lathe(ring, 16, 40.0f, true), Place({0.9f, mid + 0.42f, 0.16f}, {90.0f, 0, 0}));
    m.Block("metal", kIron * 1.2f, {0.05f, 0.06f, 0.05f}, {0.9f, mid + 0.52f, 0.13f}, 0.008f);
}

void FallenPillar(Maker& m) {
    // The courtyard's column fallen and broken in two, lying along X on the ground, 3.2 m long.
    const V2 shaft[] = {{0.33f, 0}, {0.33f, 1.3f}, {0.32f, 1.45f}, {0, 1.5f}};
    m.Add("stone", kGreyStone, build::Displaced(build::Lathe(shaft, 16), [](const V3& p) {
              return p.y > 1.25f ? p + V3(0, 0.2f * Lumps(p * 6.0f, 8.0f), 0) : p;
          }),
          Place({-1.6f, 0.33f, 0}, {0, 0, -90.0f}));
    m.Block("stone", kGreyStone, {0.95f, 0.95f, 0.18f}, {-1.62f, 0.45f, 0}, 0.02f, {0, 90.0f, 0});
    const V2 piece[] = {{0.33f, 0}, {0.33f, 1.2f}, {0.36f, 1.3f}, {0.42f, 1.4f}, {0.42f, 1.42f}, {0, 1.42f}};
    m.Add("stone", kGreyStone * 0.95f, build::Displaced(build::Lathe(piece, 16), [](const V3& p) {
              return p.y < 0.2f ? p + V3(0, 0.18f * Lumps(p * 6.0f, 2.0f), 0) : p;
          }),
          Place({0.15f, 0.33f, 0.08f}, {-8.0f, 0, -90.0f}));
    m.Add("stone", kGreyStone * 0.8f, Blob(0.12f, 4, 7, 3.0f, 0.35f), Place({-0.05f, 0, 0.45f}));
    m.Add("stone", kGreyStone * 0.8f, Blob(0.08f, 4, 7, 6.0f, 0.35f), Place({-0.2f, 0, -0.42f}));
}

// The painted bars a greenhouse's panes sit in, along a wall 10 m across X and 3 m high, through
// its glass (0.12 m deep, centred on z = 0): uprights every 0.83 m, a sill rail, a transom and a
// head; with a doorway, none cross the opening 1.6 m wide and 2.2 m high in its middle.
void GlazingBars(Maker& m, bool doorway) {
    const V3 paint = kPaintedWood * 1.2f;
    for (int i = 0; i <= 12; ++i) {
        const float x = -5.0f + 10.0f * static_cast<float>(i) / 12.0f;
        const bool inDoor = doorway && std::fabs(x) < 0.85f;
        if (inDoor) m.Block("wood", paint, {0.05f, 0.8f, 0.12f}, {x, 2.6f, 0}, 0.008f);
        else m.Block("wood", paint, {0.05f, 3.0f, 0.12f}, {x, 1.5f, 0}, 0.008f);
    }
    for (float y : {0.9f, 2.0f}) {
        if (!doorway) {
            m.Block("wood", paint, {10.0f, 0.05f, 0.12f}, {0, y, 0}, 0.008f);
            continue;
        }
        for (float s : {-1.0f, 1.0f}) m.Block("wood", paint, {4.2f, 0.05f, 0.12f}, {s * 2.9f, y, 0}, 0.008f);
    }
    m.Block("wood", paint, {10.0f, 0.08f, 0.14f}, {0, 2.96f, 0}, 0.01f);
    if (doorway)
        for (float x : {-0.8f, 0.8f}) m.Block("wood", paint, {0.07f, 2.2f, 0.14f}, {x, 1.1f, 0}, 0.01f);
}
void GlazingWall(Maker& m) { GlazingBars(m, false); }
void GlazingDoorway(Maker& m) { GlazingBars(m, true); }

void GlazingRoof(Maker& m) {
    // The bars under a greenhouse's flat glass roof, 10 m square: glazing bars every 1.25 m along
    // Z on two purlins.
    const V3 paint = kPaintedWood * 1.2f;
    for (int i = 1; i < 8; ++i) m.Block("wood", paint, {0.05f, 0.06f, 10.0f}, {-5.0f + 1.25f * static_cast<float>(i), -0.03f, 0}, 0.008f);
    for (float z : {-3.33f, 3.33f}) m.Block("wood", paint, {10.0f, 0.06f, 0.06f}, {0, -0.09f, z}, 0.008f);
}

const Kind kBuildings[] = {
    {"house_front", HouseFront},
    {"porch", Porch},
    {"courtyard_wall", CourtyardWall},
    {"cliff_face", CliffFace},
    {"false_wall", FalseWall},
    {"stone_false_wall", StoneFalseWall},
    {"scrape_marks", ScrapeMarks},
    {"iron_door", IronDoor},
    {"fallen_pillar", FallenPillar},
    {"glazing_wall", GlazingWall},
    {"glazing_doorway", GlazingDoorway},
    {"glazing_roof", GlazingRoof},
};

}  // namespace

std::span<const Kind> BuildingKinds() { return kBuildings; }

}  // namespace desktop::kit
