/*
 * Drives the panel above a unit: floating numbers, the health trail, the cast bar, marks and
 * speech bubbles. Public calls set up the widgets at once and hand timed work to routines started
 * on the panel. Those routines hold scene references and resolve them again after a wait, since a
 * copy or bar can be destroyed in between. Floating numbers and bubbles are temporary nodes that
 * their own routine destroys at the end.
 */
#include "client/battle/billboard.h"

#include "client/battle/room_controller.h"
#include "core/app.h"
#include "core/tools.h"
#include "core/transform_deep_child.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/random/random.h"
#include "platform/scene/resources.h"

#include <cmath>

namespace {

float Dt() { return Engine::Instance().DeltaTime(); }

Task DestroyLater(Scene::Ref<Scene::Node> copy, float seconds) {
    co_await Seconds(seconds);
    if (auto* node = copy.Get()) Scene::Destroy(node);
}

// Shows the start value for 11/60 s, then steps through a quarter, half and three quarters of the
// way to the final value. From 80 to 100 it writes +85, +90, +95 and +100, and the copy is
// destroyed five seconds later.
Task CountUp(Scene::Ref<UI::Text> text, Scene::Ref<Scene::Node> copy, int from, int value) {
    co_await Seconds(7.0f / 60.0f);
    co_await Seconds(4.0f / 60.0f);
    for (float part : {0.25f, 0.5f, 0.75f}) {
        if (auto* t = text.Get()) {
            t->text = Billboard::NumberText(static_cast<int>(std::lrint(from + (value - from) * part)));
        }
        co_await Seconds(4.0f / 60.0f);
    }
    if (auto* t = text.Get()) t->text = Billboard::NumberText(value);
    co_await Seconds(5.0f);
    if (auto* node = copy.Get()) Scene::Destroy(node);
}

// The engine layer has no physics step: the trail falls by twice the frame
// time, so its speed does not depend on the frame rate.
Task LowerTrail(Scene::Ref<UI::Image> trail, float level) {
    co_await Seconds(0.5f);
    while (auto* image = trail.Get()) {
        // The trail only falls. If it already stands at or below the level, as after healing, the
        // routine ends without a change.
        if (image->fillAmount <= level) break;
        image->fillAmount -= 2.0f * Dt();
        co_await NextFrame{};
    }
}

// Fades in over 0.2 s, stays, fades out over 0.2 s and destroys the bubble. A missing canvas group
// only loses the fade; the timing and the destruction still take place.
Task FadeBubble(Scene::Ref<UI::CanvasGroup> group, Scene::Ref<Scene::Node> bubble, float stay) {
    Log::Info("====================DOING=======================");
    for (float elapsed = 0; elapsed < 0.2f; elapsed += Dt()) {
        if (auto* g = group.Get()) g->alpha = elapsed / 0.2f;
        co_await NextFrame{};
    }
    if (auto* g = group.Get()) g->alpha = 1;
    co_await Seconds(stay);
    for (float elapsed = 0; elapsed < 0.2f; elapsed += Dt()) {
        if (auto* g = group.Get()) g->alpha = 1 - elapsed / 0.2f;
        co_await NextFrame{};
    }
    if (auto* g = group.Get()) g->alpha = 0;
    if (auto* node = bubble.Get()) Scene::Destroy(node);
}

// One piece of a ";"-separated game-data text, chosen at random; empty when
// the key is missing or the text has no piece.
std::string RandomPiece(const std::string& key) {
    auto* definitions = App::Definitions();
    const Definitions::Lang* lang = definitions ? definitions->FindLang(key) : nullptr;
    if (!lang) return {};
    std::vector<std::string> pieces;
    const std::string& text = lang->GetText();
    std::size_t start = 0;
    while (start <= text.size()) {
        // With no further separator find returns npos, and the minimum turns that into the end of
        // the text. For "a;;b;" the pieces are "a" and "b", since empty stretches are skipped.
        const std::size_t end = std::min(text.find(';', start), text.size());
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Has to come before the draw, because an empty list has no valid index.
    if (pieces.empty()) return {};
    return pieces[static_cast<std::size_t>(Random::Shared().Range(0, static_cast<int>(pieces.size())))];
}

void SetShown(Scene::Node* root, const char* path, bool shown) {
    if (!root) return;
    if (auto* node = root->Find(path)) node->SetActive(shown);
}

}  // namespace

std::string Billboard::NumberText(int value) { return value > 0 ? "+" + std::to_string(value) : std::to_string(value); }

// The first entry of the kind decides: if its prefab is gone the result is null, even when a later
// entry has the same kind. Callers fill in the text before they activate the copy.
Scene::Node* Billboard::CopyOf(Type damageType) {
    for (const auto& entry : Prefabs) {
        if (entry.DamageType != damageType) continue;
        const Scene::Node* prefab = entry.Prefab.Get();
        if (!prefab) return nullptr;
        return Scene::Instantiate(prefab, DamagesContainer.Get(), false);
    }
    return nullptr;
}

void Billboard::ShowText(int value, Type damageType) {
    if (damageType == Type::None) return;
    Scene::Node* copy = CopyOf(damageType);
    if (!copy) return;
    if (auto* text = copy->GetComponentInChildren<UI::Text>(true)) {
        if (value == BreakValue) {
            text->text = "BREAK!";
            text->fontSize = 84;
        } else {
            text->text = NumberText(value);
        }
        // Here the value is a message code, not an amount: 0 is a miss, 1 a dodge and anything
        // else the second wind. It replaces the number written above.
        if (damageType == Type::SimpleMessage) {
            text->text = value == 0 ? "промах" : value == 1 ? "уклонение" : "Второе дыхание!";
        }
    }
    StartRoutine(DestroyLater(copy, 5.0f));
    copy->SetActive(true);
}

void Billboard::ShowTextCritical(int value, int from, Type damageType) {
    Scene::Node* copy = CopyOf(damageType);
    if (!copy) return;
    auto* text = copy->GetComponentInChildren<UI::Text>(true);
    if (text) text->text = NumberText(from);
    // The routine owns the copy from here on and destroys it, so no DestroyLater is needed.
    StartRoutine(CountUp(text, copy, from, value));
    copy->SetActive(true);
}

// Damage is the total taken so far, not the latest hit: 50 of 200 health gives a level of 0.75.
void Billboard::StartLoseHP(int health, int damage) {
    // A unit without health (the lobby's preview figure) shows an empty trail.
    const float level = health > 0 ? 1.0f - static_cast<float>(damage) / static_cast<float>(health) : 0.0f;
    StartRoutine(LowerTrail(LosedHP, level));
}

void Billboard::StartCastBar(float time) {
    UI::Image* bar = CastBar.Get();
    if (!bar) return;
    Scene::Node* frame = bar->GetNode()->Parent();
    if (time < 0.1f) {
        if (frame) frame->SetActive(false);
        // A full bar also ends a CastRoutine still running, whose loop stops once the fill reaches
        // 1. This is how a cast is cut short.
        bar->fillAmount = 1;
        return;
    }
    StartRoutine(CastRoutine(time));
}

Task Billboard::CastRoutine(float time) {
    Scene::Ref<UI::Image> bar = CastBar;
    Scene::Ref<Scene::Node> frame = bar ? bar->GetNode()->Parent() : nullptr;
    if (auto* f = frame.Get()) f->SetActive(true);
    if (auto* b = bar.Get()) b->fillAmount = 0;
    while (auto* b = bar.Get()) {
        if (b->fillAmount >= 1) break;
        co_await NextFrame{};
        // The fill grows by the frame's share of the cast: a 2 s cast at 0.02 s a frame gains 0.01
        // a frame. StartCastBar has kept out times below 0.1, so the divisor is not zero.
        if (auto* again = bar.Get()) again->fillAmount = std::min(1.0f, again->fillAmount + Dt() / time);
    }
    if (auto* f = frame.Get()) f->SetActive(false);
}

// Relations 0 and 1 share one green, 2 is orange-red and higher values get plain green. The last
// parameter has no effect.
void Billboard::ShowTarget(bool show, std::uint8_t rel, int) {
    Scene::Node* marks = Target1.Get();
    if (!marks) return;
    marks->SetActive(show);
    const Scene::Color tint = rel <= 1 ? Scene::Color(Tools::HexToColor("#79f77b"))
                              : rel == 2 ? Scene::Color(Tools::HexToColor("#ff5021"))
                                         : Scene::Color::Green();
    for (std::size_t i = 0; i < marks->ChildCount(); ++i) {
        // The tinted image sits on the first child of a mark, not on the mark itself.
        Scene::Node* inner = marks->Child(i)->Child(0);
        if (auto* image = inner ? inner->GetComponent<UI::Image>() : nullptr) image->color = tint;
    }
}

void Billboard::ShowTier(const std::string& tier) {
    Scene::Node* tiers = monTiers.Get();
    if (!tiers) return;
    tiers->SetActive(false);
    // The marks are cleared first, so changing from one tier to another leaves a single mark lit.
    // An unknown tier leaves the whole group hidden.
    for (std::size_t i = 0; i < tiers->ChildCount(); ++i) tiers->Child(i)->SetActive(false);
    const int shown = tier == "officer" ? 0 : tier == "general" ? 1 : -1;
    if (shown < 0) return;
    tiers->SetActive(true);
    if (auto* mark = tiers->Child(static_cast<std::size_t>(shown))) mark->SetActive(true);
}

void Billboard::ShowSkull(bool show) {
    if (auto* skull = Skull.Get()) skull->SetActive(show);
}

// Picks the bubble by typo: 3 is a good joke, 2 a wound, 1 a battle power gain of value percent,
// and other numbers a bad joke. Jokes stay for 4 s and the two short notices for 1 s.
void Billboard::ShowInterrupt(std::int16_t typo, int value) {
    Scene::Node* parent = RoomController::Instance ? RoomController::Instance->canvRoot.Get() : nullptr;
    Scene::Node* bubble = Scene::Resources::Instance().Spawn("Effects/bubble", parent);
    if (!bubble) return;
    // The template's variants are switched off before one is chosen, so that no part of another
    // variant shows through.
    for (const char* path : {"ImageYellow", "ImageGreen", "ImageRed", "ImageRedRip", "Layout/bgYellow", "Layout/bgGreen",
                             "Layout/bgRed"}) {
        SetShown(bubble, path, false);
    }
    if (Scene::Node* layout = bubble->Find("Layout")) {
        for (std::size_t i = 0; i < layout->ChildCount(); ++i) layout->Child(i)->SetActive(false);
    }
    // Searches the whole bubble by name, so the text may sit at any depth, while SetShown expects
    // a path from the bubble's root.
    auto write = [bubble](const char* name, const std::string& text) {
        Scene::Node* node = TransformDeepChildExtension::FindDeepChild(bubble, name);
        if (!node) return;
        node->SetActive(true);
        if (auto* t = node->GetComponent<UI::Text>()) t->text = text;
    };
    auto show = [bubble](const char* path) {
        if (Scene::Node* node = TransformDeepChildExtension::FindDeepChild(bubble, path)) node->SetActive(true);
    };
    float stay = 4.0f;
    if (typo == 3) {
        write("Text3", "<color=green>" + GetGoodJoke() + "</color>");
        SetShown(bubble, "ImageGreen", true);
        SetShown(bubble, "Layout/bgGreen", true);
    } else if (typo == 2) {
        write("Text3", "<color=#f64831>Ранение!</color>");
        SetShown(bubble, "ImageRed", true);
        SetShown(bubble, "Layout/bgRed", true);
        stay = 1.0f;
    } else if (typo == 1) {
        write("Text1", "<color=#faec58>Боевая мощь</color> ");
        show("Image");
        write("Text2", "<color=#faec58>+" + std::to_string(value) + "%</color>");
        SetShown(bubble, "ImageYellow", true);
        SetShown(bubble, "Layout/bgYellow", true);
        stay = 1.0f;
    } else {
        write("Text3", "<color=#f64831>" + GetBadJoke() + "</color>");
        SetShown(bubble, "ImageRedRip", true);
        SetShown(bubble, "Layout/bgRed", true);
    }
    bubble->SetActive(true);
    StartRoutine(FadeBubble(bubble->GetComponent<UI::CanvasGroup>(), bubble, stay));
}

std::string Billboard::GetGoodJoke() { return RandomPiece("obituary_good"); }

std::string Billboard::GetBadJoke() { return RandomPiece("obituary_bad"); }

void BillboardFix::LateUpdate() {
    Scene::Node* node = GetNode();
    Scene::Node* parent = node ? node->Parent() : nullptr;
    if (!parent) return;
    const float parentY = parent->LocalScale().y;
    Scene::Vec3 scale = node->LocalScale();
    // Flips when the signs differ: a parent y of -1 and an own x of 0.5 give -0.5. If either is
    // zero nothing changes.
    if ((parentY < 0 && scale.x > 0) || (parentY > 0 && scale.x < 0)) {
        scale.x = -scale.x;
        node->SetLocalScale(scale);
    }
}
