/*
 * Turns what happens to the units of a battle into messages for one player's connection. Construct
 * sends the opening state; SetBattle then shows the units already present and puts handlers on
 * their events, and AttachAvatar adds the handlers that concern only the player's own unit. Each
 * unit or avatar subscription leaves a remover in a list, and letting go of a battle or an avatar
 * means running those removers. The handlers hold the proxy weakly, so a shared_ptr must own it
 * before any of them is added. The ultimate gauge is also kept here, brought up to date from
 * elapsed time whenever it is asked for.
 */
#include "battle/entities/proxy.h"

#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/messages/battle_events.h"
#include "battle/messages/result_events.h"
#include "battle/messages/show_messages.h"
#include "battle/messages/show_unit_events.h"
#include "battle/messages/skill_messages.h"
#include "battle/messages/unit_events.h"
#include "battle/messages/unit_messages.h"
#include "battle/models/battle.h"
#include "battle/skills.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/server.h"
#include "economy/models/property.h"
#include "economy/statistics.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "pve/pve.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace Entites {

namespace {

namespace Visualizers = VisualCodes;
using Code = Definitions::AttributeCode;
using CombatCode = Definitions::CombatAttributeCode;

// The clock that the cooldown sums here use, as a float. The gauge reads Time() into a double
// instead.
float Now() { return Engine::Instance().TimeF(); }

// The size test comes first because std::equal is given no end for b and would read past a shorter
// one. The casts are needed because std::tolower is undefined for a negative char.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Zero stands for "no unit" in the end-of-battle message.
std::int16_t IdOf(const std::shared_ptr<Unit>& unit) { return unit ? unit->ID : std::int16_t{0}; }

// Null both for an empty pointer and for a usable that is not a BattleItem, so callers test the
// result. The pointer is borrowed and lasts only as long as the usable does.
const BattleItem* AsItem(const std::shared_ptr<IUsable>& usable) {
    return dynamic_cast<const BattleItem*>(usable.get());
}

}  // namespace

// Nothing has to be detached first: a handler still sitting on a living unit finds its weak
// pointer expired and does nothing.
Proxy::~Proxy() = default;

// Two steps, because weak_from_this gives an empty pointer until a shared_ptr owns the object.
// Subscribing from the constructor would leave handlers that could never reach the proxy.
std::shared_ptr<Proxy> Proxy::Create(Net::ConnectionPtr connection, std::shared_ptr<Entites::Account> account,
                                     const std::shared_ptr<Unit>& avatar,
                                     const std::shared_ptr<Models::Battle>& battle) {
    auto proxy = std::make_shared<Proxy>(std::move(connection), std::move(account), avatar, battle);
    proxy->Construct();
    return proxy;
}

void Proxy::Construct() {
    ResetGauge();
    auto avatar = Avatar.lock();
    if (avatar) {
        // The starting side decides which of the two messages goes out; a DefaultPosX of exactly 0
        // counts with the negative side.
        if (avatar->DefaultPosX > 0)
            InvertEvent_Invert().Send(Connection);
        else
            InvertEvent().Send(Connection);
        SendFirstMessages(*avatar);
    }
    // The battle is taken out of the member before SetBattle runs. SetBattle first drops the old
    // listening, and with Battle empty it does not try to remove join and leave handlers that were
    // never added.
    auto battle = Battle.lock();
    Battle.reset();
    SetBattle(battle);
    if (avatar) AttachAvatar(avatar);
}

void Proxy::SendFirstMessages(Unit& avatar) {
    auto* skills = App::Manager<Managers::Skills>();
    auto holder = skills ? skills->GetUsablesHolderCor(avatar.ID) : nullptr;
    const float now = Now();
    // This is the time still left, not the full length of the cooldown. With start 10, end 13 and
    // now 11 it gives total 2 and current 1; after the end both are 0. The floor at 0 also keeps
    // the clamp below valid, since std::clamp needs its low bound not above its high one.
    const float total = std::max(avatar.GlobalCooldownEndTime.Value() - now, 0.0f);
    const float current = std::clamp(now - avatar.GlobalCooldownStartTime, 0.0f, total);
    ShowGlobalCooldownEvent(current, total).Send(Connection);
    if (!holder) return;
    Log::Info("{}", avatar.ID);
    Log::Info("<color=yellow>{}</color>", holder->Skills().size());
    for (const auto& skill : holder->Skills()) {
        if (!skill) continue;
        ShowSkillEvent(skill->ID).Send(Connection);
        // The floor of 0.01 keeps the time left positive for a skill that is already ready, and so
        // gives the next clamp a valid upper bound. A skill started at 5 and ended at 8, seen at
        // 10, is sent as 0.01 done and 0.01 left.
        const float left = std::clamp(skill->CooldownEndTime - now, 0.01f, std::numeric_limits<float>::max());
        const float done = std::clamp(now - skill->CooldownStartTime, 0.0f, left);
        UseSkillEvent(skill->ID, done, left, false).Send(Connection);
    }
    std::vector<const BattleItem*> items;
    for (const auto& usable : holder->Consumables())
        if (const auto* item = AsItem(usable); item && item->Item) items.push_back(item);
    // Consumables go out by slot, and those sharing a slot keep the holder's order. Entries
    // without an Item were left out above, which the comparison relies on when it reads Slot.
    std::stable_sort(items.begin(), items.end(),
                     [](const BattleItem* a, const BattleItem* b) { return a->Item->Slot < b->Item->Slot; });
    for (const auto* item : items) ShowConsumableEvent(item->Item->Slot, item->Item->Amount).Send(Connection);
}

// Goes through the server object, and the event is dropped when there is no server.
void Proxy::SendEvent(const IEvent& event) const {
    if (auto* server = App::Server()) server->Send(Connection, event);
}

// ---- binding ----

void Proxy::SetBattle(const std::shared_ptr<Models::Battle>& battle) {
    // Must come before Battle is replaced: DropListening finds the old battle through that member
    // to take the join and leave handlers off it. A null battle ends here, leaving the proxy
    // listening to none.
    DropListening();
    Battle.reset();
    if (!battle) return;
    Battle = battle;
    // Walks a copy of the handles, so a change to the battle's list while units are being shown
    // cannot invalidate the loop. Units already present are shown by hand, as the join handler is
    // added only afterwards.
    for (const auto& handle : std::vector<std::weak_ptr<Unit>>(battle->Units))
        if (auto unit = handle.lock()) UnitShowHandler(*unit);
    std::weak_ptr<Proxy> self = weak_from_this();
    joinSub = battle->OnUnitJoin.Add([self](Unit& unit) {
        if (auto p = self.lock()) p->UnitShowHandler(unit);
    });
    leaveSub = battle->OnUnitLeave.Add([self](Unit& unit) {
        if (auto p = self.lock()) p->UnitHideHandler(unit);
    });
}

// Stops the listening but leaves Battle, Avatar, the gauge and the saved result as they are, so
// LastResend still has its data after a Reset.
void Proxy::Reset() {
    Log::Info("ResetProxy");
    DropListening();
    DetachAvatar();
}

void Proxy::DropListening() {
    // Takes the handlers off without sending any HideUnitEvent, so the client is not told here
    // that the units are gone.
    for (const auto& handle : std::vector<std::weak_ptr<Unit>>(visibleUnits))
        if (auto unit = handle.lock()) RemoveSubscriptions(*unit);
    visibleUnits.clear();
    // Whatever else is still attached goes too; a gone unit has nothing left.
    for (auto& entry : listening)
        for (auto& remove : entry.removers) remove();
    listening.clear();
    // If the battle no longer exists, its events went with it and there is nothing to remove.
    if (auto battle = Battle.lock()) {
        battle->OnUnitJoin.Remove(joinSub);
        battle->OnUnitLeave.Remove(leaveSub);
    }
    joinSub = leaveSub = 0;
}

// Compares addresses of living units. An expired handle locks to null and so never matches, even
// if a new unit now sits at the old address.
bool Proxy::Sees(const Unit& unit) const {
    return std::any_of(visibleUnits.begin(), visibleUnits.end(),
                       [&](const std::weak_ptr<Unit>& h) { return h.lock().get() == &unit; });
}

// May be called twice for the same unit: AddSubscriptions first removes the earlier handlers and
// Sees prevents a second entry, so only the show message is repeated. Handlers and visibility are
// in place before ShowUnit, which may itself change the unit's flip.
void Proxy::UnitShowHandler(Unit& unit) {
    AddSubscriptions(unit);
    if (!Sees(unit)) visibleUnits.push_back(unit.weak_from_this());
    ShowUnit(unit);
}

// The handlers go first, so nothing the unit raises later can follow the hide message.
void Proxy::UnitHideHandler(Unit& unit) {
    RemoveSubscriptions(unit);
    HideUnitEvent hide;
    hide.UnitID = unit.ID;
    SendEvent(hide);
    std::erase_if(visibleUnits, [&](const std::weak_ptr<Unit>& h) { return h.lock().get() == &unit; });
}

// Gives 0 for the player's own unit, 1 for an ally and 2 for anyone else. A viewer on team 0, or
// one without an avatar, counts teams 0 and 1 as allies: to it a unit of team 1 is 1 and one of
// team 2 is 2. A viewer on team 2 sees team 2 as 1 and team 0 as 2.
std::uint8_t Proxy::Relation(const Unit& unit) const {
    auto avatar = Avatar.lock();
    if (avatar.get() == &unit) return 0;
    const std::uint8_t team = avatar ? avatar->Team : 0;
    if (team != 0 && unit.Team == team) return 1;
    if (team == 0 && (unit.Team == 0 || unit.Team == 1)) return 1;
    return 2;
}

std::uint8_t Proxy::SenderRelation(const Unit* author) const {
    auto avatar = Avatar.lock();
    // Tested before the comparison with the avatar: with both missing, null would equal null and
    // an unknown author would pass for the player. Unlike Relation, team 0 has no special case
    // here, so a team 0 avatar gets 2 for an author of team 1.
    if (!author) return 2;
    if (author == avatar.get()) return 0;
    if (avatar && author->Team == avatar->Team) return 1;
    return 2;
}

void Proxy::ShowUnit(Unit& unit) {
    // A dead unit is not drawn, yet UnitShowHandler has already subscribed to it, so its later
    // events still arrive.
    if (unit.IsDead) return;
    const std::uint8_t relation = Relation(unit);
    if (unit.CharacterPrototype)
        SendEvent(ShowUnitEvent(unit, Account ? Account->ID : 0, relation));
    else if (unit.MonsterPrototype)
        SendEvent(ShowMonsterEvent(unit, relation));
    // Comes after the show message, so that any flip message it causes concerns a unit the client
    // already knows. It changes the unit itself, not just this player's view of it.
    if (unit.PosX > 0) unit.SetFlip(true);
}

// The character the battle's statistics and place belong to. It is found by the avatar's prototype
// ID, and the account's own object is preferred over the prototype because OnEndBattle writes
// LastBattlePlace into the result. A bot avatar, or none, falls back to the current character;
// without an account the result is null.
std::shared_ptr<Character> Proxy::Fighter() const {
    if (!Account) return nullptr;
    auto avatar = Avatar.lock();
    if (avatar && avatar->CharacterPrototype && !avatar->IsBot) {
        const int id = avatar->CharacterPrototype->ID;
        for (const auto& character : Account->Characters)
            if (character && character->ID == id) return character;
        return avatar->CharacterPrototype;
    }
    return Account->CurrentCharacter();
}

// Matches by name and not by the avatar pointer, so any unit bearing the current character's name
// passes.
bool Proxy::IsOwnCharacter(const Unit& unit) const {
    auto character = Account ? Account->CurrentCharacter() : nullptr;
    return character && SameIgnoringCase(unit.Name, character->Name);
}

// ---- the unit events ----

// Each handler holds the proxy weakly and is removed by its remover.
template <class Event, class Handler>
void Proxy::Listen(Listening& entry, Event& event, Handler handler) {
    std::weak_ptr<Proxy> weak = weak_from_this();
    // Reads entry.unit, so the entry must have been given its unit before the first Listen call;
    // otherwise the remover would find no unit and leave the handler in place.
    std::weak_ptr<Unit> weakUnit = entry.unit;
    // The handler receives the proxy and then exactly what the event passes. Its parameter list
    // must therefore follow the event's, and it gets the unit only if the event carries it.
    const SubscriptionId id = event.Add([weak, handler](auto&&... args) {
        if (auto p = weak.lock()) handler(*p, args...);
    });
    // The event is a member of the unit, so this raw pointer is good only while the unit lives.
    // The remover locks the unit before using it.
    auto* source = &event;
    entry.removers.push_back([weakUnit, source, id] {
        if (weakUnit.lock()) source->Remove(id);
    });
}

// Removing first keeps one entry per unit, which RemoveSubscriptions relies on when it stops at
// the first match.
void Proxy::AddSubscriptions(Unit& unit) {
    RemoveSubscriptions(unit);
    Listening entry;
    entry.unit = unit.weak_from_this();
    entry.raw = &unit;
    SubscribeMoves(entry, unit);
    SubscribeAnimations(entry, unit);
    SubscribeCombat(entry, unit);
    SubscribeProjectiles(entry, unit);
    SubscribeLooks(entry, unit);
    SubscribeBattleState(entry, unit);
    listening.push_back(std::move(entry));
}

// Moves, turns and the walk home.
void Proxy::SubscribeMoves(Listening& entry, Unit& unit) {
    // Binds the entry once, so that every handler registered below leaves its remover in the same
    // place. The other Subscribe methods do the same.
    auto listen = [&](auto& event, auto handler) { Listen(entry, event, handler); };
    listen(unit.OnFakeMove, [](Proxy& p, Unit& u, float x, float y, std::int16_t mode) {
        // Mode 5 is not echoed to the player whose own avatar moved; other viewers still get it.
        if (mode == 5 && p.Avatar.lock().get() == &u) return;
        FakeMoveEvent e;
        e.id = u.ID;
        e.dx = x;
        e.dy = y;
        p.SendEvent(e);
    });
    listen(unit.OnMovePositionChanged,
           [](Proxy& p, Unit& u, float x, float y, float time, bool run, std::int32_t mode) {
               if (!p.Sees(u)) return;
               // The mode is tested before the run flag. Mode 2 sends the jump even with run set,
               // mode 1 sends the run message, and for another mode such as 0 the flag picks
               // between the plain and the flight message.
               if (mode == 2)
                   MoveUnitEvent_Jump(u.ID, x, y, time).Send(p.Connection);
               else if (mode == 1)
                   MoveUnitEvent_Run(u.ID, x, y, time).Send(p.Connection);
               else if (run)
                   MoveUnitEvent(u.ID, x, y, time).Send(p.Connection);
               else
                   MoveUnitEvent_Flight(u.ID, x, y, time).Send(p.Connection);
           });
    listen(unit.OnFlipChanged, [](Proxy& p, Unit& u) {
        if (!p.Sees(u)) return;
        // The direction is read from the unit and not passed by the event, so the unit must hold
        // its new value before raising it.
        if (u.Flip)
            FlipUnitEvent_Face(u.ID).Send(p.Connection);
        else
            FlipUnitEvent(u.ID).Send(p.Connection);
    });
    // Sends nothing to the client. The level is looked up by the player's account, and its current
    // room is told; if there is no PvE manager, account, level or room, the event is ignored.
    listen(unit.BackToDefaultPosition, [](Proxy& p, Unit&) {
        auto* pve = App::Manager<Managers::PvE>();
        auto level = pve && p.Account ? pve->LevelOf(p.Account->ID) : nullptr;
        if (level && level->CurrentRoom)
            level->CurrentRoom->TriggerHandler(::BattleTriggerType::unit_in_default_position, 0, 0);
    });
}

// Animations and the effects drawn on the unit.
void Proxy::SubscribeAnimations(Listening& entry, Unit& unit) {
    auto listen = [&](auto& event, auto handler) { Listen(entry, event, handler); };
    listen(unit.OnAnimationChanged, [](Proxy& p, Unit& u, UnitCodes::Animation anim, bool loop) {
        if (!p.Sees(u)) return;
        // A plain cast between two enums, so their numeric values have to agree; a code added to
        // one needs the same value in the other.
        const auto a = static_cast<Visualizers::Animations>(anim);
        if (loop)
            SetUnitAnimationEvent_Loop(u.ID, a).Send(p.Connection);
        else
            SetUnitAnimationEvent(u.ID, a).Send(p.Connection);
    });
    listen(unit.OnShowSpineEffect, [](Proxy& p, Unit& u, std::uint8_t code, std::uint8_t kind, bool facingLeft,
                                      bool loop, float lift, bool end, std::uint8_t custom) {
        if (!p.Sees(u)) return;
        if (facingLeft)
            ShowUnitVisualEffectEvent_Face(u.ID, code, kind, loop, lift, end, custom).Send(p.Connection);
        else
            ShowUnitVisualEffectEvent(u.ID, code, kind, loop, lift, end, custom).Send(p.Connection);
    });
    listen(unit.OnShowParticleEffect,
           [](Proxy& p, Unit& u, std::uint8_t code, bool enabled, std::uint8_t facing) {
               if (!p.Sees(u)) return;
               const auto effect = static_cast<Visualizers::ParticleEffects>(code);
               if (enabled)
                   ShowUnitVisualEffectEvent_Show(u.ID, effect, facing).Send(p.Connection);
               else
                   ShowUnitVisualEffectEvent_Hide(u.ID, effect, facing).Send(p.Connection);
           });
    listen(unit.OnShowAsGhost, [](Proxy& p, Unit& u, bool enabled) {
        ::ShowAsGhost(u.ID, enabled).Send(p.Connection);
        Log::Info("Proxy : OnShowAsGhost{}   {}", u.ID, enabled);
    });
}

// Interruptions, death, health and casts.
void Proxy::SubscribeCombat(Listening& entry, Unit& unit) {
    auto listen = [&](auto& event, auto handler) { Listen(entry, event, handler); };
    listen(unit.OnInterrupted, [](Proxy& p, Unit& u, UnitCodes::Animation anim, bool stunned, bool inUsing) {
        if (!p.Sees(u)) return;
        if (anim == 0) {
            InterruptedUnitEvent_No no;
            no.UnitID = u.ID;
            no.interruptAnimation = static_cast<Visualizers::Animations>(stunned ? 1 : 0);
            no.inUsing = inUsing;
            no.Send(p.Connection);
        }
        if (stunned) {
            InterruptedUnitEvent e;
            e.UnitID = u.ID;
            e.interruptAnimation = static_cast<Visualizers::Animations>(anim);
            e.inUsing = inUsing;
            e.Send(p.Connection);
        } else {
            InterruptedUnitEvent_Stop e;
            e.UnitID = u.ID;
            e.interruptAnimation = static_cast<Visualizers::Animations>(anim);
            e.inUsing = inUsing;
            e.Send(p.Connection);
        }
    });
    // The unit stays visible and subscribed after its death, so what follows, such as a second
    // life, is still reported.
    listen(unit.OnDeath, [](Proxy& p, Unit& u) {
        if (!p.Sees(u)) return;
        ShowUnitDeathEvent e;
        e.UnitID = u.ID;
        p.SendEvent(e);
    });
    listen(unit.OnHealthChanged, [](Proxy& p, Unit& u, std::int32_t amount, Unit* author, UnitCodes::Billboard kind) {
        if (!p.Sees(u)) return;
        // This message carries the state as it stands now, read from the unit, while the amount of
        // the change goes only into the billboard text below. The attributes must therefore be
        // updated before the event is raised.
        ChangeHealthUnitEvent(u.ID, u.Attribute(Code::Health), u.CombatAttribute(CombatCode::Damage),
                              u.CombatAttribute(CombatCode::Shield))
            .Send(p.Connection);
        BillboardTextUnitEvent(u.ID, amount, static_cast<Billboard::Type>(kind), p.SenderRelation(author))
            .Send(p.Connection);
    });
    listen(unit.OnShowCastBar, [](Proxy& p, Unit& u, float time) {
        if (!p.Sees(u)) return;
        ShowCastBarUnitEvent(u.ID, time).Send(p.Connection);
    });
}

// Projectiles, chains, areas and the shaking screen.
void Proxy::SubscribeProjectiles(Listening& entry, Unit& unit) {
    auto listen = [&](auto& event, auto handler) { Listen(entry, event, handler); };
    // The event carries no unit, so there is no visibility test. The message takes the time before
    // the author while the event gives the author first; both are numbers and convert silently, so
    // a swap would compile.
    listen(unit.OnShowProjectile, [](Proxy& p, std::array<std::int32_t, 2> name, float x, float y,
                                     std::int16_t target, std::int16_t author, float time, std::int16_t orient) {
        ShowProjectileEvent(static_cast<Visualizers::Projectiles>(name[0]), name[1], x, y, target, time, author,
                            orient)
            .Send(p.Connection);
    });
    listen(unit.OnShowProjectileOnGround, [](Proxy& p, std::array<std::int32_t, 2> name, float x, float y, float ex,
                                             float ey, float ez, float first, float second) {
        // Nine arguments pick the constructor with an end point, against the eight of the form
        // aimed at a unit.
        ShowProjectileEvent(static_cast<Visualizers::Projectiles>(name[0]), name[1], x, y, ex, ey, ez, first,
                            second)
            .Send(p.Connection);
    });
    listen(unit.OnImmortal, [](Proxy& p, Unit& u, bool immortal) {
        if (!p.Sees(u)) return;
        if (immortal)
            ImmortalUnitEvent(u.ID).Send(p.Connection);
        else
            ImmortalUnitEvent_Cancel(u.ID).Send(p.Connection);
    });
    listen(unit.OnShowChain, [](Proxy& p, Unit& a, Unit& t, std::int32_t type, float duration, bool active) {
        // Both ends must be visible, since the message names two units the client has to know.
        // Hiding a chain and showing a connection follow the same rule.
        if (!p.Sees(a) || !p.Sees(t)) return;
        ShowChainEvent(a.ID, t.ID, type, duration, active).Send(p.Connection);
    });
    listen(unit.OnHideChain, [](Proxy& p, Unit& a, Unit& t) {
        if (!p.Sees(a) || !p.Sees(t)) return;
        HideChainEvent(a.ID, t.ID).Send(p.Connection);
    });
    listen(unit.OnShowConnection, [](Proxy& p, Unit& a, Unit& t, float duration) {
        if (!p.Sees(a) || !p.Sees(t)) return;
        ShowConnectionEvent(a.ID, t.ID, duration).Send(p.Connection);
    });
    listen(unit.OnShowAreaEffect,
           [](Proxy& p, std::uint8_t effect, float x, float y, float time, bool flip, std::int16_t paro) {
               const auto name = static_cast<Visualizers::AreaSpineEffects>(effect);
               if (flip)
                   ShowAreaEffectEvent_Flip(name, x, y, time, paro).Send(p.Connection);
               else
                   ShowAreaEffectEvent(name, x, y, time, paro).Send(p.Connection);
           });
    listen(unit.OnShakeScreen, [](Proxy& p, Unit& u) {
        // Only the player's own unit shakes the player's screen.
        if (p.Avatar.lock().get() == &u) ShakeScreenEvent().Send(p.Connection);
    });
}

// Skins, names, tiers and the other changes of look.
void Proxy::SubscribeLooks(Listening& entry, Unit& unit) {
    // None of the handlers in this group asks Sees. They depend on UnitHideHandler having removed
    // them once a unit is hidden.
    auto listen = [&](auto& event, auto handler) { Listen(entry, event, handler); };
    listen(unit.OnChangeSkin,
           [](Proxy& p, Unit& u, const std::string& bone, const std::string& attachment, bool state) {
               ShowChangeSkinEvent e;
               e.bone = bone;
               e.attachment = attachment;
               e.state = state;
               e.UnitID = u.ID;
               p.SendEvent(e);
           });
    listen(unit.OnChangeSpineSkin, [](Proxy& p, Unit& u, const std::string& skin) {
        ShowChangeSpineSkinEvent e;
        e.skin = skin;
        e.UnitID = u.ID;
        p.SendEvent(e);
    });
    listen(unit.onShadowMove, [](Proxy& p, Unit& u, float x, float y) {
        ShowShadowMoveEvent e;
        e.UnitID = u.ID;
        e.destx = x;
        e.desty = y;
        p.SendEvent(e);
    });
    listen(unit.OnTeleportChanged, [](Proxy& p, Unit& u, float x, float y) {
        TeleportUnitEvent e;
        e.UnitID = u.ID;
        e.xdest = x;
        e.ydest = y;
        p.SendEvent(e);
    });
    listen(unit.OnBecameTransparent, [](Proxy& p, Unit& u, float duration) {
        TransparentUnitEvent e;
        e.UnitID = u.ID;
        e.duration = duration;
        p.SendEvent(e);
    });
    listen(unit.OnShowTier, [](Proxy& p, Unit& u, std::uint8_t tier) {
        ShowTierEvent e;
        e.UnitID = u.ID;
        // The look is read from the attributes at sending time and each value is narrowed to one
        // byte, so only 0 to 255 arrive unchanged; 300 would arrive as 44.
        e.faceColor = static_cast<std::uint8_t>(u.Attribute(Code::FaceColor));
        e.faceType = static_cast<std::uint8_t>(u.Attribute(Code::FaceType));
        e.hairColor = static_cast<std::uint8_t>(u.Attribute(Code::HairColor));
        e.hairType = static_cast<std::uint8_t>(u.Attribute(Code::HairType));
        e.tiro = tier;
        p.SendEvent(e);
    });
    listen(unit.OnSkinTransform, [](Proxy& p, Unit& u) {
        ShowSkinTransformEvent e;
        e.UnitID = u.ID;
        p.SendEvent(e);
    });
    listen(unit.OnChangeName, [](Proxy& p, Unit& u, const std::string& name) {
        ShowNameChangeEvent e;
        e.UnitID = u.ID;
        e.nm = name;
        p.SendEvent(e);
    });
    listen(unit.OnPhoenixDeath, [](Proxy& p, Unit& u) {
        ShowPhoenixDeathEvent e;
        e.UnitID = u.ID;
        p.SendEvent(e);
    });
    listen(unit.OnSecondLife, [](Proxy& p, Unit& u) {
        SecondLifeEvent e;
        e.UnitID = u.ID;
        p.SendEvent(e);
    });
    // Sends no message itself but asks the unit to switch its shield particle. PressUltimate and
    // Gauge are what raise this event here.
    listen(unit.OnActivateShield, [](Proxy&, Unit& u, bool enabled) {
        u.ShowParticleEffect(static_cast<std::uint8_t>(Visualizers::ParticleEffects::ShieldUlt), enabled, 0);
    });
    listen(unit.OnUnitInterrupted, [](Proxy& p, Unit& u, std::int16_t kind, std::int32_t value) {
        ShowUnitInterruptionEvent e;
        e.UnitID = u.ID;
        e.typo = kind;
        e.value = value;
        p.SendEvent(e);
    });
    listen(unit.OnDmgArea,
           [](Proxy& p, Unit& u, std::int16_t num, float lx, float ly, float hx, float hy, bool state) {
               ShowDmgAreaEvent e;
               e.num = num;
               e.state = state;
               e.unitID = u.ID;
               e.blox = lx;
               e.bloy = ly;
               e.bhix = hx;
               e.bhiy = hy;
               p.SendEvent(e);
           });
}

// The battle state, the start, the highlights and the timer.
void Proxy::SubscribeBattleState(Listening& entry, Unit& unit) {
    auto listen = [&](auto& event, auto handler) { Listen(entry, event, handler); };
    listen(unit.OnBattleStateChange, [](Proxy& p, Unit& u, std::int16_t state, std::int16_t enemies, bool pve) {
        // Unlike most events of a unit, this one concerns only its owner, so the other units'
        // changes are dropped. The skill highlights below are filtered the same way.
        if (!p.IsOwnCharacter(u)) return;
        BattleChangeStateEvent e;
        e.UnitID = u.ID;
        e.state = state;
        e.enemies = enemies;
        e.isPve = pve;
        p.SendEvent(e);
    });
    // Carries no unit and is subscribed on each shown unit, so the player gets one message for
    // each of them that raises it. The timer below works alike.
    listen(unit.OnBattleStart, [](Proxy& p) { p.SendEvent(PVPStartEvent()); });
    listen(unit.OnSkillHighlight, [](Proxy& p, Unit& u, std::int16_t slot, std::int16_t kind, std::int16_t mode) {
        if (!p.IsOwnCharacter(u)) return;
        SkillHighlightEvent e;
        e.UnitID = u.ID;
        e.skillId = slot;
        e.skillType = kind;
        e.mode = mode;
        e.inUsing = u.InUsingState;
        p.SendEvent(e);
    });
    listen(unit.OnFreeCage, [](Proxy& p, Unit&) { p.SendEvent(ShowFreeCageEvent()); });
    listen(unit.OnTimerSend, [](Proxy& p, std::int32_t seconds) {
        PVPTimerEvent e;
        e.tm = seconds;
        p.SendEvent(e);
    });
}

void Proxy::RemoveSubscriptions(Unit& unit) {
    for (auto it = listening.begin(); it != listening.end(); ++it) {
        // The address alone is not enough: an entry left by a gone unit may hold the address a new
        // unit now has. Its weak handle then locks to null, the second test fails and the entry is
        // passed over.
        if (it->raw != &unit || it->unit.lock().get() != &unit) continue;
        for (auto& remove : it->removers) remove();
        // Erasing invalidates the iterator, so the loop must not go on after it.
        listening.erase(it);
        return;
    }
}

// ---- the avatar ----

void Proxy::AttachAvatar(const std::shared_ptr<Unit>& avatar) {
    DetachAvatar();
    std::weak_ptr<Proxy> weak = weak_from_this();
    std::weak_ptr<Unit> unit = avatar;
    auto keep = [&](auto& event, SubscriptionId id) {
        auto* source = &event;
        avatarRemovers.push_back([unit, source, id] {
            if (unit.lock()) source->Remove(id);
        });
    };
    keep(avatar->OnUseAction, avatar->OnUseAction.Add([weak](const std::shared_ptr<IUsable>& usable) {
        if (auto p = weak.lock()) p->OnUseAction(usable);
    }));
    keep(avatar->OnGlobalCooldown, avatar->OnGlobalCooldown.Add([weak] {
        if (auto p = weak.lock()) p->OnGlobalCooldownHandler();
    }));
    keep(avatar->OnFreeze, avatar->OnFreeze.Add([weak](Unit& u, bool frozen, float time) {
        if (auto p = weak.lock()) p->OnFreeze(u, frozen, time);
    }));
    keep(avatar->OnMarkSkill, avatar->OnMarkSkill.Add([weak](std::int16_t id, float time) {
        if (auto p = weak.lock()) p->OnMarkSkill(id, time);
    }));
    keep(avatar->OnSkillRecharge, avatar->OnSkillRecharge.Add([weak](std::int16_t id) {
        if (auto p = weak.lock()) p->OnSkillRecharge(id);
    }));
}

// Clearing the list makes a second call harmless, which AttachAvatar uses to start clean.
void Proxy::DetachAvatar() {
    for (auto& remove : avatarRemovers) remove();
    avatarRemovers.clear();
}

void Proxy::OnUseAction(const std::shared_ptr<IUsable>& usable) {
    Log::Info("action is used ~~~");
    if (!usable) return;
    const float now = Now();
    // Time since the start, and below it the time still left rather than the full length. Start 10
    // and end 15 give 0 and 5 when handled at 10, and 2 and 3 when handled at 12.
    const float current = now - usable->CooldownStartTime;
    const float total = usable->CooldownEndTime - now;
    switch (usable->Type) {
        case UsableType::Skill: UseSkillEvent(usable->ID, current, total, false).Send(Connection); break;
        case UsableType::Consumable: {
            Log::Info("SENDING CONSUME ON CLIENT");
            // More than reporting: the use is also recorded on the avatar, so this handler has to
            // run once for each consumable used.
            if (auto avatar = Avatar.lock()) {
                avatar->LastConsTime = now;
                ++avatar->useConsNum;
            }
            const auto* item = AsItem(usable);
            const int slot = item && item->Item ? item->Item->Slot : 0;
            const int amount = item && item->Item ? item->Item->Amount : 0;
            UseConsumableEvent(slot, current, total, amount).Send(Connection);
            break;
        }
        default: UseSkillEvent_Room(usable->ID, current, total, false).Send(Connection); break;
    }
}

void Proxy::OnGlobalCooldownHandler() {
    auto avatar = Avatar.lock();
    if (!avatar) return;
    const float now = Now();
    // Here the second value is the full length of the cooldown, where SendFirstMessages sends what
    // is left. Start 10 and end 13, handled at 10, give 0 and 3.
    ShowGlobalCooldownEvent(now - avatar->GlobalCooldownStartTime,
                            avatar->GlobalCooldownEndTime.Value() - avatar->GlobalCooldownStartTime)
        .Send(Connection);
}

void Proxy::OnFreeze(Unit& unit, bool, float time) {
    auto avatar = Avatar.lock();
    // Also ends the call when the avatar is gone, as null never equals a unit's address.
    if (avatar.get() != &unit) return;
    auto* skills = App::Manager<Managers::Skills>();
    auto holder = skills ? skills->GetUsablesHolderCor(unit.ID) : nullptr;
    if (holder) {
        for (const auto& skill : holder->Skills()) {
            // Only usables with a range below 20 freeze: 19 does, 20 does not. The consumables
            // below follow the same limit.
            if (!skill || !(skill->Range < 20)) continue;
            if (skill->Type == UsableType::Skill)
                FreezeSkillEvent(skill->ID, time).Send(Connection);
            else if (skill->Type == UsableType::RoomEffect)
                FreezeSkillEvent_Room(skill->ID, time).Send(Connection);
        }
        for (const auto& usable : holder->Consumables()) {
            if (!usable || !(usable->Range < 20)) continue;
            const auto* item = AsItem(usable);
            // The client is shown consumables by slot, so the slot names them here too; the
            // usable's ID stands in when there is no item.
            FreezeSkillEvent_Item(item && item->Item ? item->Item->Slot : usable->ID, time).Send(Connection);
        }
    }
    // Independent of the holder: the room's object is frozen even when the unit has no usables.
    auto battle = unit.Battle.lock();
    if (battle && battle->InteractableObject) SendEvent(FreezeRoomObjectEvent(time));
}

void Proxy::OnMarkSkill(std::int16_t skillId, float time) { MarkSkillEvent(skillId, time).Send(Connection); }

void Proxy::OnSkillRecharge(std::int16_t skillId) { SkillRechargeEvent(skillId).Send(Connection); }

// ---- bars, statistics and results ----

void Proxy::UpdateConsumables() {
    if (!Connection) return;
    auto avatar = Avatar.lock();
    auto* skills = App::Manager<Managers::Skills>();
    auto holder = avatar && skills ? skills->GetUsablesHolderCor(avatar->ID) : nullptr;
    if (!holder) return;
    // Amounts of 0 are sent as well, so a used-up slot is updated on the client too.
    for (const auto& usable : holder->Consumables())
        if (const auto* item = AsItem(usable); item && item->Item)
            ShowConsumableEvent(item->Item->Slot, item->Item->Amount).Send(Connection);
}

void Proxy::SendBattleStatistics(bool isBattleEnd) {
    auto avatar = Avatar.lock();
    auto battle = Battle.lock();
    if (!avatar) return;
    auto character = Fighter();
    auto* statistics = App::Manager<Managers::Statistics>();
    // Gives 0 when the manager, account or character is missing, so any positive total then counts
    // as a new best.
    auto stat = [&](const char* key) {
        return statistics && Account && character ? statistics->GetStatitic(Account->ID, character->ID, key) : 0;
    };
    bool attack = false, protection = false, healing = false;
    // Records count only in PvP, and the comparison is strict: against a stored 500, a total of
    // 620 is a new best and 500 is not.
    if (battle && battle->IsPvP) {
        attack = stat("bestDamageSpent") < avatar->TotalDamage;
        protection = stat("bestDamageTaken") < avatar->TotalProtection;
        healing = stat("bestHealSpent") < avatar->TotalHeal;
    }
    SetBattleStatisticsEvent event;
    event.IsBattleEnd = isBattleEnd;
    if (battle)
        for (const auto& handle : battle->Units) {
            auto unit = handle.lock();
            // Lists the avatar's team only, the avatar included; units that no longer exist are
            // skipped.
            if (!unit || unit->Team != avatar->Team) continue;
            const bool mine = unit->ID == avatar->ID;
            event.PlayerScores.push_back(Models::PlayerScore(mine, unit->Name, unit->TotalDamage,
                                                             unit->TotalProtection, unit->TotalHeal, attack,
                                                             protection, healing));
        }
    SendEvent(event);
}

void Proxy::OnEndBattle(std::int32_t gold, std::int32_t crystal,
                        const std::vector<std::pair<std::int16_t, std::int16_t>>& items, bool isWin, std::int32_t g1,
                        bool isAllWin, std::int32_t addGlory, std::int32_t addExp, bool levelUp, bool bestDamage,
                        bool bestProtection, bool bestHealer, const std::shared_ptr<Unit>& lastDeadUnit,
                        const std::shared_ptr<Unit>& lastDeadUnit2, bool save, std::int32_t gold1, std::int32_t gold2,
                        std::int32_t place, const std::shared_ptr<::TBattle>& tbat) {
    SendBattleStatistics(true);
    if (auto character = Fighter()) character->LastBattlePlace = place;
    // Keeps the result for LastResend. The values are matched by position, so their order must
    // follow the struct. g1 is not among them and is read again on a resend.
    if (save)
        saved = SavedResult{tbat,      gold,          crystal,    items,        isWin,        isAllWin,
                            addGlory,  addExp,        levelUp,    bestDamage,   bestProtection, bestHealer,
                            lastDeadUnit, lastDeadUnit2, gold1,   gold2,        place};
    std::vector<EndBattleEvent::RewardItem> rewards;
    for (const auto& [prototype, amount] : items) {
        EndBattleEvent::RewardItem line;
        line.Prototype = prototype;
        line.Amount = amount;
        rewards.push_back(line);
    }
    SendEvent(EndBattleEvent(gold, crystal, rewards, isWin, isAllWin, addGlory, addExp, levelUp, bestDamage,
                             bestProtection, bestHealer, IdOf(lastDeadUnit), g1, IdOf(lastDeadUnit2), true, gold1,
                             gold2, place, tbat));
}

// Repeats the whole end of battle, statistics and place included. The dead units are held weakly,
// so one freed since then goes out as ID 0.
void Proxy::LastResend() {
    auto character = Fighter();
    auto* statistics = App::Manager<Managers::Statistics>();
    const int g1 = statistics && Account && character ? statistics->GetStatitic(Account->ID, character->ID, "G3") : 0;
    // A copy, so the list passed by reference below does not depend on the member. Passing save as
    // false leaves the stored result ready for another resend.
    const SavedResult r = saved;
    OnEndBattle(r.gold, r.crystal, r.items, r.isWin, g1, r.isAllWin, r.addGlory, r.addExp, r.levelUp, r.bestDamage,
                r.bestProtection, r.bestHealer, r.lastDeadUnit.lock(), r.lastDeadUnit2.lock(), false, r.gold1,
                r.gold2, r.place, r.tbat);
}

void Proxy::EndRoundLobbyReturn() {
    EndRoundEvent e;
    e.reason = 0;
    SendEvent(e);
}

// ---- the ultimate gauge ----

void Proxy::ResetGauge() {
    gauge = 0.0f;
    // Without this, the first Gauge call would also count the time before the reset.
    gaugeTime = Engine::Instance().Time();
    stance = false;
}

void Proxy::SendShieldAcc(float acc) {
    // Settles the time so far at the old rate before the rate changes. Otherwise ten seconds spent
    // at 1 would be credited at 2 as soon as 2 was set.
    Gauge();
    shieldAcc = acc;
    ShieldAccEvent e;
    e.acc = acc;
    SendEvent(e);
}

// Brings the gauge up to now: it drains during the stance and otherwise refills up to 1, in
// proportion to shieldAcc. Nothing runs in between, so a stance that has run dry ends only at the
// next call.
float Proxy::Gauge() {
    const double now = Engine::Instance().Time();
    // Never negative, so a clock reading earlier than the last one changes nothing.
    const auto dt = static_cast<float>(std::max(0.0, now - gaugeTime));
    gaugeTime = now;
    if (stance) {
        gauge -= UltimateDrainPerSecond * dt;
        // If the drain were 0.1 a second, a gauge of 0.5 after six seconds would come to -0.1, be
        // set to 0 and end the stance. Both fields are set before the event is raised, so a
        // handler that asks for the gauge again does not end the stance twice. Time beyond the
        // empty point earns no refill.
        if (gauge <= 0.0f) {
            gauge = 0.0f;
            stance = false;
            if (auto avatar = Avatar.lock()) {
                avatar->OnActivateShield(*avatar, false);
                avatar->SetAttribute(Definitions::AttributeCode::AllBlock, 0);
            }
        }
    } else {
        gauge = std::min(1.0f, gauge + UltimateRegainPerSecond * shieldAcc * dt);
    }
    return gauge;
}

bool Proxy::PressUltimate(bool activ) {
    auto avatar = Avatar.lock();
    if (!avatar) return false;
    // Settles the gauge first, so the time until this press counts under the old stance and the
    // time after it under the new one.
    const float level = Gauge();
    if (activ) {
        // The margin lets a press slightly below the threshold through: with a threshold of 0.5
        // and a margin of 0.1, 0.45 would pass and 0.35 would be refused. A refusal raises no
        // event and costs nothing.
        if (level < UltimateThreshold - UltimateDelayMargin) {
            Log::Warning("Ultimate refused for unit {}: gauge {:.3f} below the threshold", avatar->ID, level);
            return false;
        }
        // Floored at 0, because the level that is let through may be smaller than the cost.
        gauge = std::max(0.0f, gauge - UltimatePressCost);
        stance = true;
    } else {
        // Letting go needs no minimum and costs nothing, and it reports success even if the stance
        // had already ended.
        stance = false;
    }
    avatar->OnActivateShield(*avatar, activ);
    avatar->SetAttribute(Definitions::AttributeCode::AllBlock, activ ? 1 : 0);
    return true;
}

}  // namespace Entites
