#pragma once
// The character screen's coordinator: shows the account's characters for
// selection, or the creation panel when there is none, and leaves for the
// lobby after a creation.

#include "client/shell/char_creation_controller.h"
#include "client/shell/char_selection_controller.h"
#include "core/models/character.h"
#include "core/models/compact_equip.h"
#include "client/shell/shell_widgets.h"
#include "platform/scene/component.h"

#include <memory>
#include <string>
#include <vector>

class CreationPreloader : public Scene::Component {
public:
    // The coordinator of the loaded "Creation" scene; null without one.
    static inline CreationPreloader* instance = nullptr;
    // Asks for the account's characters and places the captions.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void ParseDicts();
    Scene::Ref<NotifyErrorer> errorer;
    // The reconnect window hides the scene's canvas while it is shown.
    static void Hide(bool val);
    static inline bool hidden = false;

    // The account's characters as the last list delivered them; entry i of
    // both is the same character.
    static inline std::vector<std::shared_ptr<Models::Character>> chars;
    static inline std::vector<std::shared_ptr<CompactEquip>> equips;

    static inline CharSelectionController selectionControl;
    static inline CharCreationController creationControl;

    static void ReceivedChars();
    static void CharacterCreated();
    // Shown on the scene's falling error line.
    static void CharacterError(const std::string& text);
    static inline std::string LastError;

    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        instance = nullptr;
        hidden = false;
        chars.clear();
        equips.clear();
        selectionControl = CharSelectionController();
        creationControl = CharCreationController();
        LastError.clear();
    }
};
