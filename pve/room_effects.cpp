// Room effects on the units of a room, the run's applied effects carried
// from room to room, and the reward offer after a cleared room.

#include "battle/effects.h"
#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/models/battle.h"
#include "battle/models/effect.h"
#include "battle/models/usables_holder.h"
#include "battle/skills.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/players.h"
#include "core/server.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "pve/messages/room_events.h"
#include "pve/pve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Managers {

using Room = PvE::RoomProgress;
using Code = ::Definitions::AttributeCode;
using Target = ::Definitions::TargetCode;
using Users = ::Definitions::SkillUsersCode;

namespace {

// Largest finite float, passed as the duration of the effects built by Permanent. Adding an
// ordinary time to it leaves it unchanged in single precision.
constexpr float Forever = std::numeric_limits<float>::max();

template <class T>
bool Lists(const std::vector<T>& list, T code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

// None: the value itself; otherwise that percentage of the unit's attribute,
// rounded up in single precision.
int ValueOn(const Entites::IUsable& usable, const Entites::Unit& unit) {
    if (usable.Characteristic == Code::None) return usable.Value;
    // A Value of 15 on an attribute of 130 gives 19.5 and so 20. Negative results round towards
    // zero: -19.5 becomes -19.
    return static_cast<int>(std::ceil(static_cast<float>(usable.Value) / 100.0f *
                                      static_cast<float>(unit.Attribute(usable.Characteristic))));
}

// Builds the effect without starting it, so the caller has to hand it to the effects manager. The
// amount is computed once here from the unit's current attribute. Returns null when the row has no
// behaviour; the unit itself must not be null.
std::shared_ptr<Models::Effect> Permanent(const Entites::RoomEffect& usable, const std::shared_ptr<Entites::Unit>& unit) {
    if (!usable.Effect) return nullptr;
    return std::make_shared<Models::Effect>(*usable.Effect, unit, unit, ValueOn(usable, *unit), usable.SecondValue,
                                            usable.DamageType, usable.Elements, usable.Characteristic, Forever, true);
}

}  // namespace

// Runs the room's own list first, then the level's. Nothing here checks for an earlier run, so a
// second call without CancelRoomEffects in between stacks the passive effects.
void Room::ApplyRoomEffects(const std::shared_ptr<Entites::Unit>& unit) {
    ApplyEffects(unit, RoomEffects);
    auto run = Level.lock();
    if (run && run->Definition) ApplyEffects(unit, run->Definition->LevelEffects);
}

void Room::ApplyEffects(const std::shared_ptr<Entites::Unit>& unit, const std::vector<int>& effects) {
    auto run = Level.lock();
    const auto* definitions = App::Definitions();
    if (!unit || !definitions) return;
    auto avatar = run ? run->Avatar.lock() : nullptr;
    const bool isAvatar = avatar && avatar == unit;
    // With no avatar both flags are false, so the unit is handled as an enemy.
    const bool friendly = avatar ? unit->Team == avatar->Team : isAvatar;
    for (int id : effects) {
        const auto* row = definitions->MapLevelEffects.Get(id);
        if (!row) {
            Log::Info("Room effect {}: no row, skipped", id);
            continue;
        }
        // A row that is not passive is not applied at all: the unit receives it as a usable,
        // provided one of the listed user groups fits. The avatar can qualify as Leader and, when
        // it is no monster, also through AllyPlayers.
        if (!row->Passive) {
            const auto& users = row->AllowUsers;
            const bool may = (Lists(users, Users::Leader) && isAvatar) ||
                             (Lists(users, Users::AllyPlayers) && friendly && !unit->IsMonster()) ||
                             (Lists(users, Users::AllyBots) && friendly && unit->IsMonster()) ||
                             (Lists(users, Users::Enemies) && !friendly);
            if (!may) continue;
            auto* skills = App::Manager<Skills>();
            auto holder = skills ? skills->GetUsablesHolder(unit->ID) : nullptr;
            // Not merged: every application adds one more.
            if (holder) holder->AddUsable(std::make_shared<Entites::RoomEffect>(*row, 1));
            continue;
        }
        const auto& targets = row->Targets;
        // Passive rows are matched by target instead of user. Friends covers the avatar's whole
        // team, the avatar included, while Self fits the avatar alone.
        const bool concerns = (Lists(targets, Target::Self) && isAvatar) || (Lists(targets, Target::Friends) && friendly) ||
                              (Lists(targets, Target::Enemies) && !friendly);
        if (!concerns) continue;
        const Entites::RoomEffect usable(*row, 1);
        auto effect = Permanent(usable, unit);
        if (!effect) {
            Log::Info("Room effect {}: no behaviour row, skipped", id);
            continue;
        }
        // Kept so that CancelRoomEffects can find it later by its target. Usables granted above
        // are not recorded here, and cancelling does not take them back.
        Effects.push_back(effect);
        if (auto* manager = App::Manager<Managers::Effects>()) manager->Apply(effect, false);
    }
}

void Room::CancelRoomEffects(const std::shared_ptr<Entites::Unit>& unit) {
    if (!unit) return;
    auto* manager = App::Manager<Managers::Effects>();
    // Runs from the back because erasing shifts only later entries, which have already been
    // visited. The local copy of the pointer keeps the effect alive while it is cancelled and
    // erased. Effects on other units stay in the list.
    for (auto i = Effects.size(); i-- > 0;) {
        auto effect = Effects[i];
        if (!effect || effect->Target.lock() != unit) continue;
        if (manager) manager->CancelEffect(effect);
        Effects.erase(Effects.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Rebuilds the run's carried effects on the avatar, each at its stored level. The new handle goes
// into the run's own entry and not into Effects, so CancelRoomEffects does not touch it.
void Room::ApplyAppliedEffects() {
    auto run = Level.lock();
    auto avatar = run ? run->Avatar.lock() : nullptr;
    const auto* definitions = App::Definitions();
    if (!avatar || !definitions) return;
    auto* manager = App::Manager<Managers::Effects>();
    // Taken by reference, since the new handle must be stored in the run's entry and not in a
    // copy.
    for (auto& applied : run->AppliedEffects) {
        const auto* row = definitions->MapLevelEffects.Get(applied.Definition.ID);
        if (!row) continue;
        const Entites::RoomEffect usable(*row, applied.Level);
        applied.Effect = Permanent(usable, avatar);
        if (applied.Effect && manager) manager->Apply(applied.Effect, false);
    }
}

// Announces the cleared room, then either settles the reward or sends an offer. It takes a weak
// pointer because the room may disappear during the wait, and a strong one in the coroutine frame
// would keep it alive.
Task Room::SelectRewardCoroutine(std::weak_ptr<Room> self) {
    {
        auto room = self.lock();
        if (!room) co_return;
        // Read before the strong pointer is dropped. A room already settled waits zero seconds,
        // another waits one.
        const bool settled = room->RewardSelected;
        room.reset();
        co_await Seconds(settled ? 0.0 : 1.0);
    }
    auto room = self.lock();
    auto run = room ? room->Level.lock() : nullptr;
    // Reopened by a trigger, or the run is gone.
    if (!run || !room->Completed) co_return;
    // Sent before the reward is decided, so the participants hear of the completion even when no
    // offer follows.
    auto* server = App::Server();
    CompleteRoomEvent complete;
    complete.CurrentRoom = room->Transitions.ID;
    if (server)
        for (const auto& connection : room->Participants()) server->Send(connection, complete);
    if (room->RewardSelected) co_return;
    // The conditional yields a temporary vector, whose life the reference extends. A missing
    // definition gives an empty list, which returns below before the definition is dereferenced.
    const auto& rewards = room->Definition ? room->Definition->RewardEffects : std::vector<int>{};
    if (room->WaveIndex == 0 || rewards.empty()) {
        room->RewardSelected = true;
        co_return;
    }
    auto& random = ::Random::Shared();
    // The upper bound is exclusive, as the index draw below relies on, so the roll is 0 to 100. A
    // chance of 30 lets 0 to 30 through, and a chance of 100 never skips the offer.
    if (random.Range(0, 101) > room->Definition->RewardEffectsChance) {
        room->RewardSelected = true;
        co_return;
    }
    std::vector<const ::Definitions::RoomEffect*> candidates;
    // Walking the definitions rather than the reward list drops IDs without a row and counts a
    // repeated ID once.
    if (const auto* definitions = App::Definitions())
        for (const auto& row : definitions->MapLevelEffects)
            if (std::find(rewards.begin(), rewards.end(), row.ID) != rewards.end()) candidates.push_back(&row);
    Log::Info("avaliable rewards count : {}", candidates.size());
    std::map<int, int> offer;
    // Up to three draws without replacement: a drawn row is erased, so the offer holds distinct
    // IDs. With two candidates both are offered.
    for (int i = 0; i < 3 && !candidates.empty(); ++i) {
        const auto at = static_cast<std::size_t>(random.Range(0, static_cast<int>(candidates.size())));
        const auto* row = candidates[at];
        // A new effect is offered at level 1, one the run already holds at level 2 is offered at
        // level 3.
        int level = 1;
        for (const auto& applied : run->AppliedEffects)
            if (applied.Definition.ID == row->ID) level = applied.Level + 1;
        offer[row->ID] = level;
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (offer.empty()) {
        // Nothing to offer: settled, or the exits would never open.
        room->RewardSelected = true;
        co_return;
    }
    // Stored before sending, because SelectRewardEffectCommand accepts only IDs found here.
    // RewardSelected stays false at this point, which keeps the exits closed while the choice is
    // pending.
    room->OfferedRewards = offer;
    SelectRewardEffectsEvent event;
    for (const auto& [id, level] : offer) event.Effects[id] = level;
    if (server)
        for (const auto& connection : room->Participants()) server->Send(connection, event);
}

}  // namespace Managers

void SelectRewardEffectCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto* pve = App::Manager<Managers::PvE>();
    auto account = players ? players->GetAccount(sender) : nullptr;
    auto run = account && pve ? pve->GetProgressAny(account->ID) : nullptr;
    if (!run || !run->CurrentRoom) return;
    auto room = run->CurrentRoom;
    // The client sends only an ID, which must belong to the pending offer of a completed,
    // unsettled room.
    if (!room->Completed || room->RewardSelected || room->OfferedRewards.count(Effect) == 0) return;
    // Emptied before the reward is added, so a repeated command finds no offer and returns.
    room->OfferedRewards.clear();
    const auto* definitions = App::Definitions();
    const auto* row = definitions ? definitions->MapLevelEffects.Get(Effect) : nullptr;
    if (!row) return;
    run->AddRewardEffect(*row, account->ID);
    ShowRewardEffectsEvent shown;
    for (const auto& [id, level] : run->RewardLevels(account->ID)) shown.Effects[id] = level;
    if (auto* server = App::Server()) server->Send(sender, shown);
}
