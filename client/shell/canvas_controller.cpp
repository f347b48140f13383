#include "client/shell/canvas_controller.h"

#include "platform/ui/widgets.h"

namespace {

Scene::Node* Container(Scene::Node* canvas, const char* name) {
    if (auto* found = canvas->Find(name)) return found;
    Scene::Node* container = Scene::Node::Create(name, canvas);
    UI::RectTransform::Ensure(container)->SetAnchors({0, 0}, {1, 1});
    UI::RectTransform::Of(container)->SetSizeDelta({0, 0});
    return container;
}

}  // namespace

CanvasController* CanvasController::Attach(Scene::Node* canvas) {
    if (!canvas) return nullptr;
    if (auto* existing = canvas->GetComponent<CanvasController>()) return existing;
    if (!canvas->GetComponent<UI::Canvas>()) canvas->AddComponent<UI::Canvas>();
    // The containers first: Awake reads them.
    Container(canvas, "Widgets");
    Container(canvas, "Windows");
    Container(canvas, "Overlay");
    Container(canvas, "System");
    return canvas->AddComponent<CanvasController>();
}

void CanvasController::Awake() {
    Scene::Node* canvas = GetNode();
    if (!WidgetsContainer) WidgetsContainer = canvas->Find("Widgets");
    if (!WindowsContainer) WindowsContainer = canvas->Find("Windows");
    if (!OverlayContainer) OverlayContainer = canvas->Find("Overlay");
    if (!SystemContainer) SystemContainer = canvas->Find("System");
    Instance = this;
}

void CanvasController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}
