#pragma once
// The client's copy of the signed-in player: identity, currencies,
// inventory, attributes and skills, and the interface language. Each setter
// stores its value and pushes it to the widgets and windows that show it.

#include "battle/models/skill_info.h"
#include "client/battle/unit_view_settings.h"
#include "core/manager.h"
#include "core/models/attribute.h"
#include "core/models/character.h"
#include "core/models/compact_equip.h"
#include "economy/models/promo.h"
#include "economy/models/property.h"
#include "persistence/definitions/enums.h"
#include "platform/event/multicast.h"
#include "platform/reflect/sys_types.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Managers {

class Lobby : public IManager {
public:
    // Opens the sign-in window on a connection until the first disconnection.
    void Init() override;
    void Uninit() override;
    void OnClientConnected();
    void OnClientDisconnected();
    bool Ready() override { return true; }

    void SetCharacter(int id, const std::string& accountName, const std::string& name, int charClass, int gender,
                      int level, int power, bool staff, int ap, bool vip, int strengthCoef,
                      const Sys::DateTime& creationDate, const Models::Character& charo, const CompactEquip& equipo);
    // The coin count follows the inventory, so the third argument is unused.
    void SetCurrencies(int gold, int crystal, int jetoni);
    void SetAttribute(::Definitions::AttributeCode key, int value);
    void SetSkillsInfo(const std::vector<std::shared_ptr<Models::SkillInfo>>& skills);
    // Takes the inventory entry of that index out, announced once; an
    // unknown index changes nothing.
    void RemoveProperty(int index);
    // Replaces the entry of the item's index (announced as removed first)
    // and appends the item.
    void SetProperty(const Models::Property& property);
    // The shop coins: the amount of the first shop-coin item, 0 without one.
    int CoinCount() const;

    // Level of the own skill, 0 when not learnt.
    int GetSkillLevel(int id) const;
    // The price of the skill's next level; 0 past the end of its costs and
    // for an ID the game data does not define.
    int GetSkillUpgradeCost(int id) const;

    // The interface language, "ru" or "en", kept in the preference "lang";
    // first chosen from the device's language.
    std::string Language();
    void SetLanguage(const std::string& value);

    // The attribute's value, 0 when absent; capped by a positive MaxValue when asked.
    int Attribute(::Definitions::AttributeCode key, bool getMaxValue = false) const;
    Models::Attribute* FindAttribute(::Definitions::AttributeCode key) const;

    // The account's name once signed in, and the selected character's name.
    std::optional<std::string> AccName;
    std::optional<std::string> Name;
    int Character = 0;
    int Class = 0;
    int Gender = 0;
    int StrengthCoefficient = 0;
    int AP = 0;
    bool Staff = false;
    bool Vip = false;
    Sys::DateTime creation;
    // Server clock minus local clock, in seconds.
    int ServerTimeDelta = 0;

    // Consumables used in the current battle.
    int consUse = 0;
    // The current battle is PvE, and the name of its level or configuration.
    bool isPve = false;
    std::string levelName;
    // 1 after the player conceded; the next level report reads and resets it.
    int lastReasonLeave = -1;
    // The opponent of the last finished duel, -1 for none.
    int enemy = -1;

    // Draws the own character as preview unit 0: a negative gender or class
    // means the stored one. The look is the one the attributes describe.
    void ShowUnit(int gender, float x, float y, int characterClass, float scale, bool fromPool);
    // Look records for other players' portraits.
    static Entites::UnitViewSettings GetVisual(const CompactEquip& equipo);
    static Entites::UnitViewSettings GetVisual(const Models::Character& equipo);
    // The own character's look for portraits, filled by SetCharacter.
    Entites::UnitViewSettings uvs;
    int level = 0;
    int league = 0;
    // Achievement progress: not filled by the client.
    std::vector<int> Achievements;

    int Gold = 0;
    int Crystal = 0;
    int Jetoni = 0;
    // Blood crystals, as the skill tree counts them.
    int runes = 0;

    std::vector<std::shared_ptr<Models::Attribute>> Attributes;
    std::vector<std::shared_ptr<Models::SkillInfo>> Skills;
    std::vector<Models::Property> Properties;
    std::vector<Models::CharacterPromo> Promos;
    // An offer the server made.
    void AddPromo(int id, int promo, int leftTime, bool sold);
    // Every offer with that ID takes the new values.
    void UpdatePromo(int id, int promo, int leftTime, bool sold);
    // The unsold offers, in list order, to the promotion column.
    void UpdatePromoView();

    // Power updates come in bursts; each is parked here with its time, and
    // the pop-up queue applies the last 0.1 s later.
    bool noUpdate = true;
    float lastPowerTime = -1;
    int lastPowerValue = 0;

    // Raised after an inventory entry was set or removed.
    Multicast<int> OnRemoveProperty;  // the item index
    Multicast<const Models::Property&> OnSetProperty;

private:
    // The duel and tournament windows refresh the own loadout when shown;
    // the rematch window also tells the opponent, when `tellOpponent`.
    void RefreshDuelWindows(bool tellOpponent);
    // The character screen redraws the own figure after a change.
    void RedrawOnCharacterScreen();

    std::string language = "ru";
    SubscriptionId connected_ = 0;
    SubscriptionId disconnected_ = 0;

    REFLECT(Lobby, "Managers.Lobby")
};

}  // namespace Managers
