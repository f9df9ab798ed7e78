// The 3D renderer: one lit pass over the solid shapes, one added pass for the glows, both at a
// reduced size, then the picture scaled up to the window.
#define GL_GLEXT_PROTOTYPES 1
#include "desktop/renderer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "desktop/props.h"

namespace desktop {

namespace {

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out float vLocalY;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vLocalY = aPos.y;
    gl_Position = uViewProj * w;
}
)";

// Display gamma (1 / 2.2) from square roots, within one level of 255 of the power curve; put
// before both fragment shaders' bodies.
const char* kEncodeGamma = R"(
vec3 Encode(vec3 c) {
    vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);
    return 0.948321 * s1 + 0.135810 * s2 - 0.025303 * s3 - 0.061687 * c;
}
)";

// Put before the lit fragment shader: "#define LIGHTS n". A constant count lets the compiler unroll
// the loop, and each shape pays only for the lights that reach it.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
uniform vec3 uColor;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec2 uInvViewport;
uniform sampler2D uGrain;
#if LIGHTS > 0
uniform vec4 uLightPos[LIGHTS];    // xyz, 1 / range^2
uniform vec4 uLightColor[LIGHTS];  // rgb, cos of the inner edge of a spot
uniform vec4 uLightDir[LIGHTS];    // xyz, cos of the outer edge of a spot
uniform float uLightSpot[LIGHTS];  // 1 for a spot, 0 for a point light
#endif
out vec4 fragColor;


void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = uCameraPos - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);

    // Worn paint and old boards: grain streaked along the surface, read from the plane the surface
    // mostly lies in (walls, floors and ceilings are the big areas).
    vec3 a = abs(n);
    vec2 uv = a.y > max(a.x, a.z) ? vWorld.xz : (a.x > a.z ? vWorld.zy : vWorld.xy);
    float grain = texture(uGrain, uv * 0.125).r;
    vec3 albedo = uColor * (0.78 + 0.4 * grain);

    // Ambient from above is a little stronger than from below.
    vec3 lit = uAmbient * (0.75 + 0.25 * n.y) * albedo;
#if LIGHTS > 0
    for (int i = 0; i < LIGHTS; ++i) {
        vec3 L = uLightPos[i].xyz - vWorld;
        float d2 = max(dot(L, L), 1e-8);
        vec3 l = L * inversesqrt(d2);
        float q = d2 * uLightPos[i].w;  // (d / range)^2
        float window = clamp(1.0 - q * q, 0.0, 1.0);
        float atten = window * window * 1.8 / (1.0 + 0.3 * d2);
        float c = dot(-l, uLightDir[i].xyz);
        float cone = smoothstep(uLightDir[i].w, uLightColor[i].w, c);
        // a brighter core in the beam, as a torch's reflector gives
        float beam = cone * (1.0 + 1.5 * smoothstep(uLightColor[i].w, 1.0, c)) * 2.5;
        atten *= mix(1.0, beam, uLightSpot[i]);
        float diff = max(dot(n, l), 0.0);
        float h = max(dot(n, normalize(l + v)), 0.0);
        float h4 = h * h; h4 *= h4;
        float h8 = h4 * h4;
        float spec = h8 * h8 * h8 * h4 * 0.18;  // h^28
        lit += uLightColor[i].rgb * atten * (diff * albedo + spec);
    }
#endif
    vec3 col = lit + uEmission;

    float f = dist * uFogDensity;
    col = mix(col, uFogColor, 1.0 - exp(-f * f));

    // Film-like response, then the darkened corners of a frightened eye.
    col = col / (1.0 + col * 0.8);
    vec2 p = gl_FragCoord.xy * uInvViewport - 0.5;
    float r2 = dot(p, p) * 1.69;
    col *= 1.0 - 0.55 * r2 * (0.7 + 0.3 * r2);  // about r^2.6 over the screen
    fragColor = vec4(Encode(max(col, vec3(0.0))), 1.0);
}
)";

const char* kGlowFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in float vLocalY;
uniform vec3 uEmission;
uniform vec3 uCameraPos;
uniform float uFogDensity;
uniform float uPulse;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = uCameraPos - vWorld;
    float dist = length(toEye);
    float facing = abs(dot(n, toEye / max(dist, 1e-4)));
    // Soft at the rim, fading upwards, fading with the fog.
    float edge = 1.0 - facing;
    float rim = edge * sqrt(edge) * 0.6 + 0.15;
    float rise = clamp(0.75 - vLocalY, 0.0, 1.0);
    float f = dist * uFogDensity;
    vec3 col = uEmission * rim * rise * exp(-f * f) * uPulse;
    col = col / (1.0 + col);
    fragColor = vec4(Encode(col), 1.0);
}
)";

// The 3D picture over the whole window: one triangle that covers it, the picture filtered up.
const char* kScaleVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
const char* kScaleFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() { fragColor = texture(uPicture, vUv); }
)";

// The grain of old paint and boards over 8 m by 8 m, repeating: value noise in two octaves, the
// coarse one streaked along the surface's first axis.
std::vector<uint8_t> GrainPicture(int size) {
    auto hash = [](uint32_t x, uint32_t y, uint32_t seed) {
        uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return static_cast<float>(h & 0xffffu) / 65535.0f;
    };
    // cellsX by cellsY lattice cells across the picture, so it tiles.
    auto noise = [&](float u, float v, int cellsX, int cellsY, uint32_t seed) {
        const float x = u * cellsX, y = v * cellsY;
        const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
        float fx = x - ix, fy = y - iy;
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        auto at = [&](int i, int j) { return hash(static_cast<uint32_t>(i % cellsX), static_cast<uint32_t>(j % cellsY), seed); };
        const float a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
        const float b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
        return a + (b - a) * fy;
    };
    std::vector<uint8_t> out(static_cast<size_t>(size) * size);
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            const float u = (i + 0.5f) / size, v = (j + 0.5f) / size;
            // 8 m across: about 2.3 and 9 cells a metre for the streaks, 17 for the fine grain.
            const float g = noise(u, v, 18, 72, 1) * 0.6f + noise(u, v, 136, 136, 2) * 0.4f;
            out[static_cast<size_t>(j) * size + i] = static_cast<uint8_t>(std::clamp(g, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    return out;
}

// Where a shape's unit mesh lies in the world: the box around its eight corners.
struct Bounds {
    glm::vec3 centre, half;
};
Bounds BoundsOf(const glm::mat4& m) {
    const glm::vec3 half = 0.5f * (glm::abs(glm::vec3(m[0])) + glm::abs(glm::vec3(m[1])) + glm::abs(glm::vec3(m[2])));
    return {glm::vec3(m[3]), half};
}
float DistanceTo(const Bounds& b, const glm::vec3& p) { return glm::length(glm::max(glm::abs(p - b.centre) - b.half, glm::vec3(0.0f))); }

// How strongly a light can reach a shape (0: not at all), as the shader falls it off.
float Reach(const LightItem& l, const Bounds& b) {
    const float d = DistanceTo(b, l.position);
    if (d >= l.range) return 0.0f;
    if (l.spot) {  // the bounding sphere against the cone
        const float radius = glm::length(b.half);
        const glm::vec3 v = b.centre - l.position;
        const float along = glm::dot(v, l.direction);
        const float sinOuter = std::sqrt(std::max(0.0f, 1.0f - l.cosOuter * l.cosOuter));
        const float across = std::sqrt(std::max(0.0f, glm::dot(v, v) - along * along));
        if (l.cosOuter * across - along * sinOuter > radius || along < -radius) return 0.0f;
    }
    const float q = d / l.range, window = std::clamp(1.0f - q * q * q * q, 0.0f, 1.0f);
    const float strength = l.color.x * 0.3f + l.color.y * 0.6f + l.color.z * 0.1f;
    return std::max(1e-6f, strength * window * window * (l.spot ? 2.5f : 1.0f) / (1.0f + 0.3f * d * d));
}

int Uniform(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

}  // namespace

Renderer::~Renderer() { Release(); }

unsigned Renderer::Program(const char* vertex, const char* fragment, std::string& error) {
    auto compile = [&](GLenum type, const char* src) -> GLuint {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048];
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            error = std::string("shader: ") + log;
            glDeleteShader(s);
            return 0;
        }
        return s;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

bool Renderer::Init(std::string& error) {
    for (int n = 0; n <= kLightsPerDraw; ++n) {
        const std::string fragment =
            "#version 330 core\n#define LIGHTS " + std::to_string(n) + "\n" + kEncodeGamma + kLitFragment;
        LitProgram& p = lit_[n];
        p.id = Program(kLitVertex, fragment.c_str(), error);
        if (!p.id) return false;
        p.viewProj = Uniform(p.id, "uViewProj");
        p.model = Uniform(p.id, "uModel");
        p.normalMat = Uniform(p.id, "uNormalMat");
        p.color = Uniform(p.id, "uColor");
        p.emission = Uniform(p.id, "uEmission");
        p.ambient = Uniform(p.id, "uAmbient");
        p.camera = Uniform(p.id, "uCameraPos");
        p.fogColor = Uniform(p.id, "uFogColor");
        p.fogDensity = Uniform(p.id, "uFogDensity");
        p.invViewport = Uniform(p.id, "uInvViewport");
        p.grain = Uniform(p.id, "uGrain");
        p.lightPos = Uniform(p.id, "uLightPos");
        p.lightColor = Uniform(p.id, "uLightColor");
        p.lightDir = Uniform(p.id, "uLightDir");
        p.lightSpot = Uniform(p.id, "uLightSpot");
    }
    const std::string glow = std::string("#version 330 core\n") + kEncodeGamma + kGlowFragment;
    glow_ = Program(kLitVertex, glow.c_str(), error);
    if (!glow_) return false;
    scale_ = Program(kScaleVertex, kScaleFragment, error);
    if (!scale_) return false;
    glGenVertexArrays(1, &empty_);

    constexpr int kGrainSize = 512;
    const std::vector<uint8_t> grain = GrainPicture(kGrainSize);
    glGenTextures(1, &grain_);
    glBindTexture(GL_TEXTURE_2D, grain_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kGrainSize, kGrainSize, 0, GL_RED, GL_UNSIGNED_BYTE, grain.data());
    glBindTexture(GL_TEXTURE_2D, 0);

    for (int k = 0; k < static_cast<int>(MeshKind::Count); ++k) meshes_[k] = Upload(BuildMesh(static_cast<MeshKind>(k)));
    // Every part of the prop kit once, with the box around it for ordering and lighting.
    propMeshes_.clear();
    propBoxes_.clear();
    for (int id = 0; id < PropPartCount(); ++id) {
        const MeshData& data = PropPartById(id).mesh;
        propMeshes_.push_back(Upload(data));
        const build::Bounds b = build::BoundsOf(data);
        propBoxes_.push_back(glm::scale(glm::translate(glm::mat4(1.0f), 0.5f * (b.min + b.max)), glm::max(b.max - b.min, glm::vec3(1e-3f))));
    }
    glBindVertexArray(0);
    ready_ = true;
    return true;
}

Renderer::Mesh Renderer::Upload(const MeshData& data) {
    Mesh m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    m.count = static_cast<int>(data.indices.size());
    return m;
}

const Renderer::Mesh& Renderer::MeshOf(const DrawItem& item) const {
    if (item.propPart >= 0 && item.propPart < static_cast<int>(propMeshes_.size())) return propMeshes_[item.propPart];
    return meshes_[static_cast<int>(item.mesh)];
}

void Renderer::Release() {
    if (!ready_) return;
    auto free = [](Mesh& m) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
    };
    for (Mesh& m : meshes_) free(m);
    for (Mesh& m : propMeshes_) free(m);
    propMeshes_.clear();
    for (LitProgram& p : lit_) glDeleteProgram(p.id);
    glDeleteProgram(glow_);
    glDeleteProgram(scale_);
    glDeleteVertexArrays(1, &empty_);
    glDeleteTextures(1, &grain_);
    if (fbo_) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &colour_);
        glDeleteRenderbuffers(1, &depth_);
    }
    ready_ = false;
}

// The framebuffer the 3D picture is drawn into, made again when the window's size changes.
bool Renderer::Target(int width, int height) {
    if (fbo_ && width == targetW_ && height == targetH_) return true;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &colour_);
        glGenRenderbuffers(1, &depth_);
    }
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    targetW_ = complete ? width : 0;
    targetH_ = complete ? height : 0;
    return complete;
}

void Renderer::Draw(const FrameView& view, int width, int height, float seconds) {
    const int w = std::max(1, (width + kDownscale - 1) / kDownscale), h = std::max(1, (height + kDownscale - 1) / kDownscale);
    if (!ready_ || width <= 0 || height <= 0 || !Target(w, h)) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, std::max(0, width), std::max(0, height));
        glClearColor(kFogColor[0], kFogColor[1], kFogColor[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, w, h);
    // Where nothing is drawn the picture is the fog as the shaders show it (tone curve, gamma), so
    // open sky meets the far, fogged walls without a seam.
    static const glm::vec3 clear = [] {
        glm::vec3 c;
        for (int i = 0; i < 3; ++i) c[i] = std::pow(kFogColor[i] / (1.0f + 0.8f * kFogColor[i]), 1.0f / 2.2f);
        return c;
    }();
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const glm::mat4 viewProj = ProjectionMatrix(view.camera, aspect) * ViewMatrix(view.camera);
    const float fogDensity = 0.085f;
    const glm::vec3 eye = view.camera.position;

    // The lights nearest the eye, when a scene has more than the renderer takes.
    const LightItem* lights[kMaxLights];
    int lightCount = 0;
    for (const LightItem& l : view.lights) {
        const auto farther = [&](const LightItem* a, const LightItem* b) {
            return glm::length(a->position - eye) - a->range > glm::length(b->position - eye) - b->range;
        };
        if (lightCount < kMaxLights) {
            lights[lightCount++] = &l;
        } else {
            const auto worst = std::max_element(lights, lights + lightCount, [&](auto* a, auto* b) { return farther(b, a); });
            if (farther(*worst, &l)) *worst = &l;
        }
    }

    // Each solid with the lights that reach it, strongest first, drawn nearest first so that the
    // depth test turns away the hidden pixels before they are shaded.
    solids_.clear();
    for (const DrawItem& item : view.items) {
        if (item.glow) continue;
        Solid s;
        s.item = &item;
        const bool prop = item.propPart >= 0 && item.propPart < static_cast<int>(propBoxes_.size());
        const Bounds b = BoundsOf(prop ? item.model * propBoxes_[item.propPart] : item.model);
        s.nearness = DistanceTo(b, eye);
        // A closed mesh seen from outside (and not mirrored) shows none of its back faces.
        s.cull = item.mesh != MeshKind::Plane && s.nearness > 2.0f * view.camera.nearPlane &&
                 glm::determinant(glm::mat3(item.model)) > 0.0f;
        float reach[kLightsPerDraw] = {};
        for (int i = 0; i < lightCount; ++i) {
            const float r = Reach(*lights[i], b);
            if (r <= 0.0f) continue;
            int at = s.lightCount < kLightsPerDraw ? s.lightCount++ : kLightsPerDraw;
            if (at == kLightsPerDraw && r <= reach[kLightsPerDraw - 1]) continue;
            at = std::min(at, kLightsPerDraw - 1);
            while (at > 0 && reach[at - 1] < r) {
                reach[at] = reach[at - 1];
                s.lights[at] = s.lights[at - 1];
                --at;
            }
            reach[at] = r;
            s.lights[at] = i;
        }
        solids_.push_back(s);
    }
    std::sort(solids_.begin(), solids_.end(), [](const Solid& a, const Solid& b) { return a.nearness < b.nearness; });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, grain_);

    bool used[kLightsPerDraw + 1] = {};
    for (const Solid& s : solids_) {
        const LitProgram& p = lit_[s.lightCount];
        glUseProgram(p.id);
        if (!used[s.lightCount]) {  // what stays the same all frame, once per shader
            used[s.lightCount] = true;
            glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform3fv(p.ambient, 1, glm::value_ptr(view.ambient));
            glUniform3fv(p.camera, 1, glm::value_ptr(eye));
            glUniform3fv(p.fogColor, 1, kFogColor);
            glUniform1f(p.fogDensity, fogDensity);
            glUniform2f(p.invViewport, 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h));
            glUniform1i(p.grain, 0);
        }
        if (s.lightCount > 0) {
            float pos[kLightsPerDraw * 4], colour[kLightsPerDraw * 4], dir[kLightsPerDraw * 4], spot[kLightsPerDraw];
            for (int i = 0; i < s.lightCount; ++i) {
                const LightItem& l = *lights[s.lights[i]];
                const glm::vec3 d = glm::length(l.direction) > 1e-6f ? glm::normalize(l.direction) : glm::vec3(0, 0, 1);
                const float range = std::max(1e-3f, l.range);
                const float p4[4] = {l.position.x, l.position.y, l.position.z, 1.0f / (range * range)};
                // A point light's cone edges are set so the cone lets everything through.
                const float c4[4] = {l.color.x, l.color.y, l.color.z, l.spot ? l.cosInner : -1.0f};
                const float d4[4] = {d.x, d.y, d.z, l.spot ? l.cosOuter : -2.0f};
                std::copy_n(p4, 4, pos + 4 * i);
                std::copy_n(c4, 4, colour + 4 * i);
                std::copy_n(d4, 4, dir + 4 * i);
                spot[i] = l.spot ? 1.0f : 0.0f;
            }
            glUniform4fv(p.lightPos, s.lightCount, pos);
            glUniform4fv(p.lightColor, s.lightCount, colour);
            glUniform4fv(p.lightDir, s.lightCount, dir);
            glUniform1fv(p.lightSpot, s.lightCount, spot);
        }
        const DrawItem& item = *s.item;
        const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
        glUniform3fv(p.color, 1, glm::value_ptr(item.color));
        glUniform3fv(p.emission, 1, glm::value_ptr(item.emission));
        if (s.cull) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        const Mesh& m = MeshOf(item);
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_CULL_FACE);
    glBindTexture(GL_TEXTURE_2D, 0);

    // Glows: added light, seen through but not hiding what is behind; both sides, since the eye may
    // stand inside a destination's column.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    glUseProgram(glow_);
    glUniformMatrix4fv(Uniform(glow_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(Uniform(glow_, "uCameraPos"), 1, glm::value_ptr(eye));
    glUniform1f(Uniform(glow_, "uFogDensity"), fogDensity);
    glUniform1f(Uniform(glow_, "uPulse"), 0.85f + 0.15f * std::sin(seconds * 2.5f));
    const int gModel = Uniform(glow_, "uModel"), gNormal = Uniform(glow_, "uNormalMat"), gEmission = Uniform(glow_, "uEmission");
    for (const DrawItem& item : view.items) {
        if (!item.glow) continue;
        const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix4fv(gModel, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(gNormal, 1, GL_FALSE, glm::value_ptr(normalMat));
        glUniform3fv(gEmission, 1, glm::value_ptr(item.emission));
        const Mesh& m = MeshOf(item);
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);

    // Up to the window's size; every pixel of it is written, so the window needs no clear. (A
    // drawn triangle: the software renderer's scaled framebuffer blit costs several times more.)
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glUseProgram(scale_);
    glUniform1i(Uniform(scale_, "uPicture"), 0);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glBindVertexArray(empty_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
}

std::vector<uint8_t> Renderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one.
    std::vector<uint8_t> out(rows.size());
    const size_t stride = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.begin() + (height - 1 - y) * stride, stride, out.begin() + y * stride);
    return out;
}

}  // namespace desktop
