#pragma once
// A usable bar of the battle HUD (the skills bar and the items bar), as far
// as the battle messages drive it. Pending: the bar's buttons and their
// cooldown display come with the battle HUD; it records each call and
// keeps the elements it holds.

#include "battle/entities/usable.h"
#include "client/shell/ui_controller.h"

#include <fmt/format.h>

#include <map>
#include <string>
#include <vector>

namespace Widgets {

class UsablePanelWidgetView : public UIView {};
class UsablePanelWidgetModel : public UIModel {};

class UsablePanelWidgetController : public UIController<UsablePanelWidgetView, UsablePanelWidgetModel> {
public:
    void Start() override {}
    // Which usables the bar holds; the GUI manager sets it after Start.
    Entites::UsableType type = Entites::UsableType::Skill;
    // The bar's elements: usable ID (or item slot) and amount.
    std::map<int, int> Skills;
    // The calls made, one line each, oldest first.
    std::vector<std::string> Calls;

    void SetSkill(int id, int amount) {
        Skills[id] = amount;
        Calls.push_back(fmt::format("SetSkill({}, {})", id, amount));
    }
    void MarkSkill(int id, float time) { Calls.push_back(fmt::format("MarkSkill({}, {})", id, time)); }
    void SetGlobalCooldown(float currentTime, float totalTime) {
        Calls.push_back(fmt::format("SetGlobalCooldown({}, {})", currentTime, totalTime));
    }
    void SetCooldown(int id, float currentTime, float totalTime, bool reduc) {
        Calls.push_back(fmt::format("SetCooldown({}, {}, {}, {})", id, currentTime, totalTime, reduc));
    }
    void SkillRecharge(int id) { Calls.push_back(fmt::format("SkillRecharge({})", id)); }
    void FreezeSkill(int id, float duration) { Calls.push_back(fmt::format("FreezeSkill({}, {})", id, duration)); }
    void UpdateAmount(int id, int amount) {
        if (auto it = Skills.find(id); it != Skills.end()) it->second = amount;
        Calls.push_back(fmt::format("UpdateAmount({}, {})", id, amount));
    }
    void ClearSkill(int id) {
        Skills.erase(id);
        Calls.push_back(fmt::format("ClearSkill({})", id));
    }
    void ClearSelect() { Calls.push_back("ClearSelect()"); }
    void HighlightSkill(int id, int mode) { Calls.push_back(fmt::format("HighlightSkill({}, {})", id, mode)); }
    void Clear() override {
        Skills.clear();
        Calls.push_back("Clear()");
    }
};

}  // namespace Widgets
