/*
 * Plays a fight by reading the scene tree and answering it with taps and drags through UI::Driver.
 * Until alternates a few frames with one decision: it asks ByHand, Dialogue, Offer and WalkOn in
 * that order, and Fight comes last, when none of them acted. Nodes are looked up again by path for
 * each decision, so no node pointer outlives the frames in between. What carries over is the turn
 * of the skill cells, the counters and the trace that Trace prints.
 */
#include "tests/support/hud_fight.h"

#include "platform/scene/input.h"
#include "platform/ui/controls.h"
#include "platform/ui/driver.h"
#include "platform/ui/event_system.h"
#include "platform/ui/widgets.h"
#include "tests/support/pvp_fight.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <chrono>
#include <vector>

namespace {

// Hold divides its seconds by this and drops the fraction. As a float it lies slightly above 1/30,
// so 0.6 seconds give 17 frames, not 18.
constexpr float Step = 1.0f / 30.0f;
constexpr const char* Units = "AppController/Units";
constexpr const char* Widgets = "AppController/Canvas/Widgets";
constexpr const char* Windows = "AppController/Canvas/Windows";

std::string At(const char* root, const char* rest) { return std::string(root) + "/" + rest; }

bool Active(const Scene::Node* node) { return node && node->ActiveInHierarchy(); }

// A null parent gives an empty list, so callers pass the result of Find straight in. A child
// queued for destruction may still be active and is left out, so nobody taps a card or cell that
// is about to vanish.
std::vector<Scene::Node*> ActiveChildren(Scene::Node* parent) {
    std::vector<Scene::Node*> out;
    for (std::size_t i = 0; parent && i < parent->ChildCount(); ++i)
        if (auto* child = parent->Child(i); Active(child) && !child->IsDestroyQueued()) out.push_back(child);
    return out;
}

const UI::Image* Bar(const Scene::Node* figure) {
    auto* bar = figure ? figure->Find("BillboardRoot/Billboard/HP/CurrentHP") : nullptr;
    return bar ? bar->GetComponent<UI::Image>() : nullptr;
}

// The overhead bar as the player reads it: red for an enemy, grey for one
// that cannot die. A fallen figure leaves the stage.
enum class Look { Other, Enemy, Undying };
// The colour alone decides, with some tolerance: (0.8, 0.05, 0.3) is an enemy, (0.5, 0.5, 0.5) is
// undying, and (0.2, 0.8, 0.2) is Other because red and green lie 0.6 apart. A figure that is
// null, inactive or without a bar is Other too, which keeps it from being a target.
Look LookOf(const Scene::Node* figure) {
    const auto* bar = Bar(figure);
    if (!Active(figure) || !bar) return Look::Other;
    const auto c = bar->color;
    if (c.r > 0.7f && c.g < 0.1f && c.b < 0.4f) return Look::Enemy;
    if (std::fabs(c.r - c.g) < 0.1f && std::fabs(c.g - c.b) < 0.1f) return Look::Undying;
    return Look::Other;
}

}  // namespace

Scene::Node* HudFight::Hero() {
    for (auto* figure : ActiveChildren(UI::Driver::Find(Units)))
        if (Active(figure->Find("BillboardRoot/Billboard/MyBorder"))) return figure;
    return nullptr;
}

Scene::Node* HudFight::NearestEnemy(Scene::Node* hero) {
    if (!hero) return nullptr;
    Scene::Node* best = nullptr;
    // Pairs compare by the flag first and the distance second, and false sorts before true. A red
    // bar at squared distance 100 therefore beats a grey one at 1. Starting from true and the
    // largest float lets even a grey figure win when it is the only one.
    std::pair<bool, float> rank{true, std::numeric_limits<float>::max()};
    const auto from = hero->Position();
    for (auto* figure : ActiveChildren(UI::Driver::Find(Units))) {
        const Look look = LookOf(figure);
        if (look == Look::Other) continue;
        const auto at = figure->Position();
        const float dx = at.x - from.x, dy = at.y - from.y;
        const std::pair<bool, float> mine{look == Look::Undying, dx * dx + dy * dy};
        if (mine < rank) {
            rank = mine;
            best = figure;
        }
    }
    return best;
}

void HudFight::Frame() { PvpFight::PacedFrame(); }

// The count of a repeated line is held back until a different line arrives. Noting A three times
// and then B gives A, "(again 2 times)", B.
void HudFight::Note(const std::string& line) {
    // A decision taken again and again is one line with its count.
    if (line == lastNote_) {
        ++repeats_;
        return;
    }
    if (repeats_ > 0) trace_ += fmt::format("  (again {} times)\n", repeats_);
    repeats_ = 0;
    lastNote_ = line;
    trace_ += line + "\n";
    // Past 16000 characters the older part goes. The search for a line end starts 12000 characters
    // before the end, so fewer than 12000 remain and the trace still begins with a whole line.
    if (trace_.size() > 16000) trace_.erase(0, trace_.find('\n', trace_.size() - 12000) + 1);
}

// The count of the running repeat is not in trace_ yet, so it is added here without changing any
// state.
std::string HudFight::Trace() const {
    return fmt::format("cell taps {}, drags {}, offers {}, rooms {}, dialogue taps {}\n{}{}", cellTaps, drags,
                       offersTaken, roomsWalked, dialogueTaps, trace_,
                       repeats_ > 0 ? fmt::format("  (again {} times)\n", repeats_) : "");
}

// The next button goes before the answers. False means there is nothing to tap or the tap failed,
// and the decision then passes on to Offer. The counter rises before the tap, so it counts
// attempts.
bool HudFight::Dialogue() {
    const std::string root = At(Widgets, "BattleDialogue");
    if (!Active(UI::Driver::Find(root))) return false;
    if (auto* next = UI::Driver::Find(root + "/BubbleTransform/NextSubTitle"); Active(next)) {
        Note("dialogue: next");
        ++dialogueTaps;
        return UI::Driver::Tap(next);
    }
    const auto answers = ActiveChildren(UI::Driver::Find(root + "/Options"));
    if (answers.empty()) return false;
    Note("dialogue: the first answer");
    ++dialogueTaps;
    return UI::Driver::Tap(answers.front());
}

bool HudFight::Offer() {
    const auto cards = ActiveChildren(UI::Driver::Find(At(Windows, "RewardEffects/Container")));
    if (cards.empty()) return false;
    Note("offer: the first card");
    ++offersTaken;
    return UI::Driver::Tap(cards.front());
}

bool HudFight::WalkOn() {
    // The dungeon map's exits: the first one shown.
    if (auto* map = UI::Driver::Find(At(Windows, "Dungeon")); Active(map)) {
        // A depth-first search with a stack: the children pushed last are looked at first, so
        // among several exits the later sibling wins. Inactive branches are never entered.
        std::vector<Scene::Node*> open{map};
        while (!open.empty()) {
            auto* node = open.back();
            open.pop_back();
            const std::string name = node->Name();
            if ((name == "ToTop" || name == "ToRight" || name == "ToBottom" || name == "ToLeft") && Active(node)) {
                Note("dungeon: " + name);
                ++roomsWalked;
                return UI::Driver::Tap(node);
            }
            for (auto* child : ActiveChildren(node)) open.push_back(child);
        }
        // While the map is open the arrow is not considered, even when no exit shows yet.
        return false;
    }
    auto* arrow = UI::Driver::Find(At(Widgets, "Pve/Button"));
    if (!Active(arrow)) return false;
    Note("the arrow to the dungeon map");
    return UI::Driver::Tap(arrow);
}

// The direction must not be zero, since it is divided by its length; Fight calls this only when
// one of the distances exceeds its limit. A direction of (3, 4) moves the pointer by (54, 72), so
// the push is equally strong whatever the distance. The hold runs its full time without looking at
// the scene or at the end condition of Until.
void HudFight::Hold(Scene::Node* control, float dx, float dy, double seconds) {
    if (!UI::Driver::Press(control)) return;
    auto& input = Scene::Input::Instance();
    const Scene::Vec2 start = input.MousePosition().XY();
    const float length = std::hypot(dx, dy);
    // The knob at the rim of the stick, which is a hundred pixels round.
    input.PointerMove(start + Scene::Vec2{dx / length * 90, dy / length * 90});
    for (int i = 0; i < static_cast<int>(seconds / Step); ++i) Frame();
    UI::Driver::Release();
}

bool HudFight::ByHand() {
    if (!Active(UI::Driver::Find(At(Widgets, "UltimateSkill/auto/On")))) return false;
    Note("automatic play off");
    return UI::Driver::Tap(At(Widgets, "UltimateSkill/auto"));
}

bool HudFight::Fight() {
    auto* hero = Hero();
    auto* enemy = NearestEnemy(hero);
    if (!hero || !enemy) return false;
    const auto from = hero->Position(), to = enemy->Position();
    const float dx = to.x - from.x, dy = to.y - from.y;
    auto* control = UI::Driver::Find(At(Widgets, "BattleSkills/Joystick/Control"));
    // Beside it, a stride off to either side, close enough for a strike.
    if ((std::fabs(dx) > 2.5f || std::fabs(dy) > 1.0f) && Active(control)) {
        const float walk = std::hypot(dx, dy);
        Note(fmt::format("walk from ({:.1f},{:.1f}) to {} at ({:.1f},{:.1f})", from.x, from.y, enemy->Name(), to.x,
                         to.y));
        ++drags;
        // Three units away hold the stick for 0.4 seconds; from 4.5 units on the cap of 0.6
        // applies. Short holds let the next decision aim again at where the enemy has moved.
        Hold(control, dx, dy, std::min(0.6, walk / 7.5));
        return true;
    }
    const auto cells = ActiveChildren(UI::Driver::Find(At(Widgets, "BattleSkills/Content")));
    // The index moves on for skipped cells as well, so the next call starts behind the cell tapped
    // last and no skill is favoured. With four cells and nextCell_ at 5 the first try is cell 1.
    // The remainder keeps the index valid when the number of cells changes.
    for (std::size_t tried = 0; tried < cells.size(); ++tried) {
        auto* cell = cells[nextCell_++ % cells.size()];
        auto* image = cell->Find("Image");
        auto* cooldown = image ? image->Find("Cooldown") : nullptr;
        const auto* fill = cooldown ? cooldown->GetComponent<UI::Image>() : nullptr;
        const auto* button = image ? image->GetComponent<UI::Button>() : nullptr;
        // A cell without a Cooldown image counts as ready; one whose fill is still above zero is
        // passed over.
        if (!Active(image) || !button || !button->IsInteractable() || (fill && fill->fillAmount > 0)) continue;
        // What lies under the finger tells why a tap did nothing.
        auto* hit = UI::EventSystem::Raycast(UI::Driver::ScreenPointOf(image));
        Note(fmt::format("tap cell {} at {} ({:.0f} away), under the finger {}/{}", cell->Name(), enemy->Name(),
                         std::hypot(dx, dy), hit && hit->Parent() ? hit->Parent()->Name() : "",
                         hit ? hit->Name() : "nothing"));
        ++cellTaps;
        return UI::Driver::Tap(image);
    }
    return false;
}

// The windows open and the figures standing, in one line.
static std::string Glance() {
    std::string out;
    for (auto* window : ActiveChildren(UI::Driver::Find(Windows))) out += window->Name() + " ";
    out += "|";
    for (auto* figure : ActiveChildren(UI::Driver::Find(Units))) {
        auto* name = figure->Find("BillboardRoot/Billboard/Name");
        const auto* text = name ? name->GetComponent<UI::Text>() : nullptr;
        out += fmt::format(" {} at ({:.1f},{:.1f}) \"{}\"", figure->Name(), figure->Position().x, figure->Position().y,
                           text ? text->text : "");
    }
    return out;
}

// The end condition is tested before the clock, so a fight that is over at the deadline still
// counts as won through. The clock is read once per decision, and the call can overrun by the
// frames and the hold of that round.
bool HudFight::Until(const std::function<bool()>& over, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                              std::chrono::duration<double>(seconds));
    PvpFight::StartPacing();
    while (!over()) {
        if (std::chrono::steady_clock::now() > until) return false;
        // A few frames between decisions: what a tap started shows first.
        for (int i = 0; i < 6 && !over(); ++i) Frame();
        if (over()) break;
        // Every tenth decision records the scene as well, so a trace of repeated taps also shows
        // how the figures moved.
        if (++decisions_ % 10 == 0) Note(Glance());
        // The first action that succeeds ends the decision, which keeps two taps from landing on
        // the same frame.
        if (ByHand() || Dialogue() || Offer() || WalkOn()) continue;
        Fight();
    }
    return true;
}
