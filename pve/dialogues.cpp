// Story dialogues in runs: the dialogue steps the client reports, a
// dialogue's end of the level and the flowers cut-scene. The client's opener
// of a battle dialogue is in messages/dialogues.cpp.

#include "battle/battles.h"
#include "battle/entities/proxy.h"
#include "battle/entities/unit.h"
#include "battle/models/battle.h"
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

// ---- a dialogue's permission to end the level ----

int DialogueId(const nlohmann::json& value) {
    // A target may be written as a number or as text. Text counts only when it is a number from
    // start to end: "12" gives 12, while "12a" gives 0, which stands for no dialogue.
    if (value.is_number_integer()) return value.get<int>();
    if (!value.is_string()) return 0;
    const auto& text = value.get_ref<const std::string&>();
    int id = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    return error == std::errc() && end == text.data() + text.size() ? id : 0;
}

}  // namespace

namespace Managers {

// A walk visits dialogue files breadth first, starting from the given IDs and following the
// switches it meets. It must be owned by a shared_ptr, because Next calls shared_from_this.
DialogueWalk::DialogueWalk(std::vector<int> first, Stop stop, std::function<void()> found)
    : stop_(std::move(stop)), found_(std::move(found)), queue_(std::move(first)) {}

// Skips IDs until one has a file, requests that file and returns; Read then calls Next again, so
// one file is loaded at a time. When the queue runs dry or MaxFiles distinct IDs have been seen,
// the walk ends without calling found_.
void DialogueWalk::Next() {
    const auto* document = App::Definitions();
    while (!queue_.empty() && seen_.size() < MaxFiles) {
        const int id = queue_.front();
        queue_.erase(queue_.begin());
        // Dialogues that switch to each other would otherwise keep the walk going round. An ID
        // without a definition row counts as seen too.
        if (!seen_.insert(id).second) continue;
        const auto* row = document ? document->Dialogs.Get(id) : nullptr;
        if (!row || row->DtFile.empty()) continue;
        // The pending request's callback owns the walk through this pointer, so the caller may let
        // go of its own.
        auto self = shared_from_this();
        App::Request<std::string>(row->DtFile, nullptr,
                                  std::function<void(std::string)>([self](std::string text) { self->Read(text); }));
        return;
    }
}

// Gives 0 for any node that is not a switch, so callers can treat 0 as no target.
int DialogueWalk::SwitchTarget(const Graph::DialogueNode& node) {
    if (node.type != "action" || node.stepType != "Client.SwitchDialogue") return 0;
    auto next = node.settings.find("next");
    return next != node.settings.end() ? DialogueId(*next) : 0;
}

void DialogueWalk::Read(const std::string& text) {
    std::string error;
    auto tree = Graph::DialogueTree::Parse(text, error);
    // A file that cannot be parsed is logged and contributes no switches; the walk goes on with
    // the rest of the queue.
    if (!tree) Log::Error("dialogue file refused: {}", error);
    if (tree)
        for (const auto& node : tree->nodes) {
            // Tested before the node's switch is queued. Returning without Next ends the walk, so
            // found_ runs at most once.
            if (stop_(node)) {
                found_();
                return;
            }
            if (const int id = SwitchTarget(node); id > 0) queue_.push_back(id);
        }
    Next();
}

// Calls found when a switch to target can be reached from the first dialogues. If 10 switches to
// 20 and 20 to 30, a search for 30 from 10 loads files 10 and 20 and stops at the node in 20; the
// file of 30 is not needed. An unreachable target produces no call at all.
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
    // The slot supplies only the quest's ID; the dialogue comes from the quest's definition, and
    // quests without a positive dialogue ID are left out.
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
    // State 1 is the running state; a dialogue in any other state is treated as absent.
    auto talk = room ? room->roomCurDialogue : nullptr;
    return talk && talk->state == 1 ? talk : nullptr;
}

}  // namespace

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
    // Counted even for steps answered at once, so they outdate a walk still loading. If step 20
    // starts a walk as number 1 and step 10 follows as number 2, the walk's late result no longer
    // overwrites LastDialogue.
    const int asked = ++talk->asked;
    const int id = dialog;
    // The room's own dialogue and switches already proven are accepted without loading files
    // again.
    if (id == talk->dialogue || talk->reached.count(id)) {
        room->LastDialogue = id;
        return;
    }
    std::weak_ptr<Managers::PvE::RoomProgress> weakRoom = room;
    std::weak_ptr<Talk> weakTalk = talk;
    // The walk may finish after the room or its dialogue is gone, so both are held weakly and
    // checked again.
    DialogueWalk::Reach({talk->dialogue}, id, [weakRoom, weakTalk, asked, id] {
        auto room = weakRoom.lock();
        auto talk = weakTalk.lock();
        if (!room || !talk) return;
        // Remembered before the check for staleness, since the switch is proven whether or not
        // this step is still the latest.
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
        // Dialogues proven by UseBattleDialogCommand count as opened here too, which saves walking
        // to them again.
        opened.insert(opened.end(), talk->reached.begin(), talk->reached.end());
    }
    const int id = dialog;
    if (std::find(opened.begin(), opened.end(), id) != opened.end()) {
        holder->lastDialog = id;
        return;
    }
    // With nothing open there is no file to start from, so the request is refused at once.
    if (opened.empty()) {
        Log::Warning("UseDialogCommand {} of account {}: no dialogue open, ignored", id, account->ID);
        return;
    }
    std::weak_ptr<Models::QuestsHolder> weakHolder = holder;
    // The holder is changed only once a switch to the ID has been found; until then, and for good
    // if none exists, lastDialog keeps its value.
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
    // The node that ends the level may sit in a dialogue reached by switches, so the walk also
    // covers those files.
    auto finishes = [](const Graph::DialogueNode& node) {
        return node.type == "action" && node.stepType == "Client.FinishBattle";
    };
    // Built directly instead of through Reach, because it looks for a finishing action and not for
    // a switch to a known ID.
    auto scan = std::make_shared<DialogueWalk>(std::vector<int>{talk->dialogue}, finishes, [accountId, weakRoom, weakTalk] {
        auto* pve = App::Manager<Managers::PvE>();
        // The run is fetched again by account ID, since the account may have left it or begun
        // another while files were loading.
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
    // The battle is taken from the first proxy that belongs to the account; an expired battle ends
    // the command below.
    for (const auto& proxy : battles->Proxies)
        if (proxy && proxy->Account && proxy->Account->ID == account->ID) {
            battle = proxy->Battle.lock();
            break;
        }
    if (!battle) return;
    std::shared_ptr<Entites::Unit> mara;
    // The unit is found by its exact name, so renaming it in the data would silently stop the
    // cut-scene.
    for (const auto& handle : battle->Units)
        if (auto unit = handle.lock(); unit && unit->Name == "Мара") {
            mara = unit;
            break;
        }
    if (!mara) return;
    destination = {0.0f, 1.0f};
    currentPosition = {mara->PosX, mara->PosY};
    // The flip is set when the target lies to the left: standing at x = 3 with the target at x = 0
    // sets it.
    mara->SetFlip(currentPosition.x > destination.x);
    const float distance = std::hypot(destination.x - currentPosition.x, destination.y - currentPosition.y);
    // From (3, 5) to (0, 1) the distance is 5, so a speed of 2 takes 2.5 seconds. A speed of zero
    // gives a time of 0 instead of a division by zero.
    moveTime = mara->Speed > 0.0f ? distance / mara->Speed : 0.0f;
    // An absolute engine time, unlike moveTime, which is a duration.
    endMoveTime = Engine::Instance().TimeF() + moveTime;
    mara->OnMovePositionChanged(*mara, destination.x, destination.y, moveTime, true, 0);
}
