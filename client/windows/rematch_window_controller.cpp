#include "client/windows/rematch_window_controller.h"

#include "core/app.h"
#include "persistence/library.h"

namespace Windows {

void RematchWindowView::Bind() {
    WindowView::Bind();
    BindChild(players, "Players");
    BindChild(selector, "Selector");
}

OnePerc* RematchWindowView::FindMe() const {
    if (!players) return nullptr;
    for (auto* card : players->GetComponentsInChildren<OnePerc>(true))
        if (card->me) return card;
    return nullptr;
}

void RematchWindowView::Swappy(OnePerc* perc, int what, const std::string& spr, int to1) {
    if (!perc) return;
    auto swap = [&](Scene::Node* container, std::size_t from) {
        for (std::size_t i = from; container && i < container->ChildCount(); ++i) {
            Scene::Node* position = container->Child(i);
            auto* num = position->GetComponent<OneNum>();
            if (!num || num->numo != what) continue;
            num->numo = to1;
            Scene::Node* first = position->Child(0);
            auto* image = first ? first->GetComponent<UI::Image>() : nullptr;
            if (auto* library = App::Manager<Managers::Library>(); library && image) library->SetImageSprite(image, spr);
            return true;
        }
        return false;
    };
    // The first three item positions are never swapped.
    if (!swap(perc->contSkills.Get(), 0)) swap(perc->contItems.Get(), 3);
}

OnePerc* RematchWindowController::FindMe() const {
    auto* view = View.Get();
    return view ? view->FindMe() : nullptr;
}

}  // namespace Windows
