// Story dialogues in runs: the client's opener of a battle dialogue, the
// dialogue steps it reports, a dialogue's end of the level and the flowers
// cut-scene.

#include "battle/battles.h"
#include "battle/entities/proxy.h"
#include "battle/entities/unit.h"
#include "battle/models/battle.h"
#include "client/battle/entity_visualizer.h"
#include "client/battle/pve_widget.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/widgets/battle_controls.h"
#include "client/widgets/lobby_widgets.h"
#include "client/widgets/pve_widget_controller.h"
#include "client/widgets/room_skills_panel_widget_controller.h"
#include "client/widgets/usable_panel_widget_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/players.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/requests.h"
#include "platform/graph/dialogue.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/media/skeleton_components.h"
#include "platform/routine/task.h"
#include "platform/scene/node.h"
#include "pve/messages/dialogues.h"
#include "pve/pve.h"

#include <charconv>
#include <cmath>
#include <set>

namespace {

Managers::PvE::AccountPtr Sender(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    return players ? players->GetAccount(sender) : nullptr;
}

// ---- the client's opener ----

bool Settled(const std::vector<std::weak_ptr<Entites::EntityVisualizer>>& units) {
    for (const auto& handle : units) {
        auto unit = handle.lock();
        const Scene::Node* root = unit ? unit->Root.Get() : nullptr;
        if (!root) return false;
        if (!root->ActiveSelf() || unit->Immortal) continue;
        const auto* skeleton = unit->skeletonAnimation.Get();
        const auto* current = skeleton ? skeleton->state.GetCurrent(0) : nullptr;
        const std::string playing = current ? current->Name() : std::string();
        const bool idle = playing == "Idle" || playing == "Idle2" || playing == "Idle3";
        if (!idle || !unit->InDefaultPosition()) return false;
    }
    return true;
}

void ClearBars(Managers::GUI& gui) {
    gui.BattleItemsWidget->ClearSelect();
    gui.BattleSkillsWidget->ClearSelect();
    gui.BattleRoomSkillsWidget->ClearSelect();
}

Task OpenBattleDialogue(int dialogue, float delay) {
    auto* gui = App::GUI();
    if (!gui) co_return;
    std::vector<std::weak_ptr<Entites::EntityVisualizer>> units;
    auto* visualizers = App::Manager<Managers::Visualizers>();
    if (visualizers)
        for (const auto& unit : visualizers->Units) units.push_back(unit);
    gui->PveWidget->ShowArrow(false);
    Widgets::UsableElementWidgetView::wait = true;
    ClearBars(*gui);
    if (visualizers) visualizers->ClearTargets();
    gui->BattleDialogueWidget->Show();
    float settle = 3.0f;
    while (!Settled(units)) {
        co_await NextFrame{};
        gui = App::GUI();
        if (!gui) co_return;
        gui->BattleDialogueWidget->Show();
        gui->PveWidget->ShowArrow(false);
        settle -= Engine::Instance().DeltaTime();
        if (settle < 0.0f) break;
        if (CanvasController::Screen != "Battle") co_return;
    }
    Log::Info(" DIALOGUE EVENT");
    co_await Seconds(delay);
    gui = App::GUI();
    if (!gui) co_return;
    gui->PveWidget->ShowArrow(false);
    gui->BattleDialogueWidget->Show();
    gui->BattleDialogueWidget->SetContent(dialogue);
    ClearBars(*gui);
}

// ---- a dialogue's permission to end the level ----

int DialogueId(const nlohmann::json& value) {
    if (value.is_number_integer()) return value.get<int>();
    if (!value.is_string()) return 0;
    const auto& text = value.get_ref<const std::string&>();
    int id = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    return error == std::errc() && end == text.data() + text.size() ? id : 0;
}

// Walks the running dialogue and the dialogues it switches to, each file
// as the web back end serves it, until one holds the finishing step.
class FinishPermission : public std::enable_shared_from_this<FinishPermission> {
public:
    static constexpr std::size_t MaxFiles = 8;

    FinishPermission(int first, std::function<void()> granted) : granted_(std::move(granted)) { queue_.push_back(first); }

    void Next() {
        const auto* document = App::Definitions();
        while (!queue_.empty() && seen_.size() < MaxFiles) {
            const int id = queue_.front();
            queue_.erase(queue_.begin());
            if (!seen_.insert(id).second) continue;
            const auto* row = document ? document->Dialogs.Get(id) : nullptr;
            if (!row || row->DtFile.empty()) continue;
            auto self = shared_from_this();
            App::Request<std::string>(row->DtFile, nullptr,
                                      std::function<void(std::string)>([self](std::string text) { self->Read(text); }));
            return;
        }
    }

private:
    void Read(const std::string& text) {
        std::string error;
        auto tree = Graph::DialogueTree::Parse(text, error);
        if (!tree) Log::Error("dialogue file refused: {}", error);
        if (tree)
            for (const auto& node : tree->nodes) {
                if (node.type != "action") continue;
                if (node.stepType == "Client.FinishBattle") {
                    granted_();
                    return;
                }
                if (node.stepType == "Client.SwitchDialogue")
                    if (auto next = node.settings.find("next"); next != node.settings.end())
                        if (const int id = DialogueId(*next); id > 0) queue_.push_back(id);
            }
        Next();
    }

    std::function<void()> granted_;
    std::vector<int> queue_;
    std::set<int> seen_;
};

}  // namespace

void ShowBattleDialogueEvent::Execute() { AppController::Run(OpenBattleDialogue(Dialogue, delay)); }

void UseBattleDialogCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* battles = App::Manager<Managers::Battles>();
    auto* pve = App::Manager<Managers::PvE>();
    auto proxy = battles ? battles->ProxyOf(sender) : nullptr;
    if (!proxy || !proxy->Account || !pve) return;
    auto run = pve->GetProgress(proxy->Account->ID);
    if (run && run->CurrentRoom) run->CurrentRoom->LastDialogue = dialog;
}

void UseDialogCommand::Execute(const Net::ConnectionPtr& sender) {
    auto account = Sender(sender);
    auto* pve = App::Manager<Managers::PvE>();
    if (!account || !pve) return;
    if (auto holder = pve->GetQuest(account, account->CurrentCharacter())) holder->lastDialog = dialog;
}

void DialogueFinishBattle::Execute(const Net::ConnectionPtr& sender) {
    auto account = Sender(sender);
    auto* pve = App::Manager<Managers::PvE>();
    if (!account || !pve) return;
    // Only a running trigger dialogue of the sender's own run that may end
    // the level ends it; otherwise a client could win any level at will.
    auto run = pve->GetProgressAny(account->ID);
    auto room = run ? run->CurrentRoom : nullptr;
    auto talk = room ? room->roomCurDialogue : nullptr;
    if (!talk || talk->state != 1) {
        Log::Warning("DialogueFinishBattle of account {} outside a running room dialogue: ignored", account->ID);
        return;
    }
    const int accountId = account->ID;
    std::weak_ptr<Managers::PvE::RoomProgress> weakRoom = room;
    std::weak_ptr<Managers::PvE::RoomProgress::RoomDialogue> weakTalk = talk;
    auto scan = std::make_shared<FinishPermission>(talk->dialogue, [accountId, weakRoom, weakTalk] {
        auto* pve = App::Manager<Managers::PvE>();
        auto run = pve ? pve->GetProgressAny(accountId) : nullptr;
        auto room = weakRoom.lock();
        auto talk = weakTalk.lock();
        // Still the same room and the same running dialogue.
        if (!run || !room || run->CurrentRoom != room || room->roomCurDialogue != talk || talk->state != 1) return;
        pve->FinishLevel(accountId, true, false, nullptr);
    });
    scan->Next();
}

void CutsceneFlowersCommand::Execute(const Net::ConnectionPtr& sender) {
    auto account = Sender(sender);
    auto* battles = App::Manager<Managers::Battles>();
    if (!account || !battles) return;
    std::shared_ptr<Models::Battle> battle;
    for (const auto& proxy : battles->Proxies)
        if (proxy && proxy->Account && proxy->Account->ID == account->ID) {
            battle = proxy->Battle.lock();
            break;
        }
    if (!battle) return;
    std::shared_ptr<Entites::Unit> mara;
    for (const auto& handle : battle->Units)
        if (auto unit = handle.lock(); unit && unit->Name == "Мара") {
            mara = unit;
            break;
        }
    if (!mara) return;
    destination = {0.0f, 1.0f};
    currentPosition = {mara->PosX, mara->PosY};
    mara->SetFlip(currentPosition.x > destination.x);
    const float distance = std::hypot(destination.x - currentPosition.x, destination.y - currentPosition.y);
    moveTime = mara->Speed > 0.0f ? distance / mara->Speed : 0.0f;
    endMoveTime = Engine::Instance().TimeF() + moveTime;
    mara->OnMovePositionChanged(*mara, destination.x, destination.y, moveTime, true, 0);
}
