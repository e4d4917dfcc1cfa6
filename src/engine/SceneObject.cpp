/*
 * Keeps a tree of objects in which a parent owns its children and the engine owns the roots, and
 * maps points between an object's space and root space. Changes of transform, activity, parent or
 * sibling order give the tree's root a new stamp from one process-wide counter, so a reader can
 * tell by comparison whether a tree changed. Transform writes also flag the whole subtree,
 * stopping early where it is already flagged. Activity changes reach the engine only once the tree
 * holds its new state.
 */
#include "engine/SceneObject.h"

#include <algorithm>
#include <cmath>

#include "engine/Component.h"
#include "engine/Engine.h"

namespace engine {
namespace {
// Process-wide: it only rises, so a stamp never comes back in another engine.
std::uint64_t g_layoutStamp = 0;
}  // namespace

SceneObject::SceneObject(Engine& engine, std::string name)
    : _engine(&engine), _name(std::move(name)), _transform(*this), _layoutStamp(++g_layoutStamp) {}

std::uint64_t SceneObject::LatestLayoutStamp() {
    return g_layoutStamp;
}

void SceneObject::MarkLayoutChanged() {
    SceneObject* root = this;
    while (root->_parent) root = root->_parent;
    root->_layoutStamp = ++g_layoutStamp;
}

// ---- transform ----------------------------------------------------------------

void Transform::SetLocalPosition(Vec3 position) {
    if (position == _localPosition) return;
    _localPosition = position;
    _owner->MarkLayoutChanged();
    MarkChanged();
}

void Transform::SetLocalRotation(float degrees) {
    if (degrees == _localRotation) return;
    _localRotation = degrees;
    _owner->MarkLayoutChanged();
    MarkChanged();
}

void Transform::SetLocalScale(Vec3 scale) {
    if (scale == _localScale) return;
    _localScale = scale;
    _owner->MarkLayoutChanged();
    MarkChanged();
}

void Transform::MarkChanged() {
    // Stopping here relies on _subtreeChanged meaning that this object and all its descendants
    // already have the flag; it is therefore set last, after the children are done.
    if (_subtreeChanged) return;
    _hasChanged = true;
    for (auto& child : _owner->_children) child->_transform.MarkChanged();
    _subtreeChanged = true;
}

void Transform::SetHasChanged(bool changed) {
    _hasChanged = changed;
    // Setting the flag leaves _subtreeChanged alone, since no descendant was marked.
    if (changed) return;
    // Not every object of these subtrees is marked any more. Above an ancestor
    // that is already unmarked, none is marked either.
    for (SceneObject* o = _owner; o && o->_transform._subtreeChanged; o = o->_parent) {
        // Ancestors keep their own _hasChanged and lose only the shortcut. Without this, the next
        // move of an ancestor would return early in MarkChanged and never reach the object just
        // cleared.
        o->_transform._subtreeChanged = false;
    }
}

// ---- tree -----------------------------------------------------------------------

SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->_parent) {
        if (!o->_activeSelf) return false;
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    MarkLayoutChanged();
    _engine->OnActiveChanged(*this);
}

// The local position, rotation and scale are kept, so the object can shift in root space when the
// new parent is placed differently.
void SceneObject::SetParent(SceneObject* parent) {
    if (parent == _parent) return;
    for (SceneObject* p = parent; p; p = p->_parent) {
        if (p == this) return;  // would make a cycle
    }
    std::unique_ptr<SceneObject> self;
    auto& from = _parent ? _parent->_children : _engine->_roots;
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (it->get() == this) {
            // Ownership must leave the list before the erase, which would otherwise destroy this
            // object and its subtree.
            self = std::move(*it);
            from.erase(it);
            break;
        }
    }
    if (!self) return;
    // Must run while _parent is still the old one, because the stamp goes to whichever root the
    // climb reaches.
    MarkLayoutChanged();  // the tree it leaves
    // Read before the parent changes: an active object moved from an active parent to an inactive
    // one gives true here and false below, and the engine is told.
    bool wasActive = ActiveInHierarchy();
    _parent = parent;
    auto& to = parent ? parent->_children : _engine->_roots;
    to.push_back(std::move(self));
    MarkLayoutChanged();       // and the one it joins
    // This also keeps the new parent's _subtreeChanged truthful, as the newcomer may arrive with
    // its flag cleared.
    _transform.MarkChanged();  // placed by another parent now
    if (wasActive != ActiveInHierarchy()) _engine->OnActiveChanged(*this);
}

std::vector<SceneObject*> SceneObject::Children() const {
    std::vector<SceneObject*> out;
    out.reserve(_children.size());
    for (auto& c : _children) out.push_back(c.get());
    return out;
}

int SceneObject::ChildIndex() const {
    auto& siblings = _parent ? _parent->_children : _engine->_roots;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void SceneObject::SetChildIndex(int index) {
    auto& siblings = _parent ? _parent->_children : _engine->_roots;
    int current = ChildIndex();
    if (current < 0) return;
    int last = static_cast<int>(siblings.size()) - 1;
    index = std::clamp(index, 0, last);
    if (index == current) return;
    auto self = std::move(siblings[current]);
    siblings.erase(siblings.begin() + current);
    // The index counts places after the removal: moving A to 2 in A B C D leaves B C D, then gives
    // B C A D.
    siblings.insert(siblings.begin() + index, std::move(self));
    MarkLayoutChanged();
}

void SceneObject::SetAsLastSibling() {
    auto& siblings = _parent ? _parent->_children : _engine->_roots;
    SetChildIndex(static_cast<int>(siblings.size()) - 1);
}

// Follows the first living match for each name and does not go back to try a sibling of the same
// name. An empty path gives null, and a trailing slash is ignored.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& child : at->_children) {
            if (child->IsAlive() && child->_name == part) {
                next = child.get();
                break;
            }
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at == this ? nullptr : at);
}

// Checks an object before its children, depth first, and finds inactive objects too. Dead
// descendants are skipped together with everything below them.
SceneObject* SceneObject::FindInDescendants(std::string_view name) const {
    if (_name == name) return const_cast<SceneObject*>(this);
    for (auto& child : _children) {
        if (!child->IsAlive()) continue;
        if (auto* found = child->FindInDescendants(name)) return found;
    }
    return nullptr;
}

// An object is not a child of itself, and a null ancestor gives false.
bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* p = _parent; p; p = p->_parent) {
        if (p == ancestor) return true;
    }
    return false;
}

bool SceneObject::IsKeptAcrossScenes() const {
    const SceneObject* root = this;
    while (root->_parent) root = root->_parent;
    // Only the root's flag counts; one set on an object lower down has no effect while it has a
    // parent.
    return root->_keepAcrossScenes;
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    component->_owner = this;
    // Taken before the move, which leaves the pointer empty; the component itself stays at the
    // same address.
    Component& ref = *component;
    _components.push_back(std::move(component));
    _engine->OnComponentAttached(ref);
    return ref;
}

// Transform maths: each level applies scale, then rotation, then translation.
Vec2 SceneObject::LocalToWorld(Vec2 p) const {
    for (const SceneObject* o = this; o; o = o->_parent) {
        const Transform& t = o->_transform;
        float sx = p.x * t.localScale().x, sy = p.y * t.localScale().y;
        float rad = t.localRotation() * kDegToRad;
        float c = std::cos(rad), s = std::sin(rad);
        // Local (1, 0) with scale 2, rotation 90 and position (5, 0) becomes (2, 0), then (0, 2),
        // then (5, 2).
        p = {sx * c - sy * s + t.localPosition().x, sx * s + sy * c + t.localPosition().y};
    }
    return p;
}

Vec2 SceneObject::WorldToLocal(Vec2 p) const {
    // From the root down to this object, each undoing its own move, turn and scale.
    if (_parent) p = _parent->WorldToLocal(p);
    const Transform& t = _transform;
    float dx = p.x - t.localPosition().x, dy = p.y - t.localPosition().y;
    float rad = -t.localRotation() * kDegToRad;
    float c = std::cos(rad), s = std::sin(rad);
    float rx = dx * c - dy * s, ry = dx * s + dy * c;
    // A zero scale cannot be undone, so that axis yields 0 instead of dividing by zero.
    return {t.localScale().x != 0 ? rx / t.localScale().x : 0, t.localScale().y != 0 ? ry / t.localScale().y : 0};
}

Vec3 SceneObject::WorldPosition() const {
    // The local position is already in the parent's space, so the mapping starts at the parent.
    // Depth is simply summed, untouched by scale or rotation.
    Vec2 p = _parent ? _parent->LocalToWorld(_transform.localPosition().xy()) : _transform.localPosition().xy();
    float z = _transform.localPosition().z;
    for (const SceneObject* o = _parent; o; o = o->_parent) z += o->_transform.localPosition().z;
    return {p.x, p.y, z};
}

void SceneObject::SetWorldPosition(Vec3 position) {
    Vec2 local = _parent ? _parent->WorldToLocal(position.xy()) : position.xy();
    float z = position.z;
    // Undoes the sum in WorldPosition: for a target of 10 under parents at 3 and 2, the local z is
    // 5.
    for (const SceneObject* o = _parent; o; o = o->_parent) z -= o->_transform.localPosition().z;
    _transform.SetLocalPosition({local.x, local.y, z});
}

// The sum is not wrapped: 350 under 20 gives 370 degrees.
float SceneObject::WorldRotation() const {
    float r = 0;
    for (const SceneObject* o = this; o; o = o->_parent) r += o->_transform.localRotation();
    return r;
}

Vec2 SceneObject::WorldScale() const {
    Vec2 s{1, 1};
    for (const SceneObject* o = this; o; o = o->_parent) {
        s.x *= o->_transform.localScale().x;
        s.y *= o->_transform.localScale().y;
    }
    return s;
}

}  // namespace engine
