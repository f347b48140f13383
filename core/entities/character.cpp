/*
 * Turns a stored character record into a live object and back. The constructor registers
 * attributes from the record and the class base values, then subscribes handlers so that later
 * changes to experience drive level and points, and changes to strength, intelligence or
 * constitution drive power and health. Attribute writes go through Set, IncrementAttribute or the
 * attribute's own Value, and each one fires these handlers. Balance changes check limits and
 * holds, then write the record out through StoreNow, which first calls GetModel to copy the live
 * state back. A table of weak pointers keeps one live object per positive ID.
 */
#include "core/entities/character.h"

#include "core/app.h"
#include "core/characters.h"
#include "core/login_info_manager.h"
#include "core/players.h"
#include "core/scheduler.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "core/tools.h"
#include "platform/log/log.h"
#include "platform/random/random.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace Entites {

namespace {

const Models::DefinitionsHolder* Document() { return App::Definitions(); }

// The account whose connected player has this character current, or -1.
int AccountOf(int characterId) {
    auto* players = App::Manager<Managers::Players>();
    return players ? players->GetAccountByCharacter(characterId) : -1;
}

void IncrementStatistic(int account, int characterId, const std::string& key, int amount) {
    if (auto* statistics = App::Manager<Managers::Statistics>())
        statistics->IncrementStatistic(account, characterId, key, amount);
}

// A balance change that stays a 32-bit value and does not go below zero.
bool Fits(int balance, int delta) {
    // The sum is made in 64 bits so that it cannot overflow before it is tested: 2147483647 + 1
    // gives 2147483648 and is refused, as is 10 - 11 = -1.
    std::int64_t result = std::int64_t{balance} + delta;
    return result >= 0 && result <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

// The order of the steps matters: attributes are registered before the values derived from them,
// and handlers are added only once what they read exists. A null record is replaced by an empty
// one, so model is never null after construction.
Character::Character(std::shared_ptr<Models::Character> character, bool isBot)
    : model(character ? std::move(character) : std::make_shared<Models::Character>()) {
    auto& m = *model;
    ID = m.ID;
    Name = m.Name;
    StrengthCoefficient = m.StrengthCoefficient;
    ModifierCs = m.ModifierCs;
    LastBattleWin = m.LastBattleWin;
    LastLevelUp = m.LastLevelUp;
    Gold.SetValue(m.Gold);
    Crystal.SetValue(m.Crystal);
    Gift = m.Gift;
    NextGift = m.NextGift;
    GiftTier = m.GiftTier;
    Gender = m.Gender;
    Scaling = 1.0f;
    const auto* document = Document();
    if (document)
        Class = document->Classes.Find([&](const Definitions::Class& c) { return c.Key == m.CharacterClass; });
    // Construction goes on without a class: the base values then count as 0 and no class bonuses
    // are registered.
    if (!Class) Log::Error("CODDING ERROR: no class \"{}\" for character {}", m.CharacterClass, m.ID);

    Register(Code::Glory, m.Glory);
    Register(Code::Fix, m.Fix);
    Register(Code::WinsToday, m.WinsToday);
    // Level and points start at 0 and are rebuilt from experience by CheckLevelUp; the record's
    // own Level and Points are not read.
    Register(Code::Level, 0);
    Register(Code::Points, 0);
    Register(Code::Experience, m.Experience);
    CheckLevelUp(0);
    // From here on a change of experience continues from the level already reached, so points of
    // earlier levels are not granted again.
    Find(Code::Experience)->Value.OnChange.Add([this](const int&) { CheckLevelUp(Attribute(Code::Level, true)); });
    Register(Code::_strength, 0);
    Register(Code::_intelligence, 0);
    Register(Code::_constitution, 0);
    if (isBot) {
        // A negative saved value means that no snapshot exists yet, so the current value is saved;
        // otherwise the snapshot overwrites it. With savedStr -1 and Strength 12 the snapshot
        // becomes 12, and if the record later holds 15, the next build starts from 12 again. This
        // has to run before the attributes below read the record.
        for (auto [saved, value] : {std::pair{&m.savedCons, &m.Constitution}, std::pair{&m.savedStr, &m.Strength},
                                    std::pair{&m.savedInt, &m.Intelligence}, std::pair{&m.savedPwr, &m.Power}}) {
            if (*saved < 0)
                *saved = *value;
            else
                *value = *saved;
        }
    }
    // The record holds only what was added to the class base: a class value of 10 and a record
    // value of 5 register 15. GetModel subtracts the base again.
    Register(Code::Strength, ClassStrength() + m.Strength);
    Register(Code::Intelligence, ClassIntelligence() + m.Intelligence);
    Register(Code::Constitution, ClassConstitution() + m.Constitution);
    Register(Code::dophealth, 0);
    Register(Code::Power, Capped(Code::Strength) + Capped(Code::Intelligence) + Capped(Code::Constitution));
    for (Code code : {Code::Strength, Code::Intelligence, Code::Constitution})
        Find(code)->Value.OnChange.Add([this](const int&) { RecomputePower(); });
    // Points holds the total granted by all levels until here, and this leaves the unspent part:
    // 12 granted with 7 already in attributes leaves 5. It needs Power, from which GetUsedPoints
    // works.
    Set(Code::Points, Attribute(Code::Points) - GetUsedPoints());
    // Each point of constitution is worth 25 health: constitution 12, dophealth 30 and class
    // health 100 give 300 + 30 + 100 = 430.
    Register(Code::Health, Capped(Code::Constitution) * 25 + Capped(Code::dophealth) + ClassHealth());
    if (Class)
        for (const auto& bonus : Class->Bonuses) BonusAttributes(bonus.ID);
    Register(Code::FaceType, m.Facetype);
    Register(Code::FaceColor, m.Facecolor);
    Register(Code::HairColor, m.Haircolor);
    Register(Code::HairType, m.Hairtype);
    Register(Code::Tatoo, m.Tatoo);
    Register(Code::BeardType, m.Beardtype);
    // Every slot that is not a battle slot is opened from the start by setting its capability to
    // 1.
    if (document)
        for (const auto& slot : document->Slots)
            if (!slot.IsBattleSlot) Set(slot.Capability, 1);
    for (Code code : {Code::Constitution, Code::dophealth})
        Find(code)->Value.OnChange.Add([this](const int&) { RecomputeHealth(); });
    // Comes last because picking a gift reads the level worked out above.
    UpdateDailyGift();
}

void Character::RecomputePower() {
    Set(Code::Power, Capped(Code::Strength) + Capped(Code::Intelligence) + Capped(Code::Constitution));
}

void Character::RecomputeHealth() {
    Set(Code::Health, Attribute(Code::Constitution) * 25 + Attribute(Code::dophealth) + ClassHealth());
}

void Character::SetLastLogin(const Sys::DateTime& when) {
    LastLogin = when;
    if (auto* info = App::Manager<Managers::LoginInfoManager>()) info->LastLoginChanged(ID, when);
}

void Character::IndexAttributes() const {
    attributeSlots_.fill(0);
    // Slots store position + 1 in 16 bits, so position 65534 is the last one that can be indexed.
    const std::size_t count = std::min<std::size_t>(Attributes.size(), UINT16_MAX);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& attribute = Attributes[i];
        if (!attribute) continue;
        auto& slot = attributeSlots_[static_cast<std::uint8_t>(attribute->Code)];
        if (slot == 0) slot = static_cast<std::uint16_t>(i + 1);
    }
    attributeSlotsFor_ = Attributes.size();
}

// Looks the code up in the index and checks that the entry found still carries it. If not, the
// list was edited at the same size, so the index is rebuilt and tried once more. An empty slot is
// an answer at once, without a rebuild. The pointer stays valid while the attribute is in the
// list, even when the list grows, because the list holds shared pointers.
Models::Attribute* Character::Find(Code code) const {
    const auto key = static_cast<std::uint8_t>(code);
    if (attributeSlotsFor_ != Attributes.size()) IndexAttributes();
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t slot = attributeSlots_[key];
        if (slot == 0) return nullptr;
        const auto& attribute = Attributes[slot - 1];
        if (attribute && attribute->Code == code) return attribute.get();
        IndexAttributes();
    }
    return nullptr;
}

int Character::Attribute(Code code, bool getMaxValue) const {
    const auto* attribute = Find(code);
    return attribute ? attribute->Get(getMaxValue) : 0;
}

// Writes the value, or registers the attribute when it is missing, then announces the character's
// ID. The constructor calls this too, so subscribers can hear of an ID whose object is still being
// built.
void Character::Set(Code code, int value) {
    if (auto* attribute = Find(code))
        attribute->Value.SetValue(value);
    else
        Register(code, value);
    // Power is recomputed inside the write of strength, intelligence or constitution, and Set
    // announces that write itself; leaving here avoids a second notice for the same change.
    if (code == Code::Power) return;
    if (auto* characters = App::Manager<Managers::Characters>()) characters->OnCharacterAttributeChanged.Invoke(ID);
}

// A missing attribute counts as 0, so it starts at delta. Unlike Set, this does not itself
// announce the change to the characters manager.
void Character::IncrementAttribute(Code code, int delta) {
    if (auto* attribute = Find(code))
        attribute->Value.SetValue(attribute->Value.Value() + delta);
    else
        Register(code, delta);
}

Models::Attribute& Character::Register(Code code, int value) {
    // An attribute already present is returned as it stands and value is ignored; use Set to
    // overwrite.
    if (auto* existing = Find(code)) return *existing;
    std::shared_ptr<Models::Attribute> attribute;
    const auto* document = Document();
    const Definitions::Attribute* definition =
        document ? document->Attributes.Find([&](const Definitions::Attribute& a) { return a.Key == code; })
                 : nullptr;
    if (definition) {
        attribute = std::make_shared<Models::Attribute>(*definition, value, definition->Name(), definition->Hint());
    } else {
        attribute = std::make_shared<Models::Attribute>(code, value);
    }
    Attributes.push_back(attribute);
    // When the index was current before the append, only the new entry is added to it; otherwise
    // the size mismatch makes the next Find rebuild it.
    if (attributeSlotsFor_ + 1 == Attributes.size() && Attributes.size() <= UINT16_MAX) {
        attributeSlots_[static_cast<std::uint8_t>(code)] = static_cast<std::uint16_t>(Attributes.size());
        attributeSlotsFor_ = Attributes.size();
    }
    OnAttributeChanged.Invoke(*attribute);
    // The handler is stored inside the attribute, so it captures a plain pointer: a shared one
    // would make the attribute own itself and never be freed. It also captures this, so attributes
    // must not be changed after their character is gone.
    attribute->Value.OnChange.Add([this, a = attribute.get()](const int& now) {
        Log::Info("{} {} {}", a->Name, static_cast<int>(a->Code), now);
        OnAttributeChanged.Invoke(*a);
    });
    return *attribute;
}

// Grants every level the experience covers, starting after the given one. With levels 1, 2 and 3
// at 0, 100 and 300 experience, 150 experience and a start of 0 reach level 2 and add the points
// of levels 1 and 2. It ends at the first level not defined or not covered, and never lowers a
// level.
void Character::CheckLevelUp(int level) {
    const auto* document = Document();
    if (!document) return;
    for (;;) {
        const auto* next = document->Levels.Get(level + 1);
        if (!next || Capped(Code::Experience) < next->Experience) return;
        IncrementAttribute(Code::Level, 1);
        IncrementAttribute(Code::Points, next->Points);
        level = Attribute(Code::Level);
    }
}

// Whatever power is left after the class bases and the three underscore attributes must have been
// bought with points: power 40, bases 30 and underscore values 3 give 7.
int Character::GetUsedPoints() const {
    return Capped(Code::Power) - ClassStrength() - ClassIntelligence() - ClassConstitution() -
           Capped(Code::_strength) - Capped(Code::_intelligence) - Capped(Code::_constitution);
}

// Follows the bonus ID to its bonus and from there to the attribute definition whose key is
// registered; a missing link ends it quietly.
void Character::BonusAttributes(int bonusId) {
    const auto* document = Document();
    if (!document) return;
    const auto* bonus = document->Bonuses.Get(bonusId);
    if (!bonus) return;
    const auto* attribute = document->Attributes.Get(bonus->Attribute);
    if (!attribute) return;
    Register(attribute->Key, bonus->Amount);
}

Models::SkillInfo* Character::FindSkill(int skillId) const {
    for (const auto& skill : model->Skills)
        if (skill && skill->Skill == skillId) return skill.get();
    return nullptr;
}

int Character::GetSkillLevel(int skillId) const {
    const auto* skill = FindSkill(skillId);
    return skill ? skill->Level : 0;
}

// Costs is indexed by the level already reached. With costs 100, 200, 300 an unlearnt skill costs
// 100, one at level 1 costs 200, and one at level 3 gives 0. So 0 also stands for an unknown skill
// or one with no further level.
int Character::GetSkillUpgradeCost(int skillId) const {
    const auto* document = Document();
    const auto* definition = document ? document->Skills.Get(skillId) : nullptr;
    if (!definition) return 0;
    const auto& costs = definition->Costs;
    const auto* learnt = FindSkill(skillId);
    if (!learnt) return costs.empty() ? 0 : costs.front();
    if (learnt->Level < 0 || static_cast<std::size_t>(learnt->Level) >= costs.size()) return 0;
    return costs[static_cast<std::size_t>(learnt->Level)];
}

void Character::StoreNow() {
    if (auto* db = App::Manager<Managers::Database>()) db->SetCharacter(*GetModel());
}

namespace {
std::unordered_map<int, std::weak_ptr<Character>>& LiveCharacters() {
    // Weak pointers let a character die when its last holder drops it; Live removes the expired
    // entry at the next lookup. No lock is taken, so calls must not overlap between threads.
    static std::unordered_map<int, std::weak_ptr<Character>> live;
    return live;
}
}  // namespace

std::shared_ptr<Character> Character::Live(int id) {
    auto& live = LiveCharacters();
    auto found = live.find(id);
    if (found == live.end()) return nullptr;
    auto character = found->second.lock();
    if (!character) live.erase(found);
    return character;
}

void Character::MakeLive(const std::shared_ptr<Character>& character) {
    if (!character || character->ID <= 0) return;
    // A different object already live under this ID stays the live one, so its balances and holds
    // are not replaced.
    if (auto existing = Live(character->ID); existing && existing != character) return;
    LiveCharacters()[character->ID] = character;
}

std::shared_ptr<Character> Character::TakeOver(std::shared_ptr<Models::Character> record) {
    if (!record) return nullptr;
    // The live object wins and the passed record is dropped, since the live state may be newer
    // than what was stored.
    if (auto live = Live(record->ID)) return live;
    auto character = std::make_shared<Character>(std::move(record), false);
    MakeLive(character);
    return character;
}

// Spends are checked against the balance less the holds: with 100 gold and 30 held, -70 passes and
// -80 does not. Gains are checked against the full balance, because that is what the sum is added
// to: 2147483640 + 10 must be refused even when 20 are held.
bool Character::GoldFits(int delta) const {
    return delta >= 0 ? Fits(Gold.Value(), delta) : Fits(Gold.Value() - HeldGold, delta);
}

bool Character::CrystalFits(int delta) const {
    return delta >= 0 ? Fits(Crystal.Value(), delta) : Fits(Crystal.Value() - HeldCrystal, delta);
}

bool Character::ChangeGold(int delta) {
    if (!GoldFits(delta)) return false;
    Gold.SetValue(Gold.Value() + delta);
    StoreNow();
    if (delta <= 0) return true;
    int account = AccountOf(ID);
    if (account < 0) return false;
    IncrementStatistic(account, ID, "totalEarnedGold", delta);
    return true;
}

// Without a connected owner it refuses before anything is changed. Statistics take positive
// amounts, so a spend is negated. The new balance is set before StoreNow, which reads it through
// GetModel.
bool Character::ChangeCrystal(int delta) {
    if (!CrystalFits(delta)) return false;
    int account = AccountOf(ID);
    if (account < 0) return false;
    if (delta < 0)
        IncrementStatistic(account, ID, "totalSpentCrystals", -delta);
    else
        IncrementStatistic(account, ID, "totalEarnedGex", delta);
    Crystal.SetValue(Crystal.Value() + delta);
    StoreNow();
    return true;
}

// Holds are ignored here so that a held amount can be paid: with 100 gold, all held, -100 is
// refused by GoldFits but settles to 0 here. HeldGold itself is left to the caller.
bool Character::SettleGold(int delta) {
    if (!Fits(Gold.Value(), delta)) return false;
    Gold.SetValue(Gold.Value() + delta);
    StoreNow();
    int account = AccountOf(ID);
    if (delta > 0 && account >= 0) IncrementStatistic(account, ID, "totalEarnedGold", delta);
    return true;
}

bool Character::SettleCrystal(int delta) {
    if (!Fits(Crystal.Value(), delta)) return false;
    int account = AccountOf(ID);
    if (account >= 0 && delta != 0)
        IncrementStatistic(account, ID, delta < 0 ? "totalSpentCrystals" : "totalEarnedGex", delta < 0 ? -delta : delta);
    Crystal.SetValue(Crystal.Value() + delta);
    StoreNow();
    return true;
}

static int Now() {
    auto* scheduler = App::Manager<Managers::Scheduler>();
    return scheduler ? scheduler->GetTime() : Tools::GetCurrentTimestamp();
}

bool Character::IsVip() const { return model->VipEnds > Now(); }

// Zero or negative once VIP time is over, which is when IsVip is false.
int Character::LeftVip() const { return model->VipEnds - Now(); }

int Character::GiftDelay(int tier) {
    switch (tier) {
        case 1: return 30;
        case 2: return 50;
        case 3: return 70;
        case 4: return 100;
        case 5: return 150;
        // Tier 6 gives 560 and tier 10 gives 960; UpdateDailyGift passes only tiers 1 to 10.
        default: return tier * 100 - 40;
    }
}

void Character::UpdateDailyGift() {
    std::int64_t now = Tools::GetCurrentTimestamp();
    // With NextGift at 1000000 a waiting gift is kept up to 1053999; at 1054000 the chain is reset
    // and a tier 1 gift is chosen below. The sum is 64-bit so that a large NextGift cannot
    // overflow.
    if (now >= std::int64_t{NextGift} + GiftChainBreak) {
        Gift = 0;
        GiftTier = 0;
    } else if (Gift != 0) {
        return;
    }
    const auto* document = Document();
    if (!document) return;
    int level = Capped(Code::Level);
    const Definitions::Gift* gift =
        document->Gifts.Find([&](const Definitions::Gift& g) { return g.StartLevel <= level && level <= g.EndLevel; });
    if (!gift || gift->Tiers.empty()) return;
    // The chain stays at tier 10 once it gets there: 10 + 1 is clamped back to 10.
    GiftTier = std::clamp(GiftTier + 1, 1, 10);
    const Definitions::GiftTier* tier = nullptr;
    for (const auto& t : gift->Tiers)
        if (t.StartTier <= GiftTier && GiftTier <= t.EndTier) {
            tier = &t;
            break;
        }
    if (!tier || tier->Rewards.empty()) return;
    // The result is used as an index without a check, so this relies on Range leaving out its
    // upper bound.
    int index = Random::Shared().Range(0, static_cast<int>(tier->Rewards.size()));
    Gift = tier->Rewards[static_cast<std::size_t>(index)].ID;
    NextGift = static_cast<int>(now + GiftDelay(GiftTier));
}

// Undoes the constructor's sums so that a rebuild does not add the class base twice: strength 18
// with base 10 and _strength 3 is stored as 5. Fields not written here keep what the record
// already holds.
std::shared_ptr<Models::Character> Character::GetModel() {
    auto& m = *model;
    m.WinsToday = Capped(Code::WinsToday);
    m.Gold = Gold.Value();
    m.Crystal = Crystal.Value();
    m.Glory = Capped(Code::Glory);
    m.LastLevelUp = LastLevelUp;
    m.Gift = Gift;
    m.NextGift = NextGift;
    m.GiftTier = GiftTier;
    m.LastBattleWin = LastBattleWin;
    m.ModifierCs = ModifierCs;
    m.StrengthCoefficient = StrengthCoefficient;
    m.Level = Capped(Code::Level);
    m.Points = Capped(Code::Points);
    m.Experience = Capped(Code::Experience);
    m.Strength = Capped(Code::Strength) - ClassStrength() - Capped(Code::_strength);
    m.Intelligence = Capped(Code::Intelligence) - ClassIntelligence() - Capped(Code::_intelligence);
    m.Constitution = Capped(Code::Constitution) - ClassConstitution() - Capped(Code::_constitution);
    m.Power = Capped(Code::Power);
    return model;
}

}  // namespace Entites
