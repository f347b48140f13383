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
#include <algorithm>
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

}  // namespace

namespace Managers {

DialogueWalk::DialogueWalk(std::vector<int> first, Stop stop, std::function<void()> found)
    : stop_(std::move(stop)), found_(std::move(found)), queue_(std::move(first)) {}

void DialogueWalk::Next() {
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

int DialogueWalk::SwitchTarget(const Graph::DialogueNode& node) {
    if (node.type != "action" || node.stepType != "Client.SwitchDialogue") return 0;
    auto next = node.settings.find("next");
    return next != node.settings.end() ? DialogueId(*next) : 0;
}

void DialogueWalk::Read(const std::string& text) {
    std::string error;
    auto tree = Graph::DialogueTree::Parse(text, error);
    if (!tree) Log::Error("dialogue file refused: {}", error);
    if (tree)
        for (const auto& node : tree->nodes) {
            if (stop_(node)) {
                found_();
                return;
            }
            if (const int id = SwitchTarget(node); id > 0) queue_.push_back(id);
        }
    Next();
}

void DialogueWalk::Reach(std::vector<int> first, int target, std::function<void()> found) {
    auto walk = std::make_shared<DialogueWalk>(
        std::move(first), [target](const Graph::DialogueNode& node) { return SwitchTarget(node) == target; },
        std::move(found));
    walk->Next();
}

}  // namespace Managers

namespace {

using Managers::DialogueWalk;

// The dialogues the server itself opens for the character on the map: the
// dialogues of the quests its locations offer.
std::vector<int> OfferedDialogues(const Models::QuestsHolder& holder) {
    std::vector<int> ids;
    const auto* document = App::Definitions();
    if (!document || !holder.Locations) return ids;
    for (const auto& location : *holder.Locations)
        for (const auto* slot : {&location.Slot1, &location.Slot2, &location.Slot3})
            if (*slot && (*slot)->CurrentQuest)
                if (const auto* quest = document->MapQuests.Get((*slot)->CurrentQuest->ID); quest && quest->Dialogue > 0)
                    ids.push_back(quest->Dialogue);
    return ids;
}

using Talk = Managers::PvE::RoomProgress::RoomDialogue;

// The running room dialogue of the account's run, or null.
std::shared_ptr<Talk> RunningTalk(const std::shared_ptr<Managers::PvE::RoomProgress>& room) {
    auto talk = room ? room->roomCurDialogue : nullptr;
    return talk && talk->state == 1 ? talk : nullptr;
}

}  // namespace

void ShowBattleDialogueEvent::Execute() { AppController::Run(OpenBattleDialogue(Dialogue, delay)); }

void UseBattleDialogCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* battles = App::Manager<Managers::Battles>();
    auto* pve = App::Manager<Managers::PvE>();
    auto proxy = battles ? battles->ProxyOf(sender) : nullptr;
    if (!proxy || !proxy->Account || !pve) return;
    auto run = pve->GetProgress(proxy->Account->ID);
    auto room = run ? run->CurrentRoom : nullptr;
    auto talk = RunningTalk(room);
    // Only the running dialogue or one its file switches to: a dialogue
    // step reported here counts for the room's goals and triggers.
    if (!talk) {
        Log::Warning("UseBattleDialogCommand {} of account {} outside a running room dialogue: ignored", dialog,
                     proxy->Account->ID);
        return;
    }
    const int asked = ++talk->asked;
    const int id = dialog;
    if (id == talk->dialogue || talk->reached.count(id)) {
        room->LastDialogue = id;
        return;
    }
    std::weak_ptr<Managers::PvE::RoomProgress> weakRoom = room;
    std::weak_ptr<Talk> weakTalk = talk;
    DialogueWalk::Reach({talk->dialogue}, id, [weakRoom, weakTalk, asked, id] {
        auto room = weakRoom.lock();
        auto talk = weakTalk.lock();
        if (!room || !talk) return;
        talk->reached.insert(id);
        // A later step of the same dialogue has been taken meanwhile.
        if (room->roomCurDialogue != talk || talk->state != 1 || talk->asked != asked) return;
        room->LastDialogue = id;
    });
}

void UseDialogCommand::Execute(const Net::ConnectionPtr& sender) {
    auto account = Sender(sender);
    auto* pve = App::Manager<Managers::PvE>();
    if (!account || !pve) return;
    auto holder = pve->GetQuest(account, account->CurrentCharacter());
    if (!holder) return;
    // The dialogues the server opened for this character: the running room
    // dialogue of its run and those of the quests its map offers.
    std::vector<int> opened = OfferedDialogues(*holder);
    auto run = pve->GetProgressAny(account->ID);
    if (auto talk = RunningTalk(run ? run->CurrentRoom : nullptr)) {
        opened.push_back(talk->dialogue);
        opened.insert(opened.end(), talk->reached.begin(), talk->reached.end());
    }
    const int id = dialog;
    if (std::find(opened.begin(), opened.end(), id) != opened.end()) {
        holder->lastDialog = id;
        return;
    }
    if (opened.empty()) {
        Log::Warning("UseDialogCommand {} of account {}: no dialogue open, ignored", id, account->ID);
        return;
    }
    std::weak_ptr<Models::QuestsHolder> weakHolder = holder;
    DialogueWalk::Reach(std::move(opened), id, [weakHolder, id] {
        if (auto holder = weakHolder.lock()) holder->lastDialog = id;
    });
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
    auto finishes = [](const Graph::DialogueNode& node) {
        return node.type == "action" && node.stepType == "Client.FinishBattle";
    };
    auto scan = std::make_shared<DialogueWalk>(std::vector<int>{talk->dialogue}, finishes, [accountId, weakRoom, weakTalk] {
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
