// A scene object: name, tag, layer, transform with a parent, an active flag and components.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "component.h"
#include "handles.h"

namespace engine {

class World;

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(World& world, std::string name);
    ~GameObject();

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    // Cleared by "stop drawing": the object stays active but the renderer skips it.
    bool drawn = true;

    // Transform, relative to the parent.
    glm::vec3 relativePosition{0.0f};
    glm::quat relativeRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 relativeScale{1.0f};

    glm::mat4 WorldMatrix() const;
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);
    glm::vec3 Forward() const;  // rotation applied to +Z
    glm::vec3 Right() const;
    glm::vec3 Up() const;

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Re-parents; keeps the world pose when keepWorld is set.
    void SetParent(GameObject* parent, bool keepWorld = false);
    GameObject* FindChild(std::string_view name) const;
    std::string Path() const;  // "/Root/Child"

    bool IsOn() const { return active_; }
    bool IsOnInTree() const;
    void SetOn(bool active);

    bool destroyed() const { return destroyed_; }
    bool keptAcrossLoads() const { return kept_; }
    void KeepAcrossLoads();

    World& world() const { return *world_; }

    template <class T> T* Find() const {
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <class T> T* FindInTree() const;
    Component* Find(const TypeInfo& type) const;
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    template <class T> T* Add() {
        auto c = std::make_shared<T>();
        T* raw = c.get();
        Attach(std::move(c), TypeRegistry::Get().Of<T>());
        return raw;
    }
    Component* Add(const TypeInfo& type);

private:
    friend class World;
    friend class Component;  // its sequences' start reads listed_
    friend std::weak_ptr<const void> WeakTokenOf(const GameObject* p);
    mutable std::weak_ptr<const void> token_;  // made once, as for components (component.h)
    void Attach(std::shared_ptr<Component> c, const TypeInfo* type);
    // Runs creation (and activation) hooks for this subtree after it became active in the hierarchy.
    void BecameActive();
    void BecameInactive();

    World* world_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::shared_ptr<Component>> components_;
    bool active_ = true;
    bool destroyed_ = false;
    bool kept_ = false;
    bool live_ = false;  // registered in the world (false while a scene is being built)
    bool listed_ = false;  // in the world's list of objects that are on in the tree
    uint64_t order_ = 0;   // when it was registered: the order every walk of the world keeps
};

template <class T> T* GameObject::FindInTree() const {
    if (auto p = Find<T>()) return p;
    for (auto* ch : children_)
        if (auto p = ch->FindInTree<T>()) return p;
    return nullptr;
}

}  // namespace engine
