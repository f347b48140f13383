#pragma once
// The skill tree: the class's skills on up to 30 columns of three rows,
// lines from each skill to those it unlocks with the progress towards the
// level they need, the equipped active and passive slots and the blood
// crystal counter. Equipped passives may show other skills as variants.

#include "battle/models/skill_info.h"
#include "client/shell/ui_controller.h"
#include "economy/models/property.h"
#include "persistence/definitions/battles.h"
#include "platform/routine/task.h"
#include "platform/scene/math.h"
#include "platform/scene/resources.h"
#include "platform/ui/widgets.h"

#include <memory>
#include <vector>

namespace Definitions {
class ItemType;
}
namespace Widgets {
class CurrencyWidgetController;
class SkillsTreeSubwidgetController;
}

namespace Windows {

class AbilitiesWindowView : public WindowView {
public:
    Scene::Ref<Scene::Node> Currency, Content, Connection, Connections, ActiveSkills, PassiveSkills;
    // The frames the tree cells read: learnt, and unlearnt or locked.
    Scene::SpritePtr passImgDisAct, passImgDisDis, actImgDisAct, actImgDisDis;

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    // The tutorial's pointer follows the fifth column until the first upgrade.
    void Update() override;
};
class AbilitiesWindowModel : public WindowModel {};

// One equipped-skill slot.
class SelectedSkill {
public:
    // The skill shown, possibly a variant; null while the slot is empty.
    const Definitions::Skill* Skill = nullptr;
    int maxLevel = 0;
    Scene::Ref<UI::Button> button;
    Scene::Ref<Scene::Node> frameAvaliable, plus;
    Scene::Ref<UI::Image> icon;
    std::vector<Definitions::SkillChange> replaces;

    // Opens the skill card for the slot's skill.
    void Call();
    void SetSkill(const Definitions::Skill& skill, const std::vector<Definitions::SkillChange>& changes);
    void Clear(bool showPlus);
};

// One line from a skill to a skill it unlocks.
class Connection {
public:
    int FromSkill = 0, ToSkill = 0;
    Scene::Ref<Scene::Node> Prefab;
    Scene::Ref<UI::RectTransform> rect;
    Scene::Ref<UI::Image> lineValue;
    Scene::Ref<Scene::Node> pointPrefab;
    Scene::Ref<UI::Image> pointValue;
    Scene::Ref<UI::Text> pointText;
    Scene::Ref<Scene::Node> startSkl, endSkl;
    float length = 0;

    void SetPosition(int from, int to, Scene::Vec2 a, Scene::Vec2 b, float canvasScale);
    void SetSettings(int have, int required);
};

class AbilitiesWindowController : public WindowController<AbilitiesWindowView, AbilitiesWindowModel> {
public:
    using SelectedSkill = Windows::SelectedSkill;
    static constexpr int Columns = 30;
    static constexpr int Lines = 60;

    void Start() override;
    void Clear() override {}
    void Show() override;
    void Close() override;

    void SetContent(const std::vector<std::shared_ptr<Models::SkillInfo>>& skillsInfo);
    void SetRuneProperty(const Models::Property& property);
    Task BuildTree();
    void OnClickHandler(int posX, int posY, bool show);
    void UpgradeSkill(const Definitions::Skill& skill);
    void EquipSkill(const Definitions::Skill& skill, int index);
    void UnequipSkill(const Definitions::Skill& skill);
    void SwapSkills(const Definitions::Skill& from);
    const Definitions::Skill* CheckReplace(const Definitions::Skill& original) const;
    int CheckOriginal(int id) const;
    void SetConnections(const Definitions::Skill& skill);
    void SetConnection(const Definitions::Skill& from, const Definitions::Skill& to);

    // The level of the skill's highest level row; 0 without rows.
    static int MaxLevel(int skill);

    std::shared_ptr<Widgets::CurrencyWidgetController> runes;
    const Definitions::ItemType* rune = nullptr;
    std::vector<std::shared_ptr<Connection>> connections;
    std::vector<std::shared_ptr<Widgets::SkillsTreeSubwidgetController>> elements;
    // The class's skills in definition order.
    std::vector<const Definitions::Skill*> skills;
    // The equipped slots by slot index.
    std::vector<std::shared_ptr<SelectedSkill>> activeSkills, passiveSkills;
    std::vector<Definitions::SkillChange> replaces;

private:
    void FillRunes(int amount);
    void RuneClick();
    std::shared_ptr<Connection> CreateLine();
    // The cell a skill sits in; null when the tree does not place it.
    Scene::Node* CellOf(const Definitions::Skill& skill) const;
    bool Placed(const Definitions::Skill& skill) const;
};

}  // namespace Windows
