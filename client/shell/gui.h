#pragma once
// The GUI manager: creates every widget and window of the client once,
// hidden, under the UI root's containers, and keeps them for the whole run.
// It carries the reset broadcast that closes them all, the window-closed
// broadcast, the lobby's content lock and the host-selection flag.

#include "client/shell/gui_rows.h"
#include "core/manager.h"
#include "platform/event/multicast.h"
#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "platform/scene/resources.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// The rows are only held here; each source that works a row includes its
// header, so adding a window recompiles only those sources.
class UIControllerBase;
namespace Widgets {
class AchievementLevelWidgetController;
class AchievementsWidgetController;
class AlertWindowController;
class BackWidgetController;
class BackoWidgetController;
class BaseAttributesWidgetController;
class BattleAttributesWidgetController;
class BattleBackpackTabWidgetController;
class BattleChatAlwaysWidgetController;
class BattleChatMiniWidgetController;
class BattleChatPanelWidgetController;
class BattleChatTabWidgetController;
class BattleDialogueWidgetController;
class BattleGoalsWidgetController;
class BattleStatsTabWidgetController;
class BattleTimerWidgetController;
class BloodWidgetController;
class CharacterWidgetController;
class ChestsWidgetController;
class DeathFaderWidgetController;
class EquipmentWidgetController;
class FaderWidgetController;
class FriendsWidgetController;
class HelperWidgetController;
class HighPingWidgetController;
class HintWidgetController;
class KillServerWidgetController;
class LogoutWidgetController;
class MainMenuWidgetController;
class MapWidgetController;
class NicknameWidgetController;
class NotifierWidgetController;
class PanelWidgetController;
class PromoContainerWidgetController;
class PveWidgetController;
class ReconnectWindowController;
class ResourcesWidgetController;
class RewardsBarWidgetController;
class RoomSkillsPanelWidgetController;
class TabsWidgetController;
class TutorialWidgetController;
class UltimateSkillWidgetController;
class UsablePanelWidgetController;
class VipWidgetController;
}  // namespace Widgets
namespace Windows {
class AbilitiesWindowController;
class AchievementsWindowController;
class ArenaWindowController;
class BackpackWindowController;
class BattleFinishRoundWindowController;
class BattleFinishWindowController;
class BattleStatsWindowController;
class BattleWindowController;
class BlacksmithWindowController;
class ChestsWindowController;
class DialogueWindowController;
class DungeonWindowController;
class FriendSelectWindowController;
class LoginWindowController;
class MapWindowController;
class OfflineWindowController;
class OptionsWindowController;
class OverlayerWindowController;
class PartyWindowController;
class PopupWindowController;
class PromoWindowController;
class PropertyWindowController;
class QuestionWindowController;
class RatingsWindowController;
class RematchWindowController;
class ReplaceWindowController;
class ResetWindowController;
class RewardEffectsWindowController;
class SelectSkillWindowController;
class ShopWindowController;
class SintezWindowController;
class SkillDescriptionWindowController;
class StatsAnimWindowController;
class TournamentWindowController;
class VideoWindowController;
}  // namespace Windows

namespace Managers {

class GUI : public IManager {
public:
    GUI();
    ~GUI() override;

    void Init() override;
    void Uninit() override;
    bool Ready() override { return ready; }

    // Closes every living controller, in creation order.
    void Reset() { OnReset.Invoke(); }
    void Yes() {
        OnStartHostSelect = true;
        ready = true;
    }
    void No() {
        OnStartHostSelect = false;
        ready = true;
    }
    // The primary pointer is held on a selected UI object.
    static bool TouchOnGui();

    // Builds a triple from the template at path under parent. A missing
    // template leaves the controller without a view (every operation then
    // touches nothing), so the client still starts.
    template <class C, class V = typename C::ViewType, class M = typename C::ModelType>
    static std::shared_ptr<C> Create(std::string_view path, Scene::Node* parent, bool hidden) {
        Scene::Node* found = Scene::Resources::Instance().Load(path);
        if (!found) Log::Error("Resource not found: {0}", path);
        Scene::Node* object = found ? Scene::Instantiate(found, parent) : nullptr;
        auto controller = std::make_shared<C>();
        if (object) controller->View = object->GetComponent<V>();
        controller->Model = std::make_shared<M>();
        controller->CanBeHidden = hidden;
        if (object) object->SetActive(!hidden);
        controller->Init();
        return controller;
    }

    Multicast<> OnReset;
    Multicast<> OnWindowClosed;
    bool OnStartHostSelect = false;
    // 0 free; 1 the lobby shows the map instead; 2 the same and the first
    // map dialogue opens afterwards.
    std::int16_t contentLocked = 0;
    bool ready = false;

    // Until Init replaces them, each row is a controller without a view.
#define GUI_ROW_PROPERTY(number, property, type, path, container) std::shared_ptr<type> property;
    GUI_ROWS(GUI_ROW_PROPERTY)
#undef GUI_ROW_PROPERTY

    // The rows in creation order.
    std::vector<UIControllerBase*> Rows() const;

    REFLECT(GUI, "Managers.GUI", FIELD(OnStartHostSelect), FIELD(contentLocked), FIELD(ready))
};

}  // namespace Managers
