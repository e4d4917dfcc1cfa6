#pragma once
// LayoutGroup: stacks the active children of its object in sibling order,
// top to bottom (Vertical) or left to right (Horizontal), with padding and
// spacing. Inactive children take no room. The children it places get their
// anchors at the group's top-left corner. Runs in the canvases' layout pass,
// deepest groups first, so a group that fits its content sees the final size
// of nested groups.

#include <array>
#include <functional>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class LayoutAxis { Vertical, Horizontal };
// Where children sit across the stacking direction.
enum class ChildAlignment { Start, Center, End };

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
public:
    LayoutAxis axis() const { return _axis; }
    void SetAxis(LayoutAxis axis) { _axis = axis; }
    Padding padding() const { return _padding; }
    void SetPadding(Padding padding) { _padding = padding; }
    float spacing() const { return _spacing; }
    void SetSpacing(float spacing) { _spacing = spacing; }
    ChildAlignment childAlignment() const { return _alignment; }
    void SetChildAlignment(ChildAlignment alignment) { _alignment = alignment; }
    // Stretches children across the group (inside the padding).
    bool controlChildSize() const { return _controlChildSize; }
    void SetControlChildSize(bool value) { _controlChildSize = value; }
    // Children take the room of their scaled size (an item at scale 2 takes twice its height).
    bool useChildScale() const { return _useChildScale; }
    void SetUseChildScale(bool value) { _useChildScale = value; }
    // Sizes the group along the stack to what its children need.
    bool fitToContent() const { return _fitToContent; }
    void SetFitToContent(bool value) { _fitToContent = value; }

    // Places the children now.
    void SetLayout();
    // Every active group of the running engine, deepest first; with a filter,
    // only the groups it takes.
    static void LayOutAll(const std::function<bool(const SceneObject&)>& include = {});
    // Marks the trees of groups whose settings were changed since they last laid out.
    static void MarkEdited();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    LayoutAxis _axis = LayoutAxis::Vertical;
    Padding _padding;
    float _spacing = 0;
    ChildAlignment _alignment = ChildAlignment::Start;
    bool _controlChildSize = false;
    bool _useChildScale = true;
    bool _fitToContent = false;
    std::array<float, 10> Settings() const;
    std::array<float, 10> _laidOutWith{};
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() { SetAxis(LayoutAxis::Vertical); }
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() { SetAxis(LayoutAxis::Horizontal); }
};

}  // namespace engine
