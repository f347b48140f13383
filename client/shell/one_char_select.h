#pragma once
// One character's card: name, class, level, power, place and glory, its
// portrait, the selected look, and its select and delete buttons.

#include "core/models/character.h"
#include "core/models/compact_equip.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <memory>
#include <string>

class OneCharSelect : public Scene::Component {
public:
    // The parts by path below the card, as the template names them.
    void Bind();
    void Fill(const Models::Character& chr, int pl, int gp);
    // A board entry: place, value and change are left out when negative.
    void Fill(const CompactEquip& entry, int pl, int value, int change);
    void FillPower(const Models::Character& chr, const CompactEquip& cq);
    void Show(bool val);
    static std::string ParseClass(const std::string& what);

    Scene::Ref<Scene::Node> activePortret;
    Scene::Ref<Scene::Node> activeName;
    Scene::Ref<Scene::Node> nonactiveName;
    Scene::Ref<UI::Image> portret;
    Scene::Ref<UI::Text> charName;
    Scene::Ref<UI::Text> charClass;
    Scene::Ref<UI::Text> lvl;
    Scene::Ref<UI::Text> power;
    Scene::Ref<UI::Text> place;
    Scene::Ref<UI::Text> gloryPower;
    Scene::Ref<UI::Text> delta;
    Scene::Ref<UI::Button> click;
    Scene::Ref<UI::Button> delete_;
    Scene::Ref<UI::Button> deleteButton;
    int index = 0;
    std::shared_ptr<Models::Character> chr;
};
