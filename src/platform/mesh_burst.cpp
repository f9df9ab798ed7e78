/*
 * Replaces an object's drawn mesh with a short-lived shower of pieces. MeshBurst copies its
 * settings, plus the object's place, colour and volume, into a BurstPieces on a new object, and
 * from then on the two share nothing. BurstPieces stores no per-piece state: a piece's place
 * follows from its index and the shared age, which OnFrame advances until the lifetime is reached
 * and the object is destroyed.
 */
#include "mesh_burst.h"

#include <algorithm>
#include <cmath>

#include "game_object.h"
#include "render_parts.h"
#include "world.h"

namespace engine {

void MeshBurst::Explode() {
    if (exploded) return;
    exploded = true;
    GameObject& self = object();
    // Read everything from this object before creating another: creation may grow the world's list.
    const glm::vec3 at = self.Position();
    const std::string name = self.name + " burst";
    glm::vec3 color{1.0f};
    float volume = 1.0f;
    if (const Shape* shape = self.Find<Shape>()) {
        color = shape->color;
        // Absolute value, so a mirrored (negative) scale still gives a positive volume. Without a
        // Shape the burst is white with volume 1.
        const glm::vec3 s = glm::abs(shape->size * self.relativeScale);
        volume = s.x * s.y * s.z;
    }
    self.drawn = false;

    GameObject* burst = world().CreateObject(name);
    burst->relativePosition = at;
    auto* p = burst->Add<BurstPieces>();
    // A count of 0 leaves pieceSize at its default and skips the division below; 12 pieces of a
    // unit cube get an edge of about 0.44.
    p->pieces = std::max(0, pieces);
    p->force = force;
    p->lifetime = pieceLifetime;
    p->color = color;
    // Pieces share the mesh's volume between them.
    if (p->pieces > 0 && volume > 0.0f) p->pieceSize = std::cbrt(volume / static_cast<float>(p->pieces));
}

void MeshBurst::Describe(TypeBuilder<MeshBurst>& t) {
    t.field("pieces", &MeshBurst::pieces)
        .field("force", &MeshBurst::force)
        .field("pieceLifetime", &MeshBurst::pieceLifetime)
        .field("exploded", &MeshBurst::exploded)
        .op("Explode", &MeshBurst::Explode);
}

// ---------------------------------------------------------------- BurstPieces

glm::vec3 BurstPieces::PieceDirection(int i) const {
    if (pieces <= 0) return glm::vec3(0, 1, 0);
    // Golden-angle spiral: even spread for any count, the same every time.
    constexpr float kGoldenAngle = 2.39996323f;
    // The half step keeps directions off the pole and the horizon: with 12 pieces, up runs from
    // about 0.96 down to 0.04.
    const float up = 1.0f - (static_cast<float>(i) + 0.5f) / static_cast<float>(pieces);
    const float across = std::sqrt(std::max(0.0f, 1.0f - up * up));
    const float turn = kGoldenAngle * static_cast<float>(i);
    return {across * std::cos(turn), up, across * std::sin(turn)};
}

glm::vec3 BurstPieces::PiecePosition(int i) {
    const float t = age;
    return object().Position() + PieceDirection(i) * force * t + glm::vec3(0, -0.5f * kGravity * t * t, 0);
}

void BurstPieces::OnFrame() {
    age += world().deltaTime();
    if (age + 1e-5f >= lifetime) world().Destroy(&object());  // slack: 1/60 s frames do not add up exactly
}

void BurstPieces::Describe(TypeBuilder<BurstPieces>& t) {
    t.field("pieces", &BurstPieces::pieces)
        .field("force", &BurstPieces::force)
        .field("lifetime", &BurstPieces::lifetime)
        .field("color", &BurstPieces::color)
        .field("pieceSize", &BurstPieces::pieceSize)
        .field("age", &BurstPieces::age)
        .op("PiecePosition", &BurstPieces::PiecePosition);
}

ENGINE_COMPONENT(MeshBurst)
ENGINE_COMPONENT(BurstPieces)

}  // namespace engine
