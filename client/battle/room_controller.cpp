#include "client/battle/room_controller.h"

#include "battle/messages/battle_commands.h"
#include "client/battle/visualizers.h"
#include "client/widgets/battle_controls.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "platform/loop/engine.h"
#include "platform/media/skeleton_components.h"
#include "platform/random/random.h"

#include <algorithm>

namespace {

float Dt() { return Engine::Instance().DeltaTime(); }

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
bool RuinLike(const std::string& name) { return Contains(name, "Ruin") || Contains(name, "necropolis"); }

Scene::SpriteRenderer* Drawer(Scene::Node* node) { return node ? node->GetComponent<Scene::SpriteRenderer>() : nullptr; }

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
    Widgets::UsableElementWidgetView::WaitingForSrart = true;
    locked = true;
    AppController::Run(Slide());
    for (const auto& unit : runners) AppController::Run(UnitRun(unit));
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
    if (onFinish) {
        auto finish = std::move(onFinish);
        onFinish = nullptr;
        finish();
    }
    Widgets::UsableElementWidgetView::WaitingForSrart = false;
    locked = false;
}

void RoomController::SetNextRoom(int room, const std::string& background, bool hasObject, int usesLeft, int bgNum) {
    PreparedNext = {room, background, hasObject, usesLeft, bgNum};
    if (Instance) Instance->SetNextBackground(background, bgNum);
}
