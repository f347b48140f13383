/*
 * Registers battle units under 16-bit IDs and drives their graph state machines once a frame.
 * Creating a unit takes a free ID, stores the unit, then loads a runner from a cached JSON
 * template and starts it. unitsFsm owns the runners while order holds raw pointers to the same
 * objects for Tick to walk, so the two must change together. Removal stops a runner and parks it
 * in retired, and the next Tick frees it before updating anything.
 */
#include "battle/units.h"

#include "battle/skills.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/character.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <vector>

namespace Managers {

Units::~Units() = default;

// The 65536 tries visit each 16-bit value once, so 0 comes back only when every other ID is held.
std::int16_t Units::NextId() {
    // At a thousand battles the 16-bit counter comes round within the hour.
    for (int tried = 0; tried <= std::numeric_limits<std::uint16_t>::max(); ++tried) {
        if (unitId == std::numeric_limits<std::int16_t>::max()) {
            unitId = std::numeric_limits<std::int16_t>::min();
            Log::Warning("Unit IDs wrapped round to {}", unitId);
        } else {
            ++unitId;
        }
        // From -1 the counter steps to 0, which is passed over, and the next candidate is 1.
        if (unitId != 0 && !units.count(unitId)) return unitId;
    }
    return 0;
}

std::shared_ptr<Entites::Unit> Units::CreateUnit(const std::shared_ptr<Entites::Account>& account,
                                                 const std::shared_ptr<Entites::Character>& character) {
    if (!character) return nullptr;
    const std::int16_t id = NextId();
    if (id == 0) {
        Log::Error("No free unit ID for {}", character->Name);
        return nullptr;
    }
    auto unit = Entites::Unit::Create(id, account, character);
    units[id] = unit;
    // The unit stays registered and is returned even when no state machine could be made for it.
    CreateFsm(unit, false);
    return unit;
}

std::shared_ptr<Entites::Unit> Units::CreateUnit(const ::Definitions::Monster& mob, std::int32_t scalePower,
                                                 float hpScale, float dmgScale) {
    const std::int16_t id = NextId();
    if (id == 0) {
        Log::Error("No free unit ID for {}", mob.GameName);
        return nullptr;
    }
    auto unit = Entites::Unit::Create(id, mob, scalePower, hpScale, dmgScale);
    units[id] = unit;
    CreateFsm(unit, true);
    return unit;
}

const nlohmann::json* Units::Template(const std::string& path) {
    if (auto found = templates.find(path); found != templates.end()) return &found->second;
    std::ifstream in(path);
    auto asset = nlohmann::json::parse(in, nullptr, false);
    if (!in || asset.is_discarded()) {
        Log::Error("Unit graph {} cannot be read", path);
        return nullptr;
    }
    // Map nodes do not move, so the pointer stays valid as templates are added. A failed read is
    // not stored, so the next call tries the file again.
    return &templates.emplace(path, std::move(asset)).first->second;
}

void Units::CreateFsm(const std::shared_ptr<Entites::Unit>& unit, bool isMonster) {
    if (!unit) return;
    const auto* root = AppController::Instance;
    const std::string path = root ? (unit->IsBot || isMonster ? root->oldFsm : root->UnitFSM) : std::string();
    const auto* asset = path.empty() ? nullptr : Template(path);
    if (!asset) return;
    auto runner = std::make_unique<Graph::Runner>(unit->Name);
    std::string error;
    if (!runner->Load(*asset, error)) {
        Log::Error("Unit graph {}: {}", path, error);
        // The unit keeps any machine it already had, because the old one is destroyed only after
        // the new one has loaded.
        return;
    }
    // Set before Start, so the first steps can already find their unit.
    runner->Variables().SetObject("unit", std::weak_ptr<Entites::Unit>(unit));
    runner->Start();
    DestroyFsm(unit->ID);
    order.push_back(runner.get());
    unitsFsm[unit->ID] = std::move(runner);
    Log::Info("Create FSM: {}", unit->ID);
}

void Units::Tick() {
    retired.clear();
    if (gaps > 0) {
        // Closed before the walk: shifting slots during it would make the index skip a runner.
        std::erase(order, nullptr);
        gaps = 0;
    }
    // A step may remove units (their slots empty, the runners wait in
    // retired) or make them (after the end, for the next frame).
    const float dt = Engine::Instance().DeltaTime();
    const std::size_t count = order.size();
    // Thousands of machines, each in memory of its own: each is fetched a
    // few runners ahead: the runner (its first two lines hold what a frame
    // reads), then its state's slots, then its steps.
    constexpr std::size_t Ahead = 4;
    for (std::size_t i = 0; i < count; ++i) {
        // Runner 12, for example, is fetched at i = 0, its state at i = 4, its steps at i = 8, and
        // it is updated at i = 12.
        if (i + 3 * Ahead < count)
            if (const auto* next = order[i + 3 * Ahead]) {
                const auto* bytes = reinterpret_cast<const char*>(next);
                __builtin_prefetch(bytes);
                __builtin_prefetch(bytes + 64);
            }
        if (i + 2 * Ahead < count)
            if (const auto* next = order[i + 2 * Ahead]) next->PrefetchState();
        if (i + Ahead < count)
            if (const auto* next = order[i + Ahead]) next->PrefetchSteps();
        // The slot is read at its turn, so a runner destroyed earlier in this frame is not
        // updated.
        if (auto* runner = order[i]) runner->Update(dt);
    }
}

void Units::RemoveUnit(std::int16_t id) {
    if (!units.count(id)) return;
    // Stopped while units still holds the unit, so the steps' OnStop can reach it through the weak
    // handle.
    DestroyFsm(id);
    if (auto* skills = App::Manager<Managers::Skills>()) skills->RemoveUsablesHolder(id);
    units.erase(id);
}

void Units::DestroyFsm(std::int16_t id) {
    auto found = unitsFsm.find(id);
    if (found == unitsFsm.end()) return;
    auto* runner = found->second.get();
    runner->Stop();
    retired.push_back(std::move(found->second));
    unitsFsm.erase(found);
    if (auto slot = std::find(order.begin(), order.end(), runner); slot != order.end()) {
        *slot = nullptr;
        ++gaps;
    }
}

std::shared_ptr<Entites::Unit> Units::Find(std::int16_t id) const {
    auto found = units.find(id);
    return found == units.end() ? nullptr : found->second;
}

}  // namespace Managers
