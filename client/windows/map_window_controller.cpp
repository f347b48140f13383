/*
 * Runs the world map: its towns, the panel for storming one, and the quest cards placed in the
 * regions. Showing the map asks the server for quests and towns and the web back end for the
 * regions' progress. A tap on a town leads through `ToTowerBattle`, which fills the panel and
 * prepares the ally choice, to `ToFriendSelectBattle`, which checks the price and opens that
 * choice. The time since the town's conquest, `tmTower`, is set there and moved on each frame by
 * `Countdown`. The controller builds the cards in `Start`, and `SetLocation` fills them later.
 */
#include "client/windows/map_window_controller.h"

#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/tut_control.h"
#include "client/widgets/map_quest_widget.h"
#include "client/windows/map_clouds.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/messages/notices.h"
#include "diagnostics/cheat_console.h"
#include "diagnostics/messages/debug_requests.h"
#include "matchmaking/messages/friends.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/loop/wall_clock.h"
#include "platform/routine/routines.h"
#include "pve/messages/quests.h"
#include "pve/messages/towns.h"
#include "pve/town_tiers.h"

#include <fmt/format.h>

#include <cmath>
#include <string_view>

namespace Windows {

namespace {

// Both conditions are needed: a staff character and a development build of the root's settings. A
// missing lobby or root counts as no.
bool StaffInDevelopment() {
    auto* lobby = App::Manager<Managers::Lobby>();
    auto* root = AppController::Instance;
    return lobby && lobby->Staff && root && root->IsDevelopment();
}

void SetText(const Scene::Ref<UI::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->text = value;
}

// Keeps the order of the children. For a component type, children without it are left out, so a
// position in the result need not be the child's index. A null parent gives an empty list.
template <class T>
std::vector<Scene::Ref<T>> ChildrenOf(Scene::Node* parent) {
    std::vector<Scene::Ref<T>> found;
    for (std::size_t i = 0; parent && i < parent->ChildCount(); ++i) {
        Scene::Node* child = parent->Child(i);
        if constexpr (std::is_same_v<T, Scene::Node>) {
            found.emplace_back(child);
        } else if (auto* c = child->GetComponent<T>()) {
            found.emplace_back(c);
        }
    }
    return found;
}

// Towns hold no link to the view, so they reach it through the GUI each time and must accept null.
MapWindowView* MapView() {
    auto* gui = App::GUI();
    return gui && gui->MapWindow ? gui->MapWindow->View.Get() : nullptr;
}

}  // namespace

// ---- UnoTown ----

void UnoTown::Start() {
    auto* button = GetNode()->GetComponent<UI::Button>();
    if (!button) return;
    Scene::Ref<UnoTown> self(this);
    button->onClick.AddListener([self] {
        auto* town = self.Get();
        auto* view = MapView();
        // The town's fields are read at the click, so the panel gets the units and date the town
        // holds at that moment.
        if (town && view) view->ToTowerBattle(town->townName, town->units, town->conqDate);
    });
}

// Shows the town's first child while the region nearest to it is closed. The region is found by
// distance because a town has no reference to one; with regions 3 and 5 units away, the first
// decides.
void UnoTown::Update() {
    auto* view = MapView();
    Scene::Node* clouds = view ? view->clouds.Get() : nullptr;
    Scene::Node* node = GetNode();
    if (!clouds || clouds->ChildCount() == 0 || node->ChildCount() == 0) return;
    const Scene::Vec3 here = node->Position();
    double best = 1e10;
    Scene::Node* nearest = nullptr;
    for (std::size_t i = 0; i < clouds->ChildCount(); ++i) {
        const Scene::Vec3 at = clouds->Child(i)->Position();
        const double dx = at.x - here.x, dy = at.y - here.y, dz = at.z - here.z;
        const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (distance < best) {
            best = distance;
            nearest = clouds->Child(i);
        }
    }
    auto* region = nearest ? nearest->GetComponent<Otvod>() : nullptr;
    // If the nearest node carries no `Otvod`, the child keeps its present visibility.
    if (region) node->Child(0)->SetActive(region->state == 0);
}

// ---- the view ----

void MapWindowView::Bind() {
    UIView::Bind();
    BindChild(ButtonClose, "ButtonClose");
    BindChild(clouds, "Clouds");
    BindChild(scroll, "Scroll");
    BindChild(towers, "Towers");
    BindChild(console, "Dev/Console");
    BindChild(resetQuests, "Dev/ResetQuests");
    BindChild(battleView, "BattleView");
    BindChild(closeBview, "BattleView/Close");
    BindChild(toTowerBattle, "BattleView/Storm");
    BindChild(header, "BattleView/Header");
    BindChild(info, "BattleView/Info");
    BindChild(info1, "BattleView/Buff");
    BindChild(info2, "BattleView/Countdown");
    BindChild(prc, "BattleView/Price");
    BindChild(avasRoot, "BattleView/Avas");
    if (closers.empty()) closers = ChildrenOf<UI::Button>(GetNode()->Find("BattleView/Closers"));
    if (percs.empty()) percs = ChildrenOf<UI::Text>(GetNode()->Find("BattleView/Names"));
    if (LocationStaff.empty()) LocationStaff = ChildrenOf<Scene::Node>(GetNode()->Find("Staff"));
    // Region n of "Clouds" supplies the places of `Location[n]`. Lists already filled are kept, so
    // a second call adds no duplicates.
    for (std::size_t n = 0; clouds && n < LocationCount && n < clouds->ChildCount(); ++n) {
        if (!Location[n].empty()) continue;
        Scene::Node* region = clouds->Child(n);
        for (std::size_t i = 0; i < region->ChildCount(); ++i)
            if (region->Child(i)->Name().rfind("slot", 0) == 0) Location[n].emplace_back(region->Child(i));
    }
}

void MapWindowView::Start() {
    Scene::Ref<MapWindowView> self(this);
    // Wraps a method of the view in a listener that holds a checked handle, so a click after the
    // view is gone calls nothing.
    auto call = [self](void (MapWindowView::*what)()) {
        return [self, what] {
            if (auto* view = self.Get()) (view->*what)();
        };
    };
    if (toTowerBattle) toTowerBattle->onClick.AddListener(call(&MapWindowView::ToFriendSelectBattle));
    if (closeBview) closeBview->onClick.AddListener(call(&MapWindowView::CloseTower));
    for (auto& closer : closers)
        if (closer) closer->onClick.AddListener(call(&MapWindowView::CloseTower));
    if (StaffInDevelopment())
        for (auto& staff : LocationStaff) SetShown(staff, true);
    if (console)
        console->onClick.AddListener([] {
            if (CheatConsole::instance) CheatConsole::instance->Toggle();
        });
    if (resetQuests)
        resetQuests->onClick.AddListener([] {
            if (auto* client = App::Client()) client->Send(DebugResetQuestsCommand());
        });
    // Started once here and not in `OnEnable`, since a second routine would make `tmTower` run at
    // double speed.
    AppController::Run(Countdown(self));
}

// Asks again at every showing, so a reopened map does not rest on old answers. Without a lobby
// there is no character to ask for, and nothing is sent.
void MapWindowView::OnEnable() {
    auto* lobby = App::Manager<Managers::Lobby>();
    if (!lobby) return;
    const bool dev = StaffInDevelopment();
    SetShown(console, dev);
    SetShown(resetQuests, dev);
    if (auto* client = App::Client()) {
        UpdateMapCommand map;
        map.Location = 0;
        client->Send(map);
        FullTownsCommand towns;
        towns.char1 = lobby->Character;
        client->Send(towns);
    }
    AppController::Run(MapWindowController::RequestRegions());
}

// Names must match exactly; the first match is returned, or null if there is none.
UnoTown* MapWindowView::FindTower(const std::string& name) const {
    Scene::Node* root = towers.Get();
    for (std::size_t i = 0; root && i < root->ChildCount(); ++i)
        if (auto* town = root->Child(i)->GetComponent<UnoTown>(); town && town->townName == name) return town;
    return nullptr;
}

void MapWindowView::ToTowerBattle(const std::string& nm, const std::vector<std::shared_ptr<CompactEquip>>& units,
                                  const Sys::DateTime& conq) {
    auto* gui = App::GUI();
    auto* lobby = App::Manager<Managers::Lobby>();
    const int me = lobby ? lobby->Character : 0;
    // Done before the ally window can open, because its `StartBattle` sends the town and units
    // stored here.
    if (gui && gui->FriendSelect) gui->FriendSelect->Prepare(nm, units);
    bool mine = false;
    for (const auto& unit : units)
        if (unit && unit->charid == me) mine = true;
    // A player who is among the defenders cannot storm the town, so the button is disabled; it is
    // enabled again when another town is opened.
    if (toTowerBattle) toTowerBattle->interactable = !mine;
    if (auto* client = App::Client()) {
        // The friends are asked for now so that the list can arrive before the ally window is
        // opened.
        ListFriendsCommand friends;
        friends.who = me;
        client->Send(friends);
    }
    if (Scene::Node* panel = battleView.Get()) {
        // Moved one level up on the first opening and left there later. After that "BattleView" is
        // no longer under this node, so `Bind` must have found the panel's parts before.
        if (panel->Parent() == GetNode() && GetNode()->Parent()) panel->SetParent(GetNode()->Parent());
        panel->SetActive(true);
    }
    SetText(header, Towns::GetDict(nm));
    SetText(info, Towns::GetDictReward(nm));
    // Whole seconds since the conquest: a town taken 2 hours and 10 minutes ago gives 7800.
    tmTower = static_cast<float>(std::floor(WallClock::UtcNow() - conq.ToUnixSeconds()));
    for (std::size_t i = 0; i < 3; ++i) {
        // A defender the event does not hold leaves its place empty.
        const CompactEquip* unit = i < units.size() ? units[i].get() : nullptr;
        // The first two children of `avasRoot` are not defender places, so defenders 0, 1 and 2
        // use children 2, 3 and 4.
        Scene::Node* place = avasRoot ? avasRoot->Child(i + 2) : nullptr;
        if (place) {
            if (unit) Managers::Visualizers::SetCharacterAvatarView(place->Child(0), Managers::Lobby::GetVisual(*unit));
            // A unit with a power of 1 has its place hidden, though its name is still written
            // below.
            place->SetActive(unit && unit->power != 1);
        }
        if (i < percs.size()) SetText(percs[i], unit ? unit->name : std::string());
    }
    // Kept as well as shown, because `ToFriendSelectBattle` compares it with the player's
    // crystals.
    price = Towns::GetPrice(nm);
    SetText(prc, std::to_string(price));
    // Called here too, so the panel is right at once and does not wait for the next step of
    // `Countdown`.
    ShowBuff();
}

void MapWindowView::ToFriendSelectBattle() {
    auto* lobby = App::Manager<Managers::Lobby>();
    if (!lobby) return;
    // With a price of 50, 40 crystals raise the alert and leave the panel open, while exactly 50
    // pass. Nothing is deducted here.
    if (lobby->Crystal < price) {
        ShowAlertEvent(9).Execute();
        return;
    }
    auto* gui = App::GUI();
    // An earlier choice is dropped before the window shows; the town and units from `Prepare`
    // stay.
    if (gui && gui->FriendSelect) gui->FriendSelect->ClearSelect();
    SetShown(battleView, false);
    if (gui && gui->FriendSelect) gui->FriendSelect->Show();
}

void MapWindowView::CloseTower() { SetShown(battleView, false); }

// Starts at 300 percent and loses 10 with each full hour: 7800 seconds are 2 full hours, so (30 -
// 2) * 10 = 280. From 30 hours on the result is held at 0.
int MapWindowView::CalculateBuff() const {
    const int hours = static_cast<int>(std::floor(tmTower / 3600.0f));
    return std::max(0, 30 - hours) * 10;
}

void MapWindowView::ShowBuff() {
    const int buff = CalculateBuff();
    SetShown(info1, buff > 0);
    SetShown(info2, buff > 0);
    if (buff <= 0) return;
    SetText(info1, DictCorrection::GetStr("hard_tower_buff_text_1") + " " + std::to_string(buff) + "%");
    // The end of the current hour, when the bonus next drops. For 7800 seconds that is 10800,
    // which leaves 3000 seconds, shown as "50:00".
    const double hour = std::floor(tmTower / 3600.0) * 3600.0 + 3600.0;
    const int left = static_cast<int>(std::floor(hour - tmTower));
    SetText(info2, DictCorrection::GetStr("hard_tower_buff_text_2") + " " + fmt::format("{:02d}:{:02d}", left / 60, left % 60));
}

// The scroll content's present offset, or zero when there is no scroll or content.
Scene::Vec2 MapWindowView::RecalculatePoses() const {
    auto* content = scroll ? scroll->content.Get() : nullptr;
    return content ? content->AnchoredPosition() : Scene::Vec2{};
}

Task MapWindowView::Countdown(Scene::Ref<MapWindowView> self) {
    while (true) {
        co_await NextFrame{};
        // The handle is checked after every wait, and the loop ends once the view is gone. Closing
        // the panel does not stop the count.
        MapWindowView* view = self.Get();
        if (!view) co_return;
        view->tmTower += Engine::Instance().DeltaTime();
        view->ShowBuff();
    }
}

// ---- the controller ----

void MapWindowController::Start() {
    auto* view = View.Get();
    // Wired before the definitions are needed, so the map can be closed even when they are absent.
    if (view && view->ButtonClose) view->ButtonClose->onClick.AddListener([] { CanvasController::SetScreen("Lobby"); });
    const auto* definitions = App::Definitions();
    if (!definitions) return;
    const auto& all = definitions->MapOpeningLocations;
    // The n-th entry takes the definition whose `Order` is n and the places of region n - 1, so
    // `Order` must follow the order of the regions under "Clouds".
    for (std::size_t n = 1; n <= MapWindowView::LocationCount && n <= all.size(); ++n) {
        auto location = std::make_shared<Location>();
        location->Definition = all.Find([n](const Definitions::OpeningLocation& d) { return d.Order == static_cast<int>(n); });
        if (location->Definition && view) {
            for (auto& place : view->Location[n - 1]) {
                if (!place) continue;
                location->QuestControllers.push_back(
                    Managers::GUI::Create<Widgets::MapQuestWidgetController>("Subwidget/MapQuestWidget", place.Get(), true));
            }
        }
        // Added even without a definition, which is why `SetLocation` tests for one before it
        // compares ids.
        locations.push_back(std::move(location));
    }
}

// Looks the entry up by the definition's `ID`, not by its place in the list. An unknown id is
// logged and ignored, and a null location leaves the cards as they are.
void MapWindowController::SetLocation(int id, const std::shared_ptr<Models::Location>& location) {
    std::shared_ptr<Location> entry;
    for (const auto& candidate : locations)
        if (candidate->Definition && candidate->Definition->ID == id) {
            entry = candidate;
            break;
        }
    if (!entry) {
        Log::Info("LocationError: {0}", id);
        return;
    }
    if (!location) return;
    const auto* definitions = App::Definitions();
    const std::shared_ptr<Models::LocationSlot>* slots[] = {&location->Slot1, &location->Slot2, &location->Slot3};
    // Slot k belongs to card k. If the region offers fewer than three places, the slots beyond
    // them are not shown.
    for (std::size_t k = 0; k < 3 && k < entry->QuestControllers.size(); ++k) {
        auto& card = entry->QuestControllers[k];
        const auto& slot = *slots[k];
        const auto& quest = slot ? slot->CurrentQuest : nullptr;
        if (!quest) {
            // An empty slot closes its card, so a quest that has ended does not stay on the map.
            card->Close();
            continue;
        }
        // Counts each quest shown, and counts it again when the same location is set another time.
        ++TutControl::mapQuest;
        card->Show();
        card->SetDefinition(definitions ? definitions->MapQuests.Get(quest->ID) : nullptr, entry->Definition->ID);
        card->SetQuest(*quest, entry->Definition->ID);
    }
}

}  // namespace Windows
