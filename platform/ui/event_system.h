#pragma once
// The UI event system: turns the frame's pointer and typing into presses,
// releases, clicks and drags on the topmost UI object under the pointer.

#include "platform/event/multicast.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/ui/controls.h"

namespace UI {

class EventSystem : public Scene::Component {
public:
    // The enabled event system, or null.
    static EventSystem* current();

    int pixelDragThreshold = 10;

    Scene::Node* currentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(Scene::Node* node);
    // The pointer is over a UI object that catches it.
    bool IsPointerOverGameObject() const;
    // The object that took the current press, while the pointer is held.
    Scene::Node* PressObject() const { return press_.pointerPress.Get(); }
    bool Dragging() const { return press_.dragging; }

    // The topmost raycast target under a screen point, or null.
    static Scene::Node* Raycast(Vec2 screen);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Process();
    Scene::Ref<Scene::Node> selected_;
    PointerEventData press_;
    Scene::Ref<Scene::Node> clickTarget_;
    bool pressed_ = false;
    SubscriptionId hook_ = 0;
};

}  // namespace UI
