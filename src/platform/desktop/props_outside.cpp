// The prop kit out of doors and in the chapel and the cave: graves, an altar and pews, the well,
// the campfire, trees, fences and walls, rocks, lanterns and signposts. Each kind stands on the
// origin with its front to +Z; hanging ones (a stalactite) hang from it.
#include <cmath>

#include "desktop/props_maker.h"

namespace desktop::kit {

using V2 = glm::vec2;
using V3 = glm::vec3;

// Smooth lumps over space, in -1 .. 1; the seed picks another pattern.
float Lumps(const V3& p, float seed) {
    // The three waves have weights 1, 0.6 and 0.3, so their sum stays within 1.9 and the division
    // brings it back to -1 .. 1. The seed shifts each wave by a different amount, so the waves
    // line up differently from one seed to the next.
    return (std::sin(p.x * 5.3f + seed) * std::sin(p.y * 4.1f + seed * 1.7f) + std::sin(p.z * 6.7f - seed * 0.6f) * 0.6f +
            std::sin((p.x + p.y + p.z) * 11.0f + seed * 2.3f) * 0.3f) /
           1.9f;
}

// A rounded lump of about `radius`, flattened below: the start of rocks, crowns and hedges.
MeshData Blob(float radius, int rings, int segments, float seed, float roughness) {
    std::vector<V2> profile;
    // The profile is a half circle from the bottom pole at the origin to the top pole at twice the
    // radius, so a blob stands on the origin and is not centred on it. Radius 0.1 with 4 rings
    // gives (0, 0), (0.07, 0.03), (0.1, 0.1), (0.07, 0.17) and (0, 0.2).
    for (int i = 0; i <= rings; ++i) {
        const float a = 3.14159265f * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({std::sin(a) * radius, radius - std::cos(a) * radius});
    }
    return build::Displaced(build::Lathe(profile, segments), [=](const V3& p) {
        const V3 centre(0, radius, 0);
        // A point's distance from the ball's middle changes by at most the roughness: radius 0.5
        // with 0.25 stays between 0.375 and 0.625. A roughness under 1 cannot push the surface
        // through the centre. Dividing by the radius gives large and small blobs the same size of
        // lump relative to themselves.
        return centre + (p - centre) * (1.0f + roughness * Lumps(p / radius, seed));
    });
}

namespace {

const V3 kBark{0.16f, 0.12f, 0.09f};
const V3 kLeaves{0.07f, 0.11f, 0.06f};
const V3 kCaveRock{0.3f, 0.27f, 0.24f};

void Grave(Maker& m) {
    // A headstone with a rounded top on its base, the grave's earth before it.
    std::vector<V2> stone = {{0.3f, 0}, {0.3f, 0.62f}};
    // Steps 0 and 8 are left out because they would repeat the tops of the straight sides, which
    // are listed by hand. Step 4 is the crown, at 0.62 + 0.22 = 0.84 m.
    for (int i = 1; i < 8; ++i) {
        const float a = 3.14159265f * static_cast<float>(i) / 8.0f;
        stone.push_back({0.3f * std::cos(a), 0.62f + 0.22f * std::sin(a)});
    }
    stone.push_back({-0.3f, 0.62f});
    stone.push_back({-0.3f, 0});
    // The base reaches up to 0.12 m, so a stone raised by 0.1 m is let 2 cm into it and shows no
    // gap.
    m.Add("stone", kGreyStone, build::Extrude(stone, 0.12f), Place({0, 0.1f, -0.06f}));
    m.Block("stone", kGreyStone * 0.85f, {0.76f, 0.12f, 0.3f}, {0, 0.06f, 0}, 0.02f);
    const V2 mound[] = {{0, 0}, {0.4f, 0}, {0.36f, 0.1f}, {0.2f, 0.16f}, {0, 0.17f}};
    // A round mound of radius 0.4 m is stretched to 0.88 m by 1.84 m. Centred at 1.1 m it runs
    // from z 0.18 to 2.02, just clear of the base's front at 0.15, and it is sunk 2 cm to bury its
    // rim.
    m.Add("earth", {0.2f, 0.16f, 0.12f}, build::Lathe(mound, 10), Place({0, -0.02f, 1.1f}, {0, 0, 0}, {1.1f, 1, 2.3f}));
}

void GraveCross(Maker& m) {
    m.Block("stone", kGreyStone, {0.6f, 0.2f, 0.4f}, {0, 0.1f, 0}, 0.03f);
    // The upright spans 0.2 to 1.4 m, so it starts exactly on top of the foot block. Change the
    // block's height and this centre has to move too.
    m.Block("stone", kGreyStone, {0.12f, 1.2f, 0.1f}, {0, 0.8f, 0}, 0.015f);
    m.Block("stone", kGreyStone, {0.6f, 0.12f, 0.1f}, {0, 1.1f, 0}, 0.015f);
}

void Altar(Maker& m) {
    // A stone altar 2 x 1 x 0.8 m with a moulded top, its cloth and two candles.
    m.Block("stone", kGreyStone, {2.1f, 0.14f, 0.9f}, {0, 0.07f, 0}, 0.02f);
    // The body ends at 0.88 m and the slab above begins at 0.9 m; the moulding swept around below
    // closes that gap.
    m.Block("stone", kGreyStone, {1.9f, 0.74f, 0.7f}, {0, 0.51f, 0}, 0.015f);
    m.Block("stone", kGreyStone, {2.1f, 0.1f, 0.9f}, {0, 0.95f, 0}, 0.025f);
    const V2 top[] = {{-0.95f, -0.35f}, {0.95f, -0.35f}, {0.95f, 0.35f}, {-0.95f, 0.35f}};
    const V2 section[] = {{-0.01f, 0}, {0.02f, 0}, {0.05f, 0.04f}, {0.05f, 0.08f}, {-0.01f, 0.08f}};
    // The path is the outline of the body, drawn in XY and laid flat by the quarter turn. The
    // section starts 1 cm inside the stone and is 0.08 m high, so from 0.82 m it meets the slab's
    // underside at 0.9 m.
    m.Add("stone", kGreyStone, build::Sweep(section, top, true), Place({0, 0.82f, 0}, {-90.0f, 0, 0}));
    const V3 red(0.36f, 0.04f, 0.05f);
    // Half the cloth's thickness above 1.0 m puts its underside on the slab. It is 2 cm deeper
    // than the slab, so it shows 1 cm past the front and the back.
    m.Block("fabric", red, {1.5f, 0.012f, 0.92f}, {0, 1.006f, 0}, 0.004f);
    m.Block("fabric", red, {0.7f, 0.5f, 0.012f}, {0, 0.76f, 0.46f}, 0.004f);
    // The gold cross reaches z 0.477 and the hanging cloth 0.466. That centimetre keeps the two
    // faces from fighting for the same depth.
    m.Block("fabric", {0.6f, 0.5f, 0.2f}, {0.08f, 0.36f, 0.014f}, {0, 0.78f, 0.47f}, 0.002f);
    m.Block("fabric", {0.6f, 0.5f, 0.2f}, {0.26f, 0.08f, 0.014f}, {0, 0.86f, 0.47f}, 0.002f);
    const V2 stick[] = {{0, 0}, {0.06f, 0}, {0.06f, 0.015f}, {0.02f, 0.04f}, {0.016f, 0.2f}, {0.04f, 0.21f}, {0, 0.22f}};
    const V2 wax[] = {{0.02f, 0}, {0.02f, 0.22f}, {0.016f, 0.23f}, {0, 0.232f}};
    // Each candle is a stack: the stick is 0.22 m high from the slab's top at 1.0, the wax 0.232 m
    // from 1.22, and the flame starts just over its tip at 1.452. A new height for one part moves
    // those above it.
    for (float x : {-0.75f, 0.75f}) {
        m.Turned("metal", kBrass, stick, {x, 1.0f, 0}, 12);
        m.Turned("plaster", kWax, wax, {x, 1.22f, 0}, 10);
        m.Flame({x, 1.455f, 0}, 0.055f);
    }
}

void Pew(Maker& m) {
    // A chapel bench 2.4 m long across X, the back at -Z.
    m.Block("wood", kDarkWood, {2.4f, 0.05f, 0.45f}, {0, 0.45f, 0}, 0.012f);
    // The negative turn about X leans the top of the back towards -Z, away from whoever sits
    // there.
    m.Block("wood", kDarkWood, {2.4f, 0.45f, 0.04f}, {0, 0.78f, -0.21f}, 0.01f, {-8.0f, 0, 0});
    m.Block("wood", kDarkWood, {2.3f, 0.12f, 0.03f}, {0, 0.2f, -0.15f}, 0.006f);
    const V2 end[] = {{-0.26f, 0}, {0.24f, 0}, {0.24f, 0.5f}, {0.1f, 0.56f}, {-0.14f, 0.9f}, {-0.2f, 1.02f}, {-0.27f, 1.02f}};
    // The quarter turn makes the outline's x run along Z and its thickness along X. The thickness
    // grows one way only, so the two places are 1.25 and -1.2 rather than a mirrored pair: both
    // ends then sit just outside the 2.4 m seat.
    for (float x : {1.25f, -1.2f}) m.Add("wood", kDarkWood, build::Extrude(end, 0.05f), Place({x, 0, 0}, {0, -90.0f, 0}));
}

void Well(Maker& m) {
    // A stone ring 1.8 m across and 0.8 m high, a roof on two posts, a windlass and its bucket.
    const V2 ring[] = {{0.72f, 0}, {0.9f, 0}, {0.9f, 0.72f}, {0.94f, 0.74f}, {0.94f, 0.82f}, {0.68f, 0.82f}, {0.68f, 0.74f}, {0.72f, 0.72f}};
    // The push is along the radius only and at most 3% of it, so the stones look uneven while the
    // rim stays level at 0.82 m.
    m.Add("stone", kGreyStone, build::Displaced(build::Lathe(ring, 20, 40.0f, true), [](const V3& p) {
              return p + V3(p.x, 0, p.z) * (0.03f * Lumps(p * 3.0f, 1.0f));
          }));
    const V2 water[] = {{0, 0}, {0.7f, 0}, {0.7f, 0.02f}, {0, 0.02f}};
    // The water's surface lies at 0.47 m, well under the rim, and its 0.7 m radius nearly fills
    // the 0.72 m hole.
    m.Add("glass", {0.01f, 0.02f, 0.03f}, build::Lathe(water, 20), Place({0, 0.45f, 0}));
    // The posts span 0.76 to 0.88 m from the middle, inside the thickness of the ring, and so seem
    // to grow out of the stone.
    for (float x : {-0.82f, 0.82f}) m.Block("wood", kDarkWood, {0.12f, 2.3f, 0.12f}, {x, 1.15f, 0}, 0.015f);
    const V2 axle[] = {{0.06f, 0}, {0.06f, 1.64f}};
    // A turned part is built upwards along Y. Turned 90 degrees about Z it points to -X, so the
    // axle starts at the right post and its 1.64 m end at the left one.
    m.Turned("wood", kOak, axle, {0.82f, 1.7f, 0}, 12, {0, 0, 90.0f});
    // The rope runs from 1.17 to 1.67 m, let into the axle at the top and 2 cm below the bucket's
    // rim at 1.19 m.
    m.Block("fabric", {0.4f, 0.34f, 0.22f}, {0.02f, 0.5f, 0.02f}, {0, 1.42f, 0}, 0.005f);
    const V2 bucket[] = {{0, 0}, {0.12f, 0}, {0.15f, 0.24f}, {0.13f, 0.24f}, {0.1f, 0.04f}, {0, 0.04f}};
    m.Turned("wood", kOak, bucket, {0, 0.95f, 0}, 14);
    // At this height the bucket's outside is 0.143 to 0.146 m in radius. The hoop's inner face
    // lies within the wood and its outer one just beyond.
    const V2 hoop[] = {{0.14f, 0.18f}, {0.152f, 0.18f}, {0.152f, 0.21f}, {0.14f, 0.21f}};
    m.Add("metal", kIron, build::Lathe(hoop, 14, 40.0f, true), Place({0, 0.95f, 0}));
    for (float side : {-1.0f, 1.0f})
        m.Block("wood", {0.2f, 0.12f, 0.08f}, {2.1f, 0.05f, 0.85f}, {0, 2.45f, side * 0.36f}, 0.01f, {-side * 28.0f, 0, 0});
    m.Block("wood", kDarkWood, {2.1f, 0.1f, 0.1f}, {0, 2.64f, 0}, 0.015f);
}

void Campfire(Maker& m) {
    // Stones in a ring, logs leant together, flames and embers: about 1 m across.
    for (int i = 0; i < 9; ++i) {
        // Nine stones stand 40 degrees apart. The same angle, times 57.3 to make degrees of it,
        // turns each stone so that its longer side follows the ring. The loop number as seed gives
        // each its own shape.
        const float a = 6.2831853f * static_cast<float>(i) / 9.0f;
        m.Add("stone", kGreyStone * 0.8f, Blob(0.1f, 4, 7, static_cast<float>(i), 0.3f),
              Place({std::sin(a) * 0.45f, -0.03f, std::cos(a) * 0.45f}, {0, a * 57.3f, 0}, {1.3f, 0.9f, 1.0f}));
    }
    const V2 log[] = {{0.05f, 0}, {0.055f, 0.35f}, {0.045f, 0.7f}};
    for (int i = 0; i < 5; ++i) {
        const float a = 72.0f * static_cast<float>(i);
        // The right-hand placement sets a log's foot 0.3 m out and leans it inwards; the left-hand
        // one then turns the whole thing about the fire. A log passes over the middle at about 0.2
        // m and ends on the far side at 0.39 m, so the five cross. Swapping the two would break
        // the ring.
        m.Add("wood", kBark, build::Lathe(log, 8), Place({0, 0.02f, 0}, {0, a, 0}) * Place({0, 0, 0.3f}, {-58.0f, 0, 0}));
    }
    const V2 embers[] = {{0, 0}, {0.28f, 0}, {0.24f, 0.04f}, {0, 0.06f}};
    // The last colour is light the embers give off themselves, so they glow without a lamp on
    // them.
    m.Add("earth", {0.3f, 0.08f, 0.02f}, build::Lathe(embers, 12), glm::mat4(1.0f), {0.6f, 0.15f, 0.02f});
    const float heights[] = {0.75f, 0.55f, 0.5f, 0.45f};
    const V3 at[] = {{0, 0.03f, 0}, {0.1f, 0.03f, 0.06f}, {-0.09f, 0.03f, 0.05f}, {0.01f, 0.03f, -0.1f}};
    for (int i = 0; i < 4; ++i) m.Flame(at[i], heights[i]);
}

// The blob is 1 m across, so the scale reads as metres: 1.2 wide, 0.75 high and 1 deep before the
// lumps. Sinking it 8 cm hides the round underside.
void Rock(Maker& m) { m.Add("stone", kGreyStone * 0.9f, Blob(0.5f, 5, 9, 3.0f, 0.25f), Place({0, -0.08f, 0}, {0, 0, 0}, {1.2f, 0.75f, 1.0f})); }

void Boulder(Maker& m) { m.Add("cave_rock", kCaveRock, Blob(0.5f, 6, 10, 7.0f, 0.3f), Place({0, -0.1f, 0}, {0, 0, 0}, {1.6f, 1.1f, 1.3f})); }

void Stalactite(Maker& m) {
    // The tip is at -1.4 m and the broad end 5 cm above the origin, which buries the flat top in
    // the ceiling it hangs from.
    const V2 cone[] = {{0, -1.4f}, {0.06f, -1.2f}, {0.14f, -0.8f}, {0.26f, -0.3f}, {0.34f, 0.05f}, {0, 0.05f}};
    // Two seeds make the X and Z pushes independent. They do not shrink with the radius, so the
    // tip too is bent aside, by up to 5 cm each way.
    m.Add("cave_rock", kCaveRock, build::Displaced(build::Lathe(cone, 8), [](const V3& p) {
              return p + V3(0.05f * Lumps(p * 2.0f, 2.0f), 0, 0.05f * Lumps(p * 2.0f, 5.0f));
          }));
}

void CaveWall(Maker& m) {
    // A bulging face of rock 4 m wide, 4 m high and about 1.2 m thick, for a cave's uneven sides.
    m.Add("cave_rock", kCaveRock, Blob(0.5f, 10, 18, 11.0f, 0.22f), Place({0, -0.2f, 0}, {0, 0, 0}, {4.2f, 4.4f, 1.3f}));
}

void Tree(Maker& m) {
    // An old oak 5 m tall with a few limbs and a dark, lumpy crown.
    const V2 trunk[] = {{0.3f, 0}, {0.22f, 0.25f}, {0.18f, 1.2f}, {0.16f, 2.4f}, {0.1f, 3.4f}, {0, 3.7f}};
    // The first push bends the trunk and grows with height: nothing at the foot, which stays on
    // the origin, and about -0.12 m in X and 0.08 m in Z at the top. The second roughens the bark
    // by up to 15% of the radius.
    m.Add("wood", kBark, build::Displaced(build::Lathe(trunk, 10), [](const V3& p) {
              return p + V3(0.12f * std::sin(p.y * 1.3f), 0, 0.08f * std::cos(p.y * 1.7f)) * (p.y / 3.7f) +
                     V3(p.x, 0, p.z) * (0.15f * Lumps(p * 4.0f, 4.0f));
          }));
    const V2 limb[] = {{0.07f, 0}, {0.05f, 0.8f}, {0, 1.5f}};
    const V3 limbs[] = {{0, 2.2f, 0}, {0, 2.6f, 0}, {0, 3.0f, 0}, {0, 2.4f, 0}};
    const float turns[] = {20, 140, 250, 320}, tilt[] = {55, 50, 60, 45};
    // Limbs start on the straight axis although the trunk is bent. At 2.2 m the bend is only about
    // 2 cm in X, less than the trunk's radius, so their roots stay hidden in the wood.
    for (int i = 0; i < 4; ++i) m.Add("wood", kBark, build::Lathe(limb, 6), Place(limbs[i], {tilt[i], turns[i], 0}));
    const V3 crowns[] = {{0, 4.0f, 0}, {0.9f, 3.5f, 0.3f}, {-0.8f, 3.6f, -0.4f}, {0.2f, 3.4f, -0.9f}};
    const float sizes[] = {1.3f, 1.0f, 1.0f, 0.9f};
    // A blob stands on its lowest point, so its radius is taken off to put its middle at the
    // listed place. The first crown, radius 1.3 at 4.0 m, spans 2.7 to 5.3 m before the lumps.
    for (int i = 0; i < 4; ++i)
        m.Add("grass", kLeaves, Blob(sizes[i], 6, 10, static_cast<float>(i) * 3.1f, 0.25f), Place(crowns[i] - V3(0, sizes[i], 0)));
}

void Pine(Maker& m) {
    const V2 trunk[] = {{0.18f, 0}, {0.12f, 0.4f}, {0.06f, 4.5f}, {0, 4.8f}};
    m.Turned("wood", kBark, trunk, {0, 0, 0}, 8);
    const float base[] = {0.9f, 1.8f, 2.6f, 3.3f};
    for (int i = 0; i < 4; ++i) {
        // The tiers shrink from 1.5 to 1.2, 0.9 and 0.6 m, each 1.3 times as high as it is wide
        // from the axis. The lowest reaches 2.85 m and the next starts at 1.8 m, so they overlap
        // and hide the trunk between them.
        const float r = 1.5f - 0.3f * static_cast<float>(i);
        // The inner edge of 0.05 m lies inside the trunk, which is still about 0.08 m thick in
        // radius at the top tier, so no gap shows from below.
        const V2 tier[] = {{0.05f, 0}, {r, 0.05f}, {r * 0.8f, 0.25f}, {0, r * 1.3f}};
        m.Add("grass", {0.04f, 0.08f, 0.05f}, build::Displaced(build::Lathe(tier, 10), [i](const V3& p) {
                  return p + V3(p.x, 0, p.z) * (0.15f * Lumps(p * 3.0f, static_cast<float>(i)));
              }),
              Place({0, base[i], 0}));
    }
}

void TreeLine(Maker& m) {
    // The edge of a pine wood 7 m along X, its front at z = 0 facing +Z: two rows of crowns, the
    // row behind taller and darker (the fog greys it), over the dark ground they stand on, brush
    // and trunks at its foot. Placed side by side round a clearing, it closes it in. Kept to few
    // faces: a wood round a clearing fills much of the picture.
    const V3 needles{0.035f, 0.06f, 0.04f}, brush{0.045f, 0.07f, 0.04f};
    m.Block("earth", {0.06f, 0.06f, 0.045f}, {7.2f, 0.02f, 2.6f}, {0, 0.0f, -1.3f}, 0.0f);
    for (int row = 0; row < 2; ++row) {
        const float z = -0.9f - 1.1f * static_cast<float>(row), shade = 1.0f - 0.3f * static_cast<float>(row);
        const int trees = 6 + row;
        for (int i = 0; i < trees; ++i) {
            const float f = static_cast<float>(i * 3 + row), x = -3.3f + 6.6f * (static_cast<float>(i) + 0.5f) / static_cast<float>(trees);
            const V3 at(x + 0.3f * Lumps(V3(f, 0.3f, row), 2.0f), 0, z + 0.3f * Lumps(V3(0.7f, f, 1.0f), 4.0f));
            const float tall = (4.6f + 1.2f * static_cast<float>(row)) * (1.0f + 0.18f * Lumps(V3(f * 0.9f, 1.3f, 0.2f), 6.0f));
            if (row == 0) {
                const V2 trunk[] = {{0.16f, 0}, {0.09f, 1.2f}, {0, tall * 0.5f}};
                m.Turned("wood", kBark * 0.7f, trunk, at, 6);
            }
            for (int tier = 0; tier < 3; ++tier) {
                const float t = static_cast<float>(tier), r = (1.4f - 0.32f * t) * (0.9f + 0.1f * static_cast<float>(row));
                const V2 cone[] = {{0.05f, 0}, {r, 0.05f}, {r * 0.75f, 0.3f}, {0, r * 1.5f}};
                m.Add("grass", needles * shade, build::Displaced(build::Lathe(cone, 8), [f, t](const V3& p) {
                          return p + V3(p.x, 0, p.z) * (0.2f * Lumps(p * 2.5f, f + t));
                      }),
                      Place(at + V3(0, tall * (0.22f + 0.24f * t), 0), {0, f * 37.0f, 0}, V3(1.0f, tall / 5.0f, 1.0f)));
            }
        }
    }
    for (int i = 0; i < 7; ++i) {  // brush along the front
        const float f = static_cast<float>(i), x = -3.3f + 6.6f * (f + 0.5f) / 7.0f;
        const float size = 0.5f + 0.25f * (Lumps(V3(f, 2.0f, 0.5f), 8.0f) + 1.0f);
        m.Add("grass", brush, Blob(size, 4, 7, f + 11.0f, 0.35f), Place({x, 0, -0.75f + 0.1f * Lumps(V3(f, 0, 1), 3.0f)}, {0, f * 50.0f, 0},
                                                                          V3(1.4f, 0.8f, 0.9f)));
    }
}

void DeadTree(Maker& m) {
    const V2 trunk[] = {{0.22f, 0}, {0.17f, 0.3f}, {0.13f, 1.5f}, {0.09f, 2.6f}, {0, 3.4f}};
    m.Add("wood", {0.13f, 0.11f, 0.1f}, build::Displaced(build::Lathe(trunk, 8), [](const V3& p) {
              return p + V3(0.2f * std::sin(p.y * 1.1f), 0, 0.15f * std::sin(p.y * 0.8f + 1.0f)) * (p.y / 3.0f);
          }));
    const V2 limb[] = {{0.05f, 0}, {0.035f, 0.6f}, {0, 1.2f}};
    const V2 twig[] = {{0.025f, 0}, {0, 0.6f}};
    const float heights[] = {1.6f, 2.1f, 2.5f, 2.9f}, turns[] = {30, 160, 260, 80}, tilt[] = {60, 50, 65, 40};
    for (int i = 0; i < 4; ++i) {
        // The X term repeats the trunk's own bend at that height, or the limb would hang in the
        // air beside it: 1.6 m gives about 0.1 m. The bend in Z is left out, being smaller than
        // the trunk's radius at these heights. A change to the trunk's curve must be made here as
        // well.
        const glm::mat4 at = Place({0.2f * std::sin(heights[i] * 1.1f) * heights[i] / 3.0f, heights[i], 0}, {tilt[i], turns[i], 0});
        m.Add("wood", {0.13f, 0.11f, 0.1f}, build::Lathe(limb, 6), at);
        // Multiplying by the limb's matrix places the twig 0.7 m along the limb, whichever way
        // that points.
        m.Add("wood", {0.13f, 0.11f, 0.1f}, build::Lathe(twig, 5), at * Place({0, 0.7f, 0}, {40, 90, 0}));
    }
}

void Fence(Maker& m) {
    // A picket fence 2 m long across X, 1.2 m high, posts at both ends.
    const V3 paint(0.22f, 0.2f, 0.18f);
    const V2 post[] = {{-0.045f, 0}, {0.045f, 0}, {0.045f, 1.25f}, {0, 1.32f}, {-0.045f, 1.25f}};
    for (float x : {-1.0f, 1.0f}) m.Add("wood", paint * 0.8f, build::Extrude(post, 0.09f), Place({x, 0, -0.045f}));
    for (float y : {0.3f, 0.95f}) m.Block("wood", paint * 0.8f, {2.0f, 0.07f, 0.03f}, {0, y, -0.03f}, 0.006f);
    const V2 picket[] = {{-0.04f, 0.04f}, {0.04f, 0.04f}, {0.04f, 1.1f}, {0, 1.16f}, {-0.04f, 1.1f}};
    for (int i = 0; i < 11; ++i) {
        // Eleven pickets go from -0.8 to 0.8 m; at 8 cm wide and 16 cm apart the gaps equal the
        // boards.
        const float x = -0.8f + 0.16f * static_cast<float>(i);
        // The remainder gives -1, 0, 1 in turn, so pickets lean by -1.5, 0 and 1.5 degrees about
        // their feet.
        m.Add("wood", paint, build::Extrude(picket, 0.02f), Place({x, 0, -0.005f}, {0, 0, (i % 3 - 1) * 1.5f}));
    }
}

void StoneWall(Maker& m) {
    // A dry-stone wall 2 m long across X, 1 m high and 0.45 m thick, capped.
    int n = 0;
    for (int row = 0; row < 4; ++row) {
        // Rows are 0.22 m apart and stones 0.21 m high, so the top row ends at 0.885 m, just under
        // the cap that starts at 0.9 m.
        const float y = 0.12f + 0.22f * static_cast<float>(row);
        float x = -1.0f + (row % 2 ? 0.18f : 0.0f);
        while (x < 0.98f) {
            // Widths vary from 0.3 to 0.42 m, and the last stone is cut to end at x = 1. The first
            // row steps to -0.7, -0.35, 0.04, 0.46 and 0.88, and its sixth stone gets the
            // remaining 0.12 m.
            const float w = std::min(0.3f + 0.12f * std::fabs(std::sin(static_cast<float>(n) * 2.7f)), 1.0f - x);
            if (w > 0.05f)
                m.Add("stone", kGreyStone * (0.75f + 0.1f * std::sin(static_cast<float>(n))),
                      build::Displaced(build::BevelBox({w - 0.02f, 0.21f, 0.45f}, 0.04f),
                                       [n](const V3& p) { return p * (1.0f + 0.08f * Lumps(p * 9.0f, static_cast<float>(n))); }),
                      Place({x + w * 0.5f, y, 0}));
            // The step is taken even when a sliver of 5 cm or less was not built; without it the
            // loop would not end.
            x += w;
            ++n;
        }
    }
    m.Block("stone", kGreyStone * 0.7f, {2.0f, 0.1f, 0.5f}, {0, 0.95f, 0}, 0.04f);
}

void Hedge(Maker& m) {
    // A clipped hedge 2 m long across X, 2 m high, 0.7 m thick, gone ragged.
    m.Add("grass", kLeaves, Blob(0.5f, 8, 12, 9.0f, 0.12f), Place({0, -0.05f, 0}, {0, 0, 0}, {2.1f, 2.1f, 0.8f}));
}

void Reeds(Maker& m) {
    for (int i = 0; i < 14; ++i) {
        const float f = static_cast<float>(i);
        // Sines of the loop number stand in for random numbers, so the clump looks scattered yet
        // comes out the same each time. Heights lie between 0.7 and 1.1 m.
        const float h = 0.7f + 0.4f * std::fabs(std::sin(f * 1.9f));
        const V2 blade[] = {{0.012f, 0}, {0.008f, h * 0.6f}, {0, h}};
        m.Add("grass", {0.14f, 0.15f, 0.07f}, build::Lathe(blade, 4),
              Place({0.35f * std::sin(f * 2.3f), 0, 0.25f * std::cos(f * 1.7f)}, {8.0f * std::sin(f), f * 40, 6.0f * std::cos(f * 1.3f)}));
    }
}

void LanternPost(Maker& m) {
    // An iron post 2.2 m high with a glass lantern at the top.
    const V2 post[] = {{0.08f, 0}, {0.08f, 0.08f}, {0.04f, 0.14f}, {0.035f, 1.9f}, {0.05f, 1.95f}, {0.05f, 2.0f}, {0, 2.0f}};
    m.Turned("metal", kIron, post, {0, 0, 0}, 10);
    m.Add("glass", {0.9f, 0.75f, 0.45f}, build::BevelBox({0.18f, 0.24f, 0.18f}, 0.01f), Place({0, 2.13f, 0}), {0.9f, 0.6f, 0.25f});
    // The corner bars run from 2.0 to 2.26 m and so join the post's top, the glass and the cap.
    for (float x : {-0.1f, 0.1f})
        for (float z : {-0.1f, 0.1f}) m.Block("metal", kIron, {0.02f, 0.26f, 0.02f}, {x, 2.13f, z}, 0.004f);
    const V2 cap[] = {{0.14f, 0}, {0.02f, 0.14f}, {0.03f, 0.17f}, {0, 0.19f}};
    // Four segments make the cap a pyramid. Turned 45 degrees, its corners at radius 0.14 m come
    // to about 0.1 m in X and Z, right over the corner bars.
    m.Turned("metal", kIron, cap, {0, 2.25f, 0}, 4, {0, 45.0f, 0});
}

void Signpost(Maker& m) {
    m.Block("wood", {0.25f, 0.2f, 0.15f}, {0.13f, 2.4f, 0.13f}, {0, 1.2f, 0}, 0.015f);
    const V2 arrow[] = {{-0.4f, -0.1f}, {0.3f, -0.1f}, {0.4f, 0}, {0.3f, 0.1f}, {-0.4f, 0.1f}};
    m.Add("wood", {0.3f, 0.25f, 0.18f}, build::Extrude(arrow, 0.03f), Place({0.3f, 2.1f, 0.08f}, {0, 0, 4.0f}));
    // The same arrow turned to point along +Z, on the post's +X side.
    m.Add("wood", {0.3f, 0.25f, 0.18f}, build::Extrude(arrow, 0.03f), Place({0.08f, 1.8f, 0.3f}, {0, -90.0f, -3.0f}));
}

void Pillar(Maker& m) {
    // A column 3.2 m high on a square base, with a capital.
    m.Block("stone", kGreyStone, {0.9f, 0.2f, 0.9f}, {0, 0.1f, 0}, 0.02f);
    const V2 shaft[] = {{0.38f, 0}, {0.4f, 0.05f}, {0.32f, 0.16f}, {0.33f, 1.2f}, {0.31f, 2.6f}, {0.36f, 2.7f}, {0.42f, 2.8f}, {0.42f, 2.82f}, {0, 2.82f}};
    // The base ends at 0.2 m and the shaft is 2.82 m high, so it meets the capital's underside at
    // 3.02 m.
    m.Turned("stone", kGreyStone, shaft, {0, 0.2f, 0}, 18);
    m.Block("stone", kGreyStone, {0.95f, 0.18f, 0.95f}, {0, 3.11f, 0}, 0.02f);
}

void BrokenPillar(Maker& m) {
    // The same column snapped off about 1.6 m up.
    m.Block("stone", kGreyStone, {0.9f, 0.2f, 0.9f}, {0, 0.1f, 0}, 0.02f);
    const V2 shaft[] = {{0.38f, 0}, {0.4f, 0.05f}, {0.32f, 0.16f}, {0.33f, 1.2f}, {0.32f, 1.4f}, {0, 1.45f}};
    m.Add("stone", kGreyStone, build::Displaced(build::Lathe(shaft, 18), [](const V3& p) {
              // Heights here are the shaft's own, before it is raised onto the base. Only points
              // above 1.15 m move, up or down by at most 0.25 m, which leaves the lower shaft
              // smooth and the break jagged.
              return p.y > 1.15f ? p + V3(0, 0.25f * Lumps(p * 7.0f, 3.0f), 0) : p;
          }),
          Place({0, 0.2f, 0}));
}

void Jetty(Maker& m) {
    // Boards 1.4 m wide running 4 m along +Z on posts.
    for (int i = 0; i < 20; ++i) {
        // Boards 0.18 m deep every 0.2 m leave 2 cm gaps, and twenty of them cover z 0.01 to 3.99.
        // The sines vary shade, sideways shift and tilt a little from board to board.
        const float f = static_cast<float>(i);
        m.Block("wood", kOak * (0.8f + 0.15f * std::sin(f * 2.1f)), {1.4f, 0.05f, 0.18f}, {0.02f * std::sin(f * 3.0f), 0.1f, 0.1f + 0.2f * f},
                0.01f, {std::sin(f) * 1.5f, 0, 0});
    }
    for (float x : {-0.6f, 0.6f}) m.Block("wood", kDarkWood, {0.1f, 0.1f, 4.0f}, {x, 0.03f, 2.0f}, 0.01f);
    // The posts reach 0.6 m below the origin, so their ends stay out of sight under the surface
    // the jetty stands over.
    const V2 post[] = {{0.08f, -0.6f}, {0.08f, 0.35f}, {0.06f, 0.38f}, {0, 0.38f}};
    for (float z : {0.1f, 2.0f, 3.9f})
        for (float x : {-0.7f, 0.7f}) m.Turned("wood", kDarkWood, post, {x, 0, z}, 8);
}

void Grate(Maker& m) {
    // Iron bars over a pit 1.6 m square, flush with the floor.
    for (float s : {-0.78f, 0.78f}) {
        m.Block("metal", kIron, {1.6f, 0.05f, 0.06f}, {0, 0.025f, s}, 0.008f);
        m.Block("metal", kIron, {0.06f, 0.05f, 1.6f}, {s, 0.025f, 0}, 0.008f);
    }
    // Bars 3 cm wide every 13 cm leave gaps of 10 cm.
    for (int i = -5; i <= 5; ++i) m.Block("metal", kIron, {0.03f, 0.04f, 1.5f}, {static_cast<float>(i) * 0.13f, 0.02f, 0}, 0.006f);
    for (float z : {-0.4f, 0.0f, 0.4f}) m.Block("metal", kIron, {1.5f, 0.03f, 0.03f}, {0, 0.025f, z}, 0.006f);
}

void Brazier(Maker& m) {
    // The outline climbs the outside to the rim at 1.0 m and comes back inside to 0.95 m, just
    // under the flames' feet at 0.96 m.
    const V2 bowl[] = {{0, 0.75f}, {0.12f, 0.76f}, {0.28f, 0.86f}, {0.32f, 1.0f}, {0.28f, 1.0f}, {0, 0.95f}};
    m.Turned("metal", kIron, bowl, {0, 0, 0}, 14);
    for (int i = 0; i < 3; ++i) {
        const float a = 120.0f * static_cast<float>(i);
        // The leg is leaned before it is turned about the middle: its foot stands about 0.26 m out
        // and its top 0.08 m, tucked under the bowl.
        m.Add("metal", kIron, build::BevelBox({0.035f, 0.85f, 0.035f}, 0.008f), Place({0, 0, 0}, {0, a, 0}) * Place({0, 0.42f, 0.17f}, {-12.0f, 0, 0}));
    }
    m.Flame({0, 0.96f, 0}, 0.4f);
    m.Flame({0.08f, 0.96f, 0.05f}, 0.28f);
}

void WallTorch(Maker& m) {
    // A torch in an iron bracket, fixed to a wall behind it (-Z).
    m.Block("metal", kIron, {0.1f, 0.16f, 0.02f}, {0, 0, -0.01f}, 0.005f);
    m.Block("metal", kIron, {0.025f, 0.025f, 0.14f}, {0, 0, 0.06f}, 0.005f);
    const V2 handle[] = {{0.015f, 0}, {0.025f, 0.35f}, {0.04f, 0.38f}, {0.035f, 0.45f}, {0, 0.46f}};
    m.Turned("wood", kBark, handle, {0, -0.2f, 0.14f}, 8, {-15.0f, 0, 0});
    m.Flame({0, 0.26f, 0.2f}, 0.25f);
}

void Log(Maker& m) {
    // A fallen log 1.2 m long across X, 0.36 m thick, for sitting by the fire.
    const V2 log[] = {{0.17f, 0}, {0.18f, 0.6f}, {0.16f, 1.2f}};
    // Built upright and then laid down: the quarter turn about Z sends its length to -X, so
    // starting at 0.6 m centres it on the origin.
    m.Add("wood", kBark, build::Displaced(build::Lathe(log, 10), [](const V3& p) {
              return p + V3(p.x, 0, p.z) * (0.08f * Lumps(p * 8.0f, 6.0f));
          }),
          Place({0.6f, 0.17f, 0}, {0, 0, 90.0f}));
}

const Kind kOutside[] = {
    {"grave", Grave},         {"grave_cross", GraveCross}, {"altar", Altar},        {"pew", Pew},
    {"well", Well},           {"campfire", Campfire},      {"rock", Rock},          {"boulder", Boulder},
    {"stalactite", Stalactite}, {"cave_wall", CaveWall},   {"tree", Tree},          {"pine", Pine},          {"tree_line", TreeLine},
    {"dead_tree", DeadTree},  {"fence", Fence},            {"stone_wall", StoneWall}, {"hedge", Hedge},
    {"reeds", Reeds},         {"lantern_post", LanternPost}, {"signpost", Signpost}, {"pillar", Pillar},
    {"broken_pillar", BrokenPillar}, {"jetty", Jetty},     {"grate", Grate},        {"brazier", Brazier},
    {"wall_torch", WallTorch}, {"log", Log},
};

}  // namespace

// The span looks at the static table without copying it, so it stays valid for the whole run.
std::span<const Kind> OutsideKinds() { return kOutside; }

}  // namespace desktop::kit
