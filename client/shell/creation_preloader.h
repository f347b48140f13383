#pragma once
// The character screen's coordinator: shows the account's characters for
// selection, or the creation panel when there is none, and leaves for the
// lobby after a creation.

#include "client/shell/char_creation_controller.h"
#include "client/shell/char_selection_controller.h"
#include "core/models/character.h"
#include "core/models/compact_equip.h"

#include <memory>
#include <string>
#include <vector>

class CreationPreloader {
public:
    // The account's characters as the last list delivered them; entry i of
    // both is the same character.
    static inline std::vector<std::shared_ptr<Models::Character>> chars;
    static inline std::vector<std::shared_ptr<CompactEquip>> equips;

    static inline CharSelectionController selectionControl;
    static inline CharCreationController creationControl;

    static void ReceivedChars();
    static void CharacterCreated();
    static void CharacterError(const std::string& text) { LastError = text; }
    static inline std::string LastError;
};
