#pragma once
// The character service of the server: creation with every default a new
// character gets, deletion through the web back end, the compact
// equipment of lists, and the observers that push a selected character's
// changes to its client.

#include "core/manager.h"
#include "core/models/compact_equip.h"
#include "platform/reflect/sys_types.h"
#include "platform/event/multicast.h"
#include "platform/net/connection_fwd.h"
#include "platform/reflect/reflect.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IEvent;
namespace Models {
class Character;
}
namespace Entites {
class Account;
class Character;
}  // namespace Entites

namespace Managers {

class Characters : public IManager {
public:
    using EquipMap = Sys::Dictionary<int, std::shared_ptr<CompactEquip>>;

    static constexpr int MaxCharacters = 3;
    static constexpr std::size_t MaxNameLength = 12;

    struct DefaultItem {
        int prototype;
        int amount;
    };
    static const std::vector<DefaultItem> DefaultItems;

    Multicast<int> OnCharacterAttributeChanged;
    Sys::Dictionary<std::string, std::vector<int>> DefaultSkills;

    void Init() override;
    void Uninit() override;
    bool Ready() override { return true; }

    // Runs the whole creation flow; answers the new ID, or 0 or less when
    // the row could not be stored, in which case nothing else is written
    // and the callback is never called.
    int CreateCharacter(const Net::ConnectionPtr& sender, const std::shared_ptr<Models::Character>& record,
                        const std::shared_ptr<Entites::Account>& account, std::function<void(int)> callback);
    void DeleteCaracter(const Net::ConnectionPtr& sender, const Models::Character& record, std::function<void()> done);
    // failed, when given, is told why the call ended without an answer.
    void GetCharatcerCompactEqip(const std::vector<int>& ids, std::function<void(const EquipMap&)> done,
                                 std::function<void(const std::string&)> failed = {});

    void PopulateDefaultSkills(Models::Character& record);
    void PopulateDefaultStatistics(Entites::Character& character, Entites::Account& account);
    void PopulateDefaultItems(Entites::Account& account);
    void PopulateDefaultAchievements(Models::Character& record);

    void CharacterAttributeChangedHandler(int) {}
    void RatingUpdateHandler(const std::string&) {}

    // Attaches the observers that send SetAttributeEvent, SetSkillsInfoEvent
    // and SetCurrenciesEvent to the connection, dropping any earlier set.
    static void AttachClientObservers(Entites::Character& character, const Net::ConnectionPtr& connection);
    static void DetachClientObservers(Entites::Character& character);
    // The first full sends of a selection or creation.
    static void SendCurrencies(const Net::ConnectionPtr& connection, Entites::Character& character);
    static void SendAttributes(const Net::ConnectionPtr& connection, Entites::Character& character);
    static void SendSkills(const Net::ConnectionPtr& connection, Entites::Character& character);

    // One event to one connection through the server manager, when there is one.
    static void Send(const Net::ConnectionPtr& connection, const IEvent& event);

    // Name checks before normalisation: the error code, or none.
    static std::optional<int> CheckName(const std::string& name);
    // First letter upper case, the rest lower case, then "'" and "\" removed.
    static std::string NormalizeName(const std::string& name);

    // Web API records of the compact-equipment request.
    class CompactListRequest {
    public:
        std::string data;
        REFLECT(CompactListRequest, "Managers.Characters+CompactListRequest", FIELD(data))
    };
    class CompactGetResponse {
    public:
        EquipMap Data;
        REFLECT(CompactGetResponse, "Managers.Characters+CompactGetResponse", FIELD(Data))
    };

private:
    SubscriptionId attributeSub_ = 0;

    REFLECT(Characters, "Managers.Characters", CONSTANT(MaxCharacters))
};

}  // namespace Managers
