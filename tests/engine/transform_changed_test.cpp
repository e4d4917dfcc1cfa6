// The transform's "changed since last looked" flag: which writes set it, and
// how it reaches the descendants.

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/RectTransform.h"
#include "engine/RigidBody2D.h"

using namespace engine;

namespace {

// New objects start with the flag set, and so do objects that have just been set up, so without
// this call a case could pass with no write at all.
void ClearAll(std::initializer_list<SceneObject*> objects) {
    for (auto* o : objects) o->transform().SetHasChanged(false);
}

// Child sits under object and object under parent, while other is a root of its own. The
// references are good for one case, since the roots are destroyed at its end.
struct Tree {
    SceneObject& parent;
    SceneObject& object;
    SceneObject& child;
    SceneObject& other;
};

// The order matches the brace lists in the tables, from the top of the tree down: {false, true,
// true} says that a write reached the object and what is below it but did not climb to the parent.
struct Expected {
    bool parent, object, child;
};

TEST(TransformChanged, WritesThatChangeSomethingSetTheFlagDownTheTree) {
    struct Case {
        const char* name;
        std::function<void(Tree&)> write;
        Expected flags;
    };
    // The "same" cases repeat the values the loop below sets up: position 5, rotation 30, and the
    // scale of 1 that a new object has. If that set-up changes, these cases must change with it.
    const Case cases[] = {
        {"nothing written", [](Tree&) {}, {false, false, false}},
        {"the same position",
         [](Tree& t) {
             t.object.transform().SetLocalPosition({5, 0, 0});
         },
         {false, false, false}},
        {"a new position",
         [](Tree& t) {
             t.object.transform().SetLocalPosition({6, 0, 0});
         },
         {false, true, true}},
        {"a new y", [](Tree& t) { t.object.transform().SetLocalPositionY(1); }, {false, true, true}},
        {"the same rotation", [](Tree& t) { t.object.transform().SetLocalRotation(30); }, {false, false, false}},
        {"a new rotation", [](Tree& t) { t.object.transform().SetLocalRotation(31); }, {false, true, true}},
        {"the same scale",
         [](Tree& t) {
             t.object.transform().SetLocalScale({1, 1, 1});
         },
         {false, false, false}},
        {"a new scale",
         [](Tree& t) {
             t.object.transform().SetLocalScale({2, 2, 1});
         },
         {false, true, true}},
        {"the same world position",
         [](Tree& t) {
             // The parent stands at 10 and the object at a local 5, so world 15 is where it
             // already is.
             t.object.SetWorldPosition({15, 0, 0});
         },
         {false, false, false}},
        {"a new world position",
         [](Tree& t) {
             // World 0 under a parent at 10 needs a local x of -10, so this is a real change from
             // 5.
             t.object.SetWorldPosition({0, 0, 0});
         },
         {false, true, true}},
        {"the parent moves",
         [](Tree& t) {
             t.parent.transform().SetLocalPosition({0, 7, 0});
         },
         {true, true, true}},
        {"the child moves",
         [](Tree& t) {
             t.child.transform().SetLocalPosition({1, 1, 0});
         },
         {false, false, true}},
        {"another root moves",
         [](Tree& t) {
             t.other.transform().SetLocalPosition({1, 1, 0});
         },
         {false, false, false}},
        {"reparented", [](Tree& t) { t.object.SetParent(&t.other); }, {false, true, true}},
        {"made a root", [](Tree& t) { t.object.SetParent(nullptr); }, {false, true, true}},
        {"given the parent it has", [](Tree& t) { t.object.SetParent(&t.parent); }, {false, false, false}},
        {"set by hand: this object only",
         [](Tree& t) { t.object.transform().SetHasChanged(true); },
         {false, true, false}},
        // The parent's flag is still set from its first move when the ones below
        // are cleared; its next move must reach them all the same.
        {"the parent moves again after the ones below were cleared",
         [](Tree& t) {
             t.parent.transform().SetLocalPosition({0, 1, 0});
             ClearAll({&t.object, &t.child});
             t.parent.transform().SetLocalPosition({0, 2, 0});
         },
         {true, true, true}},
        {"the child is cleared, then the object moves",
         [](Tree& t) {
             t.object.transform().SetLocalPosition({8, 0, 0});
             // The object's flag is still set from its first move while the child's is now clear.
             // A walk down the tree that stopped at an object already flagged would miss the child
             // on the second move.
             ClearAll({&t.child});
             t.object.transform().SetLocalPosition({9, 0, 0});
         },
         {false, true, true}},
    };
    // The cases share one engine, so each takes down its two roots before the next builds a tree
    // with the same names.
    Engine engine;
    for (const auto& c : cases) {
        SceneObject& parent = CreateObject("Parent");
        parent.transform().SetLocalPosition({10, 0, 0});
        SceneObject& object = CreateObject("Object", &parent);
        object.transform().SetLocalPosition({5, 0, 0});
        object.transform().SetLocalRotation(30);
        SceneObject& child = CreateObject("Child", &object);
        SceneObject& other = CreateObject("Other");
        // This also proves that the flags were set before the clear, so a false one later means
        // that the write really left it alone.
        for (auto* o : {&parent, &object, &child, &other}) EXPECT_TRUE(o->transform().hasChanged()) << "new objects";
        ClearAll({&parent, &object, &child, &other});

        Tree tree{parent, object, child, other};
        c.write(tree);
        EXPECT_EQ(parent.transform().hasChanged(), c.flags.parent) << c.name << ": parent";
        EXPECT_EQ(object.transform().hasChanged(), c.flags.object) << c.name << ": object";
        EXPECT_EQ(child.transform().hasChanged(), c.flags.child) << c.name << ": child";
        DestroyNow(&parent);
        DestroyNow(&other);
    }
}

TEST(TransformChanged, LayoutValuesOfARectTransformCountAsChanges) {
    struct Case {
        const char* name;
        std::function<void(RectTransform& parent, RectTransform& rect)> write;
        // The fields stand for Panel, Button and Label here, again from the top down.
        Expected flags;
    };
    const Case cases[] = {
        {"a layout pass with nothing new",
         [](RectTransform&, RectTransform& r) { r.ApplyToTransform(); },
         {false, false, false}},
        {"the same size",
         [](RectTransform&, RectTransform& r) {
             r.SetSizeDelta({100, 50});
         },
         {false, false, false}},
        {"a new size",
         [](RectTransform&, RectTransform& r) {
             r.SetSizeDelta({100, 60});
         },
         {false, true, true}},
        {"new anchors",
         [](RectTransform&, RectTransform& r) {
             r.SetAnchors({0, 0}, {1, 1});
         },
         {false, true, true}},
        {"a new pivot",
         [](RectTransform&, RectTransform& r) {
             r.SetPivot({0, 0});
         },
         {false, true, true}},
        {"the same anchored position",
         [](RectTransform&, RectTransform& r) {
             r.SetAnchoredPosition({20, 0});
         },
         {false, false, false}},
        {"a new anchored position",
         [](RectTransform&, RectTransform& r) { r.SetAnchoredPositionX(21); },
         {false, true, true}},
        {"a new scale",
         [](RectTransform&, RectTransform& r) {
             r.SetLocalScale({0.5f, 0.5f, 1});
         },
         {false, true, true}},
        {"the parent is resized",
         [](RectTransform& p, RectTransform&) {
             // The element itself isn't written. Its flag and the label's must come down from the
             // panel, whose size goes from 400 × 300 to 500 × 500.
             p.SetSizeDelta({500, 500});
         },
         {true, true, true}},
    };
    Engine engine;
    for (const auto& c : cases) {
        RectTransform& parent = CreateUIObject("Panel", nullptr);
        parent.SetSizeDelta({400, 300});
        RectTransform& rect = CreateUIObject("Button", &parent.Owner());
        rect.SetSizeDelta({100, 50});
        rect.SetAnchoredPosition({20, 0});
        RectTransform& child = CreateUIObject("Label", &rect.Owner());
        // The label's anchors span the whole button, so its own rectangle depends on the button's
        // size.
        child.SetAnchors({0, 0}, {1, 1});
        // This has to follow the last layout write of the set-up, because those writes set flags
        // as well.
        ClearAll({&parent.Owner(), &rect.Owner(), &child.Owner()});

        c.write(parent, rect);
        EXPECT_EQ(parent.hasChanged(), c.flags.parent) << c.name << ": parent";
        EXPECT_EQ(rect.hasChanged(), c.flags.object) << c.name << ": element";
        EXPECT_EQ(child.hasChanged(), c.flags.child) << c.name << ": child";
        DestroyNow(&parent.Owner());
    }
}

TEST(TransformChanged, APhysicsBodySetsItOnlyWhenItMovesTheObject) {
    struct Case {
        const char* name;
        RigidbodyType2D type;
        float gravityScale;
        // One expectation serves both objects: the face has no body of its own, so its flag can
        // come only from the card.
        bool changed;
    };
    const Case cases[] = {
        {"a falling body", RigidbodyType2D::Dynamic, 1, true},
        {"a body at rest", RigidbodyType2D::Dynamic, 0, false},
        {"a static body", RigidbodyType2D::Static, 1, false},
    };
    for (const auto& c : cases) {
        // Each case gets an engine of its own, so no body from an earlier case is still being
        // simulated.
        Engine engine;
        SceneObject& card = CreateObject("Card");
        SceneObject& face = CreateObject("Face", &card);
        auto& body = card.AddComponent<RigidBody2D>(c.type);
        body.SetGravityScale(c.gravityScale);
        // One frame runs before the clear, so anything the body's first step writes doesn't count.
        // The three frames after it are the ones tested: the falling body keeps moving in them,
        // while the other two have no reason to.
        engine.Frame();
        ClearAll({&card, &face});
        for (int i = 0; i < 3; ++i) engine.Frame();
        EXPECT_EQ(card.transform().hasChanged(), c.changed) << c.name;
        EXPECT_EQ(face.transform().hasChanged(), c.changed) << c.name << ": the child moves along";
    }
}

// Clears the flag every frame and writes its rotation from its x.
class Tilter : public Component {
public:
    // Borrowed from the test, which must set it before the first frame, because OnUpdate uses it
    // without a null check.
    std::vector<int>* reactions = nullptr;

protected:
    void OnUpdate() override {
        Transform& t = Owner().transform();
        bool changed = t.hasChanged();
        reactions->push_back(changed ? 1 : 0);
        if (!changed) return;
        // The flag is cleared before the write, so a rotation that differs sets it again for the
        // next frame. Cleared afterwards, the component's own write would go unseen and the second
        // reaction would be lost.
        t.SetHasChanged(false);
        t.SetLocalRotation(Owner().WorldPosition().x / -50);
    }
};

TEST(TransformChanged, AnOwnRotationWriteCountsOnceThenTheObjectSettles) {
    Engine engine;
    SceneObject& card = CreateObject("Card");
    std::vector<int> reactions;
    card.AddComponent<Tilter>().reactions = &reactions;
    for (int i = 0; i < 3; ++i) engine.Frame();
    EXPECT_EQ(reactions, (std::vector<int>{1, 0, 0})) << "new; at x = 0 the rotation it writes is the one it has";

    reactions.clear();
    // The first frame sees the move and writes 80 / -50 = -1.6, which sets the flag again. The
    // second sees that and writes -1.6 once more, which is no change, so the third and fourth find
    // the flag clear.
    card.transform().SetLocalPositionX(80);
    for (int i = 0; i < 4; ++i) engine.Frame();
    EXPECT_EQ(reactions, (std::vector<int>{1, 1, 0, 0})) << "the move, then its own new rotation, then nothing";
    EXPECT_FLOAT_EQ(card.transform().localRotation(), -1.6f);
}

}  // namespace
