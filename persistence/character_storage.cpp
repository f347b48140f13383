// Lets the character code of core reach the game data, the database and
// the web back end.

#include "core/character_services.h"
#include "core/characters.h"
#include "core/models/character.h"
#include "persistence/database.h"
#include "persistence/models/responce.h"
#include "persistence/requests.h"

namespace {

// Null until the Database manager exists, so the methods that use it test the result. It is looked
// up on each call because Storage is built during static initialisation, when there may be no
// manager to remember.
Managers::Database* Db() { return App::Manager<Managers::Database>(); }

class Storage : public CharacterServices::Storage {
public:
    const Models::DefinitionsHolder* Definitions() override { return App::Definitions(); }
    std::string AttributeName(const Definitions::Attribute& a) override { return a.Name(); }
    std::string AttributeHint(const Definitions::Attribute& a) override { return a.Hint(); }

    void CreateCharacter(const Models::Character& c, int accountId, const std::function<void(int)>& callback) override {
        // Without a database the callback still runs, with 0, the value that also stands for
        // nothing stored, so a caller waiting for an ID is not left hanging.
        if (auto* db = Db())
            db->CreateCharacter(c, accountId, callback);
        else if (callback)
            callback(0);
    }
    std::shared_ptr<Models::Character> GetCharacterByName(const std::string& name) override {
        auto* db = Db();
        return db ? db->GetCharacterByName(name) : nullptr;
    }
    void SetCharacter(const Models::Character& c) override {
        if (auto* db = Db()) db->SetCharacter(c);
    }
    CharacterServices::SkillList GetCharacterSkills(int characterId) override {
        auto* db = Db();
        return db ? db->GetCharacterSkills(characterId) : CharacterServices::SkillList{};
    }
    void SetSkill(const Models::SkillInfo& skill, int characterId) override {
        if (auto* db = Db()) db->SetSkill(skill, characterId);
    }
    void ResetCharacterSkills(int characterId) override {
        if (auto* db = Db()) db->ResetCharacterSkills(characterId);
    }

    void PostCharacterDelete(int characterId, std::function<void()> done) override { Post("character/delete/", characterId, std::move(done)); }
    void PostCharacterNotify(int characterId, std::function<void()> done) override { Post("character/notify/", characterId, std::move(done)); }

    void PostCompactEquip(const std::string& ids, std::function<void(CharacterServices::EquipMap)> done) override {
        // With no Requests manager nothing is sent and done is not called, so a caller must not
        // depend on it for cleanup.
        if (!App::Manager<Managers::Requests>()) return;
        Managers::Characters::CompactListRequest request;
        request.data = ids;
        // done is moved into the closure because the answer may come after this method has
        // returned.
        std::function<void(Managers::Characters::CompactGetResponse)> answer =
            [done = std::move(done)](Managers::Characters::CompactGetResponse responce) {
                if (done) done(std::move(responce.Data));
            };
        App::Request<Managers::Characters::CompactGetResponse>("characters/get_compact_equip/", &request,
                                                               std::move(answer));
    }

private:
    // Shared by the delete and notify posts, with id carried by the BaseRequest. The reply text is
    // dropped: done reports that an answer came, not what it said.
    static void Post(const std::string& path, int id, std::function<void()> done) {
        if (!App::Manager<Managers::Requests>()) return;
        Models::BaseRequest request(id);
        std::function<void(std::string)> answer = [done = std::move(done)](std::string) {
            if (done) done();
        };
        App::Request<std::string>(path, &request, std::move(answer));
    }
};

// Registers the storage as a side effect of initialising a constant: the comma operator discards
// what Register gives and yields true. Register receives ownership through the unique_ptr.
const bool registered = (CharacterServices::Register(std::make_unique<Storage>()), true);

}  // namespace
