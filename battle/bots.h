#pragma once
// The bot characters: the stored list of characters bots are built from,
// loaded from the web back end once the game data is there. The live bots
// of running battles and their decisions are not built yet.

#include "core/manager.h"
#include "persistence/models/responce.h"
#include "platform/routine/task.h"

#include <memory>
#include <vector>

namespace Models {
class Character;
}

namespace Managers {

class Bots : public IManager {
public:
    static constexpr int Amount = 500;
    using List = std::vector<std::shared_ptr<Models::Character>>;

    void Init() override;
    void Uninit() override;
    bool Ready() override { return true; }

    // Nothing for a null record or before the list arrived; otherwise the
    // stored bot with the record's ID takes the record's values, or the
    // record joins the list.
    void CreateOrUpdateBot(const std::shared_ptr<Models::Character>& record);
    std::shared_ptr<Models::Character> GetExactBot(int characterId) const;

    // The answer of "battle/get_bots/".
    void ResponceHandler(const Models::Responce<List>& answer);
    bool Loaded() const { return loaded; }

    List Holder;

private:
    static Task LoadRoutine();

    bool loaded = false;
    RoutineHandle load;

    REFLECT(Bots, "Managers.Bots", CONSTANT(Amount), PRIVATE(loaded))
};

}  // namespace Managers
