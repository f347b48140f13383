#pragma once
// The live character the server builds from a record whenever a character
// enters play: attributes as observable values, level and points derived
// from experience, the two balances and the daily gift chain.

#include "core/extended_value.h"
#include "core/models/attribute.h"
#include "core/models/character.h"
#include "platform/event/multicast.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Entites {

class Character {
public:
    using Code = Definitions::AttributeCode;

    Character(std::shared_ptr<Models::Character> character, bool isBot);
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    Multicast<> OnSkillInfoChanged;
    Multicast<Models::Attribute&> OnAttributeChanged;

    int ID = 0;
    std::string Name;
    // Null when the record names no known class.
    const Definitions::Class* Class = nullptr;
    int StrengthCoefficient = 0;
    int ModifierCs = 0;
    bool LastBattleWin = false;
    Sys::DateTime LastLevelUp;
    int Gender = 0;
    int Gift = 0;
    int NextGift = 0;
    int GiftTier = 0;
    std::vector<std::shared_ptr<Models::CharacterStatistic>> Statistics;
    std::vector<std::shared_ptr<Models::Attribute>> Attributes;
    ExtendedValue<int> Gold;
    ExtendedValue<int> Crystal;
    // What operations still being stored have promised to pay: every spend
    // sees the balance less these, so two operations never spend the same coins.
    int HeldGold = 0;
    int HeldCrystal = 0;
    float Scaling = 1.0f;
    // The place the award step gave the character in its last finished
    // battle (0: none); cleared when that battle's class reward chest opens,
    // so each battle's chest opens once.
    std::optional<int> LastBattlePlace;
    // Whether that chest's unlock was paid (a ticket spent or one ticket's
    // price); the chest takes it when it opens.
    bool ChestUnlockPaid = false;
    // An unlock still being stored, and the chest's open that came meanwhile:
    // the results window sends both at once, so the open waits for the unlock
    // to settle and is dropped when the unlock is undone.
    bool ChestUnlockPending = false;
    std::function<void()> ChestOpenWaiting;
    std::shared_ptr<Models::Character> model;

    // The observers that push this character's changes to one client; a
    // new set replaces the old one, so no change is sent twice.
    struct ClientObservers {
        bool attached = false;
        SubscriptionId attribute = 0, skills = 0, gold = 0, crystal = 0;
    } observers;

    // The record's own list, so holders of the record see every change.
    std::vector<std::shared_ptr<Models::SkillInfo>>& Skills() { return model->Skills; }

    // Written directly it is the unreported form; SetLastLogin also
    // reports the time to the login information cache.
    Sys::DateTime LastLogin;
    void SetLastLogin(const Sys::DateTime& when);

    int Attribute(Code code, bool getMaxValue = false) const;
    Models::Attribute* Find(Code code) const;
    void Set(Code code, int value);
    void IncrementAttribute(Code code, int delta);
    Models::Attribute& Register(Code code, int value);
    void CheckLevelUp(int level);
    int GetUsedPoints() const;
    void BonusAttributes(int bonusId);
    int GetSkillLevel(int skillId) const;
    Models::SkillInfo* FindSkill(int skillId) const;
    int GetSkillUpgradeCost(int skillId) const;
    bool ChangeGold(int delta);
    bool ChangeCrystal(int delta);
    // A change an operation settles once its stores answered: stored and
    // counted as above, also when the owner has left meanwhile.
    bool SettleGold(int delta);
    bool SettleCrystal(int delta);
    // Whether a change fits the balance less its holds and 32 bits.
    bool GoldFits(int delta) const;
    bool CrystalFits(int delta) const;
    bool IsVip() const;
    int LeftVip() const;
    void UpdateDailyGift();
    // The one live character of a stored ID while an account or an
    // operation still holds it: a new sign-in takes it over, holds and
    // balances included, instead of building a second copy from storage.
    static std::shared_ptr<Character> Live(int id);
    static void MakeLive(const std::shared_ptr<Character>& character);
    // The live character of the record's ID, or a new one made live.
    static std::shared_ptr<Character> TakeOver(std::shared_ptr<Models::Character> record);
    // Writes the live state into the record and returns that same record.
    std::shared_ptr<Models::Character> GetModel();
    void RedoScaling() { Scaling = 1.0f; }

    // Class base values (0 without a class).
    int ClassStrength() const { return Class ? Class->Strength : 0; }
    int ClassIntelligence() const { return Class ? Class->Intelligence : 0; }
    int ClassConstitution() const { return Class ? Class->Constitution : 0; }
    int ClassHealth() const { return Class ? Class->Health : 0; }

    // The delay before the gift of a tier can be taken.
    static int GiftDelay(int tier);
    // A chain not taken for this long after NextGift starts again.
    static constexpr int GiftChainBreak = 54000;

private:
    void StoreNow();
    int Capped(Code code) const { return Attribute(code, true); }
    void RecomputePower();
    void RecomputeHealth();
    void IndexAttributes() const;

    // Positions + 1 in Attributes by code (0: none), the first match kept,
    // so lookups in the searches over every online character stay flat.
    // `Attributes` is public: the table is rebuilt when the list's size
    // changed or a position no longer holds its code.
    mutable std::array<std::uint16_t, 256> attributeSlots_{};
    mutable std::size_t attributeSlotsFor_ = 0;
};

}  // namespace Entites
