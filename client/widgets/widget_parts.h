#pragma once
// Finding the named parts of a widget's template, at any depth.

#include "platform/scene/node.h"
#include "platform/scene/ref.h"

#include <deque>
#include <string_view>
#include <type_traits>

namespace Widgets {

// The first object of that name below root (breadth first), root excluded.
inline Scene::Node* FindBelow(Scene::Node* root, std::string_view name) {
    if (!root) return nullptr;
    std::deque<Scene::Node*> open{root};
    while (!open.empty()) {
        Scene::Node* node = open.front();
        open.pop_front();
        for (std::size_t i = 0; i < node->ChildCount(); ++i) {
            Scene::Node* child = node->Child(i);
            if (child->Name() == name) return child;
            open.push_back(child);
        }
    }
    return nullptr;
}

template <class T>
T* FindBelow(Scene::Node* root, std::string_view name) {
    Scene::Node* node = FindBelow(root, name);
    return node ? node->GetComponent<T>() : nullptr;
}

// Binds a view field to the part of that name below root, unless set.
template <class T>
void BindBelow(Scene::Node* root, Scene::Ref<T>& ref, std::string_view name) {
    if (ref) return;
    if constexpr (std::is_same_v<T, Scene::Node>) {
        ref = FindBelow(root, name);
    } else {
        ref = FindBelow<T>(root, name);
    }
}

// Binds a view field to the part at that path below root ("States/Ready0"),
// unless set.
template <class T>
void BindAt(Scene::Ref<T>& ref, Scene::Node* root, std::string_view path) {
    if (ref || !root) return;
    if (Scene::Node* found = root->Find(path)) {
        if constexpr (std::is_same_v<T, Scene::Node>) {
            ref = found;
        } else {
            ref = found->GetComponent<T>();
        }
    }
}

}  // namespace Widgets
