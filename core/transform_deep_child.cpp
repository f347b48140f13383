/*
 * The parent's own Find runs before any recursion, so a direct match beats a deeper one; a null
 * parent gives null.
 */
#include "core/transform_deep_child.h"

Scene::Node* TransformDeepChildExtension::FindDeepChild(const Scene::Node* parent, std::string_view name) {
    if (!parent) return nullptr;
    if (Scene::Node* direct = parent->Find(name)) return direct;
    for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
        if (Scene::Node* hit = FindDeepChild(parent->Child(i), name)) return hit;
    }
    return nullptr;
}
