// Shapes seen through (greenhouse glass): the order a frame draws its shapes in, and the GL state
// that lays one over what is already drawn. They come after every solid one, farthest first, depth
// tested but not written, so each blends over whatever lies behind it and hides nothing drawn later.
#pragma once

namespace desktop {

// Whether a shape of `opacity` whose bounds are `nearness` metres from the eye is drawn before
// another: the solid ones (opacity 1) first, nearest first, so the depth test turns away what they
// hide; then the seen-through ones, farthest first.
// Kept here, free of GL, so the drawing logic's tests build without a GL back end.
inline bool DrawnBefore(float opacityA, float nearnessA, float opacityB, float nearnessB) {
    const bool solidA = !(opacityA < 1.0f), solidB = !(opacityB < 1.0f);
    if (solidA != solidB) return solidA;
    return solidA ? nearnessA < nearnessB : nearnessA > nearnessB;
}

// From here on what is drawn shows `opacity` of itself over the picture (its colour and its
// coverage of the sky alike) and writes no depth; EndSeeThrough goes back to solid drawing.
void BeginSeeThrough(float opacity);
void EndSeeThrough();

}  // namespace desktop
