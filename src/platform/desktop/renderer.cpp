// The 3D renderer: one lit pass over the solid shapes, one added pass for the glows.
#define GL_GLEXT_PROTOTYPES 1
#include "desktop/renderer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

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

const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in float vLocalY;
uniform vec3 uColor;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec2 uViewport;
uniform int uLightCount;
uniform vec4 uLightPos[16];    // xyz, range
uniform vec4 uLightColor[16];  // rgb, 1 for a spot
uniform vec4 uLightDir[16];    // xyz, cos of the outer edge
uniform float uLightInner[16];
out vec4 fragColor;

float hash(vec3 p) {
    p = fract(p * 0.3183099 + vec3(0.71, 0.113, 0.419));
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float noise(vec3 x) {
    vec3 i = floor(x), f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(hash(i), hash(i + vec3(1, 0, 0)), f.x), mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x), mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = uCameraPos - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);

    // Worn paint and old boards: a little grain, streaked along the surface.
    float grain = noise(vWorld * vec3(2.3, 9.0, 2.3)) * 0.6 + noise(vWorld * 17.0) * 0.4;
    vec3 albedo = uColor * (0.78 + 0.4 * grain);

    // Ambient from above is a little stronger than from below.
    vec3 lit = uAmbient * (0.75 + 0.25 * n.y) * albedo;
    for (int i = 0; i < uLightCount; ++i) {
        vec3 L = uLightPos[i].xyz - vWorld;
        float d = length(L);
        vec3 l = L / max(d, 1e-4);
        float range = uLightPos[i].w;
        float window = clamp(1.0 - pow(d / range, 4.0), 0.0, 1.0);
        float atten = window * window * 1.8 / (1.0 + 0.3 * d * d);
        if (uLightColor[i].w > 0.5) {
            float c = dot(-l, normalize(uLightDir[i].xyz));
            float cone = smoothstep(uLightDir[i].w, uLightInner[i], c);
            // a brighter core in the beam, as a torch's reflector gives
            atten *= cone * (1.0 + 1.5 * smoothstep(uLightInner[i], 1.0, c)) * 2.5;
        }
        float diff = max(dot(n, l), 0.0);
        float spec = pow(max(dot(n, normalize(l + v)), 0.0), 28.0) * 0.18;
        lit += uLightColor[i].rgb * atten * (diff * albedo + spec);
    }
    vec3 col = lit + uEmission;

    float fog = 1.0 - exp(-pow(dist * uFogDensity, 2.0));
    col = mix(col, uFogColor, clamp(fog, 0.0, 1.0));

    // Film-like response, then the darkened corners of a frightened eye.
    col = col / (1.0 + col * 0.8);
    vec2 q = gl_FragCoord.xy / uViewport - 0.5;
    col *= 1.0 - 0.55 * pow(length(q) * 1.3, 2.6);
    fragColor = vec4(pow(max(col, vec3(0.0)), vec3(1.0 / 2.2)), 1.0);
}
)";

const char* kGlowFragment = R"(#version 330 core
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
    float rim = pow(1.0 - facing, 1.5) * 0.6 + 0.15;
    float rise = clamp(0.75 - vLocalY, 0.0, 1.0);
    float fog = exp(-pow(dist * uFogDensity, 2.0));
    vec3 col = uEmission * rim * rise * fog * uPulse;
    col = col / (1.0 + col);
    fragColor = vec4(pow(col, vec3(1.0 / 2.2)), 1.0);
}
)";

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
    lit_ = Program(kLitVertex, kLitFragment, error);
    if (!lit_) return false;
    glow_ = Program(kLitVertex, kGlowFragment, error);
    if (!glow_) return false;
    for (int k = 0; k < static_cast<int>(MeshKind::Count); ++k) {
        MeshData data = BuildMesh(static_cast<MeshKind>(k));
        Mesh& m = meshes_[k];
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
    }
    glBindVertexArray(0);
    ready_ = true;
    return true;
}

void Renderer::Release() {
    if (!ready_) return;
    for (Mesh& m : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteProgram(lit_);
    glDeleteProgram(glow_);
    ready_ = false;
}

void Renderer::Draw(const FrameView& view, int width, int height, float seconds) {
    glViewport(0, 0, width, height);
    glClearColor(kFogColor[0], kFogColor[1], kFogColor[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!ready_) return;

    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    const glm::mat4 viewProj = ProjectionMatrix(view.camera, aspect) * ViewMatrix(view.camera);
    const float fogDensity = 0.085f;

    // The lights nearest the eye, when a scene has more than the shader takes.
    std::vector<const LightItem*> lights;
    for (const LightItem& l : view.lights) lights.push_back(&l);
    std::sort(lights.begin(), lights.end(), [&](const LightItem* a, const LightItem* b) {
        return glm::length(a->position - view.camera.position) - a->range < glm::length(b->position - view.camera.position) - b->range;
    });
    if (lights.size() > kMaxLights) lights.resize(kMaxLights);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    glUseProgram(lit_);
    glUniformMatrix4fv(Uniform(lit_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(Uniform(lit_, "uAmbient"), 1, glm::value_ptr(view.ambient));
    glUniform3fv(Uniform(lit_, "uCameraPos"), 1, glm::value_ptr(view.camera.position));
    glUniform3fv(Uniform(lit_, "uFogColor"), 1, kFogColor);
    glUniform1f(Uniform(lit_, "uFogDensity"), fogDensity);
    glUniform2f(Uniform(lit_, "uViewport"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(Uniform(lit_, "uLightCount"), static_cast<int>(lights.size()));
    for (size_t i = 0; i < lights.size(); ++i) {
        const LightItem& l = *lights[i];
        const std::string idx = "[" + std::to_string(i) + "]";
        glUniform4f(Uniform(lit_, ("uLightPos" + idx).c_str()), l.position.x, l.position.y, l.position.z, l.range);
        glUniform4f(Uniform(lit_, ("uLightColor" + idx).c_str()), l.color.x, l.color.y, l.color.z, l.spot ? 1.0f : 0.0f);
        glUniform4f(Uniform(lit_, ("uLightDir" + idx).c_str()), l.direction.x, l.direction.y, l.direction.z, l.cosOuter);
        glUniform1f(Uniform(lit_, ("uLightInner" + idx).c_str()), l.cosInner);
    }
    const int uModel = Uniform(lit_, "uModel"), uNormal = Uniform(lit_, "uNormalMat");
    const int uColor = Uniform(lit_, "uColor"), uEmission = Uniform(lit_, "uEmission");
    for (const DrawItem& item : view.items) {
        if (item.glow) continue;
        const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(normalMat));
        glUniform3fv(uColor, 1, glm::value_ptr(item.color));
        glUniform3fv(uEmission, 1, glm::value_ptr(item.emission));
        const Mesh& m = meshes_[static_cast<int>(item.mesh)];
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    }

    // Glows: added light, seen through but not hiding what is behind.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    glUseProgram(glow_);
    glUniformMatrix4fv(Uniform(glow_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(Uniform(glow_, "uCameraPos"), 1, glm::value_ptr(view.camera.position));
    glUniform1f(Uniform(glow_, "uFogDensity"), fogDensity);
    glUniform1f(Uniform(glow_, "uPulse"), 0.85f + 0.15f * std::sin(seconds * 2.5f));
    const int gModel = Uniform(glow_, "uModel"), gNormal = Uniform(glow_, "uNormalMat"), gEmission = Uniform(glow_, "uEmission");
    for (const DrawItem& item : view.items) {
        if (!item.glow) continue;
        const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix4fv(gModel, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(gNormal, 1, GL_FALSE, glm::value_ptr(normalMat));
        glUniform3fv(gEmission, 1, glm::value_ptr(item.emission));
        const Mesh& m = meshes_[static_cast<int>(item.mesh)];
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

std::vector<uint8_t> Renderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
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
