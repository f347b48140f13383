#pragma once
// Recording stand-ins for what the character code asks of the layers above
// core, and a small game-data document: two classes, five levels, a few
// attributes and skills, one gift chain.

#include "core/character_services.h"
#include "core/entities/character.h"
#include "tests/support/engine_fixture.h"

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

class FakeCharacterStorage : public CharacterServices::Storage {
public:
    std::shared_ptr<Models::DefinitionsHolder> document = std::make_shared<Models::DefinitionsHolder>();
    std::vector<Models::Character> saved;               // every SetCharacter
    std::vector<std::shared_ptr<Models::Character>> rows;  // the character table
    std::map<int, std::vector<Models::SkillInfo>> skills;  // skill rows by character
    std::vector<std::string> posts;                        // web paths in call order
    int nextId = 100;
    std::optional<int> forcedId;  // set: the insert answers this and stores nothing

    const Models::DefinitionsHolder* Definitions() override { return document.get(); }
    void CreateCharacter(const Models::Character& c, int, const std::function<void(int)>& callback) override;
    std::shared_ptr<Models::Character> GetCharacterByName(const std::string& name) override;
    void SetCharacter(const Models::Character& c) override { saved.push_back(c); }
    CharacterServices::SkillList GetCharacterSkills(int characterId) override;
    void SetSkill(const Models::SkillInfo& skill, int characterId) override;
    void ResetCharacterSkills(int characterId) override { skills.erase(characterId); }
    void PostCharacterDelete(int id, std::function<void()> done) override;
    void PostCharacterNotify(int id, std::function<void()> done) override;
    void PostCompactEquip(const std::string& ids, std::function<void(CharacterServices::EquipMap)> done) override;
};

class FakeCharacterEconomy : public CharacterServices::Economy {
public:
    std::map<std::string, int> statistics;  // by key, for any character
    std::vector<std::string> calls;
    std::map<int, int> items;  // prototype -> amount
    bool inventory = true;

    bool IncrementStatistic(int, int, const std::string& key, int amount) override {
        statistics[key] += amount;
        return true;
    }
    int GetStatitic(int, int, const std::string& key) override {
        auto it = statistics.find(key);
        return it == statistics.end() ? 0 : it->second;
    }
    void SetStatistic(int, int, const std::string& key, int value) override { statistics[key] = value; }
    void CreateStatistic(int, int, const std::string& key, int value) override {
        statistics[key] = value;
        calls.push_back("CreateStatistic " + key);
    }
    bool HasInventory(int, int) override { return inventory; }
    void AddItems(int, int, int prototype, int amount) override {
        items[prototype] += amount;
        calls.push_back("AddItems " + std::to_string(prototype) + "x" + std::to_string(amount));
    }
    int FirstItemAmount(int, int, int prototype) override { return items.count(prototype) ? items[prototype] : 0; }
    void RemoveFromFirstItem(int, int, int prototype, int amount) override { items[prototype] -= amount; }
    void QueueCharacterRecalculate(int id) override { calls.push_back("Power " + std::to_string(id)); }
    void SetRating(int, int type, int value) override {
        calls.push_back("Rating " + std::to_string(type) + "=" + std::to_string(value));
    }
    void AddAchievement(const Models::Character&, int id) override {
        calls.push_back("Achievement " + std::to_string(id));
    }
};

// Registers the fakes (and takes them away again) around each test, with
// a document that holds what the character model reads.
class CharacterFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A record of a class with allocated points and experience.
    static std::shared_ptr<Models::Character> Record(const std::string& cls = "Knight", int experience = 0,
                                                     int str = 0, int intel = 0, int con = 0);

    FakeCharacterStorage* storage = nullptr;
    FakeCharacterEconomy* economy = nullptr;
    int ownerAccount = 1;  // -1: the owner is not connected
};
