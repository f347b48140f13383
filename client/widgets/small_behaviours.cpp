/*
 * Runs small components that each act on their own node or on nodes given in their fields, from
 * per-frame updates, enable and disable events or pointer events. They work independently, except
 * that AnimateTrigger reads the cycle time that CDAnimate advances. Timed ones add the engine's
 * frame delta through Dt, so their speed follows elapsed time and not the number of frames.
 * TextCopier and ScrollPress also reach other widgets through App::GUI and check that the view is
 * there first.
 */
#include "client/widgets/small_behaviours.h"

#include "client/battle/pool_control.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "diagnostics/analytics_controller.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/routine/task.h"
#include "platform/scene/input.h"
#include "platform/scene/scenes.h"
#include "platform/ui/event_system.h"

#include <cmath>

namespace {
float Dt() { return Engine::Instance().DeltaTime(); }
}  // namespace

void CDAnimate::OnEnable() {
    t = lastT = 0;
    cur = 0;
    ShowFrame(0);
}

// An index outside the sequence is ignored and the last sprite stays. On an interface image the
// override sprite is set, so the image's own sprite isn't replaced.
void CDAnimate::ShowFrame(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= animSprites.size()) return;
    const auto& sprite = animSprites[static_cast<std::size_t>(index)];
    if (auto* image = GetNode()->GetComponent<UI::Image>()) {
        image->overrideSprite = sprite;
    } else if (auto* renderer = GetNode()->GetComponent<Scene::SpriteRenderer>()) {
        renderer->sprite = sprite;
    }
}

void CDAnimate::SetDrawn(bool drawn) {
    if (auto* image = GetNode()->GetComponent<UI::Image>()) {
        image->SetEnabled(drawn);
    } else if (auto* renderer = GetNode()->GetComponent<Scene::SpriteRenderer>()) {
        renderer->SetEnabled(drawn);
    }
}

// Called by the Invoke that Update schedules at the end of a loop with a pause. Clearing `invoked`
// is what lets Update advance again.
void CDAnimate::Restart() {
    SetDrawn(true);
    invoked = false;
    t = lastT = 0;
    cur = 0;
    ShowFrame(0);
}

void CDAnimate::Update() {
    if (invoked) return;
    // One full cycle: 8 sprites at 0.1 s make 0.8 s. cycleT wraps at this length and drives the
    // alpha curve and AnimateTrigger, while t runs on against lastT to step the frames.
    const float length = tEvery * static_cast<float>(animSprites.size());
    t += Dt();
    cycleT += Dt();
    if (length > 0 && cycleT > length) cycleT -= length;
    // Steps one frame per update at most. With tEvery 0.1 and t at 0.35 after a long frame, cur
    // goes to 1 and lastT to 0.1, and the following updates catch up one sprite at a time.
    if (t > lastT + tEvery) {
        lastT += tEvery;
        ++cur;
    }
    if (static_cast<std::size_t>(cur) < animSprites.size()) {
        // Once cur passes the last sprite, one of three endings applies: a one-shot switches its
        // whole node off, a loop with a negative nextRep wraps to the first sprite at once, and
        // other loops hide the picture and wait.
        ShowFrame(cur);
    } else if (!isLoop) {
        GetNode()->SetActive(false);
        return;
    } else if (nextRep < 0) {
        cur = 0;
        ShowFrame(0);
    } else {
        // Makes later updates return at the top, so no second Restart is scheduled during the
        // wait. Only the drawing is switched off, not the node.
        invoked = true;
        SetDrawn(false);
        Invoke("Restart", nextRep, [this] { Restart(); });
    }
    if (useAlphaCurve && length > 0) {
        const Scene::Color color{1, 1, 1, alphaCurve.Evaluate(cycleT / length)};
        if (auto* renderer = GetNode()->GetComponent<Scene::SpriteRenderer>()) {
            renderer->color = color;
        } else if (auto* image = GetNode()->GetComponent<UI::Image>()) {
            image->color = color;
        }
    }
}

void AnimateTrigger::Start() {
    if (!cd) cd = GetNode()->GetComponent<CDAnimate>();
}

void AnimateTrigger::Update() {
    auto* animation = cd.Get();
    auto* target = anima.Get();
    if (!animation || !target) return;
    const float at = animation->cycleT;
    if (at > startTime && at < startTime + workTime && !inProcess) {
        target->SetEnabled(true);
        inProcess = true;
    }
    // Tested in the same update: with the defaults both hold at once.
    if (at > workTime && inProcess) {
        target->SetEnabled(false);
        inProcess = false;
    }
}

void SlotPlacer::Update() {
    Scene::Node* node = GetNode();
    // The shortest list decides: 6 children with 3 values move only the first 3. This runs every
    // frame, so a position set elsewhere on these children is overwritten, with z back at 0.
    const std::size_t count = std::min<std::size_t>({node->ChildCount(), 4, vals.size()});
    for (std::size_t i = 0; i < count; ++i) node->Child(i)->SetLocalPosition({vals[i].x, vals[i].y, 0});
}

void Samer::Update() {
    auto* tracked = track.Get();
    auto* mine = me.Get();
    if (!tracked || !mine) return;
    if (typo == 1) mine->SetActive(tracked->ActiveSelf());
    // This mode only hides. When `track` goes off, `me` stays hidden until something else shows
    // it.
    if (typo == 0 && tracked->ActiveSelf()) mine->SetActive(false);
}

void DifHider::Update() {
    // With no text assigned the target is shown.
    if (auto* target = obj.Get()) target->SetActive(!(dif && dif->text == "0"));
}

void Shower::OnDisable() {
    if (auto* target = who.Get()) target->SetActive(false);
}

void Tims::Update() { t += Dt(); }

void ScrollDrag::OnBeginDrag(UI::PointerEventData& data) { startPos = data.position; }

void ScrollDrag::OnEndDrag(UI::PointerEventData& data) {
    // The straight line from start to end counts, not the path: a long drag that comes back near
    // its start is still a press. With maxDistance 100, 60 passes and 100 doesn't.
    const float distance = (data.position - startPos).Length();
    Log::Info("ScrollDrag distance {0}", distance);
    if (!IsPress(distance)) return;
    auto* events = UI::EventSystem::current();
    Scene::Node* candidates[] = {events ? events->currentSelectedGameObject() : nullptr, data.pointerPress.Get(),
                                 events ? events->PressObject() : nullptr};
    // The first candidate that carries a button gets the click and the search ends, so one drag
    // presses one button at most.
    for (auto* node : candidates) {
        if (!node) continue;
        if (auto* button = node->GetComponent<UI::Button>()) {
            button->onClick.Invoke();
            return;
        }
    }
}

void OpenController::Awake() {
    if (!canvasGroup) canvasGroup = GetNode()->GetComponent<UI::CanvasGroup>();
    if (!canvasGroup) canvasGroup = GetNode()->AddComponent<UI::CanvasGroup>();
    canvasGroup->alpha = 0;
}

void OpenController::OnEnable() {
    auto* group = canvasGroup.Get();
    if (forcedEnd) {
        if (group) group->alpha = 1;
        // Update returns for any time above 1, so 2 marks the opening as finished. forcedEnd is
        // cleared next and so serves a single enable.
        time = 2;
        forcedEnd = false;
        return;
    }
    time = 0;
    if (group) group->alpha = 0;
}

void OpenController::Update() {
    // Tested before the delta is added, so the update that crosses 1 still evaluates both curves:
    // from 0.99, a frame of 0.02 s evaluates them at 1.01 and leaves the panel at their end
    // values.
    if (time > 1) return;
    time += Dt();
    if (auto* group = canvasGroup.Get()) group->alpha = Alpha.Evaluate(time);
    const float s = Scale.Evaluate(time);
    GetNode()->SetLocalScale({s, s, s});
}

void ScaleCurve::Update() {
    t += Dt();
    // Subtracting keeps the remainder, so 1.02 goes on at 0.02 and the pulse doesn't drift.
    if (t > 1) t -= 1;
    const float s = curveScale.Evaluate(t) * koef;
    GetNode()->SetLocalScale({s, s, s});
    if (auto* sprite = GetNode()->GetComponent<Scene::SpriteRenderer>()) sprite->color.a = curveAlpha.Evaluate(t);
}

void SmallAnim::Update() {
    t = std::fmod(t + Dt(), 1.0f);
    // Computed from startPos each time and not accumulated, so the node jumps back when t wraps.
    // At t = 0.5 it is 15 times `dir` away at half opacity.
    GetNode()->SetLocalPosition(startPos + dir * (t * 30));
    if (auto* image = GetNode()->GetComponent<UI::Image>()) image->color = Scene::Color{1, 1, 1, 1 - t};
}

namespace {

// The colour is read after the wait, so a tint set meanwhile is kept, while alpha is replaced by
// elapsed / length. The sprite is looked up again after each suspension, and the routine ends
// early if it is gone. `colour` points into the component that started the routine and must stay
// valid while it runs.
Task FadeIn(Scene::Ref<Scene::SpriteRenderer> sprite, float wait, float length, Scene::Color* colour) {
    co_await Seconds(wait);
    if (auto* s = sprite.Get()) *colour = s->color;
    for (float elapsed = 0; elapsed < length; elapsed += Engine::Instance().DeltaTime()) {
        auto* s = sprite.Get();
        if (!s) co_return;
        s->color = Scene::Color{colour->r, colour->g, colour->b, elapsed / length};
        co_await NextFrame{};
    }
    if (auto* s = sprite.Get()) s->SetEnabled(true);
}

}  // namespace

void VisualEnabler::Start() {
    StartRoutine(FadeIn(GetNode()->GetComponent<Scene::SpriteRenderer>(), invT, t, &colour_));
}

void Enabler::Update() {
    auto* button = btn.Get();
    if (!button) return;
    // An unassigned `check` counts as hidden, which gives the animated transition.
    const bool shown = check && check->ActiveInHierarchy();
    button->transition = shown ? UI::Selectable::Transition::None : UI::Selectable::Transition::Animation;
}

void TextCopier::Update() {
    auto* gui = App::GUI();
    auto* target = txt.Get();
    if (!gui || !target || !gui->ResourcesWidget->View) return;
    if (auto* gold = gui->ResourcesWidget->View->GoldText.Get()) target->text = gold->text;
}

void EffectChose::Start() {
    auto* lobby = App::Manager<Managers::Lobby>();
    if (!lobby || lobby->Language() != "en") return;
    if (auto* node = GetNode()->Find("lock/round"))
        if (auto* text = node->GetComponent<UI::Text>()) text->text = "round";
}

void ClickSelect::OnPointerClick(UI::PointerEventData&) { AnalyticsController::JustSend("Сreature_character_name"); }

void AnchorCorrect::Update() {
    auto* end = t.Get();
    if (!end || end->ActiveSelf()) return;
    end->SetLocalPosition({0.5f, 0, 0});
    if (auto* line = lr.Get()) {
        // The line needs two points before positions 0 and 1 can be set.
        if (line->positionCount() < 2) line->SetPositionCount(2);
        line->SetPosition(0, {0.5f, 0, 0});
        line->SetPosition(1, {0, 0, 0});
    }
}

void RetDestr::OnDisable() {
    auto* pools = PoolControl::Instance;
    Scene::Node* root = pools ? pools->pool.Get() : nullptr;
    // With no pool, or already directly under its root, the object stays where it is.
    if (!root || GetNode()->Parent() == root) return;
    GetNode()->SetParent(root, false);
    GetNode()->SetActive(false);
}

void Reset::Update() {
    if (!Scene::Input::Instance().GetKeyDown("R")) return;
    auto& scenes = Scene::Scenes::Instance();
    const auto name = scenes.ActiveSceneName();
    if (!name.empty()) scenes.Load(name);
}

void ScrollPress::Report(const char* what) {
    auto* gui = App::GUI();
    Scene::Vec2 scroll{};
    // Without a map view or its scroll, the position is logged as 0 0.
    if (gui && gui->MapWindow->View && gui->MapWindow->View->scroll) scroll = gui->MapWindow->View->scroll->normalizedPosition();
    auto* events = UI::EventSystem::current();
    Scene::Node* selected = events ? events->currentSelectedGameObject() : nullptr;
    Log::Info("{0} {1} {2} {3} {4}", what, scroll.x, scroll.y, Scene::Input::Instance().TouchCount(),
              selected ? selected->Name() : std::string("null"));
}

void ScrollPress::OnPointerDown(UI::PointerEventData&) {
    Report("pressed");
    if (auto* gui = App::GUI(); gui && gui->MapWindow->View && gui->MapWindow->View->scroll)
        savedMap = gui->MapWindow->View->scroll->normalizedPosition();
}

void ScrollPress::OnPointerUp(UI::PointerEventData&) { Report("released"); }
void ScrollPress::OnPointerClick(UI::PointerEventData&) { Report("clicked"); }

void PhoTOCheck::Rewrite() {
    if (!tex) return;
    for (int y = 0; y < tex->Height(); ++y) {
        for (int x = 0; x < tex->Width(); ++x) {
            const auto c = tex->GetPixel(x, y);
            const bool nearWhite = c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
            // A pixel is kept when red, green and blue each exceed 0.9 and their sum with alpha
            // exceeds 3.1. Three channels of 0.95 with alpha 0.5 make 3.35 and turn opaque; with
            // alpha 0.2 they make 3.05 and are cleared. Only alpha changes, in place.
            if (c.r + c.g + c.b + c.a <= 3.1f || !nearWhite) {
                tex->SetPixel(x, y, Scene::Color{c.r, c.g, c.b, 0});
            } else {
                tex->SetPixel(x, y, Scene::Color{c.r, c.g, c.b, 1});
            }
        }
    }
}
