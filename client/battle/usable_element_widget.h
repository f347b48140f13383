#pragma once
// One cell of a usable bar (skills, items, room effects): the icon, the
// amount, the cooldown sweep with its hand, the freeze, marker and
// highlight marks, and the button that hands the tap to the owning bar.

#include "client/shell/ui_controller.h"
#include "platform/event/multicast.h"
#include "platform/routine/task.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <string>

namespace Definitions {
class Skill;
}

namespace Widgets {

class UsableElementWidgetView : public UIView {
public:
    int ID = 0;
    // A consumable's item-type skill (0 otherwise) and the skill behind the
    // cell; the held and automatic use read both.
    int over = 0;
    const Definitions::Skill* overSkill = nullptr;
    bool CanUseInOutOfBattle = true;
    bool CanUseInBattle = false;

    Scene::Ref<UI::Button> Button;
    Scene::Ref<UI::Text> AmountText;
    Scene::Ref<UI::Image> SkillImage;
    Scene::Ref<UI::Image> CooldownImage;
    Scene::Ref<UI::Image> FreezedImage;
    Scene::Ref<Scene::Node> arrowCD;
    Scene::Ref<Scene::Node> ActiveBorder;
    Scene::Ref<Scene::Node> UnactiveBorder;
    Scene::Ref<Scene::Node> Marker;
    Scene::Ref<Scene::Node> MarkerBack;
    Scene::Ref<Scene::Node> CDready;
    Scene::Ref<Scene::Node> usingSkl;
    Scene::Ref<Scene::Node> nextSkl;
    Scene::Ref<Scene::Node> rangeSkl;

    // Clock seconds; both 0 when no cooldown is shown.
    float CooldownStartTime = 0;
    float cooldownEndTime = 0;

    std::function<void()> OnEndCooldown;
    std::function<void()> OnEndCooldownSelected;

    // The room is cleared of enemies.
    static inline bool OutOfBattle = false;
    // Input waits for the start countdown (or a walk, or a dialogue).
    static inline bool WaitingForSrart = false;
    // A dialogue holds the buttons until it lets the battle go on.
    static inline bool wait = false;
    static inline int lastSelId = 0;
    static inline float lastCDtime = 0;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        OutOfBattle = false;
        WaitingForSrart = false;
        wait = false;
        lastSelId = 0;
        lastCDtime = 0;
    }

    void SetLastSelected();
    void UnsetLastSelected();
    static float GetLastCD() { return lastCDtime; }

    void Bind() override;
    void Update() override;
    void OnDisable() override;

    Task MarkerRoutine(float time);
};

class UsableElementWidgetModel : public UIModel {
public:
    int Item = 0, Power = 0, Count = 0, Amount = 0;
    std::string Tier;
};

class UsableElementWidgetController : public UIController<UsableElementWidgetView, UsableElementWidgetModel> {
public:
    int ID = 0;
    // The owning bar's click handler: usable ID and double click.
    Multicast<int, bool> OnClick;
    // Uses left of a room skill; the usable bars leave it at 0.
    int usesLeft = 0;
    // The cooldown shown was started by the global cooldown.
    bool gcd = false;

    void Start() override;
    void Clear() override;
    void OnClickHandler();
    bool CheckForFree(int id) const { return ID == id || ID == 0; }
    void SetSkill(int id, const std::string& image, bool canUseOutOfbattle, bool canUseInBattle);
    void SetAmount(int id, int amount);
    void StartCooldown(int id, float start, float end, bool reduc);
    void SetFreeze(int id, float duration);
    void SkillRecharge(int id);
    void MarkSkill(int id, float time);
    void HighlightSkill(int id, int mode);
    void SetActive(int) {}
};

}  // namespace Widgets
