#pragma once
// The client's copy of the signed-in player.

#include "core/manager.h"

#include <optional>
#include <string>

namespace Managers {

class Lobby : public IManager {
public:
    void Init() override {}
    void Uninit() override {}
    bool Ready() override { return true; }

    // The account's name once signed in, and the selected character's name.
    std::optional<std::string> AccName;
    std::optional<std::string> Name;

    REFLECT(Lobby, "Managers.Lobby")
};

}  // namespace Managers
