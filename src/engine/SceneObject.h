#pragma once
// SceneObject: a named node of the scene tree with a transform, children in
// order and components. Created through Engine::CreateObject (or a template)
// and owned by its parent, or by the engine when it is a root.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Component;
class Engine;
class RectTransform;
class SceneObject;

// Position, z rotation (degrees) and scale relative to the parent, and a flag
// telling whether the object moved since whoever watches it last looked.
//
// hasChanged is true for a new object, and is set by every write that changes
// the local position, rotation or scale (tweens, animators, physics bodies and
// the layout all write through here), by re-parenting, and on all descendants
// whenever an ancestor's transform changes; for a RectTransform, also by any
// change of its anchors, pivot or size (its descendants' rectangles follow).
// A write of the value already there sets nothing. The engine never clears
// the flag: the watcher does, with SetHasChanged(false), and its own writes
// count like anyone's. A component that clears it every frame and then writes
// its rotation from its position therefore reacts on the frame after a move
// once more (its own rotation write changed the transform), and then settles,
// since the same rotation is written again. SetHasChanged(true) sets the flag
// of this object only.
class Transform {
public:
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Vec3 localPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 position);
    void SetLocalPositionX(float x) { SetLocalPosition({x, _localPosition.y, _localPosition.z}); }
    void SetLocalPositionY(float y) { SetLocalPosition({_localPosition.x, y, _localPosition.z}); }
    float localRotation() const { return _localRotation; }
    void SetLocalRotation(float degrees);
    Vec3 localScale() const { return _localScale; }
    void SetLocalScale(Vec3 scale);

    bool hasChanged() const { return _hasChanged; }
    void SetHasChanged(bool changed);

private:
    friend class SceneObject;
    friend class RectTransform;
    explicit Transform(SceneObject& owner) : _owner(&owner) {}
    // Sets the flag on the owner and all its descendants.
    void MarkChanged();

    SceneObject* _owner;
    Vec3 _localPosition{};
    float _localRotation = 0;
    Vec3 _localScale{1, 1, 1};
    bool _hasChanged = true;
    // The flag is set here and on every descendant: marking the subtree again
    // costs nothing, so an object moved every frame walks its subtree only
    // after someone below cleared a flag.
    bool _subtreeChanged = true;
};

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    // Position in the root's space, through every parent's position, rotation and scale.
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 position);
    float WorldRotation() const;
    Vec2 WorldScale() const;
    // Maps a point from this object's local space to root space and back.
    Vec2 LocalToWorld(Vec2 local) const;
    Vec2 WorldToLocal(Vec2 world) const;

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    SceneObject* Parent() const { return _parent; }
    // Moves this object under a new parent (null: a root), as its last child.
    void SetParent(SceneObject* parent);
    std::size_t ChildCount() const { return _children.size(); }
    SceneObject* Child(std::size_t index) const { return _children.at(index).get(); }
    std::vector<SceneObject*> Children() const;
    int ChildIndex() const;
    // Moves this object among its siblings; out-of-range indices clamp.
    void SetChildIndex(int index);
    void SetAsFirstSibling() { SetChildIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a path of names separated by "/".
    SceneObject* Find(std::string_view path) const;
    // The first object with that name among this one and its descendants.
    SceneObject* FindInDescendants(std::string_view name) const;
    bool IsChildOf(const SceneObject* ancestor) const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // The first T on this object or its nearest ancestor.
    template <class T>
    T* GetComponentInParent() const;
    // The first T on this object or its descendants, depth first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    Engine& engine() const { return *_engine; }
    bool IsKeptAcrossScenes() const;

    // On a root object: changes whenever something below it changes that the
    // interface's layout pass reads (a move, a rectangle, activity, sibling
    // order, a component switched on or off or destroyed), so the pass can
    // leave unchanged trees alone. Every object starts with a stamp of its own.
    std::uint64_t LayoutStamp() const { return _layoutStamp; }
    // Gives this object's root a new stamp.
    void MarkLayoutChanged();
    // The latest stamp given to any object: the same while no tree anywhere changed.
    static std::uint64_t LatestLayoutStamp();

private:
    friend class Engine;
    friend class Component;
    friend class Transform;
    SceneObject(Engine& engine, std::string name);

    Component& Attach(std::unique_ptr<Component> component);
    template <class T>
    void Collect(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Engine* _engine;
    std::string _name;
    Transform _transform;
    bool _activeSelf = true;
    bool _keepAcrossScenes = false;
    SceneObject* _parent = nullptr;
    std::uint64_t _layoutStamp;
    std::vector<std::unique_ptr<SceneObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace engine

// Component must be complete for the member templates below.
#include "engine/Component.h"

namespace engine {

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto component = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
    return static_cast<T&>(Attach(std::move(component)));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (auto& c : _components) {
        if (c->IsAlive()) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components) {
        if (c->IsAlive()) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    }
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->_parent) {
        if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
void SceneObject::Collect(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !_activeSelf) return;
    for (auto& c : _components) {
        if (!c->IsAlive()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (auto& child : _children) {
        if (!child->IsAlive()) continue;
        child->Collect(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    std::vector<T*> out;
    Collect(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !ActiveInHierarchy()) return out;
    Collect(out, includeInactive, false);
    return out;
}

}  // namespace engine
