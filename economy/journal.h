#pragma once
// The start-up pass over the economy journal: every operation this server
// left between its first store and its close is finished (all stored: the
// emptied rows deleted, the balances changed with the close) or undone
// (items stored back as they were, new rows found by their one-time keys
// and deleted, a notice it paid out given back, the one-way back-end records
// it names taken back). An entry whose only work is a record that cannot be
// taken back (a paid shop refresh) is finished instead: asked again with its
// one-time key, then charged. Ready once every entry was handled, so no
// player signs in before.

#include "core/manager.h"
#include "economy/models/free_lots.h"
#include "persistence/database.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Managers {

class Journal : public IManager {
public:
    void Init() override;
    void Uninit() override {}
    bool Ready() override { return pending == 0; }

    // Handles the open entries of the owner (this server's by default).
    void Recover(const std::string& owner);

    // The entry's members naming a back-end record of the operation, as
    // Settlement::AddRecord writes them.
    static std::string BattlepassStep(int character, int level);            // undone: the step's flag cleared
    static std::string PromoSale(int offer);                                 // undone: the offer on sale again
    static std::string FreeLots(const FreeChestResponce& before);            // undone: the lots as they were
    static std::string ShopRefresh(int character, const std::string& key);   // finished: asked again with its key

    int Finished = 0, Undone = 0, Failed = 0;
    int pending = 0;

private:
    void Finish(const Database::JournalEntry& entry);
    void Revert(const Database::JournalEntry& entry);
    // The entry's records asked again with their keys, then the entry finished.
    void Retry(const Database::JournalEntry& entry, const std::vector<nlohmann::json>& records);

    REFLECT(Journal, "Managers.Journal")
};

}  // namespace Managers
