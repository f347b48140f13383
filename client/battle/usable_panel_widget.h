#pragma once
// A usable bar of the battle HUD: the hero's skills or the battle
// consumables (a room-effect bar is handled too). A tap sends the use at
// once or starts a target selection that the input manager completes.

#include "battle/entities/usable.h"
#include "persistence/definitions/world.h"
#include "client/battle/usable_element_widget.h"
#include "client/shell/ui_controller.h"
#include "platform/event/multicast.h"
#include "platform/scene/math.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Managers {
class Input;
}

namespace Widgets {

// Steps every usable bar shares: a target list used at once (one Self, or
// Instantly), the start of a target selection with the forced picks, and
// the selected cell's look among cells in slot order.
bool UsedAtOnce(const std::vector<Definitions::TargetCode>& targets);
void BeginSelection(const std::vector<Definitions::TargetCode>& targets, int id, bool doubleClick,
                    bool& allowSelectTarget, int& usedSkill, Multicast<int>& onSetActive);
void SelectCell(const std::string& prefabPath, const std::vector<Scene::Node*>& cells, int id, float scl, float dlt);

// A bar's subscription to the input manager's picks. The GUI manager starts
// before the input manager is registered, so a bar subscribes again
// whenever a selection may begin; it leaves only the manager it reached,
// and only while that one lives.
class InputPicks {
public:
    InputPicks() = default;
    InputPicks(const InputPicks&) = delete;
    InputPicks& operator=(const InputPicks&) = delete;
    ~InputPicks();
    // The handlers run while the bar lives; a point handler is optional.
    void Listen(std::weak_ptr<UIControllerBase> bar, std::function<void(std::int16_t)> onUnit,
                std::function<void(Scene::Vec2)> onPoint = {});

private:
    Managers::Input* listened_ = nullptr;
    SubscriptionId unitSub_ = 0, pointSub_ = 0;
};

// Ties a new cell to its bar: the tap goes to the bar's handler, and the
// bar's broadcasts reach the cell (the selection look through the bar's view).
template <class Bar>
void WireCell(Bar& bar, UsableElementWidgetController* c) {
    c->OnClick.Add([&bar](int id, bool doubleClick) { bar.OnItemClickHandler(id, doubleClick); });
    bar.onCooldown.Add([c](int id, float start, float end, bool reduc) { c->StartCooldown(id, start, end, reduc); });
    bar.onFreezed.Add([c](int id, float duration) { c->SetFreeze(id, duration); });
    bar.onMarkSkill.Add([c](int id, float time) { c->MarkSkill(id, time); });
    bar.onUpdateAmount.Add([c](int id, int amount) { c->SetAmount(id, amount); });
    bar.onSkillHighlight.Add([c](int id, int mode) { c->HighlightSkill(id, mode); });
    bar.onSetActive.Add([&bar, c](int id) {
        c->SetActive(id);
        if (auto* v = bar.View.Get()) v->SelectOne(id);
    });
}

class UsablePanelWidgetView : public UIView {
public:
    // The cell template, the cells' parent, and the selection's look.
    std::string PrefabPath;
    Scene::Ref<Scene::Node> Content;
    std::string contentPath;
    float dlt = 0;
    float scl = 0.1f;
    bool reverse = false;

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    void Update() override;
    void SelectOne(int id);

private:
    // How many cells the last layout of the row placed.
    std::size_t laidOut_ = 0;
};

class UsablePanelWidgetModel : public UIModel {};

class UsablePanelWidgetController : public UIController<UsablePanelWidgetView, UsablePanelWidgetModel> {
public:
    std::vector<std::shared_ptr<UsableElementWidgetController>> elements;
    // Which usables the bar holds; the GUI manager sets it after Start.
    Entites::UsableType type = Entites::UsableType::Skill;
    bool allowSelectTarget = false;
    int usedSkill = 0;
    Multicast<int, float, float, bool> onCooldown;
    Multicast<int, float> onFreezed;
    Multicast<int, float> onMarkSkill;
    Multicast<int> onSkillRecharge;
    Multicast<int, int> onSkillHighlight;
    Multicast<int, int> onUpdateAmount;
    Multicast<int> onSetActive;
    // The IDs whose cooldown started (kept on the skills bar for a log line).
    std::vector<int> cds;

    // What the server asked the bar to show (ID -> amount).
    std::map<int, int> Skills;

    void Start() override;
    void Clear() override;
    void ClearSelect();
    // ClearSelect for the bar's own callers.
    void Unselect();
    void SetSkill(int id, int amount);
    void ClearSkill(int id);
    void UpdateAmount(int id, int amount);
    void SetCooldown(int id, float currentTime, float totalTime, bool reduc);
    void SetGlobalCooldown(float currentTime, float totalTime);
    void FreezeSkill(int id, float duration);
    void MarkSkill(int id, float time);
    void HighlightSkill(int id, int mode);
    void SkillRecharge(int id);
    void OnItemClickHandler(int id, bool doubleClick);
    void SetTarget(std::int16_t id);
    void SetPoint(Scene::Vec2 point);
    void SetType(int value) { type = static_cast<Entites::UsableType>(value); }

    // Ends every selection on the three bars.
    static void ClearTarget();

private:
    std::shared_ptr<UsableElementWidgetController> AddElement();
    void Listen();
    InputPicks picks_;
};

}  // namespace Widgets
