#pragma once
// The server's registry of live battle units: it hands out their short IDs,
// builds player, bot and monster units, gives each its own state machine
// and removes them with their state machine and usables. It owns the units;
// everything else holds weak handles.

#include "battle/entities/unit.h"
#include "core/manager.h"
#include "platform/graph/graph.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Entites {
class Account;
class Character;
}  // namespace Entites

namespace Managers {

class Units : public IManager {
public:
    Units() = default;
    Units(const Units&) = delete;
    Units& operator=(const Units&) = delete;
    ~Units() override;

    void Init() override {}
    void Uninit() override {}
    bool Ready() override { return true; }

    // A player unit with an account, a bot unit without one.
    std::shared_ptr<Entites::Unit> CreateUnit(const std::shared_ptr<Entites::Account>& account,
                                              const std::shared_ptr<Entites::Character>& character);
    std::shared_ptr<Entites::Unit> CreateUnit(const ::Definitions::Monster& mob, std::int32_t scalePower,
                                              float hpScale, float dmgScale);
    void CreateFsm(const std::shared_ptr<Entites::Unit>& unit, bool isMonster);
    // Unregistered IDs change nothing.
    void RemoveUnit(std::int16_t id);
    void DestroyFsm(std::int16_t id);

    // The registered unit of that ID, or null.
    std::shared_ptr<Entites::Unit> Find(std::int16_t id) const;

    // Hashed: a thousand battles look units up by ID every frame.
    std::unordered_map<std::int32_t, std::shared_ptr<Entites::Unit>> units;
    // Each unit's state machine, named after the unit, its blackboard's
    // "unit" a weak handle to it.
    std::unordered_map<std::int16_t, std::unique_ptr<Graph::Runner>> unitsFsm;
    std::int16_t unitId = 0;

    // Runs every state machine one frame, in the order the units were made.
    void Tick();

private:
    // The next ID: never 0 (a command's "own unit") and never one a live
    // unit holds, also after the counter wraps.
    std::int16_t NextId();
    const nlohmann::json* Template(const std::string& path);

    std::map<std::string, nlohmann::json> templates;
    // Destroyed state machines go at the next frame, as scene objects do,
    // so a graph step may remove its own unit.
    std::vector<std::unique_ptr<Graph::Runner>> retired;
    // The state machines in creation order (IDs wrap, so the map's order
    // is not it), walked by index without a lookup each; a destroyed one
    // leaves a gap that the next frame closes.
    std::vector<Graph::Runner*> order;
    std::size_t gaps = 0;

    REFLECT(Units, "Managers.Units")
};

}  // namespace Managers
