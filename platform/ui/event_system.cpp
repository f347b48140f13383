/*
 * Turns mouse state into gestures each time the world raises its input event. A press raycasts for
 * the node under the pointer, climbs its parents for handlers and stores the targets in press_ and
 * clickTarget_; later frames drag and release on those stored targets, wherever the pointer has
 * gone. Once the pointer is dealt with, typed text goes to the selected field if it is focused.
 */
#include "platform/ui/event_system.h"

#include "platform/scene/input.h"
#include "platform/scene/world.h"

#include <vector>

namespace UI {

namespace {

// Finds the nearest object, from node upwards, that has an active and enabled component
// implementing I. A null node gives a pair of nulls, so callers can pass a failed raycast straight
// in.
template <class I>
std::pair<I*, Scene::Node*> FindUp(Scene::Node* node) {
    for (Scene::Node* n = node; n; n = n->Parent()) {
        for (std::size_t i = 0; i < n->ComponentCount(); ++i) {
            Scene::Component* c = n->ComponentAt(i);
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* handler = dynamic_cast<I*>(c)) return {handler, n};
        }
    }
    return {nullptr, nullptr};
}

// Press and release go to every handler on the first object that has one,
// so a button's object can carry more listeners than the button.
template <class I, class F>
void SendUp(Scene::Node* node, F&& send) {
    Scene::Node* target = FindUp<I>(node).second;
    if (!target) return;
    // Gathered before the first call, so a handler that adds components to the object does not
    // change who is called.
    std::vector<I*> handlers;
    for (std::size_t i = 0; i < target->ComponentCount(); ++i) {
        Scene::Component* c = target->ComponentAt(i);
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* handler = dynamic_cast<I*>(c)) handlers.push_back(handler);
    }
    for (I* handler : handlers) send(*handler);
}

}  // namespace

EventSystem* EventSystem::current() {
    for (auto* es : Scene::World::Instance().FindObjectsOfType<EventSystem>()) {
        if (es->IsActiveAndEnabled()) return es;
    }
    return nullptr;
}

void EventSystem::SetSelectedGameObject(Scene::Node* node) {
    Scene::Node* old = selected_.Get();
    if (old == node) return;
    if (old) {
        if (auto* field = old->GetComponent<InputField>()) field->DeactivateInputField();
    }
    selected_ = node;
}

Scene::Node* EventSystem::Raycast(Vec2 screen) {
    Scene::Node* best = nullptr;
    int bestOrder = 0;
    // Later in drawing order is on top; a canvas of higher sorting order above all of a lower one.
    Scene::World::Instance().WalkAll(
        [&](Scene::Node& node) {
            if (!node.ActiveInHierarchy()) return;
            for (auto* graphic : node.GetComponents<Graphic>()) {
                if (!graphic->IsActiveAndEnabled() || !graphic->raycastTarget) continue;
                const Canvas* canvas = Canvas::Of(&node);
                if (!canvas || !canvas->IsActiveAndEnabled()) continue;
                if (!CanvasGroup::BlocksRaycastsAt(&node)) continue;
                if (!graphic->rectTransform()->ScreenRect().Contains(screen)) continue;
                // The first hit is taken whatever its order, so negative orders work too; after
                // that an equal or higher order replaces it. Nodes visited with orders 0, 5, 5, 0
                // give the third.
                if (!best || canvas->sortingOrder >= bestOrder) best = &node, bestOrder = canvas->sortingOrder;
                break;
            }
        },
        false);
    return best;
}

bool EventSystem::IsPointerOverGameObject() const {
    return Raycast(Scene::Input::Instance().MousePosition().XY()) != nullptr;
}

void EventSystem::OnEnable() {
    hook_ = Scene::World::Instance().OnInput().Add([this] { Process(); });
}

void EventSystem::OnDisable() {
    Scene::World::Instance().OnInput().Remove(hook_);
    hook_ = 0;
}

void EventSystem::Process() {
    auto& input = Scene::Input::Instance();
    const Vec2 pos = input.MousePosition().XY();
    if (input.GetMouseButtonDown(0)) {
        press_ = PointerEventData{};
        press_.position = press_.pressPosition = pos;
        pressed_ = true;
        Scene::Node* hit = Raycast(pos);
        Scene::Node* downNode = FindUp<IPointerDownHandler>(hit).second;
        auto [click, clickNode] = FindUp<IPointerClickHandler>(hit);
        auto [drag, dragNode] = FindUp<IDragHandler>(hit);
        (void)click;
        (void)drag;
        // An object with only a click handler still counts as pressed; without this fallback,
        // pressing it would clear the selection below.
        press_.pointerPress = downNode ? downNode : clickNode;
        press_.pointerDrag = dragNode;
        clickTarget_ = clickNode;
        if (!hit || !press_.pointerPress) SetSelectedGameObject(nullptr);
        SendUp<IPointerDownHandler>(hit, [this](IPointerDownHandler& h) { h.OnPointerDown(press_); });
    } else if (pressed_ && input.GetMouseButton(0)) {
        press_.delta = pos - press_.position;
        press_.position = pos;
        Scene::Node* dragNode = press_.pointerDrag.Get();
        // Measured from the press, not from the last frame. With a threshold of 10 and moves of 4
        // pixels a frame, the drag begins on the third move, at 12, and OnDrag in that frame gets
        // a delta of 4; the first 8 pixels show only in pressPosition.
        if (!press_.dragging && dragNode && (pos - press_.pressPosition).Length() >= static_cast<float>(pixelDragThreshold)) {
            press_.dragging = true;
            if (auto [begin, n] = FindUp<IBeginDragHandler>(dragNode); begin) begin->OnBeginDrag(press_);
        }
        if (press_.dragging && !(press_.delta == Vec2{})) {
            if (auto [handler, n] = FindUp<IDragHandler>(press_.pointerDrag.Get()); handler) handler->OnDrag(press_);
        }
    }
    // Not an else branch, so a press and a release seen in the same frame are both handled.
    if (input.GetMouseButtonUp(0) && pressed_) {
        press_.delta = pos - press_.position;
        press_.position = pos;
        // The release goes to the object that took the press, even when the pointer is now over
        // another.
        if (Scene::Node* pressNode = press_.pointerPress.Get()) {
            SendUp<IPointerUpHandler>(pressNode, [this](IPointerUpHandler& h) { h.OnPointerUp(press_); });
        }
        if (!press_.dragging) {
            auto [click, clickNode] = FindUp<IPointerClickHandler>(Raycast(pos));
            // A click needs press and release over the same click object; the pointer may leave
            // and return in between as long as no drag has begun.
            if (click && clickNode == clickTarget_.Get()) click->OnPointerClick(press_);
        } else if (auto [end, n] = FindUp<IEndDragHandler>(press_.pointerDrag.Get()); end) {
            end->OnEndDrag(press_);
        }
        pressed_ = false;
        press_.dragging = false;
        press_.pointerPress = nullptr;
    }
    if (Scene::Node* selected = selected_.Get()) {
        if (auto* field = selected->GetComponent<InputField>(); field && field->isFocused()) {
            field->ReceiveTyped(input.InputString(), input.GetKeyDown("return"));
        }
    }
}

}  // namespace UI
