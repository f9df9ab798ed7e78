// Shapes seen through (greenhouse glass): the order a frame draws its shapes in, and the GL state
// that lays one over what is already drawn. They come after every solid one, farthest first, depth
// tested but not written, so each blends over whatever lies behind it and hides nothing drawn later.
#pragma once

namespace desktop {

// Whether a shape of `opacity` whose bounds are `nearness` metres from the eye is drawn before
// another: the solid ones (opacity 1) first, nearest first, so the depth test turns away what they
// hide; then the seen-through ones, farthest first.
bool DrawnBefore(float opacityA, float nearnessA, float opacityB, float nearnessB);

// From here on what is drawn shows `opacity` of itself over the picture (its colour and its
// coverage of the sky alike) and writes no depth; EndSeeThrough goes back to solid drawing.
void BeginSeeThrough(float opacity);
void EndSeeThrough();

}  // namespace desktop
