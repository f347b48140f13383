#pragma once
// The room-skill bar of the battle HUD, as far as the battle messages drive
// it. Pending: its buttons come with the battle HUD; it records each call.

#include "client/shell/ui_controller.h"
#include "platform/log/log.h"
#include "platform/ui/controls.h"

#include <fmt/format.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Widgets {

class RoomSkillsPanelWidgetView : public UIView {};
class RoomSkillsPanelWidgetModel : public UIModel {};

class RoomSkillsPanelWidgetController
    : public UIController<RoomSkillsPanelWidgetView, RoomSkillsPanelWidgetModel> {
public:
    void Start() override {}
    // The calls made, one line each, oldest first.
    std::vector<std::string> Calls;
    // The room effects on the panel: ID and amount.
    std::map<int, int> Skills;

    void Clear() override {
        Skills.clear();
        Calls.push_back("Clear()");
    }
    void SetSkill(int id, int amount) {
        Skills[id] = amount;
        Calls.push_back(fmt::format("SetSkill({}, {})", id, amount));
    }
    void CheckVisibility(std::int16_t state, std::int16_t enemies) {
        Calls.push_back(fmt::format("CheckVisibility({}, {})", state, enemies));
    }
    void HighlightSkill(int id, int mode) { Calls.push_back(fmt::format("HighlightSkill({}, {})", id, mode)); }
    // The bar's cells: the slot object, the usable in it and its button.
    struct Element {
        Scene::Ref<Scene::Node> slot;
        int usableId = 0;
        Scene::Ref<UI::Button> button;
    };
    std::vector<Element> elements;

    void SetGlobalCooldown(float currentTime, float totalTime) {
        Calls.push_back(fmt::format("SetGlobalCooldown({}, {})", currentTime, totalTime));
    }
    void SetCooldown(int id, float currentTime, float totalTime) {
        Log::Info("target cd {}", id);
        Calls.push_back(fmt::format("SetCooldown({}, {}, {})", id, currentTime, totalTime));
    }
    void FreezeSkill(int id, float duration) { Calls.push_back(fmt::format("FreezeSkill({}, {})", id, duration)); }
    void FreezeObjectSkill(float duration) { Calls.push_back(fmt::format("FreezeObjectSkill({})", duration)); }
    void ClearSelect() { Calls.push_back("ClearSelect()"); }
    // The interact button of the room's object: its row ID and uses left.
    int InteractObject = 0;
    int InteractUses = 0;
    void SetInteractSkill(int objectId, int usesLeft) {
        InteractObject = objectId;
        InteractUses = usesLeft;
        Calls.push_back(fmt::format("SetInteractSkill({}, {})", objectId, usesLeft));
    }
    void UpdateInteractSkill(int usesLeft) {
        InteractUses = usesLeft;
        Calls.push_back(fmt::format("UpdateInteractSkill({})", usesLeft));
    }
};

}  // namespace Widgets
