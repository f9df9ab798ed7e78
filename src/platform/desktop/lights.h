// Which lights reach which shapes, as the renderer's shader falls them off, and how a flickering
// light's strength moves. Pure maths over the frame's lights, so it is tested without a GPU.
#pragma once
#include <array>
#include <glm/glm.hpp>

#include "desktop/frame_view.h"

namespace desktop {

// Where a shape's unit mesh lies in the world: the box around its eight corners.
struct Bounds {
    glm::vec3 centre, half;
};
Bounds BoundsOf(const glm::mat4& model);
float DistanceTo(const Bounds& b, const glm::vec3& p);
// Whether any of the box may show in a view (a camera's projection times its view): false only
// when it lies wholly outside one of the view's six sides.
bool InView(const glm::mat4& viewProj, const Bounds& b);

// How fast a light fades with distance d: its strength over 1 + rate * d^2 (0: moonlight, which does
// not fade). The torch's beam carries further than a lamp's glow, so a dark place stays readable
// under it.
float FalloffRate(const LightItem& light);

// A light's cone for the shader, as two lines in the cosine c of the angle off its axis, each
// clamped to 0..1 and smoothed: {a, b, a2, b2} with edge = a * c + b (0 at the outer edge, 1 at the
// inner) and the torch's core = a2 * c + b2 (0 at the inner edge, 1 on the axis; 0 everywhere for
// any other light). A point light's edge is 1 everywhere.
std::array<float, 4> ConeLines(const LightItem& light);

// How strongly a light can reach a shape (0: not at all), for choosing the few that light it.
float Reach(const LightItem& light, const Bounds& b);

// A light's strength now, as a share of its own, for a `flicker` of 0 (steady) to 1: up to about
// 0.5 the soft, quick wavering of a flame; above it, more and more the drop-outs of a failing bulb.
// `seed` keeps two lights of a room out of step. Always within 0..1.
float FlickerFactor(float flicker, float seconds, unsigned seed);

}  // namespace desktop
