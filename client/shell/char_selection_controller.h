#pragma once
// The character screen's selection panel: one card per character, at most
// three; Play sends the selection and leaves for the lobby a second later.

#include "core/models/character.h"
#include "core/models/compact_equip.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The selection panel's parts in the "Creation" scene.
class CharSelectionView : public Scene::Component {
public:
    // The parts by their names below the panel.
    void Bind();
    Scene::Ref<UI::Button> playButton;
    Scene::Ref<UI::Button> newCharacter;
    Scene::Ref<UI::Button> backButton;
    // Children 0..2 are the card slots.
    Scene::Ref<Scene::Node> content;
    Scene::Ref<Scene::Node> deletePopup;
    Scene::Ref<UI::Text> first;
    Scene::Ref<UI::Text> second;
};

class CharSelectionController {
public:
    Scene::Ref<CharSelectionView> View;
    void SetChars(const std::vector<std::shared_ptr<Models::Character>>& list,
                  const std::vector<std::shared_ptr<CompactEquip>>& compact) {
        chars = list;
        equips = compact;
    }
    // Showing fills one card per character, up to the slots there are, and
    // selects them from the last down to the first.
    void Show(bool val);
    bool IsShown() const { return shown; }
    void OnEnableXXX();
    void NewCharacter() {
        if (createNew) createNew();
    }
    void SelectChar(int index);
    // SelectCharCommand with the selected name.
    void PlayCharacter();
    // The Play button: the command now, the lobby one second later
    // whatever the server answers.
    void Play();
    void GoScene();
    void DeleteChar(int index);
    void DeleteCharComfirmed(int index);

    // A card's power: the record's points, the compact record's power and 300.
    static int CardPower(const Models::Character& chr, const CompactEquip* equip);

    std::vector<std::shared_ptr<Models::Character>> chars;
    std::vector<std::shared_ptr<CompactEquip>> equips;
    int maxChars = 3;
    int lastSelect = -1;
    std::function<void()> createNew;

private:
    bool shown = false;
};
