#pragma once
// The character screen's selection panel: one card per character, at most
// three.

#include "core/models/character.h"
#include "core/models/compact_equip.h"

#include <memory>
#include <string>
#include <vector>

class CharSelectionController {
public:
    void SetChars(const std::vector<std::shared_ptr<Models::Character>>& list,
                  const std::vector<std::shared_ptr<CompactEquip>>& compact) {
        chars = list;
        equips = compact;
    }
    // Showing fills one card per character, up to the slots there are.
    void Show(bool val) {
        shown = val;
        if (!val) return;
        Cards.clear();
        for (std::size_t i = 0; i < chars.size() && i < static_cast<std::size_t>(maxChars); ++i)
            Cards.push_back(chars[i] ? chars[i]->Name : std::string());
    }
    bool IsShown() const { return shown; }

    std::vector<std::shared_ptr<Models::Character>> chars;
    std::vector<std::shared_ptr<CompactEquip>> equips;
    int maxChars = 3;
    // The names on the filled cards.
    std::vector<std::string> Cards;

private:
    bool shown = false;
};
