#include "client/shell/ui_controller.h"

#include "client/shell/fader_widget_controller.h"
#include "client/shell/gui.h"
#include "core/app.h"

#include <nlohmann/json.hpp>

void UIView::Read(const nlohmann::json& fields) {
    nm = fields.value("nm", std::string());
    contPath = fields.value("cont", std::string());
}

void WindowView::Read(const nlohmann::json& fields) {
    UIView::Read(fields);
    closePath = fields.value("ButtonClose", std::string());
}

void UIView::Bind() {
    if (!cont && !contPath.empty()) cont = GetNode()->Find(contPath);
}

void WindowView::Bind() {
    UIView::Bind();
    if (ButtonClose || closePath.empty()) return;
    if (auto* node = GetNode()->Find(closePath)) ButtonClose = node->GetComponent<UI::Button>();
}

void UIControllerBase::Init() {
    Start();
    auto* gui = App::GUI();
    if (!gui) return;
    // A weak handle: a controller dropped without Destroy must not be called.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    resetId_ = gui->OnReset.Add([self] {
        if (auto controller = self.lock()) controller->Close();
    });
}

void UIControllerBase::Show() {
    askedShown_ = true;
    if (auto* node = ViewNode()) node->SetActive(true);
}

void UIControllerBase::Close() {
    if (!CanBeHidden) return;
    askedShown_ = false;
    if (auto* node = ViewNode()) node->SetActive(false);
}

void UIControllerBase::ForceClose() {
    askedShown_ = false;
    if (auto* node = ViewNode()) node->SetActive(false);
}

void UIControllerBase::Toggle() {
    if (auto* node = ViewNode()) node->SetActive(!node->ActiveSelf());
}

void UIControllerBase::Destroy() {
    if (resetId_ != 0) {
        if (auto* gui = App::GUI()) gui->OnReset.Remove(resetId_);
        resetId_ = 0;
    }
    // Without a view (its template was missing) only the reset is left.
    auto* node = ViewNode();
    if (!node) return;
    Scene::Destroy(node);
    DropViewAndModel();
}

bool UIControllerBase::IsShown() const {
    if (auto* node = ViewNode()) return node->ActiveSelf();
    return askedShown_;
}

void WindowControllerBase::WindowShown() {
    if (auto* gui = App::GUI(); gui && gui->FaderWidget) gui->FaderWidget->Show();
}

void WindowControllerBase::WindowClosed() {
    auto* gui = App::GUI();
    if (!gui) return;
    gui->OnWindowClosed.Invoke();
    if (gui->FaderWidget) gui->FaderWidget->Close();
}
