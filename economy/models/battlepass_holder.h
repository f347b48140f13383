#pragma once
// One character's battle-pass progress as the web back end keeps it: a row
// per step with the flag whether its reward was taken.

#include "platform/reflect/reflect.h"

#include <memory>
#include <vector>

namespace Models {

class Duo {
public:
    int LevelId = 0;
    bool value = false;  // the step's reward was taken

    REFLECT(Duo, "Models.Duo", FIELD(LevelId), FIELD(value))
};

class BattlepassHolder {
public:
    int OwnerAccount = 0;
    int OwnerCharacter = 0;
    // Empty until the back end answered.
    std::vector<Duo> Progress;

    // Asks the back end for the progress; the answer replaces Progress and
    // goes to the account's connection.
    static void FetchProgress(const std::shared_ptr<BattlepassHolder>& holder);
    // Claims a step not yet taken: it pays the step's reward once the
    // character's glory reached it; the flag, its store and the grant
    // settle together.
    void CheckLevel(int characterID, int levelID);

    REFLECT(BattlepassHolder, "Models.BattlepassHolder", FIELD(OwnerAccount), FIELD(OwnerCharacter),
            FIELD(Progress))
};

}  // namespace Models
