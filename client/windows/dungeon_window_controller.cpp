/*
 * Turns a level's room transitions into a grid of tiles and sends the player's choice of exit
 * through the client. BuildMap filters the transitions, lets Place walk from the first one to give
 * each reachable one a cell, then fills the grid in order. SetCurrentRoom has to come after it,
 * because BuildMap drops the tiles and the current room; it marks the tiles and points
 * TargetTransform at the current one, which the view's Update makes the buttons follow. A click
 * sends a direction and closes the window, but leaves the marks as they are until the next
 * SetCurrentRoom.
 */
#include "client/windows/dungeon_window_controller.h"

#include "client/battle/battle_side_panels.h"
#include "client/battle/pve_widget.h"
#include "client/battle/room_controller.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "core/app.h"
#include "core/client.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/random/random.h"
#include "platform/scene/resources.h"
#include "pve/messages/room_events.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>

namespace Windows {

namespace {

// The result points into the given vector, so it holds only until that vector changes. Null
// entries are skipped, and null means no match.
const Scene::SpritePtr* Named(const std::vector<Scene::SpritePtr>& sprites, const std::string& name) {
    for (const auto& sprite : sprites)
        if (sprite && sprite->name == name) return &sprite;
    return nullptr;
}

template <class T>
void Bind(Scene::Ref<T>& ref, Scene::Node* root, const char* path) {
    // A path that is not in the prefab leaves the reference as it was, so users of these
    // references test them first.
    if (Scene::Node* node = root->Find(path)) ref = node->GetComponent<T>();
}

bool HasExit(int to) { return to > 0; }

}  // namespace

// ---- the view ----

void DungeonWindowView::Read(const nlohmann::json& fields) {
    WindowView::Read(fields);
    RoomPrefab = fields.value("RoomPrefab", std::string());
    roomNames_ = fields.value("Rooms", std::vector<std::string>());
    iconNames_ = fields.value("Icons", std::vector<std::string>());
}

void DungeonWindowView::Bind() {
    WindowView::Bind();
    BindChild(ScrollRect, "Scroll");
    BindChild(Grid, "Scroll/Grid");
    BindChild(ButtonsContainer, "Buttons");
    BindChild(ToTop, "Buttons/ToTop");
    BindChild(ToBottom, "Buttons/ToBottom");
    BindChild(ToLeft, "Buttons/ToLeft");
    BindChild(ToRight, "Buttons/ToRight");
    BindChild(finger, "Finger");
    auto& resources = Scene::Resources::Instance();
    // The names come from Read, so Read has to run first. Loading only into an empty list keeps a
    // second Bind from adding each sprite twice.
    if (Rooms.empty())
        for (const auto& name : roomNames_) Rooms.push_back(resources.LoadSprite(name));
    if (Icons.empty())
        for (const auto& name : iconNames_) Icons.push_back(resources.LoadSprite(name));
}

void DungeonWindowView::Update() {
    // Copied on each frame because the tile moves when the grid scrolls. With no target the
    // buttons stay where they are.
    Scene::Node* target = TargetTransform.Get();
    Scene::Node* buttons = ButtonsContainer.Get();
    if (target && buttons) buttons->SetPosition(target->Position());
}

// ---- a tile ----

std::pair<std::string, std::string> DungeonWindowController::KindPictures(const std::string& icon) {
    struct Kind {
        const char* icon;
        const char* active;
        const char* simple;
    };
    static constexpr Kind Kinds[] = {
        {"boss", "map_pve_ico03a", "map_pve_ico03"},     {"target", "map_pve_ico04a", "map_pve_ico04"},
        {"question", "map_pve_ico05a", "map_pve_ico05"}, {"chest", "map_pve_ico02a", "map_pve_ico02"},
        {"bush", "map_pve_ico07a", "map_pve_ico07"},
    };
    for (const auto& kind : Kinds)
        if (icon == kind.icon) return {kind.active, kind.simple};
    // A kind outside the table gets no picture unless an icon is really named "0"; the tile then
    // falls back to its question marks.
    return {"0", "0"};
}

std::string DungeonWindowController::Room::Key(const Definitions::RoomTransitions& t, int type) {
    // The digits run clockwise from the top. Exits to 4 at the top and 7 at the bottom, none at
    // the sides, with type 3 give "1010_03".
    auto bit = [](int to) { return HasExit(to) ? '1' : '0'; };
    return std::string{bit(t.ToTop), bit(t.ToRight), bit(t.ToBottom), bit(t.ToLeft)} + "_0" + std::to_string(type);
}

// Both root and transition must be non-null, as the body dereferences them unchecked. Type is
// drawn anew for each tile, so building the same level again can change how its tiles look.
DungeonWindowController::Room::Room(Scene::Node* root, const Definitions::Room* definition,
                                    const Definitions::RoomTransitions* transition,
                                    const std::vector<Scene::SpritePtr>& backgrounds, Scene::SpritePtr active,
                                    Scene::SpritePtr simple)
    : Type(Random::Shared().Range(1, 6)), Definition(definition), Transition(transition), Root(root) {
    Bind(activeIcon, root, "ActiveIcon");
    Bind(simpleIcon, root, "SimpleIcon");
    Bind(simpleBg, root, "Simple");
    Bind(currentBg, root, "Current");
    Bind(avaliableBg, root, "Avaliable");
    if (Scene::Node* node = root->Find("UnactiveQuestion")) unactiveQuestion = node;
    if (Scene::Node* node = root->Find("ActiveQuestion")) ActiveQuestion = node;
    const std::string key = Key(*transition, Type);
    Scene::SpritePtr plain, available, currentPicture;
    for (const auto& sprite : backgrounds) {
        // Only the start of the name has to match the key. The key holds just digits and an
        // underscore, so an 'a' or 's' found below comes from the rest of the name: for "1010_03"
        // the plain picture has neither letter, "1010_03s" is the available one and "1010_03a" the
        // current one. The first match of each sort is kept.
        if (!sprite || sprite->name.rfind(key, 0) != 0) continue;
        const bool a = sprite->name.find('a') != std::string::npos;
        const bool s = sprite->name.find('s') != std::string::npos;
        if (!plain && !a && !s) plain = sprite;
        if (!available && s) available = sprite;
        if (!currentPicture && a) currentPicture = sprite;
    }
    if (simpleBg) simpleBg->sprite = plain;
    if (avaliableBg) avaliableBg->sprite = available;
    if (currentBg) currentBg->sprite = currentPicture;
    if (activeIcon) activeIcon->sprite = active;
    if (simpleIcon) simpleIcon->sprite = simple;
    SetShown(activeIcon, active != nullptr);
    SetShown(simpleIcon, simple != nullptr);
    // The question marks stand in for missing pictures. SetAsCurrent later reads whether
    // unactiveQuestion is active to tell that the kind is unknown, so this line sets state as well
    // as looks.
    SetShown(unactiveQuestion, active == nullptr);
    SetShown(ActiveQuestion, simple == nullptr);
}

// Entering a room changes its tile for good: the icons and question marks removed here are not
// restored when the player moves on, so a visited room shows no kind afterwards. Only a new tile
// from BuildMap has them again.
void DungeonWindowController::Room::SetAsCurrent(int room) {
    const bool isCurrent = Transition && Transition->ID == room;
    SetShown(currentBg, isCurrent);
    if (isCurrent) {
        SetShown(unactiveQuestion, false);
        SetShown(ActiveQuestion, false);
        SetShown(simpleIcon, false);
        if (activeIcon) activeIcon->sprite = nullptr;
    }
    // The test looks at this tile's own exits, not at those of the current room. With a one-way
    // passage, the tile that leads into the current room is the one marked.
    const bool neighbour = Transition && (Transition->ToBottom == room || Transition->ToLeft == room ||
                                          Transition->ToRight == room || Transition->ToTop == room);
    SetShown(avaliableBg, neighbour);
    const bool near = isCurrent || neighbour;
    SetShown(activeIcon, activeIcon && activeIcon->sprite && near);
    // Has to be read after the current room's question mark was hidden above; read earlier, it
    // would turn ActiveQuestion back on for the room just entered.
    const bool unknown = unactiveQuestion && unactiveQuestion->ActiveSelf();
    SetShown(ActiveQuestion, unknown && near);
}

// ---- the controller ----

void DungeonWindowController::Start() {
    auto* view = View.Get();
    if (!view) return;
    struct Way {
        Scene::Ref<UI::Button> DungeonWindowView::*button;
        std::uint8_t direction;
    };
    // The codes run clockwise from the top, 0 to 3, the same order as the digits of Room::Key.
    // They go out unchanged as the command's Direction.
    const Way ways[] = {{&DungeonWindowView::ToLeft, 3},
                        {&DungeonWindowView::ToRight, 1},
                        {&DungeonWindowView::ToTop, 0},
                        {&DungeonWindowView::ToBottom, 2}};
    // A button may outlive the controller, so the listener checks the weak pointer before it uses
    // the raw one. The controller must already be owned by a shared pointer here, or the weak
    // pointer is empty and clicks do nothing.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    for (const auto& way : ways) {
        auto& button = view->*way.button;
        if (!button) continue;
        const std::uint8_t direction = way.direction;
        button->onClick.AddListener([self, this, direction] {
            if (self.lock()) OnClickHandler(direction);
        });
    }
}

void DungeonWindowController::Show() {
    // The statistics tab gives way while the map is open; Close brings it back, but only on the
    // battle screen.
    if (auto* gui = App::GUI(); gui && gui->BattleStatsTabWidget) gui->BattleStatsTabWidget->Close();
    WindowController::Show();
}

void DungeonWindowController::Close() {
    auto* gui = App::GUI();
    if (gui && gui->BattleStatsTabWidget && CanvasController::Screen == "Battle") gui->BattleStatsTabWidget->Show();
    WindowController::Close();
}

// Walks the rooms depth first, with x growing to the right and y downwards. From a start at (0,
// 0), the room to the left gets (-1, 0) and the one below gets (0, 1).
void DungeonWindowController::Place(const Definitions::RoomTransitions* transition, int x, int y) {
    roomPositions.push_back({transition, x, y});
    // Removed before the recursion, so rooms that lead back to each other end the walk instead of
    // repeating it. An exit whose ID is no longer in the list, or never was, adds nothing.
    transitions.erase(std::remove(transitions.begin(), transitions.end(), transition), transitions.end());
    auto next = [this](int id) -> const Definitions::RoomTransitions* {
        for (const auto* t : transitions)
            if (t->ID == id) return t;
        return nullptr;
    };
    if (const auto* t = next(transition->ToLeft)) Place(t, x - 1, y);
    if (const auto* t = next(transition->ToRight)) Place(t, x + 1, y);
    if (const auto* t = next(transition->ToTop)) Place(t, x, y - 1);
    if (const auto* t = next(transition->ToBottom)) Place(t, x, y + 1);
}

void DungeonWindowController::Add(const Definitions::RoomTransitions* transition) {
    auto* view = View.Get();
    Scene::Node* grid = view && view->Grid ? view->Grid->GetNode() : nullptr;
    Scene::Node* prefab = view ? Scene::Resources::Instance().Load(view->RoomPrefab) : nullptr;
    if (!grid || !prefab) return;
    Scene::Node* tile = Scene::Instantiate(prefab, grid);
    tile->SetActive(true);
    const auto* definitions = App::Definitions();
    const auto [activeName, simpleName] = KindPictures(transition->Icon);
    const auto* active = Named(view->Icons, activeName);
    const auto* simple = Named(view->Icons, simpleName);
    // FromRoom selects the room's definition, while the transition's ID is what SetCurrentRoom and
    // the neighbour test compare.
    rooms.push_back(std::make_shared<Room>(tile, definitions ? definitions->MapRooms.Get(transition->FromRoom) : nullptr,
                                           transition, view->Rooms, active ? *active : nullptr,
                                           simple ? *simple : nullptr));
}

void DungeonWindowController::BuildMap(const Definitions::MapLevel* level) {
    auto* view = View.Get();
    Scene::Node* grid = view && view->Grid ? view->Grid->GetNode() : nullptr;
    Scene::Node* buttons = view ? view->ButtonsContainer.Get() : nullptr;
    // The previous build left the buttons inside the grid, so they must move out before its
    // children are destroyed or they would go with them.
    if (buttons) buttons->SetParent(view->GetNode());
    rooms.clear();
    roomPositions.clear();
    current.reset();
    if (view) view->TargetTransform.Reset();
    while (grid && grid->ChildCount() > 0) Scene::DestroyImmediate(grid->Child(grid->ChildCount() - 1));
    transitions.clear();
    const auto* definitions = App::Definitions();
    if (level && definitions)
        for (const auto* t : definitions->MapRoomTransitions.Get(level->Transitions))
            if (t->FromRoom > 0) transitions.push_back(t);
    if (!transitions.empty()) Place(transitions.front(), 0, 0);
    // What is left was not reachable from the first transition and gets no tile.
    transitions.clear();
    // The maxima start at -1 so that an empty level gives no columns and the loops below do not
    // run. The minima can start at 0 because the first room is at (0, 0).
    int minX = 0, minY = 0, maxX = -1, maxY = -1;
    for (const auto& p : roomPositions) {
        minX = std::min(minX, p.PosX);
        minY = std::min(minY, p.PosY);
    }
    // Shifts the cells so that the smallest coordinates become 0. With x from -2 to 1, each gains
    // 2, maxX becomes 3 and the grid gets 4 columns.
    for (auto& p : roomPositions) {
        p.PosX += std::abs(minX);
        p.PosY += std::abs(minY);
        maxX = std::max(maxX, p.PosX);
        maxY = std::max(maxY, p.PosY);
    }
    if (view && view->Grid) {
        view->Grid->constraint = UI::GridLayoutGroup::Constraint::FixedColumnCount;
        view->Grid->constraintCount = maxX + 1;
    }
    for (int y = 0; y <= maxY; ++y)
        for (int x = 0; x <= maxX; ++x) {
            const RoomPosition* at = nullptr;
            // If two rooms landed on the same cell, the one placed last gets the tile.
            for (const auto& p : roomPositions)
                if (p.PosX == x && p.PosY == y) at = &p;
            if (at) {
                Add(at->Transition);
            } else if (grid) {
                // The grid lays its children out in sequence, so an empty cell needs a filler;
                // without it the later tiles would slide forward.
                Scene::Node* blank = Scene::Node::Create("Blank", grid);
                blank->AddComponent<UI::Image>()->color = Scene::Color(0x10 / 255.0f, 0x14 / 255.0f, 0x14 / 255.0f);
            }
        }
    // Done at once so that the tiles have their positions now, and before the buttons join the
    // grid, so that this pass arranges only tiles and blanks.
    if (grid) UI::LayoutRebuilder::ForceRebuildLayoutImmediate(UI::RectTransform::Ensure(grid));
    if (buttons && grid) buttons->SetParent(grid, true);
}

// For an ID with no tile, current stays empty and the buttons keep their earlier state and target,
// but the tiles are still marked anew.
void DungeonWindowController::SetCurrentRoom(int room) {
    current.reset();
    for (const auto& tile : rooms)
        if (tile->Transition && tile->Transition->ID == room) {
            current = tile;
            break;
        }
    auto* view = View.Get();
    if (current && view) {
        const auto& t = *current->Transition;
        SetShown(view->ToLeft, HasExit(t.ToLeft));
        SetShown(view->ToRight, HasExit(t.ToRight));
        SetShown(view->ToTop, HasExit(t.ToTop));
        SetShown(view->ToBottom, HasExit(t.ToBottom));
        view->TargetTransform = current->Root;
    }
    for (const auto& tile : rooms) tile->SetAsCurrent(room);
}

void DungeonWindowController::OnClickHandler(std::uint8_t direction) {
    FakeExit::dt = 2.0f;
    if (auto* client = App::Client()) {
        // Nothing here changes the current room. Without a client no command goes out, yet the
        // window still closes.
        GetNextRoomInfoCommand next;
        next.Direction = direction;
        client->Send(next);
    }
    Close();
    if (auto* gui = App::GUI(); gui && gui->PveWidget) gui->PveWidget->ShowArrow(false);
}

}  // namespace Windows
