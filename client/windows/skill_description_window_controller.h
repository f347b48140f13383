#pragma once
// The skill card: one skill with its level, description at this and the
// next level, requirements, price and the buttons to learn, upgrade, equip
// or buy the currency. Opened from the skill tree, the loadout cards and the
// arena's skill rewards.

#include "client/shell/ui_controller.h"
#include "core/extended_value.h"
#include "persistence/definitions/battles.h"
#include "platform/routine/task.h"
#include "platform/scene/resources.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CDAnimate;

namespace Windows {

class SkillDescriptionWindowView : public WindowView {
public:
    // Format texts of the requirement lines, in the client's language.
    std::string RequiredLevelFormat = "Требуется {0} уровень персонажа";
    std::string DependencyFormat = "Эффективность зависит от {0}";

    Scene::Ref<UI::Text> TitleText;
    Scene::Ref<UI::Button> Fader;
    Scene::Ref<UI::Button> UnequipButton, EquipButton, TeachButton, UpgradeButton, ToshopButton;
    Scene::Ref<Scene::Node> upgradeLock;
    Scene::Ref<UI::Image> SkillImage;
    Scene::Ref<Scene::Node> ActiveBorder, PassiveBorder;
    Scene::Ref<UI::Text> DescriptionText, NextLevelDescriptionText, NextLevelDescriptionValueText, DependencyText;
    Scene::Ref<UI::Text> TeachPriceText, UpgradePriceText, ShopPriceText, RequiredLevelText;
    Scene::Ref<UI::Text> RequiredSkillLevel1Text, RequiredSkillLevel2Text, RequiredSkillLevel3Text;
    Scene::Ref<UI::Image> TeachPriceImage, UpgradePriceImage;
    Scene::SpritePtr ActiveButtonSprite, InactiveButtonSprite;
    Scene::Ref<CDAnimate> anima;
    Scene::Ref<UI::Image> animaImage;
    bool animating = false;

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    // A deactivated card ends its upgrade animation.
    void OnDisable() override { Stop(); }

    void Animate();
    void Stop();
    // Shows the description without its number marks.
    void AnimateText(const std::string& s);

private:
    void UpgradeCatchesTouches(bool catches);
    RoutineHandle stop_;
};

class SkillDescriptionWindowModel : public WindowModel {
public:
    ExtendedValue<std::string> Title, Description, UpgradeDescription, UpgradeDescriptionValue, DependencyDescription,
        RequiredLevelText, TeachPriceText, UpgradePriceText;
};

class SkillDescriptionWindowController
    : public WindowController<SkillDescriptionWindowView, SkillDescriptionWindowModel> {
public:
    static constexpr const char* TitleFormat = "{0} ({1}/{2})";

    void Start() override;
    void Clear() override;

    void SetContent(const Definitions::Skill& skill, const std::vector<Definitions::SkillChange>& replaces, int maxLevel,
                    bool wasShow, bool hide);
    // Another player's skill: values from the own character, no buttons.
    void SetContentNotMine(const Definitions::Skill& skill, int level, int maxLevel);
    // Fills the card again with the skill it holds, when it holds one.
    void UpdateContent(const std::vector<Definitions::SkillChange>& replaces);
    void SwapSkills(const Definitions::Skill& from);
    // The picker offers the equipped active skills; a pick calls swaps(from, picked).
    void SwapActives(const Definitions::Skill& from, std::function<void(int, int)> swaps);
    // The characteristic's name in the genitive, in the client's language.
    static std::string GetDescription(int characteristic);
    int CheckOriginal(int id) const;
    bool CheckRequires(const Definitions::Skill& skill);
    void SetDescription(const Definitions::Skill& skill);
    void SetUpgradeDescription(const Definitions::Skill& skill, int maxLevel);

    // The skill card's placeholders in text for the skill at its learnt level;
    // marked frames each number but the raw ones in "@" and "$"; raw keeps
    // the raw forms.
    std::string Expand(std::string text, const Definitions::Skill& skill, bool marked, bool raw) const;

    void UpgradeClickHandler();
    void EquipClickHandler();
    void UnequipClickHandler();
    void TeachClickHandler();
    void ToShopHandler();
    void FaderClickedHandler();
    void CloseClickedHandler();

    std::function<void()> OnTeachClicked, OnUpgradeClicked, OnEquipClicked, OnCloseClicked, OnFaderClicked;
    // The skill shown; none before the first opening.
    std::optional<Definitions::Skill> skill;
    int maxLevel = 0;
    std::vector<const Definitions::Skill*> possibleSkills;
    std::vector<Definitions::SkillChange> replaces;
};

}  // namespace Windows
