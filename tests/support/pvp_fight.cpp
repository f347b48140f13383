#include "tests/support/pvp_fight.h"

#include "platform/scene/node.h"
#include "platform/scene/world.h"
#include "platform/ui/driver.h"
#include "platform/ui/event_system.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace PvpFight {
namespace {

constexpr float Step = 1.0f / 30.0f;

std::chrono::steady_clock::time_point& Paced() {
    static std::chrono::steady_clock::time_point paced = std::chrono::steady_clock::now();
    return paced;
}

Scene::Node* Root(const char* name) {
    auto& world = Scene::World::Instance();
    for (std::size_t l = 0; l < world.LevelCount(); ++l)
        for (std::size_t i = 0; i < world.LevelAt(l)->RootCount(); ++i)
            if (world.LevelAt(l)->RootAt(i)->Name() == name) return world.LevelAt(l)->RootAt(i);
    return nullptr;
}

// The hero (its billboard carries the own border) and the first other
// figure standing, as the battle scene shows them.
std::pair<Scene::Node*, Scene::Node*> HeroAndEnemy() {
    Scene::Node* hero = nullptr;
    Scene::Node* enemy = nullptr;
    if (auto* units = Root("Units"))
        for (std::size_t i = 0; i < units->ChildCount(); ++i) {
            auto* unit = units->Child(i);
            if (!unit->ActiveInHierarchy()) continue;
            auto* border = unit->Find("BillboardRoot/Billboard/MyBorder");
            if (border && border->ActiveInHierarchy()) hero = unit;
            else if (!enemy) enemy = unit;
        }
    return {hero, enemy};
}

// The shown cells of the bar that a finger reaches, in their order.
std::vector<Scene::Node*> Cells() {
    std::vector<Scene::Node*> cells;
    if (auto* content = UI::Driver::Find(std::string(SkillBar) + "/Content"))
        for (std::size_t i = 0; i < content->ChildCount(); ++i)
            if (auto* cell = content->Child(i)->Find("Image"); cell && cell->ActiveInHierarchy()) {
                Scene::Node* hit = UI::EventSystem::Raycast(UI::Driver::ScreenPointOf(cell));
                if (hit && hit->IsChildOf(cell)) cells.push_back(cell);
            }
    return cells;
}

}  // namespace

void StartPacing() { Paced() = std::chrono::steady_clock::now(); }

void PacedFrame() {
    UI::Driver::RunFrames(1, Step);
    auto& paced = Paced();
    const auto now = std::chrono::steady_clock::now();
    paced += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(Step));
    // A late frame is not made up for: the client's clock only falls behind.
    if (paced > now) std::this_thread::sleep_until(paced);
    else paced = now;
}

bool PlayUntil(const std::function<bool()>& done, double seconds) {
    StartPacing();
    const auto until = Paced() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(seconds));
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        PacedFrame();
    }
    return true;
}

bool FightUntil(const std::function<bool()>& over, double seconds, std::string* seen) {
    std::size_t next = 0;
    int frames = 0;
    const bool ended = PlayUntil(
        [&] {
            if (over()) return true;
            if (++frames % 9 != 0) return false;
            // A tap on the next cell; every third time, out of a melee
            // hero's reach, a push of the stick toward the enemy as well.
            const auto cells = Cells();
            if (!cells.empty()) UI::Driver::Tap(cells[next++ % cells.size()]);
            auto [hero, enemy] = HeroAndEnemy();
            auto* stick = UI::Driver::Find(std::string(SkillBar) + "/Joystick/Control");
            const float apart = hero && enemy ? enemy->Position().x - hero->Position().x : 0.0f;
            if (frames % 27 == 0 && std::fabs(apart) > 2.0f && stick && stick->ActiveInHierarchy())
                UI::Driver::Drag(stick, {apart < 0 ? -150.0f : 150.0f, 0}, 30);
            return false;
        },
        seconds);
    if (!ended && seen) *seen = UI::Driver::Dump(UI::Driver::Find(SkillBar));
    return ended;
}

}  // namespace PvpFight
