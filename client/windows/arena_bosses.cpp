// The arena window's world-boss cards: one card per boss that the player or
// another party member holds the unlock item of, weakest first.

#include "client/windows/arena_window_controller.h"

#include "client/shell/lobby.h"
#include "client/widgets/small_records.h"
#include "client/windows/arena_parts.h"
#include "persistence/library.h"
#include "platform/log/log.h"

#include <algorithm>

namespace Windows {

using namespace ArenaParts;

// Works over the view's fixed row of cards: picks the boss levels, sorts them, then gives a card
// to each level whose unlock item the player or the party has. Show runs it on every pass, so the
// same cards are filled again and again.
void ArenaWindowController::FillBosses() {
    auto* view = View.Get();
    const auto* definitions = App::Definitions();
    auto* lobby = App::Manager<Managers::Lobby>();
    if (!view || !definitions) return;
    std::vector<const Definitions::MapLevel*> levels;
    for (const auto& level : definitions->MapLevels) {
        if (!level.isBoss) continue;
        // A level that a checkout atlas points to belongs to the labyrinth, whose cards RealShow
        // fills from those atlases, so it gets no card here.
        const bool stage = std::any_of(definitions->MapCheckoutAtlases.begin(), definitions->MapCheckoutAtlases.end(),
                                       [&level](const auto& atlas) { return atlas.Level == level.ID; });
        if (!stage) levels.push_back(&level);
    }
    // Equal powers keep their game-data order.
    std::stable_sort(levels.begin(), levels.end(), [](const auto* a, const auto* b) { return a->bossPower < b->bossPower; });
    // The whole row is hidden first, because fewer levels may qualify this time and cards past the
    // last filled one are not touched below.
    for (auto& card : view->bosses) SetShown(card, false);
    std::size_t free = 0;
    for (const auto* level : levels) {
        Log::Info("Boss needed: {}", level->unlockItem);
        Log::Info("Level name: {}", level->Name);
        int amount = 0;
        bool own = false;
        // own is set even when the held amount is zero, so such a boss keeps its card with a count
        // of 0.
        if (lobby)
            for (const auto& property : lobby->Properties)
                if (property.Prototype == level->unlockItem) {
                    own = true;
                    amount += property.Amount;
                }
        // Without an own item the amount is the number of times the item occurs in the party's
        // list: 12, 30, 12 gives 2 for item 12.
        if (!own && bossCards) amount = static_cast<int>(std::count(bossCards->begin(), bossCards->end(), level->unlockItem));
        if (!own && amount < 1) continue;
        // With the levels sorted by power, the strongest ones go without a card when the row is
        // full.
        if (free >= view->bosses.size()) break;
        auto* card = view->bosses[free++].Get();
        if (!card) continue;
        card->SetActive(true);
        if (auto* background = card->Find("Background"))
            if (auto* image = background->GetComponent<UI::Image>())
                if (auto* library = App::Manager<Managers::Library>()) library->SetImageSprite(image, level->bossBack);
        if (auto* group = card->GetComponent<UI::CanvasGroup>()) group->alpha = own ? 1.0f : 0.6f;
        if (auto* boss = card->GetComponent<OneBoss>()) {
            // FindBossCard and FillJoined look a card up by bossID, and GoPartyBattle takes
            // unlockItem from here.
            boss->bossID = level->ID;
            boss->unlockItem = level->unlockItem;
            boss->notMine = !own;
        }
        const auto text = [card](const char* name, const std::string& value) {
            if (auto* node = FindDeep(card, name))
                if (auto* t = node->GetComponent<UI::Text>()) t->text = value;
        };
        text("Name", level->bossName);
        text("Amount", amount < 100 ? std::to_string(amount) : std::string("99+"));
        text("Power", std::to_string(level->bossPower));
        auto* button = card->GetComponent<UI::Button>();
        if (!button) button = card->GetComponentInChildren<UI::Button>(true);
        if (!button) continue;
        // A reused card still has the listener of its previous boss, which would vote for the
        // wrong level.
        button->onClick.RemoveAllListeners();
        const int id = level->ID;
        const int item = level->unlockItem;
        if (own) {
            button->onClick.AddListener([id] { Vote(id); });
        } else {
            Scene::Ref<ArenaWindowView> viewRef(view);
            button->onClick.AddListener([viewRef, item] {
                auto* v = viewRef.Get();
                auto* refuel = v ? v->refuel.Get() : nullptr;
                if (!refuel) return;
                refuel->cardID = item;
                if (refuel->GetNode()->ActiveSelf()) return refuel->Show();
                refuel->GetNode()->SetActive(true);
            });
        }
    }
}

// Inactive cards are passed over, because a card hidden by FillBosses still carries the bossID of
// an earlier pass.
Scene::Node* ArenaWindowController::FindBossCard(int level) const {
    auto* view = View.Get();
    if (!view) return nullptr;
    for (auto& card : view->bosses)
        if (auto* node = card.Get())
            if (auto* boss = node->GetComponent<OneBoss>(); boss && node->ActiveSelf() && boss->bossID == level) return node;
    return nullptr;
}

}  // namespace Windows
