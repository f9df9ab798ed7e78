// The prop kit: furniture, doors, windows, graves, trees and the rest of what dresses the levels,
// each built once by code from turned, extruded, swept and bevelled parts. A scene asks for one
// with a Shape of kind "prop" naming it in `prop`; the renderer draws its parts, each with its
// surface material. Pure data: built and checked without a GPU.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "desktop/mesh_builder.h"
#include "desktop/meshes.h"

namespace desktop {

// One surface of a prop: every piece of it sharing one material and colour, merged into one mesh
// so that a prop costs a draw per surface, not per piece.
struct PropPart {
    MeshData mesh;          // in the prop's own space: standing on the origin, its front towards +Z, metres
    std::string material;   // a Shape material name ("wood", "metal", "stone", ..., "glass", "flame")
    glm::vec3 color{1.0f};  // the material's tint; the Shape's colour multiplies it
    glm::vec3 emission{0.0f};  // a flame's or a lit window's own light
    int id = 0;             // dense over the whole kit: 0 .. PropPartCount() - 1
};

struct Prop {
    std::string name;
    std::vector<PropPart> parts;
    build::Bounds bounds;  // around all parts, for colliders and culling
};

// Every kind of the kit by name, in a fixed order (the gallery pictures walk it).
const std::vector<std::string>& PropKinds();
// The prop of that name, built with the whole kit on first use; nullptr for an unknown name.
const Prop* FindProp(std::string_view name);
// Every part of the kit by its id, for a renderer that uploads them all once.
int PropPartCount();
const PropPart& PropPartById(int id);

}  // namespace desktop
