#pragma once
// The loadout cards of the duel windows: one card per fighter with its
// skill and item positions and ready toggle, the positions' markers, and
// the pop-up list the own card picks replacements from.

#include "core/models/character.h"
#include "economy/models/property.h"
#include "persistence/definitions/battles.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ItemSelector;

// Which skill or item type a position shows; the duel window finds a
// position by it when it animates a swap.
class OneNum : public Scene::Component {
public:
    int numo = -1;
    void Describe(std::string& out) const override { out += " numo=" + std::to_string(numo); }
};

// One icon position of a card: a tap describes what it shows.
class OneSmall : public Scene::Component {
public:
    // The battle slot of an item position (100 or more), set in the template.
    int slotNum = 0;
    std::optional<Definitions::Skill> skl;
    int sklLvl = 0;
    std::optional<Models::Property> prop;

    void Start() override;
    void Click();
};

// The loadout card of one fighter.
class OnePerc : public Scene::Component {
public:
    int who = 0;
    bool me = false;
    Models::Character charo;
    std::vector<Models::Property> items;
    int state = 0;
    // Ready marks: 0 and 1 for the own card, 2 and 3 for the opponent's.
    std::array<Scene::Ref<Scene::Node>, 4> states;
    Scene::Ref<UI::Button> btn, clickAct, clickPas, clickTroph, clickItm;
    Scene::Ref<Scene::Node> contSkills, contItems;
    std::vector<Definitions::SkillChange> replaces;
    std::vector<Definitions::Skill> activeSkills, passiveSkills;
    // The list the select buttons fill; the duel window's when not set.
    Scene::Ref<ItemSelector> selector;

    void Awake() override;
    void Start() override;
    void FillStuff();
    void SetState(int value);
    void ChangeState();
    // The child of the skill container that shows slot index `index`.
    static int GetIndex(bool active, int index);
    static int GetSkillLevel(int id, const std::vector<std::shared_ptr<Models::SkillInfo>>& skills);

private:
    ItemSelector* Selector() const;
    void FillOwn();
    void FillOpponent();
    const Definitions::Skill* CheckReplace(const Definitions::Skill& skill) const;
    void EquipSkill(const Definitions::Skill& skill, int index);
    // A skill position: opaque with its skill, or transparent when skill is null.
    void DrawSkill(int child, const Definitions::Skill* skill, int level);
    void DrawItem(int index, const Models::Property* item, bool keepItem);
};

// One row of the replacement list.
class OneChose : public Scene::Component {
public:
    Scene::Ref<UI::Button> use, discard;
    Scene::Ref<UI::Text> status;
    int selectNum = 0;
    std::optional<Definitions::Skill> skl;
    bool activ = true;
    std::optional<Models::Property> property;

    void Awake() override;
    void Start() override;
    void SetActSkill(const Definitions::Skill& skill, bool equipped);
    void SetPassSkill(const Definitions::Skill& skill, bool equipped) { SetActSkill(skill, equipped); }
    void SetBattleItem(const Models::Property& item, bool equipped);
    void SetTrophy() {}
    void ClickDiscard() {}
    void ClickUse();
    void SetState(bool equipped);
    OneChose* FindBySkill(int id) const;
    OneChose* FindBySlot(int slot) const;
    OneChose* GetLastActive() const;
    int GetMaxSelected() const;
    // The picked equipped skill gives its slot to this row's skill.
    void Swaps(int first, int picked);
    // The battle item in `slot` gives its place to this row's item.
    void SwapsItem(int slot);

private:
    std::vector<OneChose*> Siblings() const;
    void Fill(const std::string& icon, const std::string& description, const std::string& name);
    Scene::Node* Part(std::string_view path) const;
};

// The pop-up list of replacements of the duel window.
class ItemSelector : public Scene::Component {
public:
    Scene::Ref<Scene::Node> cont;
    Scene::Ref<UI::Button> btnClose;
    Scene::Ref<OneChose> oneChose;

    void Awake() override;
    void Start() override;
    void Show();
    void SetContentActiveSkills() { SetContentSkills(false); }
    void SetContentPassiveSkills() { SetContentSkills(true); }
    void SetContentItems();
    // What a trophy choice offers is open: the list stays empty.
    void SetContentTrophies();

private:
    void SetContentSkills(bool passive);
    OneChose* Row(int n);
    void HideFrom(int n);
};

namespace LoadoutItems {
// The template readers of the cards, positions, rows and the selector.
void RegisterTypes();
}
