// The things a player picks up: the torch, the axe, the key and the lost toys. Unlike the rest of
// the kit they lie centred on their origin, since a scene places an item by its middle.
#include <cmath>

#include "desktop/props_maker.h"

namespace desktop::kit {

namespace {

using V2 = glm::vec2;
using V3 = glm::vec3;

// A ball of `radius` centred at `at`, turned from a half circle.
void Sphere(Maker& m, std::string_view material, const V3& color, float radius, const V3& at, const V3& scale = V3(1.0f)) {
    V2 half[9];
    for (int i = 0; i < 9; ++i) {
        const float a = 3.14159265f * (static_cast<float>(i) / 8.0f - 0.5f);
        half[i] = {radius * std::cos(a), radius * std::sin(a)};
    }
    half[0].x = half[8].x = 0.0f;
    m.Add(material, color, build::Lathe(half, 14, 60.0f), Place(at, V3(0.0f), scale));
}

void Torch(Maker& m) {
    // A hand torch 0.3 m long lying along x, its lens at +x.
    const V2 body[] = {{0, 0}, {0.03f, 0}, {0.03f, 0.2f}, {0.042f, 0.24f}, {0.045f, 0.3f}, {0, 0.3f}};
    m.Turned("metal", {0.14f, 0.14f, 0.15f}, body, {-0.15f, 0, 0}, 16, {0, 0, -90.0f});
    const V2 lens[] = {{0, 0}, {0.038f, 0}, {0.038f, 0.006f}, {0, 0.006f}};
    m.Turned("glass", {0.8f, 0.78f, 0.6f}, lens, {0.15f, 0, 0}, 16, {0, 0, -90.0f});
    m.Block("metal", {0.5f, 0.12f, 0.08f}, {0.04f, 0.016f, 0.024f}, {-0.02f, 0.032f, 0}, 0.004f);
    for (float x : {-0.12f, -0.08f}) m.Block("metal", kBrass, {0.006f, 0.062f, 0.062f}, {x, 0, 0}, 0.002f);
}

void Axe(Maker& m) {
    // A woodsman's axe 0.8 m long lying flat along x, its blade at +x towards +z.
    const V2 haft[] = {{0, 0}, {0.018f, 0}, {0.016f, 0.3f}, {0.02f, 0.62f}, {0.018f, 0.7f}, {0, 0.7f}};
    m.Turned("wood", {0.42f, 0.28f, 0.15f}, haft, {-0.4f, 0, 0}, 10, {0, 0, -90.0f});
    const V2 head[] = {{-0.03f, -0.02f}, {0.03f, -0.02f}, {0.03f, 0.04f}, {0.0f, 0.16f}, {-0.035f, 0.17f}, {-0.03f, 0.06f}};
    m.Add("metal", {0.32f, 0.32f, 0.34f}, build::Extrude(head, 0.05f), Place({0.3f, 0.025f, 0}, {90.0f, 0, 0}));
    m.Block("metal", kIron, {0.06f, 0.05f, 0.05f}, {0.3f, 0, 0}, 0.008f);
}

void Key(Maker& m) {
    // An old iron key 0.28 m long along x: a ring, a shaft, the bit.
    const V2 ring[] = {{0.028f, -0.006f}, {0.045f, -0.006f}, {0.045f, 0.006f}, {0.028f, 0.006f}};
    m.Add("metal", kBrass, build::Lathe(ring, 18, 40.0f, true), Place({-0.1f, 0, 0}));
    m.Block("metal", kBrass, {0.2f, 0.014f, 0.014f}, {0.04f, 0, 0}, 0.003f);
    m.Block("metal", kBrass, {0.016f, 0.012f, 0.05f}, {0.11f, 0, 0.025f}, 0.002f);
    m.Block("metal", kBrass, {0.014f, 0.012f, 0.035f}, {0.085f, 0, 0.018f}, 0.002f);
}

void Teddy(Maker& m) {
    // A worn bear 0.3 m tall sitting up.
    const V3 fur(0.45f, 0.3f, 0.18f), snout(0.6f, 0.48f, 0.34f);
    Sphere(m, "fabric", fur, 0.08f, {0, -0.06f, 0}, {1.0f, 1.15f, 0.9f});
    Sphere(m, "fabric", fur, 0.065f, {0, 0.08f, 0});
    for (float x : {-0.05f, 0.05f}) Sphere(m, "fabric", fur, 0.025f, {x, 0.14f, 0}, {1, 1, 0.6f});
    Sphere(m, "fabric", snout, 0.028f, {0, 0.07f, 0.055f});
    for (float x : {-0.09f, 0.09f}) Sphere(m, "fabric", fur, 0.03f, {x, -0.04f, 0.01f}, {1, 1.6f, 1});
    for (float x : {-0.05f, 0.05f}) Sphere(m, "fabric", fur, 0.035f, {x, -0.13f, 0.05f}, {1, 0.9f, 1.5f});
    for (float x : {-0.022f, 0.022f}) Sphere(m, "metal", {0.02f, 0.02f, 0.02f}, 0.008f, {x, 0.095f, 0.057f});
}

void Doll(Maker& m) {
    // A porcelain doll 0.3 m tall in a long dress.
    const V2 dress[] = {{0, 0}, {0.08f, 0}, {0.075f, 0.04f}, {0.05f, 0.13f}, {0.035f, 0.19f}, {0, 0.2f}};
    m.Turned("fabric", {0.5f, 0.14f, 0.16f}, dress, {0, -0.15f, 0}, 14);
    Sphere(m, "plaster", {0.86f, 0.8f, 0.72f}, 0.045f, {0, 0.095f, 0});
    Sphere(m, "fabric", {0.28f, 0.16f, 0.08f}, 0.048f, {0, 0.11f, -0.008f}, {1, 0.8f, 1});
    for (float x : {-0.045f, 0.045f}) m.Block("plaster", {0.86f, 0.8f, 0.72f}, {0.018f, 0.1f, 0.018f}, {x, -0.0f, 0.01f}, 0.006f, {0, 0, x > 0 ? -20.0f : 20.0f});
}

void Ball(Maker& m) { Sphere(m, "fabric", {0.7f, 0.12f, 0.1f}, 0.13f, {0, 0, 0}); }

void Blocks(Maker& m) {
    // Three wooden letter blocks, stacked a little askew.
    m.Block("wood", {0.25f, 0.4f, 0.75f}, {0.12f, 0.12f, 0.12f}, {-0.07f, -0.09f, 0}, 0.01f, {0, 10.0f, 0});
    m.Block("wood", {0.75f, 0.55f, 0.2f}, {0.12f, 0.12f, 0.12f}, {0.07f, -0.09f, 0.02f}, 0.01f, {0, -15.0f, 0});
    m.Block("wood", {0.7f, 0.2f, 0.18f}, {0.12f, 0.12f, 0.12f}, {0, 0.03f, 0.01f}, 0.01f, {0, 35.0f, 0});
}

void MusicBox(Maker& m) {
    // A small box with a key to wind it and a dancer on its lid.
    m.Block("wood", {0.5f, 0.3f, 0.16f}, {0.26f, 0.14f, 0.18f}, {0, -0.05f, 0}, 0.012f);
    m.Block("wood", {0.4f, 0.22f, 0.1f}, {0.27f, 0.03f, 0.19f}, {0, 0.035f, 0}, 0.008f);
    m.Block("metal", kBrass, {0.02f, 0.05f, 0.008f}, {0.145f, -0.05f, 0}, 0.002f, {0, 90.0f, 0});
    const V2 dancer[] = {{0, 0}, {0.025f, 0}, {0.006f, 0.02f}, {0.008f, 0.06f}, {0.012f, 0.07f}, {0, 0.08f}};
    m.Turned("plaster", {0.85f, 0.8f, 0.78f}, dancer, {0, 0.05f, 0}, 10);
}

const Kind kItems[] = {{"torch", Torch}, {"axe", Axe},       {"key", Key},   {"teddy", Teddy},
                       {"doll", Doll},   {"ball", Ball},     {"blocks", Blocks}, {"music_box", MusicBox}};

}  // namespace

std::span<const Kind> ItemKinds() { return kItems; }

}  // namespace desktop::kit
