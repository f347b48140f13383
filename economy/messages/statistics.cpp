/*
 * Reads a character's statistics for a client, and lets a dialogue change one if the dialogue's
 * own file holds that change. A read is answered at once, and the event's flags pick which part of
 * the client receives the values. A write is checked against the character's last dialogue, whose
 * file is fetched first, so the value is stored later in a callback.
 */
#include "economy/messages/statistics.h"

#include "client/shell/gui.h"
#include "client/shell/tut_control.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/characters.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/players.h"
#include "diagnostics/analytics_controller.h"
#include "economy/statistics.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/requests.h"
#include "platform/graph/dialogue.h"
#include "platform/log/log.h"
#include "pve/models/quests_holder.h"
#include "pve/pve.h"

#include <algorithm>

void GetStatisticCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    if (!account) return;
    auto character = account->CurrentCharacter();
    auto* statistics = App::Manager<Managers::Statistics>();
    GetStatForDialEvent event;
    for (const auto& key : stat) {
        // A missing character or manager gives 0, so the client still gets one pair for each key
        // it asked for.
        const int value = statistics && character ? statistics->GetStatitic(account->ID, character->ID, key) : 0;
        event.stat.push_back({key, value});
    }
    // The flags are echoed so that the client can route the answer without remembering its
    // request.
    event.forUp = forUp;
    event.forTutor = forTutor;
    Managers::Characters::Send(sender, event);
}

bool SetStatisticCommand::Approves(std::string_view file, const std::string& key, int value) {
    std::string error;
    auto tree = Graph::DialogueTree::Parse(file, error);
    if (!tree) {
        Log::Error("dialogue file refused: {}", error);
        return false;
    }
    // Key and value must sit together in one action step: a step setting a statistic to 3 approves
    // neither 4 nor another key.
    return std::any_of(tree->nodes.begin(), tree->nodes.end(), [&](const Graph::DialogueNode& node) {
        if (node.type != "action" || node.stepType != "Client.ChangeStat") return false;
        auto stat = node.settings.find("stat");
        auto amount = node.settings.find("value");
        // The types are tested before the comparison, so 3.0 or a quoted 3 in the file doesn't
        // approve 3. Reading 64 bits keeps a large number from being cut down to a match:
        // 4294967297 stays different from 1.
        return stat != node.settings.end() && stat->is_string() && *stat == key && amount != node.settings.end() &&
               amount->is_number_integer() && amount->get<std::int64_t>() == value;
    });
}

void SetStatisticCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    auto character = account ? account->CurrentCharacter() : nullptr;
    if (!character) return;
    accSave = account->ID;
    auto* pve = App::Manager<Managers::PvE>();
    if (!pve) return;
    auto holder = std::find_if(pve->holders.begin(), pve->holders.end(), [&](const auto& h) {
        return h && h->Account == account->ID && h->Character == character->ID;
    });
    if (holder == pve->holders.end()) return;
    const auto* document = App::Definitions();
    // The dialogue is taken from the server's quest holder; the command has no field to name one.
    const auto* dialogue = document ? document->Dialogs.Get((*holder)->lastDialog) : nullptr;
    if (!dialogue || dialogue->DtFile.empty()) return;
    const std::string key = stat;
    const int value = statValue, accountId = accSave;
    App::Request<std::string>(dialogue->DtFile, nullptr, std::function<void(std::string)>([key, value, accountId](std::string text) {
                                  // The plain search spares parsing a file that doesn't mention
                                  // the key; Approves makes the decision.
                                  if (text.find(key) == std::string::npos || !Approves(text, key, value)) return;
                                  auto* players = App::Manager<Managers::Players>();
                                  // If the account or its current character is gone by now, the
                                  // change is dropped.
                                  auto account = players ? players->GetAccount(accountId) : nullptr;
                                  auto character = account ? account->CurrentCharacter() : nullptr;
                                  auto* statistics = App::Manager<Managers::Statistics>();
                                  if (character && statistics)
                                      statistics->SetStatistic(accountId, character->ID, key, value);
                              }));
}

// ---- client half ----

void GetStatForDialEvent::Execute() {
    std::vector<std::pair<std::string, int>> pairs;
    for (const auto& p : stat) pairs.emplace_back(p.Item1, p.Item2);
    // Tested before forUp, so an event with both flags set goes to the tutorial only.
    if (forTutor) {
        TutControl::DoReceive(pairs);
        return;
    }
    if (forUp) {
        AnalyticsController::SecondUp(pairs);
        return;
    }
    auto* gui = App::Manager<Managers::GUI>();
    if (!gui) return;
    // The two dialogue views are tested independently, so both receive the values if both are
    // open.
    if (gui->DialogueWindow->IsShown()) gui->DialogueWindow->ReplaceVariables(pairs);
    if (gui->BattleDialogueWidget->Opened) gui->BattleDialogueWidget->ReplaceVariables(pairs);
}
