#pragma once
// The computer-controlled players: the roster of characters bots are built
// from (loaded from the web back end once the game data is there, and grown
// by the players' own characters), the choice of a bot of fitting strength,
// and every frame one decision per bot unit in a battle, made by the skill
// and target rules the game data names.

#include "battle/entities/usable.h"
#include "battle/models/skill_trigger.h"
#include "battle/models/target_trigger.h"
#include "core/manager.h"
#include "persistence/definitions/enums.h"
#include "persistence/models/responce.h"
#include "platform/random/random.h"
#include "platform/routine/task.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Models {
class Character;
}
namespace Entites {
class Unit;

// A bot unit in a battle; its lists are the unit's holder's own lists.
class Bot {
public:
    using Usables = std::vector<std::shared_ptr<IUsable>>;

    std::weak_ptr<Entites::Unit> Unit;
    std::shared_ptr<Usables> Skills;
    std::shared_ptr<Usables> Items;
    std::int16_t UnitID = 0;
    // What a frame's look at the bot reads first (the unit's counts and the
    // fields it checks), fetched a few bots ahead: thousands of units, each
    // in memory of its own. Stale once the unit is gone, which a prefetch
    // does not mind.
    std::array<const void*, 5> Hints{};
    void Prefetch() const {
        for (const void* at : Hints) __builtin_prefetch(at);
    }
};
}  // namespace Entites

namespace Managers {

class Bots : public IManager {
public:
    static constexpr int Amount = 500;
    using List = std::vector<std::shared_ptr<Models::Character>>;
    using CharacterPtr = std::shared_ptr<Models::Character>;
    using UnitPtr = std::shared_ptr<Entites::Unit>;

    void Init() override;
    void Uninit() override;
    bool Ready() override { return true; }

    // Builds the skill and target rules from the game data.
    void BuildRules();
    // The answer of "battle/get_bots/".
    void ResponceHandler(const Models::Responce<List>& answer);
    bool Loaded() const { return ready; }

    // Nothing for a null record or before the roster arrived. The roster
    // keeps a copy of its own named "#" + the name; a copy it holds already
    // is refreshed from the record and keeps its "#" name.
    void CreateOrUpdateBot(const CharacterPtr& record);
    void UpdateCharacterProto(const CharacterPtr&) {}
    void AttrChanged(std::int32_t, ::Definitions::AttributeCode, std::int32_t) {}

    CharacterPtr GetExactBot(int characterId) const;
    CharacterPtr GetBotCharacter(int sc, int percent, const std::vector<std::string>& lockIds, bool sortLogin);
    CharacterPtr GetNearestBotCharacter(int sc, const std::vector<std::string>& lockIds);
    CharacterPtr GetNewbieBotCharacter(int sc, const std::vector<std::string>& lockIds);

    void AddBot(const UnitPtr& unit, bool withStaff);
    void RemoveBot(int unitId);
    // One decision per live bot.
    void Tick();
    void Action(const Entites::Bot& bot);

    // The source the choice draws from: the round's while one is assembled,
    // so a queued round replays from its seed; else the shared one.
    ::Random* RoundRandom = nullptr;

    List Holder;
    std::vector<std::shared_ptr<Entites::Bot>> bots;
    // Each bot's unit ID, in the same order: finding a bot by its unit scans
    // these instead of thousands of bots in memory of their own.
    std::vector<std::int16_t> botUnitIds;
    std::vector<Models::SkillTrigger> skillTriggers;
    std::vector<Models::TargetTrigger> targetTriggers;

private:
    static Task LoadRoutine();
    // Entries not locked, nearest to the aim first, ties in roster order.
    List Nearest(int aim, const std::vector<std::string>& lockIds) const;
    // One of the first ten.
    CharacterPtr DrawNearest(const List& sorted) const;

    bool ready = false;
    RoutineHandle load;
    // Bots removed while Tick walks its snapshot.
    bool walking = false;
    // The walk goes over plain pointers; a bot removed meanwhile is kept
    // alive here until the walk is over, and skipped.
    std::vector<Entites::Bot*> walk;
    std::vector<std::shared_ptr<Entites::Bot>> leftDuringWalk;

    REFLECT(Bots, "Managers.Bots", CONSTANT(Amount), PRIVATE(ready))
};

}  // namespace Managers
