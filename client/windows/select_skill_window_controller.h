#pragma once
// The skill picker: a grid of skill buttons for the skill that takes
// another's place in the loadout. A tap reports the picked skill's source ID
// to the opener and closes the picker.

#include "client/shell/ui_controller.h"
#include "persistence/definitions/battles.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <memory>
#include <vector>

namespace Windows {

class SelectSkillWindowView : public WindowView {
public:
    Scene::Ref<Scene::Node> BackpackPlaceButton;
    Scene::Ref<Scene::Node> PlacesContainer;
    void Bind() override;
};
class SelectSkillWindowModel : public WindowModel {};

class SelectSkillWindowController : public WindowController<SelectSkillWindowView, SelectSkillWindowModel> {
public:
    class SkillButton {
    public:
        const Definitions::Skill* Skill = nullptr;
        Scene::Ref<UI::Button> Button;
        Scene::Ref<Scene::Node> prefab;
        Scene::Ref<UI::Image> image;
        Scene::Ref<Scene::Node> activeBorder, passiveBorder, activeBackground, passiveBackground;

        void SetSkill(const Definitions::Skill& skill);
        void SetBackground(bool active);
        void Clear();
    };

    static constexpr int MinRows = 2;
    static constexpr int RowSlots = 5;

    void Start() override;
    void Clear() override;
    void Close() override;

    std::shared_ptr<SkillButton> CreateSlot();
    void SetContent(const std::vector<const Definitions::Skill*>& skills,
                    const std::vector<Definitions::SkillChange>& changes, std::function<void(int)> action);
    void OnClickedHandler(const Definitions::Skill& skill);
    const Definitions::Skill* CheckReplace(const Definitions::Skill& original) const;
    int CheckOriginal(int id) const;

    std::function<void(int)> onClicked;
    std::vector<Definitions::SkillChange> replaces;
    std::vector<std::shared_ptr<SkillButton>> buttons;

private:
    void Pick(const Definitions::Skill* skill);
};

}  // namespace Windows
