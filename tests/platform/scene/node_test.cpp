/*
 * Builds small node trees in a fresh world and checks ordering, lookup, transforms, component
 * queries and destruction. Tests create nodes with Node::Create, change them through raw pointers
 * and read the result back at once. Destruction is the exception: it is queued, so those tests run
 * frames before checking. Past that point they hold Ref handles, since a raw pointer to a
 * destroyed object can no longer be read.
 */
#include "platform/scene/node.h"
#include "platform/scene/world.h"
#include "tests/platform/scene/scene_fixture.h"

#include <gtest/gtest.h>

using Scene::Node;
using Scene::Ref;

namespace {

// Two unrelated component types with no behaviour of their own, so a lookup for one can be told
// from a lookup for the other.
class Marker : public Scene::Component {
public:
    int value = 0;
};
class OtherMarker : public Scene::Component {};

class NodeTest : public SceneFixture {};

TEST_F(NodeTest, ChildrenKeepOrderAndParent) {
    Node* canvas = Node::Create("Canvas");
    Node* a = Node::Create("a", canvas);
    Node* b = Node::Create("b", canvas);
    Node* c = Node::Create("c", canvas);
    ASSERT_EQ(canvas->ChildCount(), 3u);
    EXPECT_EQ(canvas->Child(0), a);
    EXPECT_EQ(canvas->Child(2), c);
    EXPECT_EQ(canvas->Child(3), nullptr);
    EXPECT_EQ(b->Parent(), canvas);
    EXPECT_EQ(b->SiblingIndex(), 1);
    EXPECT_EQ(world().ActiveLevel()->FindRoot("Canvas"), canvas);

    // The order goes from a, b, c to c, a, b and then back to a, b, c.
    c->SetAsFirstSibling();
    EXPECT_EQ(canvas->Child(0), c);
    EXPECT_EQ(canvas->Child(1), a);
    c->SetAsLastSibling();
    EXPECT_EQ(canvas->Child(2), c);
    // An index past the end is clamped to the last place, leaving b, c, a.
    a->SetSiblingIndex(99);
    EXPECT_EQ(canvas->Child(2), a);
}

TEST_F(NodeTest, FindByNameAndPath) {
    Node* root = Node::Create("Root");
    Node* a = Node::Create("a", root);
    Node* b = Node::Create("b", a);
    Node* c = Node::Create("c", b);
    Node::Create("c", root);  // a direct child of the same name as a deeper one
    b->SetActive(false);      // lookup by path sees inactive nodes too

    EXPECT_EQ(root->Find("a"), a);
    EXPECT_EQ(root->Find("a/b/c"), c);
    EXPECT_EQ(root->Find("a/x"), nullptr);
    EXPECT_EQ(root->Find("b"), nullptr);  // not a direct child
    EXPECT_EQ(root->Find(""), nullptr);
    EXPECT_EQ(c->Path(), "Root/a/b/c");
    EXPECT_EQ(world().Find("/Root/a"), a);
    EXPECT_EQ(world().Find("Root/a/b"), nullptr);  // scene-wide lookup sees active nodes only
}

TEST_F(NodeTest, WorldPositionFollowsParents) {
    Node* parent = Node::Create("p");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalScale({2, 2, 1});
    Node* child = Node::Create("c", parent);
    child->SetLocalPosition({1, 2, 0});
    // The parent's scale applies before its offset: (1, 2) becomes (2, 4), then adding (10, 0)
    // gives (12, 4).
    EXPECT_EQ(child->Position(), Scene::Vec3(12, 4, 0));

    // A quarter turn takes the scaled offset (2, 4) to (-4, 2), so the child lands at (6, 2) and
    // its right axis points up.
    parent->SetLocalRotation(90);
    const Scene::Vec3 p = child->Position();
    EXPECT_NEAR(p.x, 6, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(child->Right().y, 1, 1e-5);

    // Setting a world position has to undo the parent's offset, rotation and scale to find the
    // local one. The tolerance absorbs rounding from the rotation.
    child->SetPosition({0, 0, 5});
    const Scene::Vec3 back = child->Position();
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    EXPECT_NEAR(back.z, 5, 1e-4);
}

TEST_F(NodeTest, ReparentKeepsOrResetsWorldPosition) {
    Node* a = Node::Create("a");
    a->SetLocalPosition({5, 5, 0});
    Node* b = Node::Create("b");
    b->SetLocalPosition({1, 1, 0});
    Node* item = Node::Create("item", a);
    item->SetLocalPosition({1, 0, 0});

    // Keeping the world position (6, 5) under a parent at (1, 1) rewrites the local position to
    // (5, 4).
    ASSERT_TRUE(item->SetParent(b, true));
    EXPECT_EQ(item->Position(), Scene::Vec3(6, 5, 0));
    EXPECT_EQ(item->LocalPosition(), Scene::Vec3(5, 4, 0));
    // Without keeping it, the local (5, 4) stays as it is and the item jumps to (10, 9) under the
    // parent at (5, 5).
    ASSERT_TRUE(item->SetParent(a, false));
    EXPECT_EQ(item->LocalPosition(), Scene::Vec3(5, 4, 0));
    EXPECT_EQ(item->Position(), Scene::Vec3(10, 9, 0));
    EXPECT_EQ(a->ChildCount(), 1u);
    EXPECT_EQ(b->ChildCount(), 0u);
    EXPECT_FALSE(a->SetParent(item));  // never under its own descendant
}

TEST_F(NodeTest, ComponentsByTypeOnNodeAndBelow) {
    Node* root = Node::Create("root");
    Node* hidden = Node::Create("hidden", root);
    Node* shown = Node::Create("shown", root);
    hidden->SetActive(false);
    auto* inHidden = hidden->AddComponent<Marker>();
    auto* inShown = shown->AddComponent<Marker>();
    root->AddComponent<OtherMarker>();

    EXPECT_EQ(root->GetComponent<Marker>(), nullptr);
    EXPECT_NE(root->GetComponent<OtherMarker>(), nullptr);
    EXPECT_NE(root->GetComponent<Scene::Component>(), nullptr);
    // The hidden child comes first in order, so it wins only when inactive nodes are asked for.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), inShown);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), inHidden);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
    EXPECT_EQ(inShown->GetNode()->GetComponentInParent<OtherMarker>(), root->GetComponent<OtherMarker>());
    EXPECT_EQ(world().FindObjectOfType<Marker>(), inShown);
    EXPECT_EQ(world().FindObjectsOfType<Marker>(true).size(), 2u);
}

TEST_F(NodeTest, DestroyHappensAtEndOfFrameAndHandlesReadGone) {
    Node* root = Node::Create("root");
    Node* child = Node::Create("child", root);
    auto* marker = child->AddComponent<Marker>();
    Ref<Node> rootRef = root;
    Ref<Node> childRef = child;
    Ref<Marker> markerRef = marker;

    Scene::Destroy(root);
    EXPECT_TRUE(rootRef.Alive());  // still there for the rest of the frame
    EXPECT_TRUE(root->IsDestroyQueued());
    Frames(1);
    // Destroying the root takes its child and the child's component along, although only the root
    // was queued.
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(markerRef.Get(), nullptr);
    EXPECT_EQ(world().ActiveLevel()->RootCount(), 0u);
    EXPECT_EQ(world().ComponentCount(), 0u);
}

TEST_F(NodeTest, DelayedDestroyWaitsForItsTime) {
    Node* node = Node::Create("n");
    Ref<Node> ref = node;
    Scene::Destroy(node, 0.5f);
    // Four frames reach 0.4 seconds, short of the 0.5 delay; the fifth gets there.
    Frames(4, 0.1f);
    EXPECT_TRUE(ref.Alive());
    Frames(1, 0.1f);
    EXPECT_FALSE(ref.Alive());
}

TEST_F(NodeTest, DestroyingAComponentLeavesTheNode) {
    Node* node = Node::Create("n");
    auto* marker = node->AddComponent<Marker>();
    Ref<Marker> ref = marker;
    Scene::Destroy(marker);
    Frames(1);
    EXPECT_FALSE(ref);
    // The raw node pointer is still valid here because only the component was queued.
    EXPECT_EQ(node->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(node->ComponentCount(), 0u);
}

}  // namespace
