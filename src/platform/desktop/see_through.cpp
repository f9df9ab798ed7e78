// The blending of the seen-through shapes.
#define GL_GLEXT_PROTOTYPES 1
#include "desktop/see_through.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace desktop {

void BeginSeeThrough(float opacity) {
    // The lit shader writes alpha 1, so the constant blends colour and the sky's mark alike: over
    // the empty sky the last pass fills in the rest with the fog.
    glEnable(GL_BLEND);
    glBlendColor(0.0f, 0.0f, 0.0f, opacity);
    glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
    glDepthMask(GL_FALSE);
}

void EndSeeThrough() {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace desktop
