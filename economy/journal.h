#pragma once
// The start-up pass over the economy journal: every operation this server
// left between its first store and its close is finished (all stored: the
// emptied rows deleted, the balances changed with the close) or undone
// (items stored back as they were, new rows found by their one-time keys
// and deleted, a notice it paid out given back). Ready once every entry was handled, so no player signs in
// before.

#include "core/manager.h"
#include "persistence/database.h"

#include <cstdint>
#include <string>

namespace Managers {

class Journal : public IManager {
public:
    void Init() override;
    void Uninit() override {}
    bool Ready() override { return pending == 0; }

    // Handles the open entries of the owner (this server's by default).
    void Recover(const std::string& owner);

    int Finished = 0, Undone = 0, Failed = 0;
    int pending = 0;

private:
    void Finish(const Database::JournalEntry& entry);
    void Revert(const Database::JournalEntry& entry);

    REFLECT(Journal, "Managers.Journal")
};

}  // namespace Managers
