#include "client/shell/input_helpers.h"

#include "platform/scene/node.h"
#include "platform/scene/render.h"
#include "platform/ui/event_system.h"

#include <algorithm>
#include <string>

void InputCorrecter::Start() {
    if (!ip) ip = GetNode()->GetComponent<UI::InputField>();
}

void InputCorrecter::Update() {
    if (!ip) return;
    std::string text = ip->text();
    if (text.find_first_of("\r\n") == std::string::npos) return;
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    ip->SetText(text);
}

void DragCorrector::Start() {
    // Integer arithmetic: the density is truncated first.
    DragThreshold = BaseThreshold * static_cast<int>(Scene::Screen::dpi) / BasePPI;
    if (auto* events = GetNode()->GetComponent<UI::EventSystem>()) events->pixelDragThreshold = DragThreshold;
}
