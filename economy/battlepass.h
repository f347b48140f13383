#pragma once
// The battle-pass holders: one per account and character, made at the
// first request and kept for the whole run.

#include "core/manager.h"
#include "economy/models/battlepass_holder.h"

#include <memory>
#include <vector>

namespace Entites {
class Account;
}

namespace Managers {

class Battlepass : public IManager {
public:
    using Holder = std::shared_ptr<Models::BattlepassHolder>;

    void Init() override {}
    void Uninit() override {}
    bool Ready() override { return true; }

    // The holder of the account's current character, made when missing.
    Holder GetHolder(const std::shared_ptr<Entites::Account>& acc);
    Holder CreateHolder(const std::shared_ptr<Entites::Account>& acc);
    void CheckLevel(int acc, int LevelID);

    std::vector<Holder> holders;

    REFLECT(Battlepass, "Managers.Battlepass")
};

}  // namespace Managers
