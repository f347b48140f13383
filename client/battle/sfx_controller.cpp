#include "client/battle/sfx_controller.h"

#include "client/battle/entity_visualizer.h"
#include "platform/loop/engine.h"
#include "platform/media/skeleton_components.h"
#include "platform/scene/resources.h"

#include <algorithm>
#include <cmath>

SfxController::SfxGroup* SfxController::Group(int effectCode) {
    for (auto& group : SfxGroups)
        if (static_cast<int>(group.Effect) == effectCode) return &group;
    return nullptr;
}

void SfxController::Play(int effectCode, std::uint8_t) {
    if (effectCode == static_cast<int>(VisualCodes::ParticleEffects::Victim)) {
        if (Scene::Node* marker = Scene::Resources::Instance().Spawn("Effects/Victim")) {
            marker->SetPosition(GetNode()->Position() + VictimOffset);
        }
        return;
    }
    SfxGroup* group = Group(effectCode);
    if (!group) return;
    // Hiding first restarts emitters that already run.
    for (auto& object : group->Components)
        if (auto* node = object.Get()) node->SetActive(false);
    for (auto& object : group->Components)
        if (auto* node = object.Get()) node->SetActive(true);
}

void SfxController::Stop(int effectCode) {
    SfxGroup* group = Group(effectCode);
    if (!group) return;
    for (auto& object : group->Components)
        if (auto* node = object.Get()) node->SetActive(false);
}

void SfxController::ShowWeaponTrail(float time) {
    if (auto* trail = WeaponTrail.Get()) trail->SetActive(true);
    trailDeadline = std::max(trailDeadline, Engine::Instance().TimeF() + time);
}

void SfxController::Update() {
    Scene::Node* trail = WeaponTrail.Get();
    if (trail && trail->ActiveSelf() && Engine::Instance().TimeF() > trailDeadline) trail->SetActive(false);
}

void SfxController::Start() {
    auto& resources = Scene::Resources::Instance();
    HookGroups thrown;
    thrown.identifier = 1;
    thrown.bego = thrown.endo = resources.LoadSprite("Hooks/Empty");
    thrown.mat = resources.LoadMaterial("Hooks/chainx");
    thrown.duration = 5, thrown.speed = 7;
    thrown.scMin = thrown.scMax = 0.4f;
    thrown.transparent = false;
    thrown.deltaBegin = {-1, 0, 1};
    thrown.deltaEnd = {0.3f, -0.4f, 1};
    thrown.useWeight = true;
    thrown.razmahTime = 0.2f;
    HookGroups beam;
    beam.identifier = 2;
    beam.bego = beam.endo = resources.LoadSprite("Hooks/Empty");
    beam.mat = resources.LoadMaterial("Hooks/chain");
    beam.duration = 10;
    beam.scMin = 0.1f, beam.scMax = 0.8f, beam.scSpd = 2;
    beam.transparent = false;
    beam.deltaBegin = {-0.1f, 0.34f, 1};
    beam.deltaEnd = {0, 0, 1};
    beam.useBones = true;
    beam.boneBeg = "magica03";
    beam.boneEnd = "Effects:sfx_destructive_beam_effect01";
    hooks.push_back(thrown);
    hooks.push_back(beam);
}

void SfxController::PlayHook(Entites::EntityVisualizer*, Entites::EntityVisualizer*, int, float, bool) {}

std::vector<Scene::Vec3> SfxController::GeneratePoints(Scene::Vec3 begin, Scene::Vec3 end, int count) {
    std::vector<Scene::Vec3> points;
    if (count <= 0) return points;
    const float dx = end.x - begin.x;
    const float dy = end.y - begin.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    points.push_back({begin.x, begin.y, 1});
    // The fraction is i / count, so the last gap is twice the others.
    for (int i = 1; i <= count - 2; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(count);
        points.push_back({begin.x + f * dx, begin.y + f * dy - length * f * (1 - f), 1});
    }
    if (count >= 2) points.push_back({end.x, end.y, 1});
    return points;
}

namespace {

Scene::Vec3 Normalised(Scene::Vec3 v) {
    const float length = v.Length();
    return length > 0 ? v / length : Scene::Vec3{};
}

Scene::Vec3 Towards(Scene::Vec3 from, Scene::Vec3 to, float k) { return Scene::Vec3::Lerp(from, to, std::clamp(k, 0.0f, 1.0f)); }

void SetHeadSprite(Scene::Node* head, const Scene::SpritePtr& sprite) {
    if (auto* renderer = head->GetComponentInChildren<Scene::SpriteRenderer>(true)) renderer->sprite = sprite;
}

Scene::Node* TargetObject(const std::weak_ptr<Entites::EntityVisualizer>& target) {
    auto visual = target.lock();
    return visual ? visual->Root.Get() : nullptr;
}

Task SimpleChain(Scene::Ref<SfxController> self, std::weak_ptr<Entites::EntityVisualizer> target) {
    co_await Seconds(0.3f);
    SfxController* sfx = self.Get();
    Scene::Node* head = sfx ? sfx->ChainAncor.Get() : nullptr;
    Scene::Node* aim = TargetObject(target);
    Media::LineRenderer* line = sfx ? sfx->ChainLineRenderer.Get() : nullptr;
    if (!head || !aim || !line) co_return;
    Scene::Node* grand = head->Parent() ? head->Parent()->Parent() : nullptr;
    if (auto* follower = grand ? grand->GetComponent<Media::BoneFollower>() : nullptr) {
        follower->followBoneRotation = false;
        follower->followSkeletonFlip = false;
    }
    SetHeadSprite(head, sfx->ChainAncor1);
    const Scene::SpritePtr arrived = sfx->ChainAncor2;
    const float deadline = Engine::Instance().TimeF() + 0.65f;
    Scene::Vec3 offset{0, 1.5f, -0.02f};
    const Scene::Vec3 settled{0, 1.85f, -0.02f};
    const Scene::Vec3 caster = sfx->GetNode()->Position();
    const Scene::Vec3 direction = Normalised(aim->Position() - caster);
    const Scene::Vec3 start = caster + offset + direction;
    head->SetPosition(start);
    Scene::Vec3 rest = head->LocalPosition();
    const Scene::Vec3 rest2 = rest + Scene::Vec3{0, 0.25f, 0};
    line->SetPositionCount(2);
    line->SetPosition(0, head->LocalPosition());
    line->SetPosition(1, rest);
    head->SetActive(true);
    line->GetNode()->SetActive(true);
    // A small target is hit lower.
    auto* targetSfx = aim->GetComponent<SfxController>();
    const Scene::Vec3 shift = targetSfx && targetSfx->smallMonster ? Scene::Vec3{0, -1, 0} : Scene::Vec3{};
    Scene::Ref<Scene::Node> headRef = head;
    Scene::Ref<Media::LineRenderer> lineRef = line;
    float t = 0;
    while (Engine::Instance().TimeF() < deadline) {
        Scene::Node* h = headRef.Get();
        Media::LineRenderer* l = lineRef.Get();
        Scene::Node* goal = TargetObject(target);
        if (!h || !l || !goal) break;
        const float dt = Engine::Instance().DeltaTime();
        Scene::Vec3 point = goal->Position() + offset - direction / 1.5f + shift;
        if (Scene::Vec3::Distance(h->Position(), point) > 0.5f) {
            t += dt * 5;
            h->SetPosition(Towards(start, point, t));
        } else {
            SetHeadSprite(h, arrived);
            offset = Towards(offset, settled, dt * 10);
            rest = Towards(rest, rest2, dt * 5);
            h->SetPosition(goal->Position() + offset - direction / 1.5f + shift);
        }
        l->SetPosition(0, h->LocalPosition());
        l->SetPosition(1, rest);
        co_await NextFrame{};
    }
    if (auto* h = headRef.Get()) h->SetActive(false);
    if (auto* l = lineRef.Get()) l->GetNode()->SetActive(false);
}

}  // namespace

Task SfxController::PlayChain(std::weak_ptr<Entites::EntityVisualizer> target) { return SimpleChain(this, std::move(target)); }
