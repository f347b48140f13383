/*
 * Builds one small node tree and checks which node a deep search by name returns when several
 * nodes share that name, when the name is a slash-separated path, and when the name or the
 * starting node is missing.
 */
#include "core/transform_deep_child.h"

#include <gtest/gtest.h>

TEST(TransformDeepChildExtension, DirectChildWinsThenSubtreesInChildOrder) {
    auto root = Scene::Node::CreateDetached("root");
    Scene::Node* first = Scene::Node::Create("first", root.get());
    Scene::Node* deep = Scene::Node::Create("target", first);
    Scene::Node* direct = Scene::Node::Create("target", root.get());
    Scene::Node* second = Scene::Node::Create("second", root.get());
    Scene::Node* onlyDeep = Scene::Node::Create("leaf", Scene::Node::Create("inner", second));
    // Both leaf2 nodes lie at depth two, so only the order of their parents under root decides;
    // first was created before second.
    Scene::Node* earlier = Scene::Node::Create("leaf2", first);
    Scene::Node::Create("leaf2", second);

    EXPECT_EQ(TransformDeepChildExtension::FindDeepChild(root.get(), "target"), direct);
    EXPECT_EQ(TransformDeepChildExtension::FindDeepChild(first, "target"), deep);
    EXPECT_EQ(TransformDeepChildExtension::FindDeepChild(root.get(), "leaf"), onlyDeep);
    EXPECT_EQ(TransformDeepChildExtension::FindDeepChild(root.get(), "leaf2"), earlier);
    EXPECT_EQ(TransformDeepChildExtension::FindDeepChild(root.get(), "second/inner/leaf"), onlyDeep);
    EXPECT_EQ(TransformDeepChildExtension::FindDeepChild(root.get(), "missing"), nullptr);
    EXPECT_EQ(TransformDeepChildExtension::FindDeepChild(nullptr, "x"), nullptr);
}
