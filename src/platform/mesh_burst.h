// Bursting an object's mesh into flying pieces (doors smashed by the monster, broken crates).
// Explode() hides the object's own mesh and spawns a separate root object holding the pieces, so
// the pieces outlive the object even when it is destroyed in the same call. The pieces are pure
// state: the renderer asks BurstPieces::PiecePosition for each piece every frame.
#pragma once
#include <glm/glm.hpp>

#include "component.h"

namespace engine {

class MeshBurst : public Component {
public:
    int pieces = 12;
    float force = 4.0f;          // starting speed of the pieces, metres per second
    float pieceLifetime = 2.0f;  // seconds of game time

    bool exploded = false;

    // Once only; a second call does nothing.
    void Explode();

    static void Describe(TypeBuilder<MeshBurst>& t);
};

class BurstPieces : public Component {
public:
    static constexpr float kGravity = 9.81f;

    int pieces = 12;
    float force = 4.0f;
    float lifetime = 2.0f;
    glm::vec3 color{1.0f};
    float pieceSize = 0.2f;  // edge of one piece, metres
    float age = 0.0f;        // seconds of game time since the burst

    // Piece i flies from the object's position along a fixed direction (evenly spread over the
    // upper half sphere) at `force` metres per second, falling under gravity.
    glm::vec3 PieceDirection(int i) const;
    glm::vec3 PiecePosition(int i);

    void OnFrame() override;

    static void Describe(TypeBuilder<BurstPieces>& t);
};

}  // namespace engine
