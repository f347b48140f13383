// Lets the character code of core reach the statistics and power managers;
// inventories, achievements, shop, promotions and ratings answer neutrally
// until their managers exist.

#include "core/app.h"
#include "core/character_services.h"
#include "economy/power.h"
#include "economy/statistics.h"

namespace {

Managers::Statistics* Stats() { return App::Manager<Managers::Statistics>(); }

class Economy : public CharacterServices::Economy {
public:
    bool IncrementStatistic(int a, int c, const std::string& key, int amount) override {
        auto* s = Stats();
        return s && s->IncrementStatistic(a, c, key, amount);
    }
    int GetStatitic(int a, int c, const std::string& key) override {
        auto* s = Stats();
        return s ? s->GetStatitic(a, c, key) : 0;
    }
    void SetStatistic(int a, int c, const std::string& key, int value) override {
        if (auto* s = Stats()) s->SetStatistic(a, c, key, value);
    }
    void CreateStatistic(int a, int c, const std::string& key, int value) override {
        if (auto* s = Stats()) s->CreateStatistic(a, c, key, value);
    }
    void RemoveStatisticsHolder(int a, int c) override {
        if (auto* s = Stats()) s->RemoveHolder(a, c);
    }
    void RequestStatistics(int a, int c) override {
        if (auto* s = Stats()) s->RequestStatistics(a, c);
    }
    std::vector<std::shared_ptr<Models::CharacterStatistic>> GetAllStatistics(int a, int c) override {
        auto* s = Stats();
        return s ? s->GetAllStatistics(a, c) : Managers::Statistics::List{};
    }
    void RemoveStatisticsHolders(int a) override {
        if (auto* s = Stats()) s->RemoveAccountHolders(a);
    }
    void QueueCharacterRecalculate(int characterId) override {
        if (auto* p = App::Manager<Managers::Power>()) p->QueueCharacterRecalculate(characterId);
    }
};

const bool registered = (CharacterServices::Register(std::make_unique<Economy>()), true);

}  // namespace
