/*
 * Runs the lobby town scene: it builds the seven buildings, scrolls their layers, shows which
 * buildings are locked and moves the clouds. LobbyController::Start loads each building and puts
 * its controller into a slot of the Loby manager, where other code finds it, and Update turns
 * pointer movement into a parallax shift led by the front layer. SmallDB compares the player's
 * level with the game data and keeps its sprites and colours reachable through one static
 * instance. Its hint flag is static as well: SetTricko raises it and a later pointer release
 * clears it.
 */
#include "client/shell/lobby_town.h"

#include "client/shell/arena_building_controller.h"
#include "client/shell/gui.h"
#include "client/shell/input.h"
#include "client/shell/lobby.h"
#include "client/shell/loby.h"
#include "client/shell/shell_widgets.h"
#include "client/shell/tut_control.h"
#include "client/shell/tutorial_widget.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/input.h"
#include "platform/scene/resources.h"

#include <algorithm>
#include <cmath>

namespace {

// World units; Bound works out from this how far the town may slide.
constexpr float TownWidth = 30;

// Picks the town's slot from the controller type at compile time, so Create can clear and fill a
// slot without knowing which building it handles. The choice rests on C alone.
template <class C>
std::shared_ptr<C>& Slot(Managers::Loby& town, Buildings::Kind kind) {
    if constexpr (std::is_same_v<C, Buildings::ArenaBuildingController>) return town.Arena;
    if constexpr (std::is_same_v<C, Buildings::AbilitiesBuildingController>) return town.Abilities;
    if constexpr (std::is_same_v<C, Buildings::ShopBuildingController>) return town.Shop;
    if constexpr (std::is_same_v<C, Buildings::BlacksmithBuildingController>) return town.Blacksmith;
    if constexpr (std::is_same_v<C, Buildings::TempleBuildingController>) return town.Temple;
    if constexpr (std::is_same_v<C, Buildings::SintezBuildingController>) return town.Sintez;
    if constexpr (std::is_same_v<C, Buildings::LabyrintBuildingController>) return town.Labyrint;
    (void)kind;
}

// The chat panel or the achievements window is up, or the tutorial darkens the town.
bool DragHeld() {
    auto* gui = App::GUI();
    if (!gui) return false;
    if (!gui->AchievementsWindow->isHidden && gui->AchievementsWindow->IsShown()) return true;
    if (gui->BattleChatPanelWidget->IsShown()) return true;
    return Widgets::TutorialWidgetController::CheckDarks();
}

}  // namespace

// Builds one building from its row in Buildings::Rows. The row number doubles as the
// Buildings::Kind, so the table and the enum must keep the same order.
template <class C>
void LobbyController::Create(std::size_t row) {
    const auto& info = Buildings::Rows[row];
    auto* town = App::Manager<Managers::Loby>();
    Scene::Node* layer = GetNode()->Find(info.layer);
    if (!town) return;
    auto& slot = Slot<C>(*town, static_cast<Buildings::Kind>(row));
    // Cleared before loading, so a failed load leaves the slot empty instead of holding an earlier
    // controller.
    slot.reset();
    Scene::Node* found = Scene::Resources::Instance().Load(info.path);
    if (!found) {
        // The town goes on without it; every reader skips an empty slot.
        Log::Error("Resource not found: {0}", info.path);
        return;
    }
    // A building whose layer is not found hangs directly under the town's own node.
    Scene::Node* object = Scene::Instantiate(found, layer ? layer : GetNode());
    auto controller = std::make_shared<C>();
    controller->View = object->GetComponent<typename C::ViewType>();
    controller->Model = std::make_shared<UIModel>();
    controller->CanBeHidden = true;
    // Switched off while the view is bound and the controller set up; Show comes only after Init
    // and the placement.
    object->SetActive(false);
    if (auto* view = controller->View.Get()) {
        view->kind = static_cast<Buildings::Kind>(row);
        view->Bind();
        if (view->Button) controller->button = view->Button->GetNode()->template GetComponent<UI::RectTransform>();
    }
    controller->view = object;
    controller->Init();
    object->SetPosition({info.x, info.y, 0});
    controller->Show();
    // Filled last: during Init and Show, readers of the slot still find it empty.
    slot = controller;
}

void LobbyController::Start() {
    Back = GetNode()->Find("LayerBack");
    Middle = GetNode()->Find("LayerMiddle");
    Front = GetNode()->Find("LayerFront");
    FrontFront = GetNode()->Find("LayerFrontFront");
    // Each number must be the row that belongs to the controller type beside it. The tutorial
    // starts after all seven have been tried.
    Create<Buildings::ArenaBuildingController>(0);
    Create<Buildings::AbilitiesBuildingController>(1);
    Create<Buildings::ShopBuildingController>(2);
    Create<Buildings::BlacksmithBuildingController>(3);
    Create<Buildings::TempleBuildingController>(4);
    Create<Buildings::SintezBuildingController>(5);
    Create<Buildings::LabyrintBuildingController>(6);
    TutControl::DoInit();
}

// Half of what the view leaves uncovered, taking the camera as centred on x = 0. With the right
// screen edge at x = 9 the view spans 18 units, so the result is (30 - 18) / 2 = 6. Without a
// camera it is 0 and the town cannot slide. A view wider than the town gives a negative number.
float LobbyController::Bound() {
    float right = TownWidth / 2;
    if (auto* camera = Scene::Camera::Main())
        right = camera->ScreenToWorldPoint({static_cast<float>(Scene::Screen::width),
                                            static_cast<float>(Scene::Screen::height), 10})
                    .x;
    return (TownWidth - 2 * right) / 2;
}

void LobbyController::Drag(float d) {
    // Four pixels within one call count as a drag, and the input manager is told even when there
    // is no front layer to move.
    if (d >= 4 || d <= -4)
        if (auto* input = App::Manager<Managers::Input>()) input->isDrag = true;
    auto* front = FrontFront.Get();
    if (!front) return;
    // The magnitude keeps the lower limit of the clamp from exceeding the upper one.
    const float bound = std::fabs(Bound());
    // With the default speed, 50 pixels give 50 * 0.1 / -100 = -0.05 units.
    const float x = std::clamp(static_cast<float>(front->Position().x + d * dragSpeed / -100.0), -bound, bound);
    front->SetPosition({x, 0, 7});
    // The other layers are placed from the front x instead of being moved by their own step, so
    // they cannot drift apart: x = 2 puts this one at 1.8 and the next two at 1.7.
    if (auto* layer = Front.Get()) layer->SetPosition({x * FrontAcc, 0, 8});
    if (auto* layer = Middle.Get()) layer->SetPosition({x * MiddleAcc, 0, 9});
    if (auto* layer = Back.Get()) layer->SetPosition({x * BackAcc, 0, 10});
}

void LobbyController::Update() {
    auto& input = Scene::Input::Instance();
    if (input.GetMouseButtonDown(0)) {
        dragOrigin = input.MousePosition();
        return;
    }
    if (!input.GetMouseButton(0) || DragHeld()) return;
    const auto at = input.MousePosition();
    const float d = dragOrigin.x - at.x;
    // Moved on with the pointer, because Drag adds its step to the current position; d must be the
    // movement since the last step, not since the press.
    dragOrigin = at;
    Drag(d);
}

SmallDB::SmallDB(const SmallDB& other)
    : Scene::Component(other),
      activeColor(other.activeColor),
      inactiveColor(other.inactiveColor),
      activeSprite(other.activeSprite),
      inactiveSprite(other.inactiveSprite),
      lockoSprite(other.lockoSprite) {
    // A copy takes over as the instance, just as a newly constructed one does.
    instance = this;
}

SmallDB::~SmallDB() {
    // Only the current instance clears the pointer, so destroying an older copy leaves the newer
    // one registered.
    if (instance == this) instance = nullptr;
}

void SmallDB::Awake() { instance = this; }

// The first definition with that name decides. With LevelOpen 5, a level 4 player gets false and
// level = 5, while a level 5 player gets true. Without a Lobby manager the own level counts as 0.
// The level stays 0 when no definition is found.
bool SmallDB::Check(const std::string& nm, int& level) {
    level = 0;
    if (nm.empty()) return true;
    auto* definitions = App::Definitions();
    if (!definitions) return true;
    for (const auto& building : definitions->Buildings) {
        if (building.Name != nm) continue;
        level = building.LevelOpen;
        auto* lobby = App::Manager<Managers::Lobby>();
        const int own = lobby ? lobby->Attribute(Definitions::AttributeCode::Level) : 0;
        return own >= level;
    }
    return true;
}

// Expects children "Lock" and "Image" under cont, with the required level in the first child of
// the lock and the caption in the first child of the image. Missing parts are skipped; without an
// instance the lock is still set, but sprite and colour stay as they are.
void SmallDB::CheckAndFill(const std::string& nm, Scene::Node* cont) {
    if (!cont) return;
    int level = 0;
    const bool open = Check(nm, level);
    auto* db = instance;
    Scene::Node* lock = cont->Find("Lock");
    Scene::Node* plate = cont->Find("Image");
    UI::Text* caption = nullptr;
    if (plate && plate->ChildCount() > 0) caption = plate->Child(0)->GetComponent<UI::Text>();
    if (lock) lock->SetActive(!open);
    if (!open && lock && lock->ChildCount() > 0)
        if (auto* text = lock->Child(0)->GetComponent<UI::Text>()) text->text = std::to_string(level);
    if (plate && db)
        if (auto* image = plate->GetComponent<UI::Image>()) image->sprite = open ? db->activeSprite : db->inactiveSprite;
    if (caption && db) caption->color = open ? db->activeColor : db->inactiveColor;
}

int SmallDB::GetCost() {
    auto* definitions = App::Definitions();
    if (!definitions) return 0;
    const auto* item = definitions->ItemTypes.Get(385);
    return item ? item->CrystalCost : 0;
}

void SmallDB::SetTricko() {
    tricko = true;
    trickoFrame = Engine::Instance().FrameCount();
}

void SmallDB::Update() {
    if (!tricko || !Scene::Input::Instance().GetMouseButtonUp(0)) return;
    // The release that opened the hint does not also close it.
    if (Engine::Instance().FrameCount() == trickoFrame) return;
    if (auto* gui = App::GUI()) gui->HintWidget->Close();
    tricko = false;
}

void CloudMover::Start() {
    if (auto* renderer = GetNode()->GetComponent<Scene::SpriteRenderer>())
        if (renderer->sharedMaterial) savedOffset = renderer->sharedMaterial->GetTextureOffset("_MainTex");
}

void CloudMover::Update() {
    const float dt = Engine::Instance().DeltaTime();
    if (doMove && who) {
        const float x = who->Position().x;
        const float span = from - to;
        // The curve is read at the travelled fraction: from -6 to -4, x = -5 gives 0.5. Equal ends
        // would divide by zero, so they use 1.
        const float c = span == 0 ? 1 : ese.Evaluate(std::fabs((x - from) / span));
        const float next = x + spd * dt * dir * c;
        // Tested before the step, so the cloud turns back in the same frame; min and max let from
        // be the larger end.
        if (next < std::min(from, to) || next > std::max(from, to)) dir = -dir;
        auto position = who->Position();
        position.x += spd * dt * dir;
        who->SetPosition(position);
    }
    if (doScroll)
        if (auto* renderer = GetNode()->GetComponent<Scene::SpriteRenderer>())
            if (renderer->sharedMaterial) {
                const double scrolled = Engine::Instance().Time() * scrollSpeed;
                // Only the fraction is kept, so the offset stays within one texture width however
                // long the game runs: 12.5 becomes 0.5, and -0.25 becomes 0.75. The y offset
                // remains the one read in Start.
                renderer->sharedMaterial->SetTextureOffset(
                    "_MainTex", {static_cast<float>(scrolled - std::floor(scrolled)), savedOffset.y});
            }
}
