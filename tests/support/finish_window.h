#pragma once
// What the battle results window shows, read from its scene objects.

#include "client/shell/gui.h"
#include "client/windows/battle_result_windows.h"
#include "core/app.h"

#include <string>
#include <utility>
#include <vector>

struct FinishWindowShown {
    bool shown = false;
    // The win background, not the defeat one.
    bool won = false;
    std::string header;
    // The experience counter; it ends at what the battle gave.
    std::string exp;
    // Reward cards laid out, locked ones included.
    int cards = 0;
    // The key panel: 0 hidden, 1 its first child, 2 its second.
    int keys = 0;
    // Prototype and amount of each card that shows an item.
    std::vector<std::pair<int, int>> items;
    bool vipShown = false;

    static FinishWindowShown Read() {
        FinishWindowShown out;
        auto* gui = App::GUI();
        auto* window = gui ? gui->BattleFinishWindow.get() : nullptr;
        auto* view = window ? window->View.Get() : nullptr;
        if (!view) return out;
        out.shown = window->IsShown();
        out.won = view->BackgroundWin && view->BackgroundWin->ActiveSelf();
        auto* header = out.won ? view->HeaderWin.Get() : view->HeaderDefeat.Get();
        if (auto* text = Windows::BattleFinishWindowView::HeaderText(header)) out.header = text->text;
        if (view->ExpText) out.exp = view->ExpText->text;
        if (auto* items = view->Items.Get())
            for (std::size_t i = 0; i < items->ChildCount(); ++i)
                if (items->Child(i)->ActiveSelf()) ++out.cards;
        for (const auto& card : window->rewards)
            if (card && card->item && card->item->Prototype != 0) out.items.emplace_back(card->item->Prototype, card->item->Amount);
        for (auto* vip : {view->enabledVip.Get(), view->disabledVip.Get()})
            if (vip && vip->GetNode()->ActiveSelf()) out.vipShown = true;
        if (auto* keys = view->keys.Get(); keys && keys->ActiveSelf())
            out.keys = keys->Child(0) && keys->Child(0)->ActiveSelf() ? 1 : 2;
        return out;
    }
};
