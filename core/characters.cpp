/*
 * Creates characters with their starting statistics, items, skills and achievements, deletes them
 * through the web back end, and keeps a client informed of its character's state. Creation stores
 * the row first, because the later steps need the ID it yields; it then makes the character
 * current and fills the other managers in a fixed order. Observers attached to a character turn
 * its changes into events, which all leave through Send. Managers are looked up when needed, and a
 * step whose manager is absent is skipped.
 */
#include "core/characters.h"

#include "battle/models/skill_info.h"
#include "core/app.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/login_info_manager.h"
#include "core/messages/characters.h"
#include "core/messages/progression.h"
#include "core/players.h"
#include "core/scheduler.h"
#include "core/server.h"
#include "core/tools.h"
#include "economy/achievements_manager.h"
#include "economy/models/properties_holder.h"
#include "economy/properties.h"
#include "economy/ratings.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/models/responce.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace Managers {

const std::vector<Characters::DefaultItem> Characters::DefaultItems = {{43, 5}, {385, 3}, {403, 1}, {448, 1}};

void Characters::Init() {
    DefaultSkills.Set("base", {5, 23, 17});
    DefaultSkills.Set("Knight", {5, 23, 17});
    DefaultSkills.Set("warlock", {65, 40, 54});
    // The handler captures this, so Uninit has to run before the object goes away.
    attributeSub_ = OnCharacterAttributeChanged.Add([this](int id) { CharacterAttributeChangedHandler(id); });
}

void Characters::Uninit() { OnCharacterAttributeChanged.Remove(attributeSub_); }

void Characters::Send(const Net::ConnectionPtr& connection, const IEvent& event) {
    // A null connection is accepted and the event dropped. The observers rely on this when their
    // client has gone.
    if (auto* server = App::Server(); server && connection) server->Send(connection, event);
}

// ---- names ----

std::optional<int> Characters::CheckName(const std::string& name) {
    // The length is counted in UTF-16 units, so a character outside the basic plane, such as an
    // emoji, counts as two. A result of 0 means too long, so callers must test whether the
    // optional holds a value and not whether the code is zero.
    auto text = icu::UnicodeString::fromUTF8(name);
    if (static_cast<std::size_t>(text.length()) > MaxNameLength) return 0;
    if (name.find(' ') != std::string::npos) return 1;
    if (name.empty()) return 4;
    return std::nullopt;
}

std::string Characters::NormalizeName(const std::string& name) {
    auto text = icu::UnicodeString::fromUTF8(name);
    if (text.isEmpty()) return {};
    // The first character may take two UTF-16 units; splitting by its real length keeps a
    // surrogate pair whole. For "o'NEIL" the parts are "o" and "'NEIL", which become "O" and
    // "'neil", and removing the apostrophe leaves "Oneil".
    int32_t firstLength = U16_LENGTH(text.char32At(0));
    icu::UnicodeString first(text, 0, firstLength);
    icu::UnicodeString rest(text, firstLength);
    // The root locale makes the result independent of the machine's language; Turkish rules, for
    // example, would change the letter i differently.
    first.toUpper(icu::Locale::getRoot());
    rest.toLower(icu::Locale::getRoot());
    icu::UnicodeString result = first + rest;
    result.findAndReplace(icu::UnicodeString(u"'"), icu::UnicodeString());
    result.findAndReplace(icu::UnicodeString(u"\\"), icu::UnicodeString());
    std::string out;
    result.toUTF8String(out);
    return out;
}

// ---- observers ----

void Characters::DetachClientObservers(Entites::Character& character) {
    auto& o = character.observers;
    // Makes a second detach harmless: the reset below clears the flag along with the subscription
    // handles.
    if (!o.attached) return;
    character.OnAttributeChanged.Remove(o.attribute);
    character.OnSkillInfoChanged.Remove(o.skills);
    character.Gold.OnChange.Remove(o.gold);
    character.Crystal.OnChange.Remove(o.crystal);
    o = {};
}

void Characters::AttachClientObservers(Entites::Character& character, const Net::ConnectionPtr& connection) {
    // Without this, attaching again after a reconnect would leave the old subscriptions in place
    // with their handles overwritten, and nothing could remove them.
    DetachClientObservers(character);
    // The observers hold the connection weakly, so a character does not keep a closed connection
    // alive; once it is gone, lock() gives null and Send drops the event.
    std::weak_ptr<Net::Connection> to = connection;
    auto* ch = &character;
    auto& o = character.observers;
    o.attribute = character.OnAttributeChanged.Add(
        [to](Models::Attribute& a) { Send(to.lock(), SetAttributeEvent(a.Code, a.Value.Value())); });
    o.skills = character.OnSkillInfoChanged.Add([to, ch] { SendSkills(to.lock(), *ch); });
    // Gold and crystal share one event, so a change to either sends both balances.
    o.gold = character.Gold.OnChange.Add([to, ch](const int&) { SendCurrencies(to.lock(), *ch); });
    o.crystal = character.Crystal.OnChange.Add([to, ch](const int&) { SendCurrencies(to.lock(), *ch); });
    o.attached = true;
}

void Characters::SendCurrencies(const Net::ConnectionPtr& connection, Entites::Character& character) {
    Send(connection, SetCurrenciesEvent(character.Gold.Value(), character.Crystal.Value(), 0));
}

void Characters::SendAttributes(const Net::ConnectionPtr& connection, Entites::Character& character) {
    // A copy, so an observer that registers an attribute cannot disturb the walk.
    auto attributes = character.Attributes;
    for (const auto& a : attributes) Send(connection, SetAttributeEvent(a->Code, a->Value.Value()));
}

void Characters::SendSkills(const Net::ConnectionPtr& connection, Entites::Character& character) {
    SetSkillsInfoEvent event;
    event.skills = character.Skills();
    Send(connection, event);
}

// ---- creation ----

static Sys::DateTime LocalNow() { return Sys::DateTime::FromUnixSeconds(WallClock::LocalNow(), Sys::DateTimeKind::Local); }

int Characters::CreateCharacter(const Net::ConnectionPtr& sender, const std::shared_ptr<Models::Character>& record,
                                const std::shared_ptr<Entites::Account>& account, std::function<void(int)> callback) {
    // Failure is reported by the return value alone, as zero or a negative number. The callback
    // runs only for a stored character, once the back end has answered the notify request.
    if (!record || !account) return 0;
    int id = 0;
    // The answer is written into a local and read straight after the call, so the database must
    // call back before CreateCharacter returns. Without a database the ID stays 0 and creation
    // stops below.
    if (auto* db = App::Manager<Database>()) db->CreateCharacter(*record, account->ID, [&](int answer) { id = answer; });
    // A row that was not stored must not get skills, items or statistics.
    if (id <= 0) {
        Log::Error("Error: character {} was not stored ({})", record->Name, id);
        return id;
    }
    Log::Info("CREATED CHARACTER WITH ID: {}", id);
    // Set before the steps below, which pass this ID to the managers as the key of the new
    // character's data.
    record->ID = id;
    auto character = Entites::Character::TakeOver(record);
    record->Level = 1;
    record->StrengthCoefficient = 25;
    account->Characters.push_back(character);
    character->SetLastLogin(LocalNow());
    // Must come before PopulateDefaultItems, which looks for the holder of the account's current
    // character. The inventory request that follows has to precede it too, as no items are added
    // without a holder.
    account->SetCurrentCharacter(character);
    if (auto* inventories = App::Manager<Properties>()) inventories->RequestProperties(sender, account, nullptr);
    PopulateDefaultStatistics(*character, *account);
    auto* statistics = App::Manager<Statistics>();
    if (statistics) statistics->RequestStatistics(account->ID, id);
    PopulateDefaultItems(*account);
    PopulateDefaultSkills(*record);
    PopulateDefaultAchievements(*record);
    // Requested only after the default achievements were added, so that the request can cover
    // them.
    if (auto* achievements = App::Manager<AchievementsManager>()) achievements->RequestAchievements(account->ID, id);
    if (auto* ratings = App::Manager<Ratings>()) {
        ratings->Set(id, RatingType::Wins, 0);
        ratings->Set(id, RatingType::Strength, record->Power);
        ratings->Set(id, RatingType::Rank, record->Glory);
    }
    if (auto* info = App::Manager<LoginInfoManager>()) info->OnCharacterCreate(*record);
    Models::BaseRequest notify(id);
    // The ID is captured by value because the answer may arrive after this function has returned.
    std::function<void(std::string)> answered = [id, callback = std::move(callback)](std::string) {
        if (callback) callback(id);
    };
    App::Request<std::string>("character/notify/", &notify, std::move(answered));
    return id;
}

void Characters::PopulateDefaultStatistics(Entites::Character& character, Entites::Account& account) {
    auto* statistics = App::Manager<Statistics>();
    const auto* document = App::Definitions();
    if (!statistics) return;
    if (document)
        for (const auto& statistic : document->Statistics)
            statistics->CreateStatistic(account.ID, character.ID, statistic.Key, statistic.StartValue);
    // Runs even when no game data is loaded. CreateCharacter requests the statistics right
    // afterwards, so that request starts without the holder used here.
    statistics->RemoveHolder(account.ID, character.ID);
}

void Characters::PopulateDefaultItems(Entites::Account& account) {
    auto current = account.CurrentCharacter();
    auto* inventories = App::Manager<Properties>();
    auto holder = current && inventories ? inventories->GetHolder(account.ID, current->ID) : nullptr;
    if (!holder) return;
    for (const auto& item : DefaultItems) holder->AddPropertys(item.prototype, nullptr, item.amount);
}

void Characters::PopulateDefaultSkills(Models::Character& record) {
    record.Skills.clear();
    const auto* ids = DefaultSkills.Find(record.CharacterClass);
    // A class without a default list ends up with no skills, since the record's list has already
    // been cleared.
    if (!ids) return;
    int slot = 1;
    for (int skillId : *ids) {
        auto skill = std::make_shared<Models::SkillInfo>();
        skill->Skill = skillId;
        skill->Level = 1;
        // Slots count from 1 in list order: "warlock" gets skill 65 in slot 1, 40 in slot 2 and 54
        // in slot 3.
        skill->Slot = slot++;
        record.Skills.push_back(skill);
        if (auto* db = App::Manager<Database>()) db->SetSkill(*skill, record.ID);
    }
}

void Characters::PopulateDefaultAchievements(Models::Character& record) {
    auto* achievements = App::Manager<AchievementsManager>();
    const auto* document = App::Definitions();
    if (!achievements || !document) return;
    for (const auto& achievement : document->Achievements) achievements->AddAchievement(record, achievement);
}

// ---- deletion and lists ----

void Characters::DeleteCaracter(const Net::ConnectionPtr&, const Models::Character& record, std::function<void()> done) {
    // The back end's answer says nothing the list needs: it is only awaited.
    Models::BaseRequest request(record.ID);
    std::function<void(std::string)> answered = [done = std::move(done)](std::string) {
        if (done) done();
    };
    App::Request<std::string>("character/delete/", &request, std::move(answered));
}

void Characters::GetCharatcerCompactEqip(const std::vector<int>& ids, std::function<void(const EquipMap&)> done,
                                         std::function<void(const std::string&)> failed) {
    // An empty list sends no request: failed runs before this function returns, and done is not
    // called.
    if (ids.empty()) {
        Log::Info("CODDING ERROR: empty commpact request");
        if (failed) failed("no characters asked for");
        return;
    }
    std::string joined;
    // The comma goes before every ID but the first, so 7 and 12 become "7,12" with nothing
    // trailing.
    for (int id : ids) joined += (joined.empty() ? "" : ",") + std::to_string(id);
    CompactListRequest request;
    request.data = joined;
    std::function<void(CompactGetResponse)> answered = [done = std::move(done)](CompactGetResponse responce) {
        // The map belongs to the response, which ends with this callback, so done must copy
        // whatever it wants to keep.
        if (done) done(responce.Data);
    };
    App::Request<CompactGetResponse>("characters/get_compact_equip/", &request, std::move(answered), std::move(failed));
}

}  // namespace Managers
