/*
 * Gives the arena window's sources null-tolerant shortcuts to the client, the GUI, the definitions
 * and the scene nodes, so that an absent object makes a call do nothing or return an empty result
 * instead of needing a check at the caller.
 */
#pragma once
// Small helpers the arena window's sources share: sending, Lang texts, the
// timed hint and scene look-ups.

#include "client/shell/gui.h"
#include "client/shell/shell_widgets.h"
#include "core/app.h"
#include "core/client.h"
#include "matchmaking/messages/party.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/scene/node.h"
#include "platform/ui/widgets.h"

#include <string>
#include <string_view>

namespace Windows::ArenaParts {

inline void ToServer(const ICommand& command) {
    if (auto* client = App::Client()) client->Send(command);
}

// One field carries either a mode or a boss: the window passes 5 to 8 for the mode buttons and
// otherwise a level's ID, which has to fit 16 bits.
inline void Vote(int state) {
    RegisterBattleCommand vote;
    vote.state = static_cast<std::int16_t>(state);
    ToServer(vote);
}

// A Lang text by key; a missing row shows nothing.
inline std::string LangText(const std::string& key) {
    const auto* definitions = App::Definitions();
    const auto* lang = definitions ? definitions->FindLang(key) : nullptr;
    return lang ? lang->GetText() : std::string();
}

inline void Hint(const std::string& text) {
    if (auto* gui = App::GUI(); gui && gui->HintWidget) {
        gui->HintWidget->SetContent(text, 5);
        gui->HintWidget->Show();
    }
}

template <class T>
void Write(const Scene::Ref<T>& text, const std::string& value) {
    if (auto* t = text.Get()) t->text = value;
}

// A null root, a path that finds no node and a node without a Text are all passed over silently.
inline void WriteAt(Scene::Node* root, std::string_view path, const std::string& value) {
    if (auto* node = root ? root->Find(path) : nullptr)
        if (auto* text = node->GetComponent<UI::Text>()) text->text = value;
}

inline void ShowAt(Scene::Node* root, std::string_view path, bool shown) {
    if (auto* node = root ? root->Find(path) : nullptr) node->SetActive(shown);
}

// The first descendant of that name, depth first.
inline Scene::Node* FindDeep(Scene::Node* root, std::string_view name) {
    // The root's own name is not tested, and a child is compared before its descendants are
    // searched.
    if (!root) return nullptr;
    for (std::size_t i = 0; i < root->ChildCount(); ++i) {
        auto* child = root->Child(i);
        if (child->Name() == name) return child;
        if (auto* found = FindDeep(child, name)) return found;
    }
    return nullptr;
}

}  // namespace Windows::ArenaParts
