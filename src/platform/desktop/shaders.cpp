// GLSL sources of the renderer's passes.
#include "desktop/shaders.h"

namespace desktop::shaders {

namespace {

// Assembles the GLSL text of the passes by joining a version line, optional defines, shared
// functions and a body. One surface vertex shader feeds both the lit and the glow fragments, a
// bare pair writes depth only, and the last pass works on the finished picture. Lit and glow
// fragments apply Finish themselves, so the picture already holds display colours when the last
// pass reads it. Its alpha carries coverage: lit shapes write 1, glow writes 0, and the last pass
// fills in fog where alpha is missing. The version directive has to open each source, and helpers
// have to precede the bodies that call them.
const char* const kVersion = "#version 330 core\n";

// How the light of a pixel is shown: a film-like response, then display gamma (1 / 2.2) from one
// square root, within about one level of 255 of the power curve (three nested roots were within
// half a level, and cost a software renderer a tenth of a lit pixel). Every pass that writes the
// picture finishes its colour with this; the empty sky (the fog at its thickest) is finished once
// a frame by FinishedColour, its copy in C++.
const char* const kFinish = R"(
vec3 Finish(vec3 c) {
    c = max(c, vec3(0.0));
    c = c / (1.0 + c * 0.8);
    vec3 s = sqrt(c);
    return s * (1.249838 - 0.466223 * s + 0.216518 * c);
}
)";

// The brightness of a shown colour, as the edge smoothing compares it (Brightness is its copy).
const char* const kLuma = R"(
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
)";

// How much of a thing at `dist` metres the fog hides: thicker with distance, as night mist is.
const char* const kFog = R"(
uniform vec3 uFogColor;
uniform float uFogDensity;
float FogAmount(float dist) {
    float f = dist * uFogDensity;
    return 1.0 - exp(-f * f);
}
)";

const char* const kLitBody = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocalPos;  // metres along the object's own axes
flat in int vFace;  // the plane of the object's axes the face mostly faces: 0 xz, 1 zy, 2 xy
flat in vec3 vPictureU, vPictureV;  // that plane's axes in the world, the picture's u and v
flat in vec3 vColor;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform float uMaterial;    // layer of the material pictures; below 0 plain colour
uniform float uTile;        // repeats per metre
uniform sampler2DArray uColours;  // colour (sRGB, decoded here) and shine; RELIEF 2: packed_material
uniform sampler2DArray uReliefs;  // the normals, read when RELIEF is 1
uniform vec3 uTintA, uTintB;      // RELIEF 2: the material's two tints
uniform vec3 uShineFit;           // RELIEF 2: shine from the tint's place and the root brightness
uniform sampler2DShadow uShadow0;  // the torch's
uniform sampler2DShadow uShadow1;  // one scene light's
#if SHADOWS > 0
in vec4 vShadow0;  // where the pixel falls in each map, before the divide
in vec4 vShadow1;
#endif
#if LIGHTS > 0
uniform vec4 uLightPos[LIGHTS];    // xyz, 1 / range^2
uniform vec4 uLightColor[LIGHTS];  // rgb (the falloff's and the torch core's scale in it), falloff rate (0 none)
uniform vec4 uLightDir[LIGHTS];    // xyz, shadow slot (-1 none)
// The cone's edge and the torch's core as lines in the cosine, 0 outside to 1 inside, so that the
// pixel pays no division: edge scale and offset, core scale and offset (a point light: 0 1 0 0).
uniform vec4 uLightCone[LIGHTS];
#endif
out vec4 fragColor;

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = uCameraPos - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
    // How much of each shadow map's light reaches the pixel: one lookup per map, not per light (on
    // a software renderer a lookup costs more than a light). Outside a map's view its border lets
    // the light through; behind the light or past its range the light's own cone and reach give 0.
    float shadow0 = 1.0, shadow1 = 1.0;
#if SHADOWS > 0
    shadow0 = textureProj(uShadow0, vShadow0);
#endif
#if SHADOWS > 1
    shadow1 = textureProj(uShadow1, vShadow1);
#endif

    vec3 albedo = vColor;
    float shine = 0.1;
    if (uMaterial >= 0.0) {
        // The picture lies on the plane the face mostly faces, in metres, so it tiles in world units.
        vec2 uv = vFace == 0 ? vLocalPos.xz : vFace == 1 ? vLocalPos.zy : vLocalPos.xy;
        vec3 at = vec3(uv * uTile, uMaterial);
        vec4 c = texture(uColours, at);
#if RELIEF == 2
        // One picture: the root of the brightness, the place between the material's two tints, and
        // the normal's u and v.
        albedo *= c.r * c.r * mix(uTintA, uTintB, c.g);
        shine = clamp(uShineFit.x + uShineFit.y * c.g + uShineFit.z * c.r, 0.0, 1.0);
        vec2 r = c.ba * 2.0 - 1.0;
        n = normalize(vPictureU * r.x + vPictureV * r.y + n * sqrt(max(1.0 - dot(r, r), 0.0)));
#else
        // sRGB to linear light within a few percent: the software renderer decodes each of the four
        // texels it blends far more slowly than this decodes the blend.
        albedo *= c.rgb * (0.0513 + c.rgb * (0.4877 + 0.4942 * c.rgb));
        shine = c.a;
#endif
#if RELIEF == 1
        vec3 r = texture(uReliefs, at).xyz * 2.0 - 1.0;
        n = normalize(vPictureU * r.x + vPictureV * r.y + n * r.z);
#endif
    }

    // Ambient from above is a little stronger than from below.
    vec3 lit = uAmbient * (0.75 + 0.25 * n.y) * albedo;
#if LIGHTS > 0
    float specScale = 0.04 + 0.5 * shine;
    for (int i = 0; i < LIGHTS; ++i) {
        vec3 L = uLightPos[i].xyz - vWorld;
        float d2 = max(dot(L, L), 1e-8);
        vec3 l = L * inversesqrt(d2);
        float q = d2 * uLightPos[i].w;  // (d / range)^2
        float window = clamp(1.0 - q * q, 0.0, 1.0);
        float atten = window * window / (1.0 + uLightColor[i].w * d2);
        float c = dot(-l, uLightDir[i].xyz);
        // The torch, where it reaches, is always the first light: only that one has a brighter core
        // in its beam, as its reflector gives (the loop is unrolled, so the others pay nothing for it).
        if (i == 0) {
            vec2 edge = clamp(c * uLightCone[i].xz + uLightCone[i].yw, 0.0, 1.0);
            edge = edge * edge * (3.0 - 2.0 * edge);
            atten *= edge.x * (1.0 + 1.5 * edge.y);
        } else {
            float edge = clamp(c * uLightCone[i].x + uLightCone[i].y, 0.0, 1.0);
            atten *= edge * edge * (3.0 - 2.0 * edge);
        }
        float slot = uLightDir[i].w;
#if SHADOWS == 1
        if (i == 0) atten *= slot < -0.5 ? 1.0 : shadow0;  // the torch's is the only map
#else
        atten *= slot < -0.5 ? 1.0 : slot < 0.5 ? shadow0 : shadow1;
#endif
        float diff = max(dot(n, l), 0.0);
        float spec = 0.0;
        // The strongest HIGHLIGHTS lights (the torch first, where it reaches) shine on a surface:
        // a lamp's highlight is seldom seen, and costs as much as the rest of a light.
        if (i < HIGHLIGHTS) {
            float h = max(dot(n, normalize(l + v)), 0.0);
            float h4 = h * h; h4 *= h4;
            float h8 = h4 * h4;
            spec = h8 * h8 * h8 * h4 * specScale * float(diff > 0.0);  // h^28, on the lit side
        }
        lit += uLightColor[i].rgb * atten * (diff * albedo + spec);
    }
#endif
    vec3 col = lit + uEmission;
    col = mix(col, uFogColor, FogAmount(dist));
    vec3 shown = Finish(col);
    fragColor = vec4(shown, Luma(shown));  // the edge smoothing reads the brightness from alpha
}
)";

const char* const kGlowBody = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocalPos;
in float vLocalY;
uniform vec3 uEmission;
uniform vec3 uCameraPos;
uniform float uPulse;
uniform float uSoft;  // 1: brightest facing the eye, nothing at the edge
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = uCameraPos - vWorld;
    float dist = length(toEye);
    float facing = abs(dot(n, toEye / max(dist, 1e-4)));
    // Soft at the rim, fading upwards, fading with the fog.
    float edge = 1.0 - facing;
    float rim = mix(edge * sqrt(edge) * 0.6 + 0.15, facing * facing, uSoft);
    float rise = clamp(0.75 - vLocalY, 0.0, 1.0);
    // Added to what is already shown, its brightness to the brightness in alpha, so that the edge
    // smoothing sees a glow's rim.
    vec3 glow = Finish(uEmission * rim * rise * (1.0 - FogAmount(dist)) * uPulse);
    fragColor = vec4(glow, Luma(glow));
}
)";

// The shown picture: smoothed edges, the darkened corners of a frightened eye. Where nothing was
// drawn the picture holds the sky (the fog at its thickest); alpha holds each pixel's brightness.
const char* const kPostBody = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;  // one pixel of the scene picture
uniform float uBrightnessExponent;  // the player's brightness: below 1 lifts the dark parts
out vec4 fragColor;

vec3 At(vec2 uv) { return texture(uScene, uv).rgb; }
// The brightness a whole pixel `d` away, read without filtering: the edge smoothing runs only where
// the picture is the window's size, and a plain read costs a software renderer far less.
vec4 Near(ivec2 d) { return texelFetch(uScene, clamp(ivec2(gl_FragCoord.xy) + d, ivec2(0), textureSize(uScene, 0) - 1), 0); }
float LumaNear(ivec2 d) { return Near(d).a; }
vec3 ColourNear(ivec2 d) { return Near(d).rgb; }

void main() {
#ifdef SMOOTH_EDGES
    // Where the corners around a pixel differ in brightness, blend it with its two neighbours along
    // the edge they make. The software renderer runs both sides of a branch for a block of pixels,
    // so the blend is paid everywhere: three plain reads of colour and four of brightness a pixel.
    float lNW = LumaNear(ivec2(-1, 1)), lNE = LumaNear(ivec2(1, 1));
    float lSW = LumaNear(ivec2(-1, -1)), lSE = LumaNear(ivec2(1, -1));
    float lMin = min(min(lNW, lNE), min(lSW, lSE));
    float lMax = max(max(lNW, lNE), max(lSW, lSE));
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-6.0), vec2(6.0)) * (1.0 / 6.0);  // in pixels, at most one
    dir *= float(lMax - lMin > max(0.04, lMax * 0.12));
    // The neighbour nearest the direction, and how far towards it the two reads along the edge
    // would have reached: the same blend as reading between pixels, without filtering.
    vec2 a = abs(dir);
    ivec2 step = ivec2(sign(dir) * vec2(greaterThan(a, vec2(0.4142 * max(a.x, a.y)))));
    vec3 col = mix(ColourNear(ivec2(0)), 0.5 * (ColourNear(step) + ColourNear(-step)), max(a.x, a.y));
#else
    vec3 col = At(vUv);
#endif
    vec2 p = vUv - 0.5;
    float r2 = dot(p, p) * 1.69;
    col *= 1.0 - 0.55 * r2 * (0.7 + 0.3 * r2);  // about r^2.6 over the screen
#ifdef BRIGHTNESS
    col = pow(clamp(col, 0.0, 1.0), vec3(uBrightnessExponent));
#endif
    fragColor = vec4(col, 1.0);
}
)";

}  // namespace

// A shape's vertices in its own space, placed by its matrix; merged shapes (BATCHED) come already
// in the world, each vertex with what a shape would otherwise give.
const char* const kSurfaceVertexBody = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
#ifdef BATCHED
layout(location = 2) in vec3 aLocalPos;
layout(location = 3) in vec3 aLocalNormal;
layout(location = 4) in mat3 aAxes;  // locations 4 to 6
layout(location = 7) in vec3 aColor;
#else
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform vec3 uScale;  // the lengths of the object's axes
uniform mat3 uAxes;
uniform vec3 uColor;
#endif
uniform mat4 uViewProj;
#ifdef BATCHED
invariant gl_Position;  // the same depth as the occluders' pass gives, to the last bit
#endif
#if SHADOWS > 0
uniform mat4 uShadowMat[SHADOWS];  // the world to each shadow map's texture and depth, 0..1
uniform vec3 uCameraPos;
out vec4 vShadow0;
out vec4 vShadow1;
#endif
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocalPos;
out float vLocalY;
flat out int vFace;
flat out vec3 vPictureU, vPictureV;
flat out vec3 vColor;
void main() {
#ifdef BATCHED
    vWorld = aPos;
    vNormal = aNormal;
    vLocalPos = aLocalPos;
    vec3 localNormal = aLocalNormal;
    vLocalY = aLocalPos.y;
    mat3 axes = aAxes;
    vColor = aColor;
#else
    vWorld = (uModel * vec4(aPos, 1.0)).xyz;
    vNormal = uNormalMat * aNormal;
    vLocalPos = aPos * uScale;
    vec3 localNormal = aNormal;
    vLocalY = aPos.y;
    mat3 axes = uAxes;
    vColor = uColor;
#endif
    // Chosen once a triangle (by its last corner) rather than for every pixel.
    vec3 a = abs(localNormal);
    if (a.y >= a.x && a.y >= a.z) { vFace = 0; vPictureU = axes[0]; vPictureV = axes[2]; }
    else if (a.x >= a.z) { vFace = 1; vPictureU = axes[2]; vPictureV = axes[1]; }
    else { vFace = 2; vPictureU = axes[0]; vPictureV = axes[1]; }
    gl_Position = uViewProj * vec4(vWorld, 1.0);
#if SHADOWS > 0
    // Where the shadow maps see this corner, worked out per corner (the map's view is a projection,
    // so its coordinates interpolate exactly): pushed off the surface towards the eye a little,
    // more far away where a shadow texel covers more.
    vec3 toEye = uCameraPos - vWorld;
    vec3 n = normalize(vNormal);
    n = dot(n, toEye) < 0.0 ? -n : n;
    vec4 p = vec4(vWorld + n * (0.01 + 0.004 * length(toEye)), 1.0);
    vShadow0 = uShadowMat[0] * p;
#if SHADOWS > 1
    vShadow1 = uShadowMat[1] * p;
#else
    vShadow1 = vec4(0.0);
#endif
#endif
}
)";

std::string SurfaceVertex(bool batched, int shadows) {
    return std::string(kVersion) + (batched ? "#define BATCHED 1\n" : "") + "#define SHADOWS " + std::to_string(shadows) + "\n" +
           kSurfaceVertexBody;
}

std::string LitFragment(int lights, int shadows, int relief, int highlights) {
    return std::string(kVersion) + "#define LIGHTS " + std::to_string(lights) + "\n#define SHADOWS " + std::to_string(shadows) +
           "\n#define RELIEF " + std::to_string(relief) + "\n#define HIGHLIGHTS " + std::to_string(highlights) + "\n" + kFinish + kLuma +
           kFog + kLitBody;
}

std::string GlowFragment() { return std::string(kVersion) + kFinish + kLuma + kFog + kGlowBody; }

// Takes only the position, at the same attribute location as the surface shader, so the same
// vertex arrays serve both. For a shadow map, uViewProj has to be the matrix the lit shader later
// gets in uShadowMat, or the depths compared there would not belong together.
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";
// Empty on purpose: the depth is written without any fragment output, and no colour is produced.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// A merged group's corners are already in the world; the position is worked out exactly as the
// surface pass works it out, so that the surface passes the depth test this pass leaves.
const char* const kOccluderVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
invariant gl_Position;
void main() { gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

// One triangle that covers the window.
const char* const kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

std::string PostFragment(bool smoothEdges, bool brightness) {
    return std::string(kVersion) + (smoothEdges ? "#define SMOOTH_EDGES 1\n" : "") + (brightness ? "#define BRIGHTNESS 1\n" : "") + kPostBody;
}

float Brightness(glm::vec3 shown) { return glm::dot(shown, glm::vec3(0.299f, 0.587f, 0.114f)); }

glm::vec3 FinishedColour(glm::vec3 c) {
    c = glm::max(c, glm::vec3(0.0f));
    c = c / (1.0f + c * 0.8f);
    const glm::vec3 s = glm::sqrt(c);
    return s * (1.249838f - 0.466223f * s + 0.216518f * c);
}

}  // namespace desktop::shaders
