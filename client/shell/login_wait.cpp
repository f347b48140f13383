/*
 * Removes the waiting overlay once the sign-in window can be seen, and shows one random loading
 * picture while its node is enabled.
 */
#include "client/shell/login_wait.h"

#include "client/shell/gui.h"
#include "client/shell/login_window_controller.h"
#include "core/app.h"
#include "platform/random/random.h"
#include "platform/scene/node.h"

void LoginWait::Update() {
    auto* gui = App::GUI();
    if (!gui || !gui->LoginWindow) return;
    auto* view = gui->LoginWindow->View.Get();
    if (!view || !view->GetNode()->ActiveInHierarchy() || !view->IsActiveAndEnabled()) return;
    if (auto* overlay = GetNode()->Parent()) Scene::Destroy(overlay);
}

namespace {

// Passing 0 matches none of the pictures 1 to 4, so it hides them all; OnDisable relies on that.
void ShowPictures(Scene::Node& node, int shown) {
    for (std::size_t i = 1; i <= 4; ++i)
        if (auto* child = node.Child(i)) child->SetActive(static_cast<int>(i) == shown);
}

}  // namespace

void LoadChoser::OnEnable() { ShowPictures(*GetNode(), Random::Shared().Range(1, 5)); }

void LoadChoser::OnDisable() { ShowPictures(*GetNode(), 0); }
