// The 3D renderer: a frame is the shadow pass, the solid pass, the glow pass and the post pass, in
// that order, each its own function below.
#define GL_GLEXT_PROTOTYPES 1
#include "desktop/renderer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <span>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "desktop/comfort_options.h"
#include "desktop/gl_program.h"
#include "desktop/lights.h"
#include "desktop/material_library.h"
#include "desktop/props.h"
#include "desktop/see_through.h"
#include "desktop/shaders.h"
#include "log.h"
#include "startup_steps.h"

namespace desktop {

namespace {

// GL answers -1 for a name the linked program does not use, and setting a uniform at -1 does
// nothing. The shader for no lights can therefore share the code that looks up light uniforms.
int Uniform(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

// Shapes smaller than this (metres, half their bounds' diagonal) cast no shadow.
constexpr float kSmallestCaster = 0.035f;
// Merged groups of at most this many triangles, reaching within this many metres of the eye, give
// their depth before the surfaces are shaded: the room's own walls, floor and ceiling hide the most.
constexpr int kOccluderTriangles = 1000;
constexpr float kOccluderReach = 4.0f;
// A software renderer shades none of the draws it is given until they are handed over, and then
// its threads shade while this one waits. Handed over in parts, one part is shaded while the next
// is prepared. Each part holds memory of its own while it waits: three parts gain nearly all that
// eight-solid parts do, for a third of their memory.
constexpr int kHandOvers = 3;

// The material pictures a quality's lit shader samples: medium the packed one, low the colours,
// high the colours and the relief.
struct Pictures {
    bool colours, reliefs, packed;
};
Pictures PicturesOf(const QualityParts& parts) {
    return {!parts.packedMaterials, parts.relief && !parts.packedMaterials, parts.packedMaterials};
}

// How many shadow maps the lit shader looks up: 0, the torch's, or the torch's and a scene light's.
int ShadowMaps(const QualityParts& parts) { return parts.sceneShadowSize > 0 ? 2 : parts.torchShadowSize > 0 ? 1 : 0; }

// The lengths of a model matrix's axes, and the axes made unit length.
glm::vec3 AxisLengths(const glm::mat4& m) { return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))}; }

// A spot light's view: from the light along its direction, its cone with a margin, out to its range.
glm::mat4 LightViewProj(const LightItem& l) {
    // A direction of no length cannot be normalized without yielding NaNs, so +Z takes its place.
    // SolidPass makes the same choice, which keeps a light and its shadow pointing the same way.
    const glm::vec3 dir = glm::length(l.direction) > 1e-6f ? glm::normalize(l.direction) : glm::vec3(0, 0, 1);
    // Looking nearly straight up or down, the usual up vector would be almost parallel to the view
    // and the matrix would collapse, so Z takes over.
    const glm::vec3 up = std::fabs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const float cone = 2.0f * std::acos(std::clamp(l.cosOuter, -1.0f, 1.0f));
    // The cosine is of half the cone. A cosOuter of 0.866 means 30 degrees, a cone of 60 and a
    // view of 66 with the margin. A cosine of 0 would ask for 198 degrees, which no perspective
    // can show, and is held at 150.
    const float fov = std::clamp(cone * 1.1f, glm::radians(10.0f), glm::radians(150.0f));
    // The far plane is kept at 0.5 m or more so that it stays beyond the near one when the range
    // is tiny.
    return glm::perspective(fov, 1.0f, 0.05f, std::max(0.5f, l.range)) * glm::lookAt(l.position, l.position + dir, up);
}

}  // namespace

// Release deletes GL objects, so the GL context has to be current still when the renderer is
// destroyed.
Renderer::~Renderer() { Release(); }

// ---------------------------------------------------------------- resources

bool Renderer::BuildLit(LitProgram& p, int lights, const QualityParts& parts, bool merged, std::string& error) {
    const int shadows = ShadowMaps(parts);
    const std::string vertex = shaders::SurfaceVertex(merged, shadows);
    const std::string fragment = shaders::LitFragment(lights, shadows, !parts.relief ? 0 : parts.packedMaterials ? 2 : 1, std::min(lights, parts.highlights));
    p.id = BuildProgram(vertex.c_str(), fragment.c_str(), error);
    if (!p.id) return false;
    p.viewProj = Uniform(p.id, "uViewProj");
    p.model = Uniform(p.id, "uModel");
    p.normalMat = Uniform(p.id, "uNormalMat");
    p.scale = Uniform(p.id, "uScale");
    p.axes = Uniform(p.id, "uAxes");
    p.color = Uniform(p.id, "uColor");
    p.emission = Uniform(p.id, "uEmission");
    p.ambient = Uniform(p.id, "uAmbient");
    p.camera = Uniform(p.id, "uCameraPos");
    p.fogColor = Uniform(p.id, "uFogColor");
    p.fogDensity = Uniform(p.id, "uFogDensity");
    p.material = Uniform(p.id, "uMaterial");
    p.tile = Uniform(p.id, "uTile");
    p.tintA = Uniform(p.id, "uTintA");
    p.tintB = Uniform(p.id, "uTintB");
    p.shineFit = Uniform(p.id, "uShineFit");
    p.shadowMat = Uniform(p.id, "uShadowMat");
    p.lightPos = Uniform(p.id, "uLightPos");
    p.lightColor = Uniform(p.id, "uLightColor");
    p.lightDir = Uniform(p.id, "uLightDir");
    p.lightCone = Uniform(p.id, "uLightCone");
    glUseProgram(p.id);  // the texture units never change
    glUniform1i(Uniform(p.id, "uColours"), 0);
    glUniform1i(Uniform(p.id, "uReliefs"), 1);
    glUniform1i(Uniform(p.id, "uShadow0"), 2);
    glUniform1i(Uniform(p.id, "uShadow1"), 3);
    return true;
}

bool Renderer::Init(std::string& error) {
    for (int q = 0; q < 3; ++q)
        for (int n = 0; n <= kLightsPerDraw; ++n) {
            const QualityParts parts = PartsOf(static_cast<Quality>(q));
            if (!BuildLit(lit_[q][n], n, parts, false, error) || !BuildLit(litMerged_[q][n], n, parts, true, error)) return false;
        }
    const std::string glow = shaders::GlowFragment();
    const std::string surface = shaders::SurfaceVertex(false, 0);
    if (!(glow_ = BuildProgram(surface.c_str(), glow.c_str(), error))) return false;
    if (!(depthOnly_ = BuildProgram(shaders::kDepthVertex, shaders::kDepthFragment, error))) return false;
    if (!(occluders_ = BuildProgram(shaders::kOccluderVertex, shaders::kDepthFragment, error))) return false;
    for (int smooth = 0; smooth < 2; ++smooth)
        for (int curve = 0; curve < 2; ++curve) {
            const std::string post = shaders::PostFragment(smooth, curve);
            if (!(post_[smooth][curve] = BuildProgram(shaders::kPostVertex, post.c_str(), error))) return false;
        }
    glUseProgram(0);
    engine::startup::Mark("shaders compiled");
    glGenVertexArrays(1, &empty_);
    for (int k = 0; k < static_cast<int>(MeshKind::Count); ++k) meshes_[k] = Upload(BuildMesh(static_cast<MeshKind>(k)));
    propMeshes_.clear();  // every part of the prop kit once
    for (int id = 0; id < PropPartCount(); ++id) propMeshes_.push_back(Upload(PropPartById(id).mesh));
    engine::startup::Mark("meshes built and uploaded");
    ready_ = true;
    return true;
}

// A mesh's buffers filled and its vertex array left bound, for the caller to describe its vertices.
Renderer::Mesh Renderer::Buffers(const void* vertices, size_t vertexBytes, const std::vector<uint32_t>& indices) {
    Mesh m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, GL_STATIC_DRAW);
    glGenBuffers(1, &m.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    m.count = static_cast<int>(indices.size());
    return m;
}

void Renderer::Free(Mesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    glDeleteVertexArrays(1, &m.vao);
}

Renderer::Mesh Renderer::Upload(const MeshData& data) {
    Mesh m = Buffers(data.vertices.data(), data.vertices.size() * sizeof(Vertex), data.indices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glBindVertexArray(0);
    if (!data.vertices.empty()) {
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (const Vertex& v : data.vertices) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
        m.box = glm::scale(glm::translate(glm::mat4(1.0f), 0.5f * (lo + hi)), glm::max(hi - lo, glm::vec3(1e-3f)));
    }
    return m;
}

// A merged group: the lit shader's per-shape values ride along with each vertex.
void Renderer::UploadGroups() {
    for (Mesh& m : groupMeshes_) Free(m);
    groupMeshes_.clear();
    for (const BatchGroup& g : batch_.groups()) {
        Mesh m = Buffers(g.vertices.data(), g.vertices.size() * sizeof(BatchVertex), g.indices);
        const size_t offsets[] = {offsetof(BatchVertex, position), offsetof(BatchVertex, normal), offsetof(BatchVertex, localPos),
                                  offsetof(BatchVertex, localNormal), offsetof(BatchVertex, axisX), offsetof(BatchVertex, axisY),
                                  offsetof(BatchVertex, axisZ), offsetof(BatchVertex, color)};
        for (unsigned a = 0; a < 8; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), reinterpret_cast<void*>(offsets[a]));
        }
        glBindVertexArray(0);
        groupMeshes_.push_back(m);
    }
}

const Renderer::Mesh& Renderer::MeshFor(const DrawItem& item) const {
    // A part number that is negative or past the uploaded parts falls through to the built-in mesh
    // of the item.
    if (item.propPart >= 0 && item.propPart < static_cast<int>(propMeshes_.size())) return propMeshes_[static_cast<size_t>(item.propPart)];
    return meshes_[static_cast<int>(item.mesh)];
}

// A prop part's mesh is not a unit one: its bounds come through the box around the mesh.
Bounds Renderer::BoundsFor(const DrawItem& item) const { return BoundsOf(item.model * MeshFor(item).box); }

int Renderer::MaterialLayer(std::string_view material, const QualityParts& parts) const {
    const Pictures want = PicturesOf(parts);
    if (material.empty() || (want.colours && !colours_) || (want.reliefs && !reliefs_) || (want.packed && !packed_)) return -1;
    const int layer = MaterialIndex(material);
    return layer < static_cast<int>(tilePerMetre_.size()) ? layer : -1;
}

bool Renderer::LoadMaterials(const QualityParts& parts) {
    // Only the pictures this quality samples: the others would hold a third or two thirds of the
    // materials' memory for nothing. Another quality's are read when it is first drawn.
    unsigned* wanted[3] = {};  // checked every frame, so not a growing list
    size_t count = 0;
    const Pictures want = PicturesOf(parts);
    for (unsigned* t : {want.colours ? &colours_ : nullptr, want.reliefs ? &reliefs_ : nullptr, want.packed ? &packed_ : nullptr})
        if (t && !*t) wanted[count++] = t;
    if (count == 0 || materialsBroken_) return false;
    const std::span<unsigned*> textures(wanted, count);
    const bool first = tilePerMetre_.empty();
    // Each material goes to the driver as it is read, its pictures freed once uploaded, so no more
    // than one is held here. The packed pictures are as the build made them: nothing is packed here.
    const int layers = static_cast<int>(kMaterialNames.size());
    int layer = 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::string error;
    const bool read = ReadMaterials(MaterialLibraryFile(), error, [&](Material&& m) {
        const int size = m.levels[0].size, levels = static_cast<int>(m.levels.size());
        for (unsigned* texture : textures) {
            if (layer == 0) {
                glGenTextures(1, texture);
                glBindTexture(GL_TEXTURE_2D_ARRAY, *texture);
                // The colours' sRGB is decoded by the lit shader, after filtering (as their smaller sizes
                // were averaged): the software renderer's own decoding of every texel costs more.
                for (int level = 0, s = size; level < levels; ++level, s = std::max(1, s / 2))
                    glTexImage3D(GL_TEXTURE_2D_ARRAY, level, GL_RGBA8, s, s, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
                // The nearer of two sizes: half the reads of blending both, on a software renderer.
                glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
                glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
                glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
            }
            glBindTexture(GL_TEXTURE_2D_ARRAY, *texture);
            for (int level = 0; level < levels; ++level) {
                MaterialLevel& l = m.levels[static_cast<size_t>(level)];
                std::vector<uint8_t>& pixels = texture == &packed_ ? m.packed.levels[static_cast<size_t>(level)] : texture == &reliefs_ ? l.relief : l.colour;
                glTexSubImage3D(GL_TEXTURE_2D_ARRAY, level, 0, 0, layer, l.size, l.size, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
                pixels = {};  // the driver keeps its own copy
            }
        }
        if (first) {
            packedMaterials_.push_back(std::move(m.packed));  // its tints and shine
            tilePerMetre_.push_back(1.0f / m.tileMetres);
        }
        ++layer;
    });
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    if (!read) {  // a file broken after its first materials leaves none of them at this quality
        for (unsigned* texture : textures) glDeleteTextures(1, texture), *texture = 0;
        if (first) packedMaterials_.clear(), tilePerMetre_.clear();
        materialsBroken_ = true;  // read once: not again every frame
        engine::DefaultLog().Error("desktop: " + error + "; surfaces are drawn in plain colour");
    }
    return read;
}

void Renderer::SetMaterial(const LitProgram& p, int layer) const {
    const auto at = static_cast<size_t>(std::max(0, layer));
    glUniform1f(p.material, static_cast<float>(layer));
    glUniform1f(p.tile, layer >= 0 ? tilePerMetre_[at] : 1.0f);
    if (p.tintA >= 0 && layer >= 0) {
        const PackedMaterial& m = packedMaterials_[at];
        glUniform3fv(p.tintA, 1, m.tintA.data());
        glUniform3fv(p.tintB, 1, m.tintB.data());
        glUniform3fv(p.shineFit, 1, m.shine.data());
    }
}

// The picture the world is drawn into, made again when its size or sampling changes. Floating
// point, so the dark keeps its shades until the tone curve.
bool Renderer::MakeTarget(int width, int height, int samples) {
    Target& t = target_;
    if (t.fbo && t.width == width && t.height == height && t.samples == samples) return true;
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glGenTextures(1, &t.colour);
        glGenRenderbuffers(1, &t.depth);
    }
    glBindTexture(GL_TEXTURE_2D, t.colour);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (samples == 0 && t.msFbo) {  // a quality without multisampling: its pictures are not kept
        glDeleteFramebuffers(1, &t.msFbo);
        glDeleteRenderbuffers(1, &t.msColour);
        glDeleteRenderbuffers(1, &t.msDepth);
        t.msFbo = t.msColour = t.msDepth = 0;
    }
    if (samples > 0 && complete) {
        if (!t.msFbo) {
            glGenFramebuffers(1, &t.msFbo);
            glGenRenderbuffers(1, &t.msColour);
            glGenRenderbuffers(1, &t.msDepth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, t.msColour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msColour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.msDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            engine::DefaultLog().Error("desktop: no multisampled picture on this GL; drawn without");
            samples = 0;
        }
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    t.width = complete ? width : 0;
    t.height = complete ? height : 0;
    t.samples = samples;
    return complete;
}

bool Renderer::MakeShadow(Shadow& s, int size) {
    if (s.fbo && s.size == size) return true;
    if (!s.fbo) {
        glGenFramebuffers(1, &s.fbo);
        glGenTextures(1, &s.depth);
    }
    glBindTexture(GL_TEXTURE_2D, s.depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Compared in the sampler, filtered: the four nearest depths give a soft edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Outside the map's view: the farthest depth, so what lies there is lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float farthest[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.depth, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    s.size = complete ? size : 0;
    return complete;
}

void Renderer::Release() {
    if (!ready_) return;
    for (Mesh& m : meshes_) Free(m);
    for (std::vector<Mesh>* list : {&propMeshes_, &groupMeshes_}) {
        for (Mesh& m : *list) Free(m);
        list->clear();
    }
    for (int q = 0; q < 3; ++q)
        for (int n = 0; n <= kLightsPerDraw; ++n) {
            glDeleteProgram(lit_[q][n].id);
            glDeleteProgram(litMerged_[q][n].id);
        }
    for (unsigned p : {glow_, depthOnly_, occluders_, post_[0][0], post_[0][1], post_[1][0], post_[1][1]}) glDeleteProgram(p);
    glDeleteVertexArrays(1, &empty_);
    for (unsigned* texture : {&colours_, &reliefs_, &packed_}) glDeleteTextures(1, texture), *texture = 0;
    packedMaterials_.clear();
    tilePerMetre_.clear();
    materialsBroken_ = false;
    Target& t = target_;
    if (t.fbo) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.colour);
        glDeleteRenderbuffers(1, &t.depth);
    }
    if (t.msFbo) {
        glDeleteFramebuffers(1, &t.msFbo);
        glDeleteRenderbuffers(1, &t.msColour);
        glDeleteRenderbuffers(1, &t.msDepth);
    }
    for (Shadow& s : shadows_)
        if (s.fbo) {
            glDeleteFramebuffers(1, &s.fbo);
            glDeleteTextures(1, &s.depth);
        }
    ready_ = false;
}

// ---------------------------------------------------------------- a frame

void Renderer::Draw(const FrameView& view, int width, int height, float seconds, Quality quality) {
    const QualityParts parts = PartsOf(quality);
    const int w = std::max(1, (width + parts.downscale - 1) / parts.downscale);
    const int h = std::max(1, (height + parts.downscale - 1) / parts.downscale);
    if (!ready_ || width <= 0 || height <= 0 || !MakeTarget(w, h, parts.multisamples)) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, std::max(0, width), std::max(0, height));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const glm::mat4 viewProj = ProjectionMatrix(view.camera, aspect) * ViewMatrix(view.camera);
    if (!warming_) LoadMaterials(parts);  // nothing once this quality's pictures are there

    ChooseLights(view);
    if (batch_.Update(view.items)) UploadGroups();
    GatherSolids(view, std::clamp(parts.lightsPerDraw, 0, kLightsPerDraw));
    ShadowPass(parts);

    glBindFramebuffer(GL_FRAMEBUFFER, target_.samples ? target_.msFbo : target_.fbo);
    glViewport(0, 0, w, h);
    // Where nothing is drawn the fog at its thickest shows, its brightness in alpha as every
    // surface leaves its own there.
    const glm::vec3 sky = shaders::FinishedColour(view.fogColor);
    glClearColor(sky.r, sky.g, sky.b, shaders::Brightness(sky));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    OccluderPass(viewProj);
    SolidPass(view, viewProj, quality, parts);
    GlowPass(view, viewProj, seconds);
    if (target_.samples) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_.fbo);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    PostPass(width, height, parts);
}

void Renderer::DrawHidden(const FrameView& view, int width, int height, Quality quality, const glm::vec3& colour) {
    const QualityParts parts = PartsOf(quality);
    if (ready_ && width > 0 && height > 0 &&
        MakeTarget(std::max(1, (width + parts.downscale - 1) / parts.downscale), std::max(1, (height + parts.downscale - 1) / parts.downscale),
                   parts.multisamples) &&
        batch_.Update(view.items))
        UploadGroups();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, std::max(0, width), std::max(0, height));
    glClearColor(std::clamp(colour.r, 0.0f, 1.0f), std::clamp(colour.g, 0.0f, 1.0f), std::clamp(colour.b, 0.0f, 1.0f), 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Renderer::Warm(Quality quality) {
    if (!ready_) return;
    if (LoadMaterials(PartsOf(quality))) engine::startup::Mark("material textures read and uploaded");
    warming_ = true;  // the other qualities warm without their pictures, read only if chosen
    // The variants depend on the states and formats, not on the size: a small picture is enough.
    constexpr int kWidth = 128, kHeight = 72;
    FrameView view;
    view.camera.position = glm::vec3(0.0f);
    view.camera.forward = glm::vec3(0, 0, 1);
    view.camera.found = true;
    view.ambient = kBaseAmbient;
    view.fogColor = glm::vec3(0.02f);
    view.fogDensity = 0.05f;
    const glm::mat4 ahead = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 3));
    // A closed textured box (its back faces culled), a plain plane seen from both sides, a prop
    // part and a glow: the kinds of draw a scene makes.
    view.items.emplace_back(MeshKind::Box, ahead, glm::vec3(0.6f), glm::vec3(0.0f), false, -1, kMaterialNames[0]);
    view.items.emplace_back(MeshKind::Plane, glm::translate(glm::mat4(1.0f), glm::vec3(0, -1, 3)), glm::vec3(0.5f), glm::vec3(0.0f), false);
    if (!propMeshes_.empty()) view.items.emplace_back(MeshKind::Box, ahead, glm::vec3(0.5f), glm::vec3(0.0f), false, 0, kMaterialNames[1]);
    view.items.emplace_back(MeshKind::Box, ahead, glm::vec3(0.0f), glm::vec3(0.5f), true);
    view.items.emplace_back(MeshKind::Box, glm::translate(ahead, glm::vec3(0, 1, 0)), glm::vec3(0.3f), glm::vec3(0.0f), false, -1,
                            kMaterialNames[0]);
    view.items.back().opacity = 0.3f;  // glass, blended
    // Two that stay put, merged as a scene's walls and furniture are (the others are drawn alone).
    static const int still = 0;
    view.items.emplace_back(MeshKind::Box, glm::translate(ahead, glm::vec3(1, 0, 0)), glm::vec3(0.6f), glm::vec3(0.0f), false, -1,
                            kMaterialNames[0]);
    view.items.back().owner = &still;
    view.items.emplace_back(MeshKind::Plane, glm::translate(ahead, glm::vec3(-1, -1, 0)), glm::vec3(0.5f), glm::vec3(0.0f), false);
    view.items.back().owner = &still;
    // The torch, a scene spot that casts shadows, then point lights: each number of lights a shape
    // can be lit by.
    LightItem torch;
    torch.kind = LightKind::Spot;
    torch.torch = true;
    torch.cosOuter = 0.8f, torch.cosInner = 0.9f;
    LightItem spot = torch;
    spot.torch = false;
    spot.castsShadows = true;
    spot.position = glm::vec3(0.5f, 1, 0);
    LightItem point;
    point.position = glm::vec3(0, 1, 2);
    const LightItem all[kLightsPerDraw] = {torch, spot, point, point};
    const Quality order[] = {Quality::Low, Quality::Medium, Quality::High, quality};
    const float brightness = brightness_;
    for (int i = 0; i < 4; ++i) {
        const Quality q = order[i];
        if (i < 3 && q == quality) continue;  // the chosen one last, so its target is the one kept
        for (int n = 0; n <= kLightsPerDraw; ++n) {
            view.lights.assign(all, all + n);
            brightness_ = n == 0 ? brightness + 0.5f : brightness;  // the last pass with and without its curve
            Draw(view, kWidth, kHeight, 0.0f, q);
        }
    }
    brightness_ = brightness;
    warming_ = false;
}

// The lights nearest the eye, when a scene has more than the renderer takes.
void Renderer::ChooseLights(const FrameView& view) {
    const glm::vec3 eye = view.camera.position;
    lightCount_ = 0;
    for (const LightItem& l : view.lights) {
        const auto farther = [&](const LightItem* a, const LightItem* b) {
            // Measured to the edge of the light's range, negative when the eye is inside it. A
            // light 10 m off with a range of 8 scores 2 and beats one 5 m off with a range of 1,
            // which scores 4.
            return glm::length(a->position - eye) - a->range > glm::length(b->position - eye) - b->range;
        };
        if (lightCount_ < kMaxLights) {
            lights_[lightCount_++] = &l;
        } else {
            // With its arguments swapped the test reads as less-than, so the largest element is
            // the farthest light. It gives way only to one that is nearer, and the list ends up
            // with the nearest lights in no special order.
            const auto worst = std::max_element(lights_, lights_ + lightCount_, [&](auto* a, auto* b) { return farther(b, a); });
            if (farther(*worst, &l)) *worst = &l;
        }
    }
}

// The lights that reach a solid, strongest first.
void Renderer::ChooseLightsFor(Solid& s, int lightsPerDraw) const {
    float reach[kLightsPerDraw] = {};
    s.lightCount = 0;
    for (int i = 0; i < lightCount_; ++i) {
        float r = Reach(*lights_[i], s.bounds);
        if (r <= 0.0f) continue;
        // What the player sees by comes first: a room's group reaches many lamps, weaker nearby.
        if (lights_[i]->torch) r += 1e6f;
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
    s.lightCount = std::min(s.lightCount, lightsPerDraw);
}

// Each solid (a shape of its own or a merged group) with the lights that reach it, drawn nearest
// first so that the depth test turns away the hidden pixels before they are shaded.
void Renderer::GatherSolids(const FrameView& view, int lightsPerDraw) {
    const glm::vec3 eye = view.camera.position;
    solids_.clear();
    for (size_t i = 0; i < view.items.size(); ++i) {
        const DrawItem& item = view.items[i];
        if (item.glow || batch_.Merged(i)) continue;
        Solid s;
        s.item = &item;
        s.bounds = BoundsFor(item);
        s.nearness = DistanceTo(s.bounds, eye);
        s.opacity = item.opacity;
        // A closed mesh seen from outside (and not mirrored) shows none of its back faces.
        s.cull = item.mesh != MeshKind::Plane && s.nearness > 2.0f * view.camera.nearPlane &&
                 glm::determinant(glm::mat3(item.model)) > 0.0f;
        ChooseLightsFor(s, lightsPerDraw);
        solids_.push_back(s);
    }
    const auto& groups = batch_.groups();
    for (size_t g = 0; g < groups.size(); ++g) {
        Solid s;
        s.group = static_cast<int>(g);
        s.bounds = groups[g].bounds;
        s.nearness = DistanceTo(s.bounds, eye);
        s.cull = groups[g].cull;  // each of its shapes closed, the mirrored ones wound back
        ChooseLightsFor(s, lightsPerDraw);
        solids_.push_back(s);
    }
    std::sort(solids_.begin(), solids_.end(),
              [](const Solid& a, const Solid& b) { return DrawnBefore(a.opacity, a.nearness, b.opacity, b.nearness); });
}

// Depth from the torch (medium and up) and from the nearest scene light that casts shadows (high):
// every solid its light reaches, pushed back a little against speckled self-shadow.
void Renderer::ShadowPass(const QualityParts& parts) {
    for (int i = 0; i < lightCount_; ++i) lightShadow_[i] = -1;
    shadows_[0].light = shadows_[1].light = -1;
    for (int i = 0; i < lightCount_; ++i) {
        const LightItem& l = *lights_[i];
        if (l.kind == LightKind::Point) continue;  // shadows follow a cone
        if (l.torch && parts.torchShadowSize > 0 && shadows_[0].light < 0) shadows_[0].light = i;
        else if (!l.torch && l.castsShadows && parts.sceneShadowSize > 0 && shadows_[1].light < 0) shadows_[1].light = i;
    }
    const int sizes[2] = {parts.torchShadowSize, parts.sceneShadowSize};
    glUseProgram(depthOnly_);
    const int uModel = Uniform(depthOnly_, "uModel"), uViewProj = Uniform(depthOnly_, "uViewProj");
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    for (int slot = 0; slot < 2; ++slot) {
        Shadow& s = shadows_[slot];
        if (s.light < 0 || !MakeShadow(s, sizes[slot])) {
            s.light = -1;
            continue;
        }
        const LightItem& l = *lights_[s.light];
        lightShadow_[s.light] = slot;
        s.viewProj = LightViewProj(l);
        glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
        glViewport(0, 0, s.size, s.size);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUniformMatrix4fv(uViewProj, 1, GL_FALSE, glm::value_ptr(s.viewProj));
        const glm::mat4 identity(1.0f);
        for (const Solid& solid : solids_) {
            if (Reach(l, solid.bounds) <= 0.0f || solid.opacity < 1.0f) continue;  // glass lets the light through
            // A bat's eyes and ears: their shadows fall within its head's, or are too small to show.
            if (solid.item && glm::length(solid.bounds.half) < kSmallestCaster) continue;
            glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(solid.item ? solid.item->model : identity));
            const Mesh& m = solid.item ? MeshFor(*solid.item) : groupMeshes_[static_cast<size_t>(solid.group)];
            glBindVertexArray(m.vao);
            glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// The depth of the big plain surfaces near the eye (walls, floors, ceilings, the cave's rock: merged
// groups of few triangles) before any surface is shaded. Nearest first by their bounds is a poor
// order when the eye stands inside several groups' bounds at once, and a floor shaded before the
// wall that hides it costs as much as the wall.
void Renderer::OccluderPass(const glm::mat4& viewProj) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glUseProgram(occluders_);
    glUniformMatrix4fv(Uniform(occluders_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    for (const Solid& s : solids_) {
        if (s.group < 0 || s.opacity < 1.0f || s.nearness > kOccluderReach || !InView(viewProj, s.bounds)) continue;
        const Mesh& m = groupMeshes_[static_cast<size_t>(s.group)];
        if (m.count > 3 * kOccluderTriangles) continue;  // furniture: its depth costs more than it hides
        if (s.cull) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void Renderer::SolidPass(const FrameView& view, const glm::mat4& viewProj, Quality quality, const QualityParts& parts) {
    const glm::vec3 eye = view.camera.position;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, parts.packedMaterials ? packed_ : colours_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, reliefs_);
    for (int slot = 0; slot < 2; ++slot) {
        glActiveTexture(GL_TEXTURE2 + slot);
        glBindTexture(GL_TEXTURE_2D, shadows_[slot].depth);
    }
    glActiveTexture(GL_TEXTURE0);
    // From the light's clip space (-1..1) to the map's texture and depth (0..1).
    const glm::mat4 toMap = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)), glm::vec3(0.5f));
    const glm::mat4 shadowMats[2] = {toMap * shadows_[0].viewProj, toMap * shadows_[1].viewProj};

    const int shadowMaps = ShadowMaps(parts);
    bool used[2][kLightsPerDraw + 1] = {};
    const size_t count = solids_.size();
    for (size_t i = 0; i < count; ++i) {
        const Solid& s = solids_[i];
        if (i > 0 && i * kHandOvers / count != (i - 1) * kHandOvers / count) glFlush();
        if (!InView(viewProj, s.bounds)) continue;  // behind the eye or aside: its light's shadow may still need it
        if (s.opacity < 1.0f) BeginSeeThrough(s.opacity);  // the last ones, farthest first
        const bool merged = s.group >= 0;
        const LitProgram& p = (merged ? litMerged_ : lit_)[static_cast<int>(quality)][s.lightCount];
        glUseProgram(p.id);
        if (!used[merged][s.lightCount]) {  // what stays the same all frame, once per shader
            used[merged][s.lightCount] = true;
            glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform3fv(p.ambient, 1, glm::value_ptr(view.ambient));
            glUniform3fv(p.camera, 1, glm::value_ptr(eye));
            glUniform3fv(p.fogColor, 1, glm::value_ptr(view.fogColor));
            glUniform1f(p.fogDensity, view.fogDensity);
            glUniformMatrix4fv(p.shadowMat, shadowMaps, GL_FALSE, glm::value_ptr(shadowMats[0]));
        }
        if (s.lightCount > 0) {
            float pos[kLightsPerDraw * 4], colour[kLightsPerDraw * 4], dir[kLightsPerDraw * 4], cone[kLightsPerDraw * 4];
            for (int i = 0; i < s.lightCount; ++i) {
                const LightItem& l = *lights_[s.lights[i]];
                const glm::vec3 d = glm::length(l.direction) > 1e-6f ? glm::normalize(l.direction) : glm::vec3(0, 0, 1);
                const float range = std::max(1e-3f, l.range);
                const float p4[4] = {l.position.x, l.position.y, l.position.z, 1.0f / (range * range)};
                const float rate = FalloffRate(l);
                const float scale = (rate > 0.0f ? 1.8f : 1.0f) * (l.torch && l.kind != LightKind::Point ? 2.5f : 1.0f);
                const float c4[4] = {l.color.x * scale, l.color.y * scale, l.color.z * scale, rate};
                const float d4[4] = {d.x, d.y, d.z, static_cast<float>(lightShadow_[s.lights[i]])};
                std::copy_n(p4, 4, pos + 4 * i);
                std::copy_n(c4, 4, colour + 4 * i);
                std::copy_n(d4, 4, dir + 4 * i);
                std::copy_n(ConeLines(l).data(), 4, cone + 4 * i);
            }
            glUniform4fv(p.lightPos, s.lightCount, pos);
            glUniform4fv(p.lightColor, s.lightCount, colour);
            glUniform4fv(p.lightDir, s.lightCount, dir);
            glUniform4fv(p.lightCone, s.lightCount, cone);
        }
        if (merged) {
            const BatchGroup& g = batch_.groups()[static_cast<size_t>(s.group)];
            const int layer = MaterialLayer(g.material, parts);
            glUniform3fv(p.emission, 1, glm::value_ptr(g.emission));
            SetMaterial(p, layer);
        } else {
            const DrawItem& item = *s.item;
            const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(item.model)));
            const glm::vec3 scale = AxisLengths(item.model);
            const glm::mat3 axes(glm::vec3(item.model[0]) / std::max(1e-6f, scale.x), glm::vec3(item.model[1]) / std::max(1e-6f, scale.y),
                                 glm::vec3(item.model[2]) / std::max(1e-6f, scale.z));
            const int layer = MaterialLayer(item.material, parts);
            glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(item.model));
            glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
            glUniform3fv(p.scale, 1, glm::value_ptr(scale));
            glUniformMatrix3fv(p.axes, 1, GL_FALSE, glm::value_ptr(axes));
            glUniform3fv(p.color, 1, glm::value_ptr(item.color));
            glUniform3fv(p.emission, 1, glm::value_ptr(item.emission));
            SetMaterial(p, layer);
        }
        if (s.cull) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        const Mesh& m = merged ? groupMeshes_[static_cast<size_t>(s.group)] : MeshFor(*s.item);
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    }
    EndSeeThrough();
    glDisable(GL_CULL_FACE);
    for (int unit = 3; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(unit < 2 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D, 0);
    }
}

// Glows: added light, seen through but not hiding what is behind; both sides, since the eye may
// stand inside a destination's column.
void Renderer::GlowPass(const FrameView& view, const glm::mat4& viewProj, float seconds) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    glUseProgram(glow_);
    glUniformMatrix4fv(Uniform(glow_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(Uniform(glow_, "uCameraPos"), 1, glm::value_ptr(view.camera.position));
    glUniform3fv(Uniform(glow_, "uFogColor"), 1, glm::value_ptr(view.fogColor));
    glUniform1f(Uniform(glow_, "uFogDensity"), view.fogDensity);
    glUniform1f(Uniform(glow_, "uPulse"), 0.85f + 0.15f * std::sin(seconds * 2.5f));
    const int gModel = Uniform(glow_, "uModel"), gNormal = Uniform(glow_, "uNormalMat"), gEmission = Uniform(glow_, "uEmission");
    const int gSoft = Uniform(glow_, "uSoft");
    for (const DrawItem& item : view.items) {
        if (!item.glow) continue;
        glUniform1f(gSoft, item.soft ? 1.0f : 0.0f);
        const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix4fv(gModel, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(gNormal, 1, GL_FALSE, glm::value_ptr(normalMat));
        glUniform3fv(gEmission, 1, glm::value_ptr(item.emission));
        const Mesh& m = MeshFor(item);
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

// To the window's size with the tone curve, corners and gamma; every pixel of it is written, so the
// window needs no clear. (A drawn triangle: the software renderer's scaled blit costs more.)
void Renderer::PostPass(int width, int height, const QualityParts& parts) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    const float exponent = BrightnessExponent(brightness_);
    const unsigned program = post_[parts.edgeSmoothing][std::fabs(exponent - 1.0f) > 1e-3f];
    glUseProgram(program);
    glUniform1i(Uniform(program, "uScene"), 0);
    glUniform2f(Uniform(program, "uTexel"), 1.0f / static_cast<float>(target_.width), 1.0f / static_cast<float>(target_.height));
    glUniform1f(Uniform(program, "uBrightnessExponent"), exponent);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target_.colour);
    glBindVertexArray(empty_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
}

std::vector<uint8_t> Renderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 3);
    // Rows are packed tightly. With GL's default alignment of 4, a width of 5 would pad each
    // 15-byte row to 16 and write past the end of the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Reads the back buffer, so call it after Draw and before the buffers are swapped; after a
    // swap its contents are undefined.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one.
    std::vector<uint8_t> out(rows.size());
    const size_t stride = static_cast<size_t>(width) * 3;
    // Row 0 of the result is the last row read: with a height of 3, rows 0, 1 and 2 come from 2, 1
    // and 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.begin() + (height - 1 - y) * stride, stride, out.begin() + y * stride);
    return out;
}

}  // namespace desktop
