// The end of a battle: the outcome one second after the first team kill,
// and each present player's awards, each granted once and stored.

#include "battle/battles.h"

#include "battle/effects.h"
#include "battle/entities/unit.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/messages/progression.h"
#include "core/models/character.h"
#include "core/players.h"
#include "core/server.h"
#include "diagnostics/messages/post_match.h"
#include "economy/models/properties_holder.h"
#include "economy/properties.h"
#include "economy/ratings.h"
#include "economy/statistics.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/messages/results.h"
#include "matchmaking/models/tournament_match.h"
#include "matchmaking/parties.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/models/economy_requests.h"
#include "persistence/models/responce.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/loop/wall_clock.h"
#include "pve/models/t_battle.h"
#include "pve/pve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Managers {

namespace {

using Code = ::Definitions::AttributeCode;
constexpr int BloodCrystal = 38;

double Now() { return Engine::Instance().Time(); }

// Place 0 means no tournament place, and 5 to 8 are the losers of the first round. Only the first
// four places are rewarded like a victory.
bool Placed(int place) { return place >= 1 && place <= 4; }

// Keeps the low 16 bits, as the message fields are that wide. 300 stays 300, while 70000 becomes
// 70000 - 65536 = 4464.
std::int16_t Low16(std::int64_t value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF)); }

int Stat(Statistics* statistics, int account, int character, const char* key) {
    return statistics ? statistics->GetStatitic(account, character, key) : 0;
}

// The result message of a duel, sent once the robbery step knows enough.
struct Result {
    // A Result is copied into the callbacks of the robbery request, so it has to hold everything
    // the message needs by itself.
    std::shared_ptr<Entites::Proxy> proxy;
    std::int32_t gold = 0, crystal = 0;
    std::vector<std::pair<std::int16_t, std::int16_t>> items;
    bool isWinner = false;
    std::int32_t g3 = 0;
    bool isAllWinners = false;
    std::int32_t addGlory = 0, addExp = 0;
    bool levelUp = false, bestDamage = false, bestProtection = false, bestHeal = false;
    // Weak, so that a result waiting for an answer does not keep dead units in memory. If a unit
    // is gone when Send runs, the message gets null for it.
    std::weak_ptr<Entites::Unit> last, last2;
    std::int32_t gold1 = 0, gold2 = 0, place = 0;
    std::shared_ptr<::TBattle> dops;

    void Send(bool save) const {
        if (!proxy) return;
        proxy->OnEndBattle(gold, crystal, items, isWinner, g3, isAllWinners, addGlory, addExp, levelUp, bestDamage,
                           bestProtection, bestHeal, last.lock(), last2.lock(), save, gold1, gold2, place, dops);
    }
};

bool Protected(const MatchLobby& lobby, const std::string& name) {
    // Uses find and not the index operator, so asking about a name adds no entry. A count that has
    // reached zero no longer protects.
    auto found = lobby.robDenyTimes.find(name);
    return found != lobby.robDenyTimes.end() && found->second > 0;
}

void Protect(MatchLobby& lobby, const std::string& name) { lobby.robDenyTimes[Battles::Unify(name)] = MatchLobby::ROB_DENY; }

void PostRob(int whom) {
    RobRequest rob;
    rob.Whom = whom;
    rob.Currency = "gold";
    rob.Amount = 0;
    // The answer is dropped, since nothing here depends on it.
    App::Request<std::string>("character/rob/", &rob, std::function<void(std::string)>([](std::string) {}));
}

// Robbery protection and requests of a duel's end; every branch ends with
// the result message. The amounts stay 0.
void Robbery(const Result& result, const Entites::Character& player, const Entites::Unit* enemy,
             bool enemySignedIn) {
    auto* lobbies = App::Manager<MatchLobby>();
    if (!enemy || !enemy->CharacterPrototype || !lobbies) {
        result.Send(false);
        return;
    }
    const auto& foe = *enemy->CharacterPrototype;
    if (enemySignedIn) {
        // In both cases this is the loser's name. With both players signed in, the loser is
        // protected and no gold request is made.
        Protect(*lobbies, result.isWinner ? foe.Name : player.Name);
        result.Send(false);
        return;
    }
    const bool winner = result.isWinner;
    // Must be read before Protect runs in the callback; otherwise the new protection would count
    // as an old one and rule out the request.
    const bool wasProtected = Protected(*lobbies, foe.Name);
    const int foeId = foe.ID;
    // Names and IDs are copied because the answer may come after the enemy's unit and the player's
    // character are gone. The references foe and player must not be captured.
    const std::string protectedName = winner ? foe.Name : player.Name;
    MoneyRequest ask;
    ask.id = winner ? foeId : player.ID;
    ask.currency = "gold";
    App::Request<MoneyResponse>(
        "character/getcurrency/", &ask,
        std::function<void(MoneyResponse)>([result, winner, wasProtected, foeId, protectedName](MoneyResponse answer) {
            // The lobby manager is looked up again, as the pointer from the start of the function
            // may be outdated by now.
            if (auto* lobby = App::Manager<MatchLobby>()) Protect(*lobby, protectedName);
            result.Send(false);
            // For a winner, a foe with 49 gold leads to no request, and one with 50 does if it had
            // no protection before the duel's end.
            if (!winner || (answer.data >= 50 && !wasProtected)) PostRob(foeId);
        }),
        std::function<void(const std::string&)>([result](const std::string& why) {
            Log::Warning("No gold answer for a duel's end ({}): the result goes without robbery", why);
            // A failed request must still send the result, or the player would wait for the end of
            // the duel without an answer.
            result.Send(false);
        }));
}

}  // namespace

Battles::DuelView Battles::ViewOf(const Models::LobbyMatch& lobby, int characterId) {
    // Copies the few values an award needs, so that later changes to the lobby do not affect it.
    DuelView view;
    view.round = lobby.round;
    view.reso = lobby.reso;
    view.exists = true;
    // The first character in the lobby is the left one. If that slot is empty or missing, the
    // asking player counts as left.
    view.left = lobby.chars.empty() || !lobby.chars.front() || lobby.chars.front()->ID == characterId;
    return view;
}

// The decimal place a round takes in reso: ones for round 0, tens for round 1, hundreds for round
// 2. Each round adds its digit, 1 or 2, times this value.
std::int32_t Battles::GetExp(std::int32_t round) {
    switch (round) {
        case 0: return 1;
        case 1: return 10;
        case 2: return 100;
        default: return 1000;
    }
}

std::string Battles::Unify(const std::string& text) {
    // Removes a single leading mark: "#abc" becomes "abc", "##abc" becomes "#abc", and an empty
    // text stays empty.
    return !text.empty() && text.front() == '#' ? text.substr(1) : text;
}

void Battles::OnTeamKill(Models::Battle& battle, std::uint8_t team) {
    // A map room's side out is a wave cleared or the party down: the room
    // brings the next wave or ends the level, and its battle runs on until
    // then; ending it here left the level stuck in a finished battle.
    if (battle.isRoom) return;
    auto self = battle.weak_from_this();
    if (battle.Over()) {
        Log::Info("Battle {}: team {} out after its end was fixed; nothing more happens", battle.ID, team);
        return;
    }
    // The end is already being awaited for this battle. Another team that falls within that second
    // joins the list once, and no second wait is started.
    auto found = battlesLooserTeams.find(battle.ID);
    if (found != battlesLooserTeams.end()) {
        if (std::find(found->second.begin(), found->second.end(), team) == found->second.end())
            found->second.push_back(team);
        return;
    }
    // The entry is made before the coroutine starts, so every further kill finds it and takes the
    // branch above.
    battlesLooserTeams[battle.ID] = {team};
    AppController::Run(OnTeamKillAwaiter(self, team));
}

Task Battles::OnTeamKillAwaiter(std::weak_ptr<Models::Battle> weak, std::uint8_t team) {
    co_await Seconds(1);
    // The battle or the manager may have disappeared during the wait, so both are looked up afresh
    // and the rest is skipped without them.
    auto battle = weak.lock();
    auto* self = App::Manager<Battles>();
    if (!battle || !self) co_return;
    // With one fallen team that team has lost. If a second fell during the wait, the value becomes
    // 0, a draw, which the award treats as a win for everyone.
    std::int32_t losing = team;
    if (auto found = self->battlesLooserTeams.find(battle->ID);
        found != self->battlesLooserTeams.end() && found->second.size() > 1)
        losing = 0;
    if (auto* effects = App::Manager<Effects>())
        for (const auto& handle : std::vector<Models::Battle::UnitHandle>(battle->Units))
            if (auto unit = handle.lock()) effects->CancelEffects(unit);
    self->battlesLooserTeams.erase(battle->ID);
    if (battle->dops && !battle->dops->townName.empty())
        if (auto* pve = App::Manager<PvE>()) pve->RecordAssault(*battle, losing == 1 ? 2 : losing == 2 ? 1 : 0);
    // From here on OnTeamKill stops at its check for a finished battle. This has to follow the
    // erase above, or a late kill would start the whole end again.
    battle->MarkOver();

    // The proxies are gathered first, so the awards below do not walk the manager's own list while
    // they change things.
    std::vector<std::shared_ptr<Entites::Proxy>> own;
    for (const auto& proxy : self->Proxies)
        if (proxy && proxy->Battle.lock() == battle) own.push_back(proxy);
    // A duel's left participant reports first, and both read the lobby as
    // it stands now.
    auto* lobbies = App::Manager<MatchLobby>();
    auto characterOf = [](const std::shared_ptr<Entites::Proxy>& p) {
        auto c = p->Fighter();
        return c ? c->ID : -1;
    };
    // All views are taken before the first award, because an award updates the lobby and may
    // remove it. Otherwise the second participant would be judged by a different state than the
    // first.
    std::vector<DuelView> views;
    std::shared_ptr<Models::LobbyMatch> duel;
    for (const auto& proxy : own) {
        DuelView view;
        if (auto lobby = lobbies ? lobbies->FindLobby(characterOf(proxy)) : nullptr) {
            view = ViewOf(*lobby, characterOf(proxy));
            duel = lobby;
        }
        views.push_back(view);
    }
    if (duel && !duel->chars.empty() && duel->chars.front()) {
        const int left = duel->chars.front()->ID;
        for (std::size_t i = 1; i < own.size(); ++i)
            if (characterOf(own[i]) == left) {
                // Moves the left participant to the front and keeps the others in order: A, B, C
                // with C on the left becomes C, A, B. The views are rotated the same way, since
                // own[i] and views[i] must belong together.
                std::rotate(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(i),
                            own.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                std::rotate(views.begin(), views.begin() + static_cast<std::ptrdiff_t>(i),
                            views.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                break;
            }
    }
    auto* players = App::Manager<Players>();
    for (std::size_t i = 0; i < own.size(); ++i) {
        const auto& proxy = own[i];
        // The award comes first because it changes the character and its statistics. The
        // statistics and the account are stored afterwards, so they include it.
        self->Award(proxy, losing, false, views[i]);
        proxy->SendBattleStatistics(true);
        self->SaveUnitResults(proxy);
        if (players) players->SaveAccount(proxy->Account, false);
    }
    // Also without a player left, so the tick finishes the battle.
    battle->BattleDeadtime = Now() + 1;
}

void Battles::SaveUnitResults(const std::shared_ptr<Entites::Proxy>& proxy) {
    if (!proxy || !proxy->Account) return;
    auto character = proxy->Fighter();
    auto unit = proxy->Avatar.lock();
    if (!character || !unit) return;
    const int account = proxy->Account->ID, id = character->ID;
    // Comes before the check for the statistics manager, so consumables are settled even without
    // one.
    if (auto* properties = App::Manager<Properties>())
        if (auto holder = properties->GetHolder(account, id)) holder->CheckBattleConsumables();
    auto* statistics = App::Manager<Statistics>();
    if (!statistics) return;
    // The best values keep the highest single battle, while the totals below add this battle's
    // amounts. Calling this twice for one battle would count its totals twice.
    statistics->BestStatictic(account, id, "bestDamageSpent", unit->TotalDamage);
    statistics->BestStatictic(account, id, "bestHealSpent", unit->TotalHeal);
    statistics->BestStatictic(account, id, "bestDamageTaken", unit->TotalProtection);
    statistics->IncrementStatistic(account, id, "totalDamageSpent", unit->TotalDamage);
    statistics->IncrementStatistic(account, id, "totalHealSpent", unit->TotalHeal);
    statistics->IncrementStatistic(account, id, "totalDamageTaken", unit->TotalProtection);
    statistics->IncrementStatistic(account, id, "totalConsumablesUsed", unit->ConsumablesUsed);
    statistics->IncrementStatistic(account, id, "totalDebuffsAppliedPVP", unit->DebuffsApplied);
    // Last, so that the values set above are the ones stored.
    statistics->SaveToDB(account, id);
}

Task Battles::AwardPlayer(std::shared_ptr<Entites::Proxy> proxy, std::int32_t losingTeam, bool wasRevansh) {
    DuelView view;
    auto* lobbies = App::Manager<MatchLobby>();
    // A missing proxy or character leaves the view without a lobby. Award itself rejects a null
    // proxy, so it is passed on unchecked.
    auto character = proxy ? proxy->Fighter() : nullptr;
    if (auto lobby = lobbies && character ? lobbies->FindLobby(character->ID) : nullptr)
        view = ViewOf(*lobby, character->ID);
    if (auto* self = App::Manager<Battles>()) self->Award(proxy, losingTeam, wasRevansh, view);
    co_return;
}

// What the steps of one player's award share.
struct Battles::AwardContext {
    // Owning pointers, so the player, unit and battle stay alive until all steps are done, even if
    // one of them drops its last other reference.
    std::shared_ptr<Entites::Proxy> proxy;
    std::shared_ptr<Entites::Account> account;
    std::shared_ptr<Entites::Character> character;
    std::shared_ptr<Entites::Unit> avatar;
    std::shared_ptr<Models::Battle> battle;
    Statistics* statistics = nullptr;
    Players* players = nullptr;
    Server* server = nullptr;
    MatchLobby* lobbies = nullptr;
    const Models::DefinitionsHolder* document = nullptr;
    int accountId = 0, id = 0;
    std::int32_t losingTeam = 0;
    bool wasRevansh = false;
    DuelView view;

    bool isWinner = false, isAllWinners = false;
    // 0 means none for both: no tournament place, and no glory that replaces the normal one.
    std::int32_t place = 0, over = 0;
    const std::int32_t addExp = 0;
    std::int32_t glory0 = 0, addGlory = 0;
    bool vip = false, levelUp = false;
    int level = 0;
    bool bestDamage = false, bestProtection = false, bestHeal = false;
    // Both point into the loaded definitions and are not owned. They stay null when there are no
    // definitions or, for the league, when none is reached.
    const ::Definitions::League* nextLeague = nullptr;
    const ::Definitions::Level* levelReached = nullptr;
    // The items shown in the result: AwardProgression adds the crystals, and AwardMultiplier
    // raises the amount.
    std::vector<std::pair<std::int16_t, std::int16_t>> rItems;
    bool progressed = false, leftWon = false;
    std::vector<std::shared_ptr<Entites::Unit>> enemies;
    std::shared_ptr<Entites::Unit> firstEnemy;
    // nb and lobby are handed to UpdateLobbyResult in AwardReport and read by the steps after it.
    int nb = 0;
    std::shared_ptr<Models::LobbyMatch> lobby;
    bool roundCounted = false;
};

void Battles::Award(const std::shared_ptr<Entites::Proxy>& proxy, std::int32_t losingTeam, bool wasRevansh,
                    const DuelView& view) {
    if (!proxy || !proxy->Account) return;
    AwardContext award;
    award.proxy = proxy;
    award.account = proxy->Account;
    award.character = proxy->Fighter();
    award.avatar = proxy->Avatar.lock();
    award.battle = proxy->Battle.lock();
    // The later steps use all three without checking them again.
    if (!award.character || !award.avatar || !award.battle) return;
    award.statistics = App::Manager<Statistics>();
    award.players = App::Manager<Players>();
    award.server = App::Server();
    award.lobbies = App::Manager<MatchLobby>();
    award.document = App::Definitions();
    award.accountId = award.account->ID;
    award.id = award.character->ID;
    award.losingTeam = losingTeam;
    award.wasRevansh = wasRevansh;
    award.view = view;
    // False means a tournament seat without a final place, such as the winner of an early round.
    // It gets neither glory nor items nor a result yet.
    if (!AwardPlacing(award)) return;
    // The order is fixed: progression adds the glory worked out here, the report needs its
    // leftWon, the multiplier needs its items and then replaces the glory, and the result sends
    // what is left.
    AwardGlory(award);
    AwardProgression(award);
    AwardReport(award);
    AwardMultiplier(award);
    AwardResult(award);
}

bool Battles::AwardPlacing(AwardContext& a) {
    const auto& avatar = a.avatar;
    // With losing team 0, a draw, both sides are winners.
    a.isWinner = a.losingTeam != avatar->Team || a.losingTeam == 0;
    if (a.battle->match) {
        auto& match = *a.battle->match;
        int seat = -1;
        for (std::size_t i = 0; i < match.chars.size(); ++i)
            if (match.chars[i] && match.chars[i]->ID == a.id) seat = static_cast<int>(i);
        // A seat of -1 turns into a huge index here, which is why the next line tests seat before
        // using it.
        const auto at = static_cast<std::size_t>(seat);
        // A seat's connection is cleared as soon as it has a place. A second award for the same
        // player finds none, keeps place 0 and ends, so a place is granted only once.
        if (seat >= 0 && at < match.conns.size() && match.conns[at]) {
            const int mark = at < match.bmMark.size() ? match.bmMark[at] : 0;
            if (!a.isWinner) {
                // The mark orders the losers of a round: in round 0, marks 3, 2 and 1 give the
                // places 8, 7 and 6, and anything else gives 5. In round 1 it is 4 or 3, and the
                // loser of the final is second.
                if (match.round == 0) a.place = mark == 3 ? 8 : mark == 2 ? 7 : mark == 1 ? 6 : 5;
                else if (match.round == 1) a.place = mark >= 2 ? 4 : 3;
                else a.place = 2;
            } else if (match.round >= 2) {
                a.place = 1;
            }
            if (a.place != 0) {
                // Indexed by place, from 20 for the first to -20 for the eighth. The entry at 0
                // only fills the gap, as place is not 0 here.
                static constexpr int glory[] = {0, 20, 15, 10, 5, -5, -10, -15, -20};
                a.over = glory[a.place];
                a.proxy->saved.place = a.place;
                // The player leaves the tournament, and a bot takes the seat for the rounds to
                // come.
                match.conns[at] = nullptr;
                if (at < match.bots.size()) match.bots[at] = true;
            } else if (a.server) {
                a.server->Send(a.proxy->Connection, RoundWonEvent(match.round + 1, a.isWinner, true, a.battle->match));
            }
        }
        if (a.place == 0) return false;
    }
    a.isAllWinners = a.losingTeam == 0;
    Models::BaseRequest end(1);
    App::Request<std::string>("info/battleend/", &end, std::function<void(std::string)>([](std::string answer) {
                                  Log::Info("info/battleend/: {}", answer);
                              }));
    return true;
}

void Battles::AwardGlory(AwardContext& a) {
    auto& character = *a.character;
    const auto& avatar = a.avatar;
    const auto* document = a.document;
    // Used only as the divisor of the crystal multiplier: 20 for a battle of two units, 15 for a
    // larger one.
    a.glory0 = a.battle->Units.size() < 3 ? 20 : 15;
    a.addGlory = a.isWinner ? 10 : -10;
    // The glory of a tournament place replaces the normal amount before the VIP bonus, so a VIP
    // who wins the tournament gets 20 * 1.5 = 30.
    if (a.over != 0) a.addGlory = a.over;
    a.vip = character.IsVip();
    if (a.isWinner && a.vip) a.addGlory = static_cast<std::int32_t>(std::trunc(a.addGlory * 1.5));
    a.level = character.Attribute(Code::Level);
    const ::Definitions::Level* next = document ? document->Levels.Get(a.level + 1) : nullptr;
    // Judged by the experience held before this award. At the highest level there is no next one,
    // and the flag stays false.
    a.levelUp = next && character.Attribute(Code::Experience) >= next->Experience;
    character.LastLevelUp = Sys::DateTime::FromUnixSeconds(WallClock::LocalNow(), Sys::DateTimeKind::Local);
    if (!(a.battle->Definition && a.battle->Definition->ID == 1)) {
        // Starts from true and is taken away by any teammate with a higher value. The comparison
        // is strict, so on a tie both are best, and the player's own unit changes nothing.
        a.bestDamage = a.bestProtection = a.bestHeal = true;
        for (const auto& handle : a.battle->Units) {
            auto unit = handle.lock();
            if (!unit || unit->Team != avatar->Team) continue;
            if (unit->TotalDamage > avatar->TotalDamage) a.bestDamage = false;
            if (unit->TotalProtection > avatar->TotalProtection) a.bestProtection = false;
            if (unit->TotalHeal > avatar->TotalHeal) a.bestHeal = false;
        }
    }
    const int characterGlory = character.Attribute(Code::Glory);
    const int characterExp = character.Attribute(Code::Experience);
    if (!document) return;
    // Keeps the last league that fits, so the list has to run from low to high glory. The sum is
    // made in 64 bits, which rules out an overflow.
    for (const auto& league : document->Leagues)
        if (static_cast<long long>(league.Glory) <= static_cast<long long>(characterGlory) + a.addGlory)
            a.nextLeague = &league;
    // Lost glory cannot push the experience below the start of the current level. If the level
    // starts at 100 and the player has 105, a loss of 10 is cut to 100 - 105 = -5.
    if (const auto* current = document->Levels.Get(a.level);
        current && static_cast<long long>(characterExp) + a.addGlory < current->Experience)
        a.addGlory = current->Experience - characterExp;
    // Uses the amount after that cut, and again the last matching row wins. If no row fits, the
    // level that starts at 0 experience is taken.
    for (const auto& row : document->Levels)
        if (row.Experience <= static_cast<long long>(a.addGlory) + characterExp) a.levelReached = &row;
    if (!a.levelReached) a.levelReached = document->Levels.Find([](const auto& row) { return row.Experience == 0; });
}

// A duel's game is counted as the lobby counts it: 1 when the left
// participant won.
void Battles::AwardProgression(AwardContext& a) {
    auto& character = *a.character;
    const auto& view = a.view;
    // Both participants must report the same winner. If the right one wins, it yields false, as
    // does the left one who lost; on a draw both yield true.
    a.leftWon = view.left ? a.isWinner : !(a.isWinner && a.losingTeam != 0);
    // A duel is decided when one side has won two games. After round 0 reso is 1 or 2, and round 1
    // adds 10 or 20: 11 and 22 are divisible by 11, the same winner twice, while 12 and 21 need a
    // third game.
    const bool decided =
        !view.exists || view.round == 2 ||
        (view.round == 1 && (view.reso + (a.leftWon ? 1 : 2) * GetExp(view.round)) % 11 == 0);
    const bool winnerish = a.isWinner || Placed(a.place);
    if (!decided) return;
    character.Set(Code::Experience, character.Attribute(Code::Experience) + a.addGlory);
    a.progressed = true;
    // A streak counts more than a change: a win after a win gives 15 and after a loss 5, a loss
    // after a loss takes 15 and after a win 5. LastBattleWin must keep its old value until this
    // has been read.
    const int change = winnerish ? (character.LastBattleWin ? 15 : 5) : (character.LastBattleWin ? -5 : -15);
    character.ModifierCs = std::clamp(character.ModifierCs + change, -50, 50);
    // Calculated in 64 bits, since experience times up to 150 can exceed an int. An experience of
    // 1000 with a modifier of 20 gives 1000 * 120 / 100 = 1200.
    const std::int64_t product =
        static_cast<std::int64_t>(character.Attribute(Code::Experience)) * (character.ModifierCs + 100);
    const float coefficient = std::nearbyint(static_cast<float>(product) / 100.0f);
    character.StrengthCoefficient = static_cast<int>(
        std::clamp<double>(coefficient, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (auto* ratings = App::Manager<Ratings>()) ratings->Set(a.id, RatingType::Rank, character.StrengthCoefficient);
    if (a.players && a.server) {
        StrengthCoefChanged changed;
        changed.Value = character.StrengthCoefficient;
        a.server->Send(a.players->GetConnectionByCharID(a.id), changed);
    }
    character.LastBattleWin = winnerish;
    if (!winnerish) return;
    // At level 16 the base is 25 to the power of 1.5, which is 125. The random factor makes that
    // about 93 to 156 crystals.
    const int amount = static_cast<int>(std::trunc(std::pow(static_cast<double>(a.level + 9), 1.5) *
                                                   a.battle->Random().Range(0.75f, 1.25f)));
    a.rItems.emplace_back(static_cast<std::int16_t>(BloodCrystal), Low16(amount));
    if (auto* properties = App::Manager<Properties>())
        if (auto holder = properties->GetHolder(a.accountId, a.id); holder && amount > 0)
            holder->AddPropertys(BloodCrystal, {}, amount);
    // The proxy keeps the items of a placed tournament player along with the place stored earlier.
    if (Placed(a.place)) a.proxy->saved.items = a.rItems;
}

void Battles::AwardReport(AwardContext& a) {
    auto& character = *a.character;
    int allies = 0;
    for (const auto& handle : a.battle->Units) {
        auto unit = handle.lock();
        // Skips the player and units without a prototype, so the code below can use
        // CharacterPrototype of each enemy without a check.
        if (!unit || !unit->CharacterPrototype || unit->CharacterPrototype->ID == a.id) continue;
        if (unit->Team != a.avatar->Team) a.enemies.push_back(unit);
        else if (!unit->IsBot) ++allies;
    }
    a.firstEnemy = a.enemies.empty() ? nullptr : a.enemies.front();
    int rnd = 1;
    // Must follow AwardProgression, which sets leftWon. True means that the round was counted and
    // the duel goes on, so AwardResult sends no final result.
    a.roundCounted =
        a.lobbies && a.lobbies->UpdateLobbyResult(a.id, a.leftWon, a.addGlory, a.nb, a.lobby, rnd, a.vip);
    if (a.nb == -2) a.wasRevansh = true;
    // Read before AwardResult adds this battle, so the report carries the number of battles before
    // it.
    const int numPvp = Stat(a.statistics, a.accountId, a.id, "totalNumberPvP");
    PostMatchEvent report;
    report.win = a.isWinner;
    if (const auto& enemy = a.firstEnemy) {
        report.enemy = enemy->CharacterPrototype->Name;
        report.enemyPower = enemy->CharacterPrototype->model ? enemy->CharacterPrototype->model->Power : 0;
        report.enemyType = enemy->IsBot;
        report.enemyPowerC = static_cast<float>(enemy->CharacterPrototype->StrengthCoefficient);
    }
    auto* parties = App::Manager<Parties>();
    report.party = parties && parties->GetMyParty(a.id).size() > 1;
    report.powerC = static_cast<float>(character.StrengthCoefficient);
    report.numPvp = numPvp;
    report.ally = allies;
    // Inside a lobby the lobby's own round is reported, and track is set only for the codes -3 and
    // -2. Without one, the round comes from the call above and track is always set.
    if (a.lobby) {
        report.round = a.lobby->round;
        report.revansh = a.nb == -2;
        report.track = a.nb == -3 || a.nb == -2;
    } else {
        report.round = rnd;
        report.track = true;
        report.revansh = a.nb == -2;
    }
    if (a.server) a.server->Send(a.proxy->Connection, report);
    if (a.nb < 0 && a.lobbies)
        for (const auto& enemy : a.enemies)
            if (!a.wasRevansh && a.nb != -2)
                a.lobbies->RecordDuel(character, *enemy->CharacterPrototype, enemy->Name, a.isWinner, false);
}

// The blood-crystal multiplier and the shown glory.
void Battles::AwardMultiplier(AwardContext& a) {
    std::int16_t multiplier = 1;
    if (a.view.exists) {
        // glory0 is 15 or 20, so the divisor is never zero. VIP players get more glory, and the
        // doubled divisor weighs against that.
        const int divisor = a.vip ? a.glory0 * 2 : a.glory0;
        // The division drops the fraction: 10 / 20 gives 0, which counts as 1, and 45 / 20 gives
        // 2.
        const int quotient = a.addGlory / divisor;
        multiplier = Low16(quotient) == 0 ? std::int16_t(1) : Low16(quotient);
    }
    if ((a.isWinner && a.progressed) || Placed(a.place)) {
        Log::Info("Blood crystals of account {} character {} times {}", a.accountId, a.id, multiplier);
        auto line =
            std::find_if(a.rItems.begin(), a.rItems.end(), [](const auto& l) { return l.first == BloodCrystal; });
        const int amount = line != a.rItems.end() ? line->second : 0;
        // The plain amount was credited in AwardProgression, so only the rest is added: 100
        // crystals times 3 add 200, and the item line then shows 300. This must be worked out
        // before the line is changed.
        const int more = amount * (multiplier - 1);
        if (auto* properties = App::Manager<Properties>())
            if (auto holder = properties->GetHolder(a.accountId, a.id); holder && more > 0)
                holder->AddPropertys(BloodCrystal, {}, more);
        if (line != a.rItems.end()) line->second = Low16(static_cast<std::int64_t>(line->second) * multiplier);
    }
    // The result shows the plain amount, not the one cut at the level's limit or changed since. It
    // is replaced only now because the multiplier still needed the old value.
    a.addGlory = a.isWinner ? (a.vip ? 15 : 10) : -10;
    if (a.over != 0) a.addGlory = a.over;
}

// The result, then the character stored and its best arena rank.
void Battles::AwardResult(AwardContext& a) {
    auto& character = *a.character;
    auto* statistics = a.statistics;
    auto* players = a.players;
    auto* server = a.server;
    const int accountId = a.accountId, id = a.id;
    if (a.roundCounted) {
        // The duel has another round: the player returns to the lobby, and victories, result
        // message and removal of the lobby wait for its end.
        a.proxy->EndRoundLobbyReturn();
    } else {
        // A draw adds no victory although everyone is a winner, while a tournament place from 1 to
        // 4 does.
        if (statistics && ((a.losingTeam != 0 && a.losingTeam != a.avatar->Team) || Placed(a.place))) {
            statistics->IncrementStatistic(accountId, id, "victories", 1);
            character.IncrementAttribute(Code::SeasonVictories, 1);
            character.IncrementAttribute(Code::WinsToday, 1);
            if (auto* ratings = App::Manager<Ratings>())
                ratings->Set(id, RatingType::Wins, character.Attribute(Code::WinsToday));
        }
        if (statistics) {
            statistics->IncrementStatistic(accountId, id, "totalNumberPvP", 1);
            if (statistics->GetStatitic(accountId, id, "G1") == 5) statistics->SetStatistic(accountId, id, "G1", 6);
            if (a.levelReached) statistics->BestStatictic(accountId, id, "MaxCharacterLevel", a.levelReached->ID);
        }
        // Stays null if no signed-in account belongs to the first enemy. Robbery receives this as
        // its choice between protecting at once and asking for the gold first.
        std::shared_ptr<Entites::Account> enemyAccount;
        if (a.firstEnemy && players)
            enemyAccount = players->GetAccount(players->GetAccountByCharacter(a.firstEnemy->CharacterPrototype->ID));
        Result result;
        result.proxy = a.proxy;
        result.items = a.rItems;
        result.isWinner = a.isWinner;
        result.g3 = Stat(statistics, accountId, id, "G3");
        result.isAllWinners = a.isAllWinners;
        result.addGlory = a.addGlory;
        result.addExp = a.addExp;
        result.levelUp = a.levelUp;
        result.bestDamage = a.bestDamage;
        result.bestProtection = a.bestProtection;
        result.bestHeal = a.bestHeal;
        result.last = a.battle->LastDeadUnit;
        result.last2 = a.battle->LastDeadUnit2;
        result.dops = a.battle->dops;
        if (a.lobby) {
            if (server) {
                // Each of the two learns of the other as the last enemy, the opponent only if
                // signed in.
                if (a.firstEnemy)
                    server->Send(a.proxy->Connection, AddLastEnemyEvent(a.firstEnemy->CharacterPrototype->ID));
                if (enemyAccount && players)
                    server->Send(players->GetConnectionByAccID(enemyAccount->ID), AddLastEnemyEvent(id));
            }
            result.place = a.place;
            // Sends the result itself, perhaps only after an answer arrives, so nothing more may
            // be sent for a duel here.
            Robbery(result, character, a.firstEnemy.get(), enemyAccount != nullptr);
        } else {
            // Outside a duel the gold and the place come from what the proxy has saved, and the
            // result goes out at once with save set.
            result.gold1 = a.proxy->saved.gold1;
            result.gold2 = a.proxy->saved.gold2;
            result.place = a.proxy->saved.place;
            result.Send(true);
        }
        // Only after the lobby has been used above, and only at the end of the duel, as a further
        // round still needs it.
        if (a.lobbies) a.lobbies->RemoveLobby(id);
    }
    // Runs in both cases, so the progress is stored even when the duel goes on.
    if (auto* database = App::Manager<Database>())
        if (auto model = character.GetModel()) database->SetCharacter(*model);
    if (a.account->CurrentCharacter() && a.nextLeague) {
        Log::Info("statmanager1 {}", statistics != nullptr);
        Log::Info("statmanager2 {}", a.nextLeague->ID);
        if (statistics) statistics->BestStatictic(accountId, id, "maxArenaRank", a.nextLeague->Tier);
    }
}

}  // namespace Managers
