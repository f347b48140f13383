/*
 * Turns incoming records into cards that appear, stay briefly and vanish. ReceiveLevel either
 * appends a record to the queue or hands it to a delayed retry; QueueRoutine takes the front
 * record once the view's immune flag is down, and ShowOneAchieve clones a template for it.
 * CardLife then animates that clone and lowers immune again, which lets the next record through.
 * The coroutines run detached from the controller, so after a wait they look the widget up again
 * instead of keeping a pointer to it.
 */
#include "client/widgets/achievement_level_widget_controller.h"

#include "client/battle/music_control.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/widget_parts.h"
#include "client/windows/blacksmith_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/library.h"
#include "platform/loop/engine.h"
#include "platform/routine/routines.h"
#include "platform/scene/resources.h"
#include "platform/scene/scenes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>

namespace Widgets {

namespace {

double Now() { return Engine::Instance().Time(); }

// Null when the GUI or its widget doesn't exist, so a coroutine that wakes up after they are gone
// can test for it and do nothing.
AchievementLevelWidgetController* Widget() {
    auto* gui = App::GUI();
    return gui && gui->AchievementLevel ? gui->AchievementLevel.get() : nullptr;
}

// Takes the record by value because the coroutine frame must own it during the wait. It goes back
// through ReceiveLevel, so all the checks run again and the record can be postponed more than
// once.
Task Retry(double wait, OneAchieve record) {
    co_await Seconds(wait);
    if (auto* widget = Widget())
        widget->ReceiveLevel(record.name, record.level, record.tier, record.propID, record.amount, record.icon);
}

Task WingsOff() {
    co_await Seconds(1.5);
    if (auto* widget = Widget()) widget->wings = false;
}

void SetAlpha(const Scene::Ref<UI::CanvasGroup>& group, float alpha) {
    if (auto* g = group.Get()) g->alpha = alpha;
}

// Fades in, flashes, stays and fades out; then frees the queue for the next card.
Task CardLife(Scene::Ref<Scene::Node> card, Scene::Ref<UI::CanvasGroup> back, bool flash) {
    Scene::Ref<UI::CanvasGroup> group = card ? card->GetComponent<UI::CanvasGroup>() : nullptr;
    if (card && !group) group = card->AddComponent<UI::CanvasGroup>();
    // Every loop tests card again, so a clone destroyed from elsewhere ends the animation but
    // still reaches the release of immune below.
    for (double t = 0; t < 0.1 && card; t += Engine::Instance().DeltaTime()) {
        SetAlpha(group, static_cast<float>(t / 0.1));
        SetAlpha(back, static_cast<float>(t / 0.1));
        co_await NextFrame{};
    }
    // The loop stops before it writes a full 1 (at t = 0.09 alpha is 0.9), so the end value is set
    // by hand.
    SetAlpha(group, 1);
    SetAlpha(back, 1);
    if (flash && card) {
        if (auto* blick = FindBelow(card.Get(), "Blick")) blick->SetActive(true);
        Scene::Ref<UI::Image> sun = FindBelow<UI::Image>(card.Get(), "Whitesun");
        for (double t = 0; t < 0.1 && sun; t += Engine::Instance().DeltaTime()) {
            sun->color.a = static_cast<float>(1 - t / 0.1);
            co_await NextFrame{};
        }
        if (sun) sun->color.a = 0;
    }
    // With the fades this makes about 1.9 s for a flashing card and 1.8 s for a power card.
    co_await Seconds(1.2);
    for (double t = 0; t < 0.5 && card; t += Engine::Instance().DeltaTime()) {
        SetAlpha(group, static_cast<float>(1 - t / 0.5));
        SetAlpha(back, static_cast<float>(1 - t / 0.5));
        co_await NextFrame{};
    }
    // The backdrop isn't destroyed with the card, so the remainder that the loop leaves has to be
    // cleared.
    SetAlpha(back, 0);
    // Must run even if the card is already gone: while immune stays true, QueueRoutine shows
    // nothing more.
    if (auto* widget = Widget())
        if (auto* view = widget->View.Get()) view->immune = false;
    if (card) Scene::Destroy(card.Get());
}

// A lastPowerTime of 0 or less means nothing is pending, and -1 is written back once the value is
// applied. noUpdate is lowered just for the SetAttribute call and is true afterwards.
void DrainPower() {
    auto* lobby = App::Manager<Managers::Lobby>();
    if (!lobby || lobby->lastPowerTime <= 0 || Now() - lobby->lastPowerTime <= 0.1) return;
    lobby->noUpdate = false;
    lobby->SetAttribute(Definitions::AttributeCode::Power, lobby->lastPowerValue);
    lobby->lastPowerTime = -1;
    lobby->noUpdate = true;
}

// Tiers 0 and 1 count as one kind; any other tier matches only itself.
bool SameKind(const OneAchieve& shown, const OneAchieve& other) {
    if (shown.tier == 0 || shown.tier == 1) return other.tier == 0 || other.tier == 1;
    return other.tier == shown.tier;
}

Task QueueRoutine() {
    co_await NextFrame{};
    while (true) {
        co_await NextFrame{};
        DrainPower();
        auto* widget = Widget();
        auto* view = widget ? widget->View.Get() : nullptr;
        // The continue leads back to the NextFrame wait, so an idle queue costs one check per
        // frame.
        if (!widget || !view || widget->queue.empty() || view->immune) continue;
        // A copy, because the erase below would invalidate a reference to the front element.
        const OneAchieve first = widget->queue.front();
        widget->queue.erase(widget->queue.begin());
        // Waiting records of the same kind are dropped, not shown later: from reward A, level B,
        // reward C, card A is shown, C goes and B stays.
        std::erase_if(widget->queue, [&](const OneAchieve& r) { return SameKind(first, r); });
        view->ShowOneAchieve(first);
    }
}

}  // namespace

void AchievementLevelWidgetView::Read(const nlohmann::json& fields) {
    UIView::Read(fields);
    auto& resources = Scene::Resources::Instance();
    up = resources.LoadSprite(fields.value("up", "Icons/up_arrow"));
    down = resources.LoadSprite(fields.value("down", "Icons/down_arrow"));
}

void AchievementLevelWidgetView::Bind() {
    UIView::Bind();
    BindChild(levelCard, "LevelCard");
    BindChild(epicCard, "EpicCard");
    BindChild(rewardCard, "RewardCard");
    BindChild(powerCard, "PowerCard");
    BindChild(content, "content");
    BindChild(back, "back");
}

void AchievementLevelWidgetView::ShowOneAchieve(const OneAchieve& record) {
    Bind();
    SetShown(back, true);
    if (Scene::Scenes::Instance().ActiveSceneName() != "Creation") MusicControl::AchieveClick();
    Scene::Node* parent = content ? content.Get() : GetNode();
    Scene::Node* card = nullptr;
    bool flash = false;
    // Captures card by reference, so it may be called only after card has been assigned.
    auto setText = [&](const char* name, const std::string& value) {
        if (auto* text = FindBelow<UI::Text>(card, name)) text->text = value;
    };
    if (record.tier < 0) {
        // 0 means no baseline yet: a first amount of 500 is just remembered, and a following 520
        // gives a card with 20.
        if (prevPower == 0) {
            prevPower = record.amount;
            return;
        }
        if (record.amount == prevPower || !powerCard) return;
        // Raised after the last early return of this branch, since a raised flag is lowered only
        // by CardLife.
        immune = true;
        SetShown(back, false);
        card = Scene::Instantiate(powerCard.Get(), parent);
        card->SetActive(true);
        const bool rose = record.amount > prevPower;
        const Scene::Color color = rose ? colorUp : colorDown;
        if (auto* lvl = FindBelow<UI::Text>(card, "lvl")) {
            lvl->text = std::to_string(std::abs(record.amount - prevPower));
            lvl->color = color;
        }
        if (auto* arrow = FindBelow<UI::Image>(card, "LevelImg")) arrow->sprite = rose ? up : down;
        // Gets the old prevPower by value, so the assignment below must come after this call.
        if (auto* name = FindBelow<UI::Text>(card, "Name"))
            AppController::Run(AttributeCoroutine(Scene::Ref<UI::Text>(name), prevPower, record.amount, color));
        prevPower = record.amount;
    } else {
        immune = true;
        const Scene::Ref<Scene::Node>& from = record.tier == 0 ? levelCard : record.tier == 1 ? epicCard : rewardCard;
        // No card means no CardLife, so immune has to be lowered here or the queue would stop.
        if (!from) {
            immune = false;
            return;
        }
        card = Scene::Instantiate(from.Get(), parent);
        card->SetActive(true);
        auto* library = App::Manager<Managers::Library>();
        if (record.tier <= 1) {
            setText("lvl", std::to_string(record.level));
        } else {
            const auto* definitions = App::Definitions();
            const auto* type = definitions ? definitions->ItemTypes.Get(record.propID) : nullptr;
            if (auto* picture = FindBelow<UI::Image>(card, "Picture"); picture && library)
                library->SetImageSprite(picture, type ? type->Icon : std::string());
            setText("Count", std::to_string(record.amount));
            const std::string tier = type ? type->GetTier() : std::string();
            if (auto* tiro = FindBelow<UI::Text>(card, "Tiro")) {
                tiro->text = tier;
                // Switches the text's parent, so an item without a tier, or an unknown propID,
                // hides the whole badge.
                if (auto* badge = tiro->GetNode()->Parent()) badge->SetActive(!tier.empty());
            }
        }
        if (!record.icon.empty())
            if (auto* active = FindBelow<UI::Image>(card, "Active"); active && library) library->SetImageSprite(active, record.icon);
        setText("Name", record.name);
        flash = true;
    }
    GetNode()->SetActive(true);
    AppController::Run(CardLife(Scene::Ref<Scene::Node>(card), back, flash));
}

void AchievementLevelWidgetController::Show() {
    UIControllerBase::Show();
    StartQueue();
}

// The started flag keeps a second Show from running two QueueRoutine loops over the same queue.
void AchievementLevelWidgetController::StartQueue() {
    if (started) return;
    started = true;
    AppController::Run(QueueRoutine());
}

void AchievementLevelWidgetController::ReceiveLevel(const std::string& name, int level, int tier, int propID, int amount,
                                                    const std::string& icon) {
    OneAchieve record{name, level, tier, propID, amount, icon};
    auto* lobby = App::Manager<Managers::Lobby>();
    if (record.name == "Получено" && lobby && lobby->Language() == "en") record.name = "Received";
    auto* gui = App::GUI();
    auto* forge = gui && gui->BlacksmithWindow ? gui->BlacksmithWindow->View.Get() : nullptr;
    if (forge && gui->BlacksmithWindow->IsShown() && forge->Rolling) {
        AppController::Run(Retry(2.5, record));
        return;
    }
    if (Now() < ended) {
        // The extra 0.25 s puts the retry past the hold: with ended at 10 and the time at 9, it
        // waits 1.25 s and arrives at 10.25.
        AppController::Run(Retry(ended - Now() + 0.25, record));
        return;
    }
    queue.push_back(record);
    // A record that arrives before Show was called brings up the widget and its loop itself.
    if (!started) {
        UIControllerBase::Show();
        StartQueue();
    }
}

void AchievementLevelWidgetController::DelayedWings() {
    wings = true;
    ended = Now() + 1.5;
    AppController::Run(WingsOff());
}

Task AttributeCoroutine(Scene::Ref<UI::Text> text, int from, int target, Scene::Color color) {
    if (!text) co_return;
    text->color = color;
    const int diff = target - from;
    // A quarter of the distance per step, or 1 when the distance is 3 or less. From 100 to 111 the
    // step is 2, giving 102, 104 and so on to 110, then 111.
    const int step = std::abs(diff) > 3 ? diff / 4 : (diff > 0 ? 1 : -1);
    int shown = from;
    while (shown != target && text) {
        shown += step;
        // Without this clamp an uneven distance would jump over the target and the loop's equality
        // test would not end it.
        if ((step > 0 && shown > target) || (step < 0 && shown < target)) shown = target;
        text->text = std::to_string(shown);
        float scale = 1;
        while (scale < 1.3f && text) {
            co_await NextFrame{};
            scale = std::min(1.3f, scale + 3 * Engine::Instance().DeltaTime());
            text->GetNode()->SetLocalScale({scale, scale, 1});
        }
        while (scale > 1 && text) {
            co_await NextFrame{};
            scale = std::max(1.0f, scale - 3 * Engine::Instance().DeltaTime());
            text->GetNode()->SetLocalScale({scale, scale, 1});
        }
        if (text) text->GetNode()->SetLocalScale({1, 1, 1});
    }
    // Also covers from equal to target, where the loop writes nothing.
    if (text) text->text = std::to_string(target);
}

}  // namespace Widgets
