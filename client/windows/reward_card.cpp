/*
 * Takes a reward card from blank to revealed. The constructor finds the parts by path and makes
 * two property cells, one inside the animated glow frame and one in the resting image. SetItem
 * fills both cells with the same item and can start a timed routine that switches from the first
 * to the second and then raises Ready. Prepare blanks the card before a reveal; Reset hides it,
 * closes the cells and stops the routine. The alive_ flag tells tap handlers and the routine that
 * the card is gone before they touch its members.
 */
#include "client/windows/reward_card.h"

#include "client/shell/gui.h"
#include "client/widgets/property_widget_controller.h"
#include "core/app_controller.h"
#include "platform/loop/engine.h"
#include "platform/scene/node.h"
#include "platform/ui/controls.h"

namespace Windows {

namespace {

// A null root or an unmatched path gives an empty Ref, which Shown skips, so a part absent from
// the prefab is passed over.
Scene::Ref<Scene::Node> Part(Scene::Node* root, std::string_view path) {
    Scene::Node* node = root ? root->Find(path) : nullptr;
    return node ? Scene::Ref<Scene::Node>(node) : Scene::Ref<Scene::Node>();
}

void Shown(const Scene::Ref<Scene::Node>& node, bool shown) {
    if (auto* n = node.Get()) n->SetActive(shown);
}

}  // namespace

RewardCard::RewardCard(Scene::Node* root, std::function<void(std::shared_ptr<RewardItem>)> onClick,
                       std::function<void(std::shared_ptr<Models::Property>, int)> onClickP, int ind)
    : index(ind) {
    Root = root ? Scene::Ref<Scene::Node>(root) : Scene::Ref<Scene::Node>();
    if (!root) return;
    if (auto* button = root->GetComponent<UI::Button>()) {
        // The handlers read the card's current item at tap time; the card may be gone by then.
        std::weak_ptr<bool> alive = alive_;
        button->onClick.AddListener([this, alive, onClick] {
            if (!alive.expired() && onClick) onClick(item);
        });
        button->onClick.AddListener([this, alive, onClickP] {
            if (!alive.expired() && onClickP) onClickP(itemP, index);
        });
    }
    animation = Part(root, "Animation");
    relic = Part(root, "Animation/GlowCard/GlowCardRelic");
    rare = Part(root, "Animation/GlowCard/GlowCardRare");
    common = Part(root, "Animation/GlowCard/GlowCardCommon");
    content = Part(root, "Image");
    content2 = Part(root, "Animation/GlowCard/Image");
    glowBlue = Part(root, "Image/BlueLight");
    glowYellow = Part(root, "Image/YellowLight");
    Shown(glowBlue, false);
    Shown(glowYellow, false);
    if (content) property = Managers::GUI::Create<Widgets::PropertyWidgetController>("Widgets/Property", content.Get(), true);
    if (content2)
        property2 = Managers::GUI::Create<Widgets::PropertyWidgetController>("Widgets/Property", content2.Get(), true);
}

RewardCard::~RewardCard() {
    if (anime) AppController::Stop(anime);
}

// Any earlier routine is stopped first, so two reveals never switch the same parts.
void RewardCard::StartReveal() {
    if (anime) AppController::Stop(anime);
    anime = AppController::Run(AnimationCoroutine());
}

void RewardCard::SetItem(std::shared_ptr<RewardItem> reward, const std::string& rarityName) {
    rarity = rarityName;
    item = std::move(reward);
    if (!item) return;
    itemP = item->item;
    for (auto* cell : {property.get(), property2.get()}) {
        if (!cell) continue;
        cell->SetContent(item->Prototype, item->Amount, item->Ench);
        cell->Show();
    }
    StartReveal();
}

// Passes 0 where the other overload passes Ench. Without doAnimate just the cells are filled; the
// glow parts and Ready stay as they were.
void RewardCard::SetItem(std::shared_ptr<Models::Property> owned, const std::string& rarityName, bool doAnimate) {
    rarity = rarityName;
    itemP = std::move(owned);
    if (!itemP) return;
    for (auto* cell : {property.get(), property2.get()}) {
        if (!cell) continue;
        cell->SetContent(itemP->Prototype, itemP->Amount, 0);
        cell->Show();
    }
    if (doAnimate) StartReveal();
}

// Root becomes active while its parts are off, so the card stays blank until the reveal turns them
// on.
void RewardCard::Prepare() {
    Shown(Root, true);
    for (auto* part : {&animation, &relic, &rare, &common, &content, &content2, &glowBlue, &glowYellow}) Shown(*part, false);
}

void RewardCard::Reset() {
    Shown(Root, false);
    for (auto* cell : {property.get(), property2.get()})
        if (cell) cell->Close();
    for (auto* part : {&content, &content2, &relic, &rare, &common, &animation}) Shown(*part, false);
    Ready = false;
    // Without this stop, a reveal still waiting would turn parts back on and set Ready after the
    // reset.
    if (anime) AppController::Stop(anime);
    anime = {};
}

// Scales the light from 0.5 to 1 at 3 units a second, about 0.17 seconds. The last step may
// overshoot, so the scale is set to exactly 1 at the end.
Task RewardCard::Grow(Scene::Ref<Scene::Node> light) {
    if (!light) co_return;
    light->SetLocalScale({0.5f, 0.5f, 0.5f});
    light->SetActive(true);
    // The Ref is tested again after each frame, because the node can go while the routine waits.
    while (light && light->LocalScale().x < 0.999f) {
        const float step = 3.0f * Engine::Instance().DeltaTime();
        const auto scale = light->LocalScale();
        light->SetLocalScale({scale.x + step, scale.y + step, scale.z + step});
        co_await NextFrame{};
    }
    if (light) light->SetLocalScale({1, 1, 1});
}

// Timeline: the frame at 0 s, the item inside it at 0.25 s, the resting image and Ready at 0.75 s.
// A rarity other than relic or rare gets the common frame and no light.
Task RewardCard::AnimationCoroutine() {
    std::weak_ptr<bool> alive = alive_;
    Shown(animation, true);
    Shown(rarity == "relic" ? relic : rarity == "rare" ? rare : common, true);
    co_await Seconds(0.25);
    // The card may have been destroyed during the wait, and everything below reads members.
    if (alive.expired()) co_return;
    Shown(content2, true);
    // The light grows beside the reveal; its own routine ends with the card's objects.
    if (rarity == "rare") AppController::Run(Grow(glowBlue));
    else if (rarity == "relic") AppController::Run(Grow(glowYellow));
    co_await Seconds(0.5);
    if (alive.expired()) co_return;
    Shown(content2, false);
    Shown(content, true);
    for (auto* part : {&relic, &rare, &common, &animation}) Shown(*part, false);
    Ready = true;
}

}  // namespace Windows
