#pragma once
// One column of the abilities window's skill tree: up to three skill
// images (top, middle, bottom) with their borders, level badge and lock.

#include "client/shell/ui_controller.h"
#include "platform/scene/math.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <array>
#include <functional>

namespace Definitions {
class Skill;
}

namespace Widgets {

class SkillsTreeSubwidgetView : public UIView {
public:
    Scene::Ref<Scene::Node> TopSkill;
    Scene::Ref<Scene::Node> MiddleSkill;
    Scene::Ref<Scene::Node> BottomSkill;
    void Bind() override {
        UIView::Bind();
        BindChild(TopSkill, "TopSkill");
        BindChild(MiddleSkill, "MiddleSkill");
        BindChild(BottomSkill, "BottomSkill");
    }
};
class SkillsTreeSubwidgetModel : public UIModel {};

class SkillsTreeSubwidgetController : public UIController<SkillsTreeSubwidgetView, SkillsTreeSubwidgetModel> {
public:
    class SkillImage {
    public:
        int Position = 0;
        Scene::Ref<Scene::Node> enableActiveBorder, enablePassiveBorder, disableActiveBorder, disablePassiveBorder;
        Scene::Ref<Scene::Node> amountPrefab;
        Scene::Ref<UI::Text> amountText;
        Scene::Ref<UI::Image> image;
        Scene::Ref<Scene::Node> marked;
        Scene::Ref<Scene::Node> root;
        void Bind(Scene::Node* transform, int position);
        void Clear();
    };

    void Start() override;
    void Clear() override;
    void Close() override;

    void SetSkill(const Definitions::Skill* skill, int position, bool enabled, int level, int maxLevel);
    // World position of image 0..2; (1, 1) for any other index.
    Scene::Vec2 GetPos(int index) const;
    // The image's transform; none for any other index.
    Scene::Node* GetPosObj(int index) const;

    std::function<void()> OnTopSkillClicked, OnMiddleSkillClicked, OnBottomSkillClicked;
    std::array<SkillImage, 3> skills;
};

}  // namespace Widgets
