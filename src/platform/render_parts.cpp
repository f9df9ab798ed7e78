#include "render_parts.h"

namespace engine {

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.field("fov", &Camera::fov)
        .field("nearPlane", &Camera::nearPlane)
        .field("farPlane", &Camera::farPlane)
        .field("occlusionCulling", &Camera::occlusionCulling)
        .field("isMain", &Camera::isMain)
        .op("SetOcclusionCulling", &Camera::SetOcclusionCulling);
}

void Light::Describe(TypeBuilder<Light>& t) {
    t.field("kind", &Light::kind)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("flicker", &Light::flicker)
        .field("castsShadows", &Light::castsShadows);
}

void Fog::Describe(TypeBuilder<Fog>& t) { t.field("color", &Fog::color).field("density", &Fog::density); }

void Shape::Describe(TypeBuilder<Shape>& t) {
    t.field("kind", &Shape::kind)
        .field("color", &Shape::color)
        .field("emission", &Shape::emission)
        .field("size", &Shape::size)
        .field("figure", &Shape::figure)
        .field("prop", &Shape::prop)
        .field("material", &Shape::material)
        .field("opacity", &Shape::opacity);
}

ENGINE_COMPONENT(Camera)
ENGINE_COMPONENT(Light)
ENGINE_COMPONENT(Fog)
ENGINE_COMPONENT(Shape)

}  // namespace engine
