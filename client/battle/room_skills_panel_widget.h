#pragma once
// The room-effect bar of a PvE battle: the level's and the room's effects
// in fixed slots, one of them bound to the room object's interaction. It
// shows cells by the room's battle state and sends the room uses.

#include "client/battle/usable_element_widget.h"
#include "client/battle/usable_panel_widget.h"
#include "client/shell/ui_controller.h"
#include "persistence/definitions/world.h"
#include "platform/event/multicast.h"
#include "platform/routine/task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Widgets {

class RoomSkillsPanelWidgetView : public UIView {
public:
    std::string PrefabPath;
    // The slots, in order; each holds one cell as its first child.
    std::vector<Scene::Ref<Scene::Node>> Content;
    float dlt = 0;
    float scl = 0.1f;

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    void SelectOne(int id);

private:
    std::vector<std::string> slotPaths_;
};

class RoomSkillsPanelWidgetModel : public UIModel {};

class RoomSkillsPanelWidgetController
    : public UIController<RoomSkillsPanelWidgetView, RoomSkillsPanelWidgetModel> {
public:
    std::vector<std::shared_ptr<UsableElementWidgetController>> elements;
    std::shared_ptr<UsableElementWidgetController> interactSkill;
    std::optional<Definitions::RoomObject> interactObject;
    bool allowSelectTarget = false;
    int usedSkill = 0;
    Multicast<int, float, float, bool> onCooldown;
    Multicast<int, float> onFreezed;
    Multicast<int, float> onMarkSkill;
    Multicast<int, int> onUpdateAmount;
    Multicast<int> onSetActive;
    Multicast<int, int> onSkillHighlight;
    // The hold-off after an interaction runs.
    static inline bool inUseRoobObj = false;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        inUseRoobObj = false;
    }

    void Start() override;
    void Clear() override;
    void SetSkill(int id, int amount);
    void CheckVisibility(std::int16_t state, std::int16_t enemies);
    void SetInteractSkill(const Definitions::RoomObject* roomObject, int amount);
    void UpdateInteractSkill(int amount);
    void SetCooldown(int id, float currentTime, float totalTime);
    void SetGlobalCooldown(float currentTime, float totalTime);
    void FreezeSkill(int id, float duration);
    void FreezeObjectSkill(float duration);
    void HighlightSkill(int id, int mode);
    void MarkSkill(int id, float time);
    void UpdateAmount(int id, int amount);
    void ClearSkill(int id);
    void OnItemClickHandler(int id, bool doubleClick);
    void SetTarget(std::int16_t id);
    void ClearTarget();
    void ClearSelect();
    Task UseRoom();

private:
    void AddElement(std::size_t slot);
    // Clear without the trace line.
    void Reset();
    void Listen();
    bool IsInteraction(int id) const { return interactSkill && interactSkill->ID == id; }
    InputPicks picks_;
};

}  // namespace Widgets
