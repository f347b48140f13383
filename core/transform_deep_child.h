#pragma once
// Descendant search by name: a direct child (or "a/b" path) wins, then the
// subtrees in child order, depth first.

#include "platform/scene/node.h"

#include <string_view>

class TransformDeepChildExtension {
public:
    static Scene::Node* FindDeepChild(const Scene::Node* parent, std::string_view name);
};
