// Scene objects: transform maths, hierarchy, activation and components.
#include "game_object.h"

#include <algorithm>
#include <deque>

#include <glm/gtc/matrix_transform.hpp>

#include "component_walk.h"
#include "world.h"

namespace engine {

// Keeps the pose, hierarchy, on/off state and components of scene objects. Poses are stored
// relative to the parent, and world values are worked out by climbing the parent chain on each
// call. SetOn, SetParent and Attach run component hooks only for a live object whose state in the
// whole tree calls for it; OnCreate runs once per component, before its first OnActivated.
// BecameActive and BecameInactive gather the affected subtree first, updating the world's on-list
// as they go, and then run the hooks. Liveness tokens are made on first request and cached, which
// needs the object to be owned by a shared_ptr.
std::weak_ptr<const void> WeakTokenOf(const GameObject* p) {
    if (p->token_.use_count() == 0) p->token_ = p->weak_from_this();
    return p->token_;
}

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world) {}

GameObject::~GameObject() = default;

glm::mat4 GameObject::WorldMatrix() const {
    // Read from right to left: a point is scaled, then rotated, then moved. With scale 2, no
    // rotation and position x = 5, the local point x = 1 lands at 7.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), relativePosition) * glm::mat4_cast(relativeRotation) *
                      glm::scale(glm::mat4(1.0f), relativeScale);
    return parent_ ? parent_->WorldMatrix() * local : local;
}

// The parent's full matrix is applied, so its scale stretches the offset too; the object's own
// rotation and scale play no part.
glm::vec3 GameObject::Position() const {
    return parent_ ? glm::vec3(parent_->WorldMatrix() * glm::vec4(relativePosition, 1.0f)) : relativePosition;
}

glm::quat GameObject::Rotation() const { return parent_ ? parent_->Rotation() * relativeRotation : relativeRotation; }

void GameObject::SetPosition(const glm::vec3& world) {
    // Needs a parent matrix that can be inverted, so no zero scale above. Under a parent at x = 10
    // with scale 2, world x = 14 is stored as 2.
    relativePosition = parent_ ? glm::vec3(glm::inverse(parent_->WorldMatrix()) * glm::vec4(world, 1.0f)) : world;
}

void GameObject::SetRotation(const glm::quat& world) {
    // Normalizing keeps the stored rotation at unit length, so rounding does not build up over
    // repeated calls.
    relativeRotation = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * world) : glm::normalize(world);
}

glm::vec3 GameObject::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
// Right is -X because forward is +Z and up is +Y: it equals the cross product of Forward and Up.
glm::vec3 GameObject::Right() const { return Rotation() * glm::vec3(-1, 0, 0); }
glm::vec3 GameObject::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

// A null parent makes the object a root. The new parent must not be a descendant, because the
// climbs through parent_ end only at a null parent. With keepWorld, position and rotation are
// preserved, but relativeScale stays as it is.
void GameObject::SetParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    glm::vec3 p{0.0f};
    glm::quat r{1.0f, 0.0f, 0.0f, 0.0f};
    // The world pose and the old active state must both be read before parent_ changes, as they
    // depend on the old chain.
    if (keepWorld) {
        p = Position();
        r = Rotation();
    }
    bool wasActive = IsOnInTree();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        SetPosition(p);
        SetRotation(r);
    }
    if (live_) {
        // Hooks run only if the move changed the state: going from one active parent to another
        // runs none.
        bool nowActive = IsOnInTree();
        if (!wasActive && nowActive) BecameActive();
        if (wasActive && !nowActive) BecameInactive();
    }
}

// Looks at direct children only; among equal names the one attached first wins.
GameObject* GameObject::FindChild(std::string_view n) const {
    for (auto* c : children_)
        if (c->name == n) return c;
    return nullptr;
}

std::string GameObject::Path() const { return (parent_ ? parent_->Path() : std::string()) + "/" + name; }

bool GameObject::IsOnInTree() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void GameObject::SetOn(bool active) {
    // A destroyed object keeps its flag, and setting the same value again runs no hooks.
    if (active == active_ || destroyed_) {
        active_ = destroyed_ ? active_ : active;
        return;
    }
    bool parentActive = !parent_ || parent_->IsOnInTree();
    active_ = active;
    // Under a parent that is off, only the flag changes; the hooks wait until BecameActive on an
    // ancestor walks down to this object.
    if (!live_ || !parentActive) return;
    if (active) BecameActive();
    else BecameInactive();
}

namespace {
// Lists for the walks of a subtree, reused so that switching objects on and off in play allocates
// nothing. A hook run by one walk can start another (an object that activates another), so each
// depth of nesting has lists of its own; a deque keeps them in place as it grows.
struct WalkLists {
    std::deque<std::vector<GameObject*>> lists;
    size_t depth = 0;
};
thread_local WalkLists t_walkLists;

class WalkList {
public:
    // Claims the next depth, and the destructor gives it back, so these must be locals released in
    // reverse order. Clearing keeps the capacity.
    WalkList() {
        if (t_walkLists.lists.size() <= t_walkLists.depth) t_walkLists.lists.emplace_back();
        list_ = &t_walkLists.lists[t_walkLists.depth++];
        list_->clear();
    }
    ~WalkList() { --t_walkLists.depth; }
    WalkList(const WalkList&) = delete;
    WalkList& operator=(const WalkList&) = delete;
    std::vector<GameObject*>& get() { return *list_; }

private:
    std::vector<GameObject*>* list_;
};
}  // namespace

void GameObject::BecameActive() {
    // Creation steps first, for the whole subtree, then the activation hooks.
    WalkList subtreeList, stackList;
    std::vector<GameObject*>& subtree = subtreeList.get();
    std::vector<GameObject*>& stack = stackList.get();
    stack.push_back(this);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Skipping an object here also skips its branch, since its children are never pushed.
        if (!o->active_ || o->destroyed_) continue;
        subtree.push_back(o);
        world_->List(*o);
        // Pushed in reverse so that they pop in order: parents come before children, and siblings
        // keep their sequence.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    ForEachLiveComponent(subtree, [](Component& c) {
        if (c.created_) return;
        // Marked before the call, so a hook that leads back here cannot create the component
        // twice.
        c.created_ = true;
        c.OnCreate();
    });
    ForEachLiveComponent(subtree, [](Component& c) { c.OnActivated(); });
}

void GameObject::BecameInactive() {
    WalkList subtreeList, stackList;
    std::vector<GameObject*>& subtree = subtreeList.get();
    std::vector<GameObject*>& stack = stackList.get();
    stack.push_back(this);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // The starting object is let through because SetOn has already cleared its flag.
        // Descendants that were off themselves had no activation to undo.
        if (!o->active_ && o != this) continue;  // was not active in the hierarchy
        subtree.push_back(o);
        world_->Unlist(*o);
        for (auto* ch : o->children_) stack.push_back(ch);
    }
    // Runs before the hooks, so work that an OnDeactivated hook starts is not caught by this stop.
    world_->scheduler().StopOwned([&](const Component& c) {
        return std::find(subtree.begin(), subtree.end(), &c.object()) != subtree.end();
    });
    ForEachComponent(subtree, [](Component& c) {
        if (c.created_) c.OnDeactivated();
    });
}

void GameObject::KeepAcrossLoads() {
    // Only a root survives a load; a kept child takes its whole root with it, as players expect
    // of a kept object's parent chain.
    GameObject* root = this;
    while (root->parent_) root = root->parent_;
    root->kept_ = true;
}

Component* GameObject::Find(const TypeInfo& type) const {
    // Matches the exact type or, where the type has an isInstance test, whatever passes it; the
    // earliest attached match wins.
    for (auto& c : components_)
        if (c->type_ == &type || (type.isInstance && type.isInstance(*c))) return c.get();
    return nullptr;
}

Component* GameObject::Add(const TypeInfo& type) {
    auto c = type.create();
    Component* raw = c.get();
    Attach(std::move(c), &type);
    return raw;
}

void GameObject::Attach(std::shared_ptr<Component> c, const TypeInfo* type) {
    // The owner and type are set first because the hooks below may use them.
    c->object_ = this;
    c->type_ = type;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // Otherwise created_ stays false, and BecameActive runs OnCreate later. The raw pointer stays
    // good even if a hook attaches more components and the vector grows.
    if (live_ && IsOnInTree()) {
        world_->firstFramesDue_ = true;
        raw->created_ = true;
        raw->OnCreate();
        raw->OnActivated();
    }
}

}  // namespace engine
