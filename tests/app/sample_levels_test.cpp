// Every sample level is won by a client that plays by the rules: a peer
// signed in to the server the host graphs run, over the in-memory
// transport. It fights with its bar skills (a heal it learnt among them),
// walks with the joystick to the enemy it can hurt, uses the room's
// object, sees each battle dialogue through the steps its file takes,
// takes a reward and walks the dungeon map's exits to the rooms it has not
// entered yet. The levels are shared out over a few test cases, each with
// a character of its own, so that ctest runs them side by side.

#include "battle/messages/battle_commands.h"
#include "battle/messages/battle_events.h"
#include "battle/messages/scene_events.h"
#include "battle/models/battle.h"
#include "battle/battles.h"
#include "battle/entities/unit.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/messages/characters.h"
#include "core/messages/progression.h"
#include "core/messages/sign_in.h"
#include "core/models/character.h"
#include "core/players.h"
#include "persistence/definitions/definitions_holder.h"
#include "pve/messages/dialogues.h"
#include "pve/messages/level_events.h"
#include "pve/messages/room_events.h"
#include "pve/messages/story.h"
#include "platform/random/random.h"
#include "pve/pve.h"
#include "tests/support/client_shell.h"
#include "tests/support/event_peer.h"
#include "tests/support/host_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int Shards = 16;
constexpr float Step = 0.05f;
// Of the level's own clock; a level still running then has failed.
constexpr float LevelSeconds = 1200.0f;
// The Knight's heal over time, learnt for gold from level 1 like any skill
// of its class: four guarded rooms in a row wear down a hero without one.
constexpr int Regeneration = 169;

// What a dialogue file makes the client send: each dialogue it switches
// to, and how it ends.
struct DialogueSteps {
    std::vector<int> reached;
    bool finishesBattle = false;
};

nlohmann::json DialogueFile(int id) {
    const auto* row = App::Definitions()->Dialogs.Get(id);
    if (!row) return {};
    std::ifstream in(std::string(std::getenv("GAME_SOURCE_DIR")) + "/data/" + row->DtFile);
    return nlohmann::json::parse(in, nullptr, false);
}

// The walk a player takes through the file: the first choice each time.
DialogueSteps Walk(int first) {
    DialogueSteps steps;
    std::set<int> files;
    int dialogue = first;
    while (dialogue > 0 && files.insert(dialogue).second) {
        steps.reached.push_back(dialogue);
        const auto file = DialogueFile(dialogue);
        dialogue = 0;
        if (!file.is_object() || !file["nodes"].is_array()) break;
        std::map<int, nlohmann::json> nodes;
        for (const auto& node : file["nodes"]) nodes[node.value("id", 0)] = node;
        std::set<int> seen;
        for (int at = file.value("start", 1); nodes.count(at) && seen.insert(at).second;) {
            const auto& node = nodes[at];
            const auto action = node.value("action", nlohmann::json::object());
            const auto kind = action.value("type", "");
            if (kind == "Client.FinishBattle") steps.finishesBattle = true;
            if (kind == "Client.SwitchDialogue") {
                const auto next = action.value("next", nlohmann::json());
                dialogue = next.is_string() ? std::atoi(next.get<std::string>().c_str())
                                            : next.is_number_integer() ? next.get<int>() : 0;
                break;
            }
            const auto next = node.value("next", nlohmann::json::array());
            if (!next.is_array() || next.empty() || !next[0].is_number_integer()) break;
            at = next[0].get<int>();
        }
    }
    return steps;
}

// The levels to play: every one, or those listed in SAMPLE_LEVELS
// ("4,18") when a single level is looked into.
std::set<int> ChosenLevels() {
    std::set<int> ids;
    const char* list = std::getenv("SAMPLE_LEVELS");
    for (const char* at = list; at && *at;) {
        char* end = nullptr;
        const long id = std::strtol(at, &end, 10);
        if (end == at) break;
        ids.insert(static_cast<int>(id));
        at = *end ? end + 1 : end;
    }
    return ids;
}

class SampleLevelsTest : public HostFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartGraphs("sample-levels"));
        // One seed for every room battle's chance, not one drawn at start-up.
        process->Root().Config.BattleSeed = 53;
        App::Manager<Managers::Battles>()->Init();
        peer = std::make_unique<EventPeer>(process->Root().Network().GetServer().ListeningPort());
        ASSERT_TRUE(peer->StartClient());
        Frames(3);
        name = fmt::format("Runner{}", GetParam());
        LoginByNicknameCommand login;
        login.Login = name;
        login.Secret = "a-long-secret-of-" + name + "-0123456789abcdef0123456789abcdef";
        peer->Send(login);
        ASSERT_TRUE(RunUntil([&] { return peer->Last<LoggedEvent>() != nullptr; }));
        AddCharCommand add;
        add.chr = std::make_shared<Models::Character>();
        add.chr->Name = name;
        add.chr->CharacterClass = "Knight";
        peer->Send(add);
        ASSERT_TRUE(RunUntil([&] { return peer->Last<AddCharEvent>() != nullptr; }));
        pve = App::Manager<Managers::PvE>();
        ASSERT_TRUE(RunUntil([&] {
            account = Account();
            auto holder = account ? pve->GetQuest(account, account->CurrentCharacter()) : nullptr;
            return holder && holder->Mask.has_value();
        }));
        // A seasoned character: the levels' monsters are made for every
        // stage of the story, not for a newcomer's first fight. It has the
        // gold to learn its heal, which takes the free place on the bar.
        auto character = account->CurrentCharacter();
        using Code = Definitions::AttributeCode;
        for (auto code : {Code::Strength, Code::Constitution}) character->Set(code, 400);
        ASSERT_TRUE(character->ChangeGold(character->GetSkillUpgradeCost(Regeneration)));
        UpgradeSkillCommand learn;
        learn.Skill = Regeneration;
        peer->Send(learn);
        const auto onBar = [&] {
            skills.clear();
            if (const auto info = peer->Last<SetSkillsInfoEvent>())
                for (const auto& s : info->skills)
                    if (s && s->Slot > 0) skills.push_back(s->Skill);
            return std::find(skills.begin(), skills.end(), Regeneration) != skills.end();
        };
        ASSERT_TRUE(RunUntil(onBar)) << "the heal is not on the bar";
    }
    void TearDown() override {
        if (peer) peer->StopClient();
        Frames(2);
        peer.reset();
        StopGraphs();
        ClientShell::Reset();
        DatabaseFixture::TearDown();
    }

    std::shared_ptr<Entites::Account> Account() const {
        for (const auto& player : App::Manager<Managers::Players>()->players) {
            auto character = player && player->Account ? player->Account->CurrentCharacter() : nullptr;
            if (character && character->Name == name) return player->Account;
        }
        return nullptr;
    }

    static void Frame() {
        Frames(1, Step);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }

    // The hero, the nearest living enemy it can hurt (one that cannot die
    // only when no other is left) and the nearest living enemy of all.
    struct Sight {
        std::shared_ptr<Entites::Unit> hero, aimed, nearest;
    };
    Sight Look() const {
        Sight sight;
        auto run = pve->GetProgressAny(account->ID);
        sight.hero = run ? run->Avatar.lock() : nullptr;
        auto battle = run && run->CurrentRoom ? run->CurrentRoom->Battle.lock() : nullptr;
        if (!sight.hero || !battle) return sight;
        const auto& hero = *sight.hero;
        std::pair<bool, float> best{true, std::numeric_limits<float>::max()};
        float closest = std::numeric_limits<float>::max();
        for (const auto& handle : battle->Units) {
            auto unit = handle.lock();
            if (!unit || unit->IsDead || unit->Team == hero.Team) continue;
            const float dx = unit->PosX - hero.PosX, dy = unit->PosY - hero.PosY;
            const std::pair<bool, float> rank{unit->IsImmortal(), dx * dx + dy * dy};
            if (rank < best) {
                best = rank;
                sight.aimed = unit;
            }
            if (rank.second < closest) {
                closest = rank.second;
                sight.nearest = unit;
            }
        }
        return sight;
    }

    // What a player aims a skill at: for a skill that strikes enemies the
    // enemy it can hurt, itself (0) for the rest.
    int AimedAt(int skillId) const {
        const auto* skill = App::Definitions()->Skills.Get(skillId);
        if (!skill || std::find(skill->Targets.begin(), skill->Targets.end(), ::Definitions::TargetCode::Enemies) ==
                          skill->Targets.end())
            return 0;
        const auto aimed = Look().aimed;
        return aimed ? aimed->ID : 0;
    }

    static bool Wounded(const std::shared_ptr<Entites::Unit>& hero) {
        if (!hero) return false;
        const auto health = hero->Attribute(::Definitions::AttributeCode::Health);
        return hero->CombatAttribute(::Definitions::CombatAttributeCode::Damage) * 10 > health;
    }

    static bool CloseRange(int skillId) {
        const auto* skill = App::Definitions()->Skills.Get(skillId);
        return skill && skill->Range == "melee";
    }

    // A close-range strike lands on the nearest enemy, so a player whose
    // nearest one cannot die (a knocked-out "It Will Not Die" monster) walks
    // round to the far side of the one it can hurt; when the two stand on
    // one spot, to a stride before it, where strikes ahead of the hero
    // reach it. One joystick step of the way, or false when the hero stands
    // there already.
    bool StepBeside() {
        const auto sight = Look();
        if (!sight.hero || !sight.aimed || sight.aimed == sight.nearest) return false;
        const auto& aimed = *sight.aimed;
        const auto& hero = *sight.hero;
        // A strike under way lands first: a joystick step would cancel it.
        if (hero.CurrentUsable() || hero.InUsingState) return false;
        float ax = aimed.PosX - sight.nearest->PosX, ay = aimed.PosY - sight.nearest->PosY;
        const float apart = std::hypot(ax, ay);
        float x = aimed.PosX, y = aimed.PosY;
        if (apart >= 0.5f) {
            x += ax / apart, y += ay / apart;
        } else {
            const float ahead = std::fabs(aimed.PosX - hero.PosX);
            if (ahead > 0.05f && ahead < 4 && std::fabs(aimed.PosY - hero.PosY) < 1.2f) return false;
            x += hero.PosX < aimed.PosX ? -1.5f : 1.5f;
        }
        x = std::clamp(x, -SyncMoveCommand::MaxAbsX + 1, SyncMoveCommand::MaxAbsX - 1);
        y = std::clamp(y, SyncMoveCommand::MinY + 1, SyncMoveCommand::MaxY - 1);
        const float dx = x - hero.PosX, dy = y - hero.PosY;
        const float way = std::hypot(dx, dy);
        // The server takes no step under a unit, nor more than its pace.
        if (way < 1) return false;
        const float step = std::min(way, 1.5f) / way;
        peer->Send(SyncJoystCommand(true));
        peer->Send(SyncMoveCommand(hero.PosX + dx * step, hero.PosY + dy * step, dx < 0, false));
        return true;
    }

    // The room's units as they stand: who is left when a level is not won.
    std::string Standing() const {
        auto run = pve->GetProgressAny(account->ID);
        auto battle = run && run->CurrentRoom ? run->CurrentRoom->Battle.lock() : nullptr;
        if (!battle) return "no room battle";
        std::string out = fmt::format("battle state {}", static_cast<int>(battle->State()));
        for (const auto& handle : battle->Units) {
            auto unit = handle.lock();
            if (!unit || (unit->IsDead && unit->Team != 1)) continue;
            using Code = ::Definitions::AttributeCode;
            const int health = unit->Attribute(Code::Health);
            const int damage = unit->CombatAttribute(::Definitions::CombatAttributeCode::Damage);
            out += fmt::format("; unit {} team {} monster {} health {}/{}{}{}{}", unit->ID, unit->Team,
                               unit->MonsterPrototype ? unit->MonsterPrototype->ID : 0, health - damage, health,
                               unit->IsDead ? " dead" : "", unit->IsImmortal() ? " immortal" : "",
                               unit->isCaged ? " caged" : "");
            // Where each stands and what holds it: what a stuck level is read by.
            out += fmt::format(" at ({:.1f},{:.1f}) home ({:.1f},{:.1f}){}{}{}{} using {} target {}", unit->PosX,
                               unit->PosY, unit->DefaultPosX, unit->DefaultPosY,
                               unit->Interrupted() ? " interrupted" : "", unit->Immobilized() ? " immobile" : "",
                               unit->IsIgnored ? " ignored" : "", unit->InUsingState ? " in use" : "",
                               unit->CurrentUsable() ? unit->CurrentUsable()->ID : -1,
                               unit->CurrentTarget() ? unit->CurrentTarget()->ID : -1);
        }
        return out;
    }

    // The first step towards the nearest transition not entered yet (any
    // exit when all are), or -1 without an exit.
    static int Direction(const ::Definitions::MapLevel& level, int from, const std::set<int>& entered) {
        const auto* definitions = App::Definitions();
        auto exits = [&](int id) {
            std::vector<std::pair<int, int>> out;  // direction, transition
            const auto* row = definitions->MapRoomTransitions.Get(id);
            if (!row) return out;
            const int to[] = {row->ToTop, row->ToRight, row->ToBottom, row->ToLeft};
            for (int d = 0; d < 4; ++d) {
                const auto* next = to[d] ? definitions->MapRoomTransitions.Get(to[d]) : nullptr;
                const bool ours = std::find(level.Transitions.begin(), level.Transitions.end(), to[d]) !=
                                  level.Transitions.end();
                if (next && ours && next->FromRoom != 0) out.emplace_back(d, to[d]);
            }
            return out;
        };
        std::map<int, int> firstStep;
        std::deque<int> queue;
        for (auto [d, id] : exits(from))
            if (firstStep.emplace(id, d).second) queue.push_back(id);
        for (; !queue.empty(); queue.pop_front()) {
            const int id = queue.front();
            if (!entered.count(id)) return firstStep[id];
            for (auto [d, next] : exits(id))
                if (next != from && firstStep.emplace(next, firstStep[id]).second) queue.push_back(next);
        }
        const auto around = exits(from);
        return around.empty() ? -1 : around.front().first;
    }

    // Plays the level to its finish; the reason when it was not won.
    std::optional<std::string> Play(const ::Definitions::MapLevel& level) {
        const auto* goal = App::Definitions()->MapLevelsGoals.Get(level.Goal);
        if (!goal) return fmt::format("no goal row {}", level.Goal);
        auto character = account->CurrentCharacter();
        // A boss level from the developer console; any other won before.
        account->IsStuff = level.isBoss;
        if (!level.isBoss)
            Exec("INSERT INTO user_levels (char_name, level_name) VALUES (?, ?)",
                 {character->Name, std::int64_t{level.ID}});
        // The level's own draws (wave sets, objects, rewards and every room
        // battle's chance), whichever shard plays it and after whatever.
        ::Random::Shared().Seed(0x53000u + static_cast<std::uint64_t>(level.ID));
        App::Manager<Managers::Battles>()->currentId = level.ID * 1000;
        peer->events.clear();
        StartLevelForceCommand start;
        start.level = level.ID;
        peer->Send(start);

        int left = goal->Amount, current = 0, objectSkill = -1, usesLeft = 0;
        bool cleared = false, finished = false, won = false;
        std::set<int> entered;
        std::optional<float> dialogueAt, walkAt;
        int dialogue = 0;
        std::size_t handled = 0;
        float clock = 0, nextSkill = 0, nextUse = 0, joystickLock = 0;
        std::size_t skill = 0;
        std::string standing = "no room battle";
        float nextLook = 0;
        // What struck the hero, by monster: who to blame for a lost level.
        std::map<int, long long> struck;
        std::shared_ptr<Entites::Unit> watched;
        SubscriptionId watch = 0;
        for (; clock < LevelSeconds && !finished; clock += Step) {
            Frame();
            if (auto run = pve->GetProgressAny(account->ID); run && !watched) {
                watched = run->Avatar.lock();
                if (watched)
                    watch = watched->OnHealthChanged.Add([&struck](Entites::Unit&, std::int32_t change,
                                                                   Entites::Unit* author, Entites::UnitCodes::Billboard) {
                        if (change < 0)
                            struck[author && author->MonsterPrototype ? author->MonsterPrototype->ID : 0] -= change;
                    });
            }
            if (clock >= nextLook && pve->GetProgressAny(account->ID)) {
                standing = Standing();
                nextLook = clock + 1.0f;
                if (std::getenv("SAMPLE_TRACE") && static_cast<int>(clock) % 10 == 0)
                    fmt::print("{:.0f} s room {}: {}\n", clock, current, standing);
            }
            for (; handled < peer->events.size(); ++handled) {
                const auto& e = peer->events[handled];
                if (auto opening = std::dynamic_pointer_cast<BattleEvent>(e)) {
                    if (entered.empty()) peer->Send(SceneLoadedCommand{});
                    current = opening->CurrentRoom;
                    entered.insert(current);
                    cleared = false;
                    objectSkill = -1;
                } else if (auto object = std::dynamic_pointer_cast<ShowRoomObjectEvent>(e)) {
                    const auto* row = App::Definitions()->MapRoomObjects.Get(object->objectId);
                    objectSkill = row ? row->Skill : -1;
                    usesLeft = object->usesLeft;
                } else if (auto uses = std::dynamic_pointer_cast<UpdateRoomObjectEvent>(e)) {
                    usesLeft = uses->usesLeft;
                } else if (auto talk = std::dynamic_pointer_cast<ShowBattleDialogueEvent>(e)) {
                    // Read once it has opened and settled.
                    dialogue = talk->Dialogue;
                    dialogueAt = clock + talk->delay + 2.0f;
                } else if (auto lock = std::dynamic_pointer_cast<AddTimeEvent>(e)) {
                    joystickLock = clock + lock->tm;
                } else if (std::dynamic_pointer_cast<CompleteRoomEvent>(e)) {
                    cleared = true;
                    walkAt = clock + 2.0f;
                } else if (auto offer = std::dynamic_pointer_cast<SelectRewardEffectsEvent>(e)) {
                    if (!offer->Effects.empty()) {
                        SelectRewardEffectCommand choice;
                        choice.Effect = offer->Effects.begin()->first;
                        peer->Send(choice);
                    }
                } else if (auto progress = std::dynamic_pointer_cast<PvEGoalProgressChangedEvent>(e)) {
                    left = progress->Left;
                } else if (auto finish = std::dynamic_pointer_cast<FinishPvELevelEvent>(e); finish && !entered.empty()) {
                    finished = true;
                    won = finish->winner;
                }
            }
            if (dialogueAt && clock >= *dialogueAt) {
                dialogueAt.reset();
                const auto steps = Walk(dialogue);
                for (int id : steps.reached) {
                    UseBattleDialogCommand use;
                    use.dialog = id;
                    peer->Send(use);
                    for (int i = 0; i < 10; ++i) Frame();
                }
                if (steps.finishesBattle)
                    peer->Send(DialogueFinishBattle{});
                else
                    peer->Send(ContinueBattleCommand{});
                continue;
            }
            if (dialogueAt) continue;
            if (!cleared && clock >= nextSkill) {
                // The joystick is locked for a moment after a close strike.
                if (clock < joystickLock || !StepBeside()) {
                    const int id = skills[skill++ % skills.size()];
                    // A close strike would go to the nearest, not the aimed;
                    // the heal waits for a wound worth it.
                    const auto sight = Look();
                    const bool wasted = CloseRange(id) ? sight.aimed != sight.nearest
                                                       : id == Regeneration && !Wounded(sight.hero);
                    if (!wasted) peer->Send(UseSkillCommand_Skill(id, AimedAt(id)));
                }
                nextSkill = clock + 0.25f;
            }
            if (objectSkill >= 0 && usesLeft != 0 && clock >= nextUse) {
                peer->Send(UseSkillCommand_Interact(objectSkill, 0));
                nextUse = clock + 1.0f;
            }
            if (cleared && walkAt && clock >= *walkAt) {
                walkAt = clock + 2.0f;
                const int direction = Direction(level, current, entered);
                if (direction >= 0) {
                    GetNextRoomInfoCommand info;
                    info.Direction = static_cast<std::uint8_t>(direction);
                    peer->Send(info);
                    NextRoomCommand walk;
                    walk.Direction = static_cast<std::uint8_t>(direction);
                    peer->Send(walk);
                }
            }
        }
        // Off the level before the next, whatever came of it, and its last
        // messages in.
        if (watched) watched->OnHealthChanged.Remove(watch);
        if (!finished) pve->FinishLevel(account->ID, false, true, nullptr);
        for (int i = 0; i < 2000 && pve->GetProgressAny(account->ID); ++i) Frame();
        for (int i = 0; i < 100; ++i) Frame();
        played = clock;
        if (won) return std::nullopt;
        std::string blows;
        for (auto [monster, amount] : struck) blows += fmt::format(" {}:{}", monster, amount);
        std::string ids;
        for (int id : goal->GoalIds) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
        return fmt::format("goal {} \"{}\" [{}] x{} not met ({} left) after rooms {} of {}; {} at {:.0f} s; {}; the hero took from monsters{}",
                           goal->ID, goal->GoalType, ids, goal->Amount, left, entered.size(),
                           level.Transitions.size(), finished ? "the level was lost" : "the level ran out of time",
                           clock, standing, blows);
    }

    std::unique_ptr<EventPeer> peer;
    // The level clock when the last level played ended.
    float played = 0;
    std::string name;
    std::vector<int> skills;
    Managers::PvE* pve = nullptr;
    std::shared_ptr<Entites::Account> account;
};

TEST_P(SampleLevelsTest, EachLevelIsWonByAClientPlayingByTheRules) {
    const auto& levels = App::Definitions()->MapLevels;
    ASSERT_FALSE(levels.empty());
    const auto chosen = ChosenLevels();
    for (std::size_t i = static_cast<std::size_t>(GetParam()); i < levels.size(); i += Shards) {
        const auto& level = levels[i];
        if (!chosen.empty() && !chosen.count(level.ID)) continue;
        const auto began = std::chrono::steady_clock::now();
        if (auto failed = Play(level)) ADD_FAILURE() << "level " << level.ID << ": " << *failed;
        fmt::print("level {} played in {:.1f} s, {:.0f} s of its clock\n", level.ID,
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(), played);
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, SampleLevelsTest, ::testing::Range(0, Shards));

}  // namespace
