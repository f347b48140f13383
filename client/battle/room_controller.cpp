#include "client/battle/room_controller.h"

#include "battle/messages/battle_commands.h"
#include "client/battle/area_effect_controller.h"
#include "client/battle/pool_control.h"
#include "client/battle/pve_widget.h"
#include "client/battle/room_object_visualizer.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/root_sorter.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/fader_widget_controller.h"
#include "client/shell/gui.h"
#include "client/widgets/battle_controls.h"
#include "client/widgets/pve_widget_controller.h"
#include "client/widgets/room_skills_panel_widget_controller.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/competitive_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "diagnostics/analytics_controller.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/loop/engine.h"
#include "platform/media/skeleton_components.h"
#include "platform/random/random.h"
#include "platform/scene/resources.h"
#include "platform/scene/scenes.h"

#include <algorithm>

namespace {

float Dt() { return Engine::Instance().DeltaTime(); }

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
bool RuinLike(const std::string& name) { return Contains(name, "Ruin") || Contains(name, "necropolis"); }

Scene::SpriteRenderer* Drawer(Scene::Node* node) { return node ? node->GetComponent<Scene::SpriteRenderer>() : nullptr; }

// The look of a room object before use, and its spent look: "Empty" when
// the filled look is a picture, "End" otherwise.
bool Pictured(Scene::Node* object) { return Drawer(object ? object->Find("Filled") : nullptr) != nullptr; }

void SetSprites(Scene::Node* object, bool on) {
    for (const char* child : {"Filled", "Empty"})
        if (auto* drawer = Drawer(object->Find(child))) drawer->SetEnabled(on);
}

void SetFirstChildren(Scene::Node* object, bool shown) {
    for (const char* child : {"Filled", "Empty", "End"}) {
        Scene::Node* look = object->Find(child);
        if (Scene::Node* first = look ? look->Child(0) : nullptr) first->SetActive(shown);
    }
}

// Monster templates are named by the skin without its blanks.
std::string Blankless(std::string skin) {
    skin.erase(std::remove(skin.begin(), skin.end(), ' '), skin.end());
    return skin;
}

Widgets::RoomSkillsPanelWidgetController* RoomSkills() {
    auto* gui = App::GUI();
    return gui ? gui->BattleRoomSkillsWidget.get() : nullptr;
}

bool Idle(const Entites::EntityVisualizer& unit) {
    const auto* body = unit.skeletonAnimation.Get();
    const auto* track = body ? body->state.GetCurrent(0) : nullptr;
    const std::string name = track ? track->Name() : std::string();
    return name == "Idle" || name == "Idle2" || name == "Idle3";
}

}  // namespace

RoomController::~RoomController() {
    if (Instance == this) Instance = nullptr;
}

void RoomController::Awake() {
    Instance = this;
    SetCurrentBackground(StartBackground);
    Scene::Node* units = AppController::Instance ? AppController::Instance->UnitsRoot.Get() : nullptr;
    if (units && !units->GetComponent<RootSorter>()) units->AddComponent<RootSorter>();
    if (units && !units->GetComponent<PoolReturn>()) units->AddComponent<PoolReturn>();
}

std::string RoomController::Kind(const std::string& name) { return name.substr(0, name.find('_')); }

std::string RoomController::Layer(const std::string& name, const std::string& layer) {
    const auto cut = name.find('_');
    return (cut == std::string::npos ? std::string() : name.substr(0, cut + 1)) + layer;
}

std::vector<std::string> RoomController::Names(const std::string& bg) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= bg.size()) {
        const auto comma = std::min(bg.find(',', at), bg.size());
        std::string name = bg.substr(at, comma - at);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty()) out.push_back(name);
        at = comma + 1;
    }
    return out;
}

Scene::SpritePtr RoomController::Find(const std::string& name) const {
    for (const auto& sprite : Backgrounds)
        if (sprite && sprite->name == name) return sprite;
    return nullptr;
}

Scene::SpritePtr RoomController::Base(const std::string& name) const {
    if (auto found = Find(name)) return found;
    return Backgrounds.empty() ? nullptr : Backgrounds.front();
}

void RoomController::DrawLayer(Scene::Node* stage, const char* child, const Scene::SpritePtr& sprite) const {
    Scene::Node* layer = stage ? stage->Find(child) : nullptr;
    if (!layer) return;
    if (auto* drawer = Drawer(layer)) drawer->sprite = sprite;
    layer->SetActive(sprite != nullptr);
}

void RoomController::Show(Scene::Node* stage, const char* child, bool shown) {
    if (Scene::Node* layer = stage ? stage->Find(child) : nullptr) layer->SetActive(shown);
}

void RoomController::SetCurrentBackground(const std::string& bg) {
    const auto names = Names(bg);
    const std::string name = names.empty() ? DefaultBackground : names.front();
    currentBackground = name;
    lastBG = Kind(name);
    lastBGfull = name;
    Scene::Node* stage = Room1.Get();
    if (!stage) return;
    DrawLayer(stage, "Front", Find(Layer(name, "front")));
    DrawLayer(stage, "Between", Find(Layer(name, "btw")));
    if (RuinLike(name)) Show(stage, "Between", false);
    if (auto* drawer = Drawer(stage)) drawer->sprite = Base(name);
}

void RoomController::SetNextBackground(const std::string& bg, int bgnum) {
    auto names = Names(bg);
    if (names.empty()) names.push_back(DefaultBackground);
    std::string name = names[static_cast<std::size_t>(Random::Shared().Range(0, static_cast<int>(names.size())))];
    if (bgnum >= 0 && static_cast<std::size_t>(bgnum) < names.size()) name = names[static_cast<std::size_t>(bgnum)];
    const std::string kind = Kind(name);
    Scene::Node* next = Room2.Get();
    Scene::Node* current = Room1.Get();
    DrawLayer(next, "Front", Find(Layer(name, "front")));
    DrawLayer(next, "Between", Find(Layer(name, "btw")));
    if (auto* drawer = Drawer(next)) drawer->sprite = Base(name);
    if (!RuinLike(name)) {
        if (kind == "boat") {
            DrawLayer(current, "Between", Find(Layer(name, "btw")));
        } else if (lastBG != "boat") {
            Show(current, "Between", false);
        }
    } else {
        Show(next, "Between", false);
        const bool seam = Contains(name, "Ruin_03") || Contains(name, "necropolis_04") ||
                          Contains(lastBGfull, "Ruin_03") || Contains(lastBGfull, "necropolis_04");
        if (seam) {
            DrawLayer(current, "Between", Find(Layer(name, "btw")));
        } else {
            Show(current, "Between", false);
        }
    }
    lastBG = kind;
    lastBGfull = name;
}

void RoomController::Next(std::function<void()> finish) {
    if (locked) return;
    onFinish = std::move(finish);
    if (GetNode()) {
        StartRoutine(Transition());
    } else {
        AppController::Run(Transition());
    }
}

void RoomController::DestroyObjects() {
    if (auto* object = nextObject.Get()) {
        Scene::Destroy(object);
        if (auto* copy = nextObject1.Get()) Scene::Destroy(copy, 1.0f);
    }
}

Task RoomController::Transition() {
    auto* visuals = App::Manager<Managers::Visualizers>();
    auto ready = [visuals] {
        if (!visuals) return true;
        for (const auto& unit : visuals->Units) {
            const Scene::Node* root = unit ? unit->Root.Get() : nullptr;
            if (root && root->ActiveInHierarchy() && !Idle(*unit) && !unit->Immortal) return false;
        }
        return true;
    };
    while (!ready()) co_await NextFrame{};
    std::vector<std::shared_ptr<Entites::EntityVisualizer>> runners;
    if (visuals) {
        for (const auto& unit : visuals->Units) {
            Scene::Node* root = unit ? unit->Root.Get() : nullptr;
            if (!root) continue;
            Scene::Node* stars = root->Find("Stars");
            if (unit->Immortal) {
                if (stars) Scene::Destroy(stars);
                unit->SetImmortal(false);
            } else if (stars && stars->ActiveSelf()) {
                Scene::Destroy(stars);
            }
            if (root->ActiveInHierarchy()) runners.push_back(unit);
        }
    }
    if (auto* skills = RoomSkills()) skills->SetInteractSkill(nullptr, 0);
    Widgets::UsableElementWidgetView::WaitingForSrart = true;
    AppController::Run(Slide());
    for (const auto& unit : runners) AppController::Run(UnitRun(unit));
    locked = true;
    SomeAreaEffectsAppear(0);
    auto* gui = App::GUI();
    AnalyticsController::OpenRoom(gui ? gui->PveWidget->nextRoom : std::string());
    // With nobody to walk in, no run would ever unlock the view.
    if (runners.empty()) EndMove();
}

Task RoomController::Slide() {
    // A view outside the scene (as tests build it) has no handle to lose.
    const bool inScene = GetNode() != nullptr;
    Scene::Ref<RoomController> self = inScene ? this : nullptr;
    for (float time = 0; time < AnimationTime;) {
        time += Dt();
        const float shift = Width * std::min(time, AnimationTime) / AnimationTime;
        if (auto* a = Room1.Get()) a->SetLocalPosition({-shift, 0, 2});
        if (auto* b = Room2.Get()) b->SetLocalPosition({Width - shift, 0, 2});
        co_await NextFrame{};
        if (inScene && !self) co_return;
    }
    // The old room's object leaves with its stage; the copy of the next
    // one takes its place.
    auto* visuals = App::Manager<Managers::Visualizers>();
    Scene::Node* old = visuals && visuals->RoomObjectVisualizer ? visuals->RoomObjectVisualizer->Prefab.Get() : nullptr;
    if (old) {
        if (Pictured(old)) {
            SetSprites(old, false);
        } else {
            Scene::Destroy(old);
        }
    }
    if (Scene::Node* copy = nextObject1.Get()) {
        if (Pictured(copy)) {
            SetSprites(copy, true);
        } else {
            SetFirstChildren(copy, true);
        }
    }
    Scene::Node* placed = nextObject.Get();
    if (placed && nextObject1 && placed->ChildCount() == 4) placed->Child(3)->SetLocalPosition({-Width, 0, 0});
    if (auto* a = Room1.Get()) a->SetLocalPosition({0, 0, 2});
    if (auto* b = Room2.Get()) b->SetLocalPosition({Width, 0, 2});
    Show(Room1.Get(), "Between", false);
    Show(Room2.Get(), "Between", false);
    auto* base = Drawer(Room1.Get());
    auto* nextBase = Drawer(Room2.Get());
    if (base && nextBase) base->sprite = nextBase->sprite;
    Scene::Node* front = Room1.Get() ? Room1->Find("Front") : nullptr;
    Scene::Node* nextFront = Room2.Get() ? Room2->Find("Front") : nullptr;
    if (front && nextFront) {
        if (auto* d = Drawer(front)) d->sprite = Drawer(nextFront) ? Drawer(nextFront)->sprite : nullptr;
        front->SetActive(nextFront->ActiveSelf());
    }
}

Task RoomController::UnitRun(std::shared_ptr<Entites::EntityVisualizer> unit) {
    constexpr Scene::Vec3 Entry{-7.6f, -1, -3};
    const bool inScene = GetNode() != nullptr;
    Scene::Ref<RoomController> self = inScene ? this : nullptr;
    Scene::Ref<Scene::Node> root = unit->Root.Get();
    Scene::Node* blood = root ? root->Find("Player/Floor/Blood") : nullptr;
    if (!blood && root) blood = root->Find("Floor/Blood");
    const bool bloodHidden = blood && blood->ActiveSelf();
    if (bloodHidden) blood->SetActive(false);
    if (auto* body = unit->skeletonAnimation.Get()) body->state.SetAnimation(0, "Run", true);
    unit->Flip(false);
    if (auto* skills = RoomSkills()) skills->CheckVisibility(1, 1);
    if (auto* client = App::Manager<Managers::Client>()) client->Send(ClearTargetsCommand(true));
    for (float time = 0; time < AnimationTime;) {
        time += Dt();
        Widgets::UsableElementWidgetView::WaitingForSrart = true;
        auto* body = unit->skeletonAnimation.Get();
        const auto* track = body ? body->state.GetCurrent(0) : nullptr;
        if (body && (!track || track->Name() != "Run")) body->state.SetAnimation(0, "Run", true);
        const float step = std::clamp(AnimationTime / 1.3f > time ? Dt() : Dt() * 1.8f, 0.0f, 1.0f);
        if (auto* r = root.Get()) r->SetPosition(r->Position() + (Entry - r->Position()) * step);
        co_await NextFrame{};
        if ((inScene && !self) || !root) co_return;
    }
    if (auto* r = root.Get()) {
        Scene::Node* bleeding = r->Find("Bleeding");
        if (bloodHidden && blood && bleeding && bleeding->ActiveSelf()) blood->SetActive(true);
        r->SetPosition(Entry);
    }
    if (auto* body = unit->skeletonAnimation.Get()) body->state.SetAnimation(0, "Idle", true);
    if (auto* skills = RoomSkills()) skills->CheckVisibility(0, 0);
    EndMove();
}

void RoomController::EndMove() {
    if (onFinish) {
        auto finish = std::move(onFinish);
        onFinish = nullptr;
        finish();
    }
    Widgets::UsableElementWidgetView::WaitingForSrart = false;
    locked = false;
    SomeAreaEffectsAppear(1);
}

void RoomController::SetNextRoom(int room, const std::string& background, bool hasObject, int usesLeft, int bgNum) {
    PreparedNext = {room, background, hasObject, usesLeft, bgNum};
    if (Instance) Instance->PrepareNextRoom(PreparedNext);
}

std::string RoomController::CaptiveSkin(const Definitions::RoomObject* object) {
    constexpr int CageEffect = 162;
    const auto* definitions = App::Definitions();
    if (!object || !definitions) return {};
    const auto* skill = definitions->MapLevelEffects.Get(object->Skill);
    if (!skill || skill->Effect != CageEffect) return {};
    for (const auto& level : definitions->MapLevelEffectLevels)
        if (level.Skill == skill->ID && level.Level == 1) {
            const auto* monster = definitions->MapMonsters.Get(level.Value);
            return monster ? monster->Skin : std::string();
        }
    return {};
}

void RoomController::PrepareNextRoom(const NextRoomInfo& next) {
    SetNextBackground(next.background, next.bgNum);
    auto* visuals = App::Manager<Managers::Visualizers>();
    if (Scene::Node* shown = visuals && visuals->RoomObjectVisualizer ? visuals->RoomObjectVisualizer->Prefab.Get() : nullptr)
        if (Room1) shown->SetParent(Room1.Get(), true);
    const auto* definitions = App::Definitions();
    const auto* room = definitions ? definitions->MapRooms.Get(next.room) : nullptr;
    const auto* object = room && room->Object != 0 ? definitions->MapRoomObjects.Get(room->Object) : nullptr;
    const bool spent = next.usesLeft <= 0;
    const std::string captive = spent ? std::string() : CaptiveSkin(object);
    if (!next.hasObject || !object || !Room1 || !Room2) return;
    nextObjectPos = {object->PosX + Width, object->PosY, object->PosY / 100};
    nextObject1Pos = {object->PosX, object->PosY, object->PosY / 100};
    auto& resources = Scene::Resources::Instance();
    Scene::Node* placed = resources.Spawn(object->TemplatePath(), Room2.Get());
    if (!placed) return;
    placed->SetPosition(nextObjectPos);
    nextObject = placed;
    if (!captive.empty()) {
        if (Scene::Node* cage = resources.Spawn("Battle/Monsters/" + Blankless(captive), placed)) {
            cage->SetPosition(placed->Position());
            Scene::Node* body = cage->Find("Player");
            if (auto* skeleton = body ? body->GetComponent<Media::SkeletonAnimation>() : nullptr)
                skeleton->skeleton.scaleX = -std::fabs(skeleton->skeleton.scaleX);
        }
    }
    Scene::Node* copy = resources.Spawn(object->TemplatePath(), Room1.Get());
    if (!copy) return;
    copy->SetPosition(nextObject1Pos);
    nextObject1 = copy;
    for (Scene::Node* instance : {placed, copy}) {
        const bool pictured = Pictured(instance);
        if (Scene::Node* filled = instance->Find("Filled")) filled->SetActive(!spent);
        if (Scene::Node* used = instance->Find(pictured ? "Empty" : "End")) used->SetActive(spent);
    }
    if (Pictured(copy)) {
        SetSprites(copy, false);
    } else {
        SetFirstChildren(copy, false);
    }
}

void RoomController::MakeBouquet() {
    Scene::Node* stage = Room1.Get();
    if (!stage) return;
    Scene::Node* bouquet = Scene::Resources::Instance().Spawn("Battle/RoomObjects/Bouquet", stage);
    if (!bouquet) return;
    bouquet->SetPosition(nextObject1Pos);
    bouquet->SetLocalPosition({0, 2.6f, -0.16f});
}

void RoomController::SomeAreaEffectsAppear(int val) {
    for (auto* area : Scene::World::Instance().FindObjectsOfType<AreaEffectController>()) {
        if (area->Effect == VisualCodes::AreaSpineEffects::Pictogramm) area->ChangePicState(val);
        if (area->Effect == VisualCodes::AreaSpineEffects::FireRain) area->ChangeRainState(val % 2 != 0);
    }
}

void RoomController::Update() {
    t -= Dt();
    if (t > 0) return;
    if (Scene::Scenes::Instance().ActiveSceneName() != "Battle") return;
    auto* gui = App::GUI();
    if (!gui || gui->BattleFinishWindow->IsShown() || gui->FaderWidget->IsShown()) return;
    if (gui->PveWidget->ArrowShown) return;
    if (gui->Tournament->IsShown() || gui->Tournament->match) return;
    Scene::Node* units = AppController::Instance ? AppController::Instance->UnitsRoot.Get() : nullptr;
    if (!units) return;
    for (std::size_t i = 0; i < units->ChildCount(); ++i)
        if (units->Child(i)->ActiveSelf()) return;
    t = 1;
    CanvasController::SetScreen("Lobby");
}
