#pragma once
// Weak handles to scene objects and components. A handle reads "gone" (null)
// once its target is destroyed, even while something still holds the memory.
//
// Handles copied while a subtree is being instantiated are recorded, so the
// copy's handles into the copied subtree can be pointed at the copy.

#include <memory>
#include <type_traits>
#include <unordered_map>

namespace Scene {

class Node;
class Component;

struct CloneMap {
    std::unordered_map<const Node*, std::shared_ptr<Node>> nodes;
    std::unordered_map<const Component*, std::shared_ptr<Component>> components;
};

// Collects the handles copied during one instantiation.
class CloneCapture {
public:
    using RemapFn = void (*)(void* ref, const CloneMap& map);
    static CloneCapture* Current();
    CloneCapture();
    ~CloneCapture();
    CloneCapture(const CloneCapture&) = delete;
    CloneCapture& operator=(const CloneCapture&) = delete;

    void Record(void* ref, RemapFn fn) { refs_[ref] = fn; }
    void Forget(void* ref) { refs_.erase(ref); }
    void Remap(const CloneMap& map);

private:
    std::unordered_map<void*, RemapFn> refs_;
    CloneCapture* previous_;
};

namespace RefDetail {
bool IsGone(const Node* node);
bool IsGone(const Component* component);
}  // namespace RefDetail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: a null handle reads as gone
    Ref(T* target) {        // NOLINT: handles are taken from plain pointers everywhere
        if (target) ptr_ = std::static_pointer_cast<T>(Base(target)->shared_from_this());
    }
    Ref(const std::shared_ptr<T>& target) : ptr_(target) {}  // NOLINT
    Ref(const Ref& other) : ptr_(other.ptr_) { Capture(); }
    Ref& operator=(const Ref& other) {
        ptr_ = other.ptr_;
        Capture();
        return *this;
    }
    Ref(Ref&& other) noexcept = default;
    Ref& operator=(Ref&& other) noexcept = default;
    ~Ref() {
        if (auto* capture = CloneCapture::Current()) capture->Forget(this);
    }

    // The target, or null when it is gone.
    T* Get() const {
        auto target = ptr_.lock();
        if (!target || RefDetail::IsGone(Base(target.get()))) return nullptr;
        return target.get();
    }
    bool Alive() const { return Get() != nullptr; }
    explicit operator bool() const { return Alive(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() { ptr_.reset(); }
    // The same target, gone or not.
    bool Is(const T* target) const { return ptr_.lock().get() == target; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }

private:
    static auto* Base(T* target) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<Component*>(target);
        } else {
            static_assert(std::is_same_v<std::remove_const_t<T>, Node>, "handles are for nodes and components");
            return target;
        }
    }
    static const auto* Base(const T* target) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<const Component*>(target);
        } else {
            return target;
        }
    }
    void Capture() {
        if (auto* capture = CloneCapture::Current()) capture->Record(this, &RemapThis);
    }
    static void RemapThis(void* self, const CloneMap& map) {
        auto& ref = *static_cast<Ref*>(self);
        auto target = ref.ptr_.lock();
        if (!target) return;
        if constexpr (std::is_base_of_v<Component, T>) {
            auto it = map.components.find(static_cast<const Component*>(target.get()));
            if (it != map.components.end()) ref.ptr_ = std::static_pointer_cast<T>(it->second);
        } else {
            auto it = map.nodes.find(target.get());
            if (it != map.nodes.end()) ref.ptr_ = it->second;
        }
    }

    std::weak_ptr<T> ptr_;
};

}  // namespace Scene
