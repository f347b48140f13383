// The end of a map level for one member: the completed level, the awards,
// the finish message, and the member taken out of the run; the last player
// out takes the run apart.

#include "battle/battles.h"
#include "battle/bots.h"
#include "battle/entities/proxy.h"
#include "battle/entities/unit.h"
#include "battle/messages/unit_messages.h"
#include "battle/models/battle.h"
#include "battle/units.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/entities/player.h"
#include "core/models/character.h"
#include "core/players.h"
#include "core/server.h"
#include "economy/messages/chests.h"
#include "economy/properties.h"
#include "economy/ratings.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/models/responce.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "pve/messages/level_events.h"
#include "pve/pve.h"

#include <algorithm>
#include <cmath>

namespace Managers {

using Code = ::Definitions::AttributeCode;

namespace {

// Does nothing without a server or a connection, so callers may pass the result of a weak
// pointer's lock.
void Send(const Net::ConnectionPtr& to, const IEvent& event) {
    if (auto* server = App::Server(); server && to) server->Send(to, event);
}

int Statistic(int acc, int chr, const char* key) {
    auto* statistics = App::Manager<Statistics>();
    return statistics ? statistics->GetStatitic(acc, chr, key) : 0;
}

}  // namespace

namespace {

// What a won level pays one member.
struct Award {
    // The default values are what a loser gets: no rewards, no experience, no keys. SendFinish
    // handles that award like any other.
    std::vector<EndBattleEvent::RewardItem> rewards;
    int exp = 0;
    int keys = 0;
};

// The effects an effect behaviour added for the run leave the rooms.
void ClearRunEffects(const PvE::MapLevelProgress& run) {
    for (const auto& room : run.rooms) {
        // FinishLevel calls this once per member. The first call does the work; later ones find
        // the lists empty unless something has filled them again.
        std::erase_if(room->RoomEffects, [&](int id) {
            return std::find(room->effToRemove.begin(), room->effToRemove.end(), id) != room->effToRemove.end();
        });
        room->effToRemove.clear();
    }
}

// The level leads to a region when its quest is the region's Stage1. The first matching row is
// opened and the search ends there.
void OpenNextRegion(const PvE::MapLevelProgress& run, int acc, const Entites::Character& character) {
    const auto* definitions = App::Definitions();
    if (!definitions) return;
    for (const auto& row : definitions->MapOpeningLocations)
        if (row.Stage1 == run.QuestID) {
            AppController::Run(PvE::OpenLocation(row.ID, acc, character.ID));
            break;
        }
}

// The level's chest, or the time chest that its clock earned with its keys.
void DrawChests(const PvE::MapLevelProgress& run, const Entites::Character& character, const Entites::Unit* unit,
                Award& award) {
    const auto* definitions = App::Definitions();
    const auto& level = run.Definition;
    const int cls = character.Class ? character.Class->ID : 0;
    const int bonus = unit ? unit->AdditionalReward : 0;
    auto draw = [&](int chest) {
        return OpenChestCommand::OpenChest(cls, definitions ? definitions->Rewards.Get(chest) : nullptr, bonus);
    };
    // This draw stands unless the clock earns a time chest, which replaces it below and is not
    // added to it. A timed run slower than all three goals therefore keeps this chest and gets no
    // keys.
    award.rewards = draw(level ? level->RewardChest : 0);
    if (!level || !level->LimitedTime) return;
    const ::Definitions::MapCheckoutAtlas* atlas = nullptr;
    if (definitions)
        for (const auto& row : definitions->MapCheckoutAtlases)
            if (row.Level == level->ID) {
                atlas = &row;
                break;
            }
    int chest = 0;
    // The limits grow from Excellent to Good, so the tightest must be tested first. With a start
    // at 1000 and an average of 100 they are 1075, 1100 and 1120; a clock of 1090 misses the
    // first, meets the second and earns RewardChest3 with 2 keys.
    if (run.CurrentTime <= run.TimeGoalExcellent) {
        chest = level->RewardChest4;
        award.keys = 3;
    } else if (run.CurrentTime <= run.TimeGoalPerfect) {
        chest = level->RewardChest3;
        award.keys = 2;
    } else if (run.CurrentTime <= run.TimeGoalGood) {
        chest = level->RewardChest2;
        award.keys = 1;
    }
    if (award.keys > 0) {
        award.rewards = draw(chest);
        // Keys are posted against the atlas row of this level. Without such a row the member keeps
        // the time chest, but the keys return to 0 so that the finish message does not announce
        // keys that were not posted.
        if (atlas)
            AppController::Run(PvE::DoRequest(character.ID, atlas->ID, award.keys));
        else
            award.keys = 0;
    }
}

int LevelExperience(const PvE::MapLevelProgress& run, const Entites::Character& character,
                    const Entites::Unit* unit) {
    const int base = run.Definition ? run.Definition->RewardExp : 0;
    // The unit's bonus is a percentage rounded up, and the VIP half is added afterwards in
    // integers, rounded down. A base of 150 with 15 percent gives 150 + 23 = 173, and a VIP gets
    // 173 * 3 / 2 = 259.
    int exp = base + static_cast<int>(std::ceil(static_cast<double>(base) * (unit ? unit->AdditionalExp : 0) / 100.0));
    if (character.IsVip()) exp = exp * 3 / 2;
    return exp;
}

void CountWin(const PvE::MapLevelProgress& run, int acc, Entites::Character& character,
              const std::shared_ptr<Entites::Player>& player) {
    const auto* definitions = App::Definitions();
    const auto& level = run.Definition;
    auto* statistics = App::Manager<Statistics>();
    // The level's statistic is set only when the definitions have a row for its key; an unknown
    // key is passed over.
    if (definitions && level && statistics)
        for (const auto& row : definitions->Statistics)
            if (row.Key == level->RewardStatistic) {
                statistics->SetStatistic(acc, character.ID, row.Key, level->RewardStatisticSet);
                break;
            }
    // Raised before the rating is set, because the rating takes the new total and must include
    // this win.
    character.IncrementAttribute(Code::WinsToday, 1);
    if (auto* ratings = App::Manager<Ratings>())
        ratings->Set(character.ID, RatingType::Wins, character.Attribute(Code::WinsToday));
    if (statistics)
        statistics->IncrementStatistic(acc, character.ID, run.IsPlot ? "totalQuestsComplete" : "totalDaylyQuestsComplete",
                                       1);
    // Started before SendFinish adds the experience. The wait inside SendStat gives that addition
    // time to arrive before the character's level is worked out.
    AppController::Run(PvE::SendStat(player));
}

// An amount of 0 changes nothing and saves nothing, which is the case for a loser. Otherwise the
// new total is stored at once, without waiting for the account to be saved.
void AddExperience(Entites::Character& c, int amount) {
    if (amount == 0) return;
    c.Set(Code::Experience, c.Attribute(Code::Experience, true) + amount);
    if (auto* store = App::Manager<Database>())
        if (auto model = c.GetModel()) store->SetCharacter(*model);
}

// Gold and crystals go to the balances, the rest into the bag; the finish
// message follows once the bag has the items.
void SendFinish(const PvE::MapLevelProgress& run, int acc, bool winner, const Award& award,
                const std::shared_ptr<Entites::Character>& character, const std::shared_ptr<Entites::Proxy>& proxy,
                const Net::ConnectionPtr& target) {
    const auto& level = run.Definition;
    std::vector<std::vector<int>> entries;
    // Prototype 89 is gold and 91 is crystals. Without a character such lines are neither paid nor
    // put into the bag. The order of entries matters, since the callback below matches the created
    // items by their index.
    for (const auto& line : award.rewards) {
        if (line.Prototype == 89 && character)
            character->ChangeGold(line.Amount);
        else if (line.Prototype == 91 && character)
            character->ChangeCrystal(line.Amount);
        else if (line.Prototype != 89 && line.Prototype != 91)
            entries.push_back({line.Prototype, line.Amount, line.Ench});
    }
    FinishPvELevelEvent finish;
    finish.winner = winner;
    finish.exp = award.exp;
    // The whole award goes into the message, including the gold and crystals that were left out of
    // the bag entries.
    finish.items = award.rewards;
    finish.nm = level ? level->Name : std::string();
    finish.G1 = character ? Statistic(acc, character->ID, "G3") : 0;
    finish.keys = award.keys;
    auto* properties = App::Manager<Properties>();
    auto holder = properties && character ? properties->GetHolder(acc, character->ID) : nullptr;
    const int exp = award.exp;
    // Nothing to put into the bag, or no bag to put it into: there is no answer to wait for, so
    // the experience is added and the message sent right here.
    if (entries.empty() || !holder) {
        // Experience comes with every won level, items or not.
        if (character) AddExperience(*character, exp);
        Send(target, finish);
        return;
    }
    // The answer may come after the member has gone, so the callback holds the character and
    // connection weakly. The message is captured by value because the callback still fills in its
    // items.
    std::weak_ptr<Entites::Character> weakCharacter = character;
    std::weak_ptr<Net::Connection> to = target;
    holder->AddProperties(entries, [weakCharacter, to, finish, exp,
                                    proxy](const std::vector<Models::PropertiesHolder::Item>& items) mutable {
        auto c = weakCharacter.lock();
        if (!c) return;
        AddExperience(*c, exp);
        // Counts only the lines that went into entries, so it must skip the same prototypes as the
        // loop that built them. For rewards 89, 12, 91, 40 the entries are 12 and 40, and their
        // request indexes 0 and 1 match position although the lines stand second and fourth.
        int position = 0;
        for (auto& line : finish.items) {
            if (line.Prototype == 89 || line.Prototype == 91) continue;
            for (const auto& item : items)
                if (item && item->RequestIndex == position) line.item = item;
            ++position;
        }
        Send(to.lock(), finish);
        if (proxy) proxy->SendBattleStatistics(true);
    });
}

void ReleaseConsumables(const std::shared_ptr<Entites::Proxy>& proxy, const Net::ConnectionPtr& target) {
    // The bag is found through the account's current character. If any link is absent this step is
    // skipped, while the proxy and the client are still updated below.
    if (auto* properties = App::Manager<Properties>(); properties && proxy && proxy->Account)
        if (auto current = proxy->Account->CurrentCharacter())
            if (auto holder = properties->GetHolder(proxy->Account->ID, current->ID)) holder->CheckBattleConsumables();
    if (proxy) proxy->UpdateConsumables();
    if (target) HideConsumablesEvent().Send(target);
}

}  // namespace

// Finishes one member, from the awards to leaving the run. With leave set there is no award and no
// finish message, only the cleanup. A loser gets the message with an empty award.
void PvE::FinishLevel(int acc, bool winner, bool leave, const Net::ConnectionPtr& ncon) {
    // This shared pointer keeps the run alive to the end of the method, even after DropRun has
    // erased it from levels.
    auto run = GetProgressAny(acc);
    Models::BaseRequest notice(1);
    // Sent before the run is checked, so it goes out for an account without a run as well.
    App::Request<std::string>("info/battleend/", &notice, [](std::string answer) { Log::Info("{}", answer); });
    // An account in no run has nothing more to finish.
    if (!run) return;
    ClearRunEffects(*run);
    // The slot points into the run, and TakeOutOfRun clears what it points to. The account and
    // proxy are therefore copied here, as the later steps still need them.
    const auto slot = run->SlotOf(acc);
    const auto account = *slot.account;
    const auto unit = slot.unit->lock();
    const auto proxy = *slot.proxy;
    const auto character = account ? account->CurrentCharacter() : nullptr;
    const auto& level = run->Definition;
    auto* db = App::Manager<Database>();
    // Recorded ahead of the presence test below, so a winner who is away has the level completed
    // although the awards are held back.
    if (winner && character && level && db) db->AddCompletedLevel(character->Name, level->ID);
    if (character) character->Scaling = 1.0f;

    auto* players = App::Manager<Players>();
    auto player = players ? players->GetPlayer(acc) : nullptr;
    // A present player's own connection comes first, as it may differ from the one the run started
    // with. The slot's connection serves when there is no player, and ncon when the choice gave
    // none.
    Net::ConnectionPtr target = player ? player->Connection : *slot.connection;
    if (!target) target = ncon;

    if (!leave) {
        Award award;
        if (winner) {
            // A winner who is away keeps its place and gets nothing yet.
            if (!player || !character) return;
            Log::Info("FINISH {}", level ? level->Name : std::string());
            Log::Info("FINISH {}", run->QuestID);
            OpenNextRegion(*run, acc, *character);
            DrawChests(*run, *character, unit.get(), award);
            award.exp = LevelExperience(*run, *character, unit.get());
            CountWin(*run, acc, *character, player);
        }
        SendFinish(*run, acc, winner, award, character, proxy, target);
    }
    // From here on a winner, a loser and a leaver are treated alike.
    ReleaseConsumables(proxy, target);
    TakeOutOfRun(run, acc, slot.proxy, proxy, unit, target);
    SaveUnitResults(proxy);
    if (players) players->SaveAccount(acc);
}

void PvE::TakeOutOfRun(const std::shared_ptr<MapLevelProgress>& run, int acc, std::shared_ptr<Entites::Proxy>* slotProxy,
                       const std::shared_ptr<Entites::Proxy>& proxy, const std::shared_ptr<Entites::Unit>& unit,
                       const Net::ConnectionPtr& target) {
    auto* battles = App::Manager<Battles>();
    auto* units = App::Manager<Units>();
    if (proxy) {
        proxy->Reset();
        if (battles) std::erase(battles->Proxies, proxy);
    }
    // A member without a proxy still has the slot's unit, which is removed in its place.
    auto avatar = proxy ? proxy->Avatar.lock() : unit;
    if (avatar && units) units->RemoveUnit(avatar->ID);

    // The last player out takes the run apart.
    const int left = (run->Owner ? 1 : 0) + (run->Acc1 ? 1 : 0) + (run->Acc2 ? 1 : 0);
    // The leaving member is still in its slot and is counted, so 1 means nobody else remains. With
    // three members the counts run 3, 2, 1, and the run is dropped at the third. Clearing the
    // accounts before the count would drop it one member too early.
    if (left <= 1) DropRun(run);
    for (auto [c, a] : {std::pair{&run->Connection, &run->Owner}, std::pair{&run->Connection1, &run->Acc1},
                        std::pair{&run->Connection2, &run->Acc2}}) {
        // The connection is recognised by target and the account by its id. Once cleared, the slot
        // no longer appears in Connections or Has, so the remaining members' messages pass it by.
        if (*c && *c == target) c->reset();
        if (*a && (*a)->ID == acc) a->reset();
    }
    *slotProxy = nullptr;
}

void PvE::DropRun(const std::shared_ptr<MapLevelProgress>& run) {
    // FinishMembers looks for the run in levels, so this is what stops a second finish. The
    // reference must not be to an element of levels itself, since the erase would destroy the
    // pointer still used below; FinishLevel passes its own copy.
    std::erase(levels, run);
    auto battle = run->CurrentRoom ? run->CurrentRoom->Battle.lock() : nullptr;
    if (!battle) return;
    auto* units = App::Manager<Units>();
    auto* bots = App::Manager<Bots>();
    // Walks a copy of the list, so a change to the battle's bots during the removals cannot upset
    // the loop.
    for (const auto& handle : std::vector<std::weak_ptr<Entites::Unit>>(battle->Bots)) {
        auto unit = handle.lock();
        if (!unit) continue;
        if (units) units->RemoveUnit(unit->ID);
        if (bots) bots->RemoveBot(unit->ID);
    }
    // Comes after the bots and their units are removed, and only when the current room still has a
    // battle.
    battle->Finish();
}

void PvE::PlayerGone(int accountId) {
    auto run = GetProgressAny(accountId);
    if (!run) return;
    auto* players = App::Manager<Players>();
    // A member counts as present when registered as a player or still awaited back. The account
    // that has just gone never counts, even if Players still lists it.
    auto present = [&](const AccountPtr& a) {
        if (!a || a->ID == accountId || !players) return false;
        if (players->GetPlayer(a->ID)) return true;
        return std::any_of(players->awaiting.begin(), players->awaiting.end(),
                           [&](const auto& p) { return p && p->Account && p->Account->ID == a->ID; });
    };
    // One present member is enough to keep the run. Otherwise the loop below goes over copies of
    // the three accounts, because FinishLevel clears the slots while it runs.
    if (present(run->Owner) || present(run->Acc1) || present(run->Acc2)) return;
    // Nobody can come back to it: every member leaves, the last one ends it.
    for (const auto& member : {run->Owner, run->Acc1, run->Acc2})
        if (member) FinishLevel(member->ID, false, true, nullptr);
}

void PvE::SaveUnitResults(const std::shared_ptr<Entites::Proxy>& proxy) {
    auto* statistics = App::Manager<Statistics>();
    auto character = proxy && proxy->Account ? proxy->Account->CurrentCharacter() : nullptr;
    if (statistics && character) statistics->SaveToDB(proxy->Account->ID, character->ID);
}

Task PvE::SendStat(std::weak_ptr<Entites::Player> weak) {
    auto player = weak.lock();
    Log::Info("SendStat {}", player && player->Account ? player->Account->Name : std::string("null"));
    if (!player || !player->Account) co_return;
    // Released for the wait, so that this coroutine does not keep a departed player alive. The
    // player is looked up again afterwards, and the character with it.
    player.reset();
    co_await Seconds(1.5f);
    player = weak.lock();
    auto account = player ? player->Account : nullptr;
    auto character = account ? account->CurrentCharacter() : nullptr;
    const auto* definitions = App::Definitions();
    auto* statistics = App::Manager<Statistics>();
    if (!character || !definitions || !statistics) co_return;
    // Stays at -1 when no row is reached, and then nothing is recorded. Taking the maximum makes
    // the row order irrelevant: with levels 1, 2 and 3 at 0, 100 and 300 experience, 150 gives 2.
    int best = -1;
    for (const auto& row : definitions->Levels)
        if (row.Experience <= character->Attribute(Code::Experience)) best = std::max(best, row.ID);
    if (best >= 0) statistics->BestStatictic(account->ID, character->ID, "MaxCharacterLevel", best);
}

Task PvE::DoRequest(int character, int level, int value) {
    // The form carries its numbers as text. Nothing here waits for a reply, and without the
    // Requests manager the keys are not posted.
    if (auto* requests = App::Manager<Requests>())
        requests->PostForm("/labprogess/set/", {{"character_id", std::to_string(character)},
                                                {"level_id", std::to_string(level)},
                                                {"value", std::to_string(value)}});
    co_return;
}

}  // namespace Managers
