#pragma once
// The character cards the selection panel shows, read from its scene view:
// one entry per active card slot, in slot order.

#include "client/shell/creation_preloader.h"
#include "client/shell/one_char_select.h"

#include <string>
#include <vector>

namespace SelectionCards {

struct Card {
    std::string name, characterClass, level, power;
};

inline std::vector<Card> Shown() {
    std::vector<Card> out;
    CharSelectionView* view = CreationPreloader::selectionControl.View.Get();
    Scene::Node* content = view ? view->content.Get() : nullptr;
    for (std::size_t i = 0; content && i < content->ChildCount(); ++i) {
        Scene::Node* slot = content->Child(i);
        auto* card = slot->GetComponent<OneCharSelect>();
        if (!card || !slot->ActiveSelf()) continue;
        auto text = [](const Scene::Ref<UI::Text>& t) { return t ? t->text : std::string(); };
        out.push_back({text(card->charName), text(card->charClass), text(card->lvl), text(card->power)});
    }
    return out;
}

inline std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const auto& card : Shown()) out.push_back(card.name);
    return out;
}

}  // namespace SelectionCards
