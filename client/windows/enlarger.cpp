/*
 * Lifts a card out of its parent, glides it to an end point and later puts it back in its old
 * place. SetEnlarge saves the card's parent, position and sibling index, which the outward Glide
 * started by SetDelarge relies on. The enlarge flag admits one held card at a time, and glide_
 * numbers the glides so that a new one ends the one before. A forced call also sends an invitation
 * and starts two ten-second timers: Reva shows the count and Preparation ends the wait, which
 * Cancelo can do early.
 */
#include "client/windows/enlarger.h"

#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/rematch_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "diagnostics/analytics_controller.h"
#include "matchmaking/messages/revansh.h"
#include "platform/loop/engine.h"
#include "platform/ui/controls.h"
#include "client/shell/lobby.h"

#include <cmath>

namespace Windows {

namespace {

void SetCardButton(Scene::Node* card, bool interactable) {
    if (!card) return;
    if (auto* button = card->GetComponentInChildren<UI::Button>(true)) button->interactable = interactable;
}

ArenaWindowController* Arena() {
    auto* gui = App::GUI();
    return gui ? gui->ArenaWindow.get() : nullptr;
}

}  // namespace

void Enlarger::Awake() { Bind(); }

// Fills only the references that are still empty, so ones set beforehand are kept.
void Enlarger::Bind() {
    auto* node = GetNode();
    if (!background) background = node->Find("Background");
    if (!timer) timer = node->Find("Timer");
    if (!timer0)
        if (auto* text = node->Find("Timer/Text")) timer0 = text->GetComponent<UI::Text>();
    if (!endPoint) endPoint = node->Find("EndPoint");
}

// The window shown again while a card is held: the card returns without
// the cancel action.
void Enlarger::OnEnable() {
    if (enlarge) SetDelarge(false);
}

void Enlarger::SetEnlarge(Scene::Node* w, BattleType cb, int level, int itemReq, bool forced, const std::string& nm,
                          int power) {
    if (enlarge || !w) return;
    auto* arena = Arena();
    // A negative level means no boss was chosen. In that case a negative ArenaCards brings up the
    // ticket offer and the card stays where it is.
    if (level < 0 && arena && arena->ArenaCards < 0) {
        ArenaWindowController::OfferTickets(nullptr);
        return;
    }
    if (auto* party = w->Find("party"))
        for (std::size_t i = 0; i < party->ChildCount(); ++i) party->Child(i)->SetActive(false);
    if (auto* t = timer.Get()) t->SetActive(true);
    enlarge = true;
    curBattle = cb;
    bossLevel = level;
    itemReqIndex = itemReq;
    // The remembered rematch survives only a one-on-one battle without a boss level.
    if (cb != BattleType::Battle1x1 || level >= 0)
        if (auto* gui = App::GUI(); gui && gui->Rematch) gui->Rematch->match = nullptr;
    if (auto* b = background.Get()) b->SetActive(true);
    who = w;
    // Position, sibling index and parent must be saved before SetParent below changes them.
    startPoint = w->Position();
    savedSib = w->SiblingIndex();
    prnt = w->Parent();
    w->SetParent(GetNode(), true);
    w->SetSiblingIndex(1);
    if (auto* b = background.Get())
        if (auto* button = b->GetComponent<UI::Button>()) {
            // Cleared first, as the panel is reused and each card would otherwise add one more
            // listener.
            button->onClick.RemoveAllListeners();
            Scene::Ref<Enlarger> self(this);
            button->onClick.AddListener([self] {
                if (auto* panel = self.Get()) panel->SetDelarge(true);
            });
        }
    AppController::Run(Glide(Scene::Ref<Enlarger>(this), ++glide_, true));
    if (!forced) return;
    revanshWait = true;
    InviteRevanshCommand invite;
    // In a forced call itemReq carries the character to invite.
    invite.charId = itemReqIndex;
    invite.typo = 0;
    invite.nm = nm;
    if (auto* client = App::Client()) client->Send(invite);
    // Drops a timer from an earlier invitation, so that it cannot end this one too soon.
    CancelInvoke("Preparation");
    Scene::Ref<Enlarger> self(this);
    Invoke("Preparation", 10, [self] {
        if (auto* panel = self.Get()) panel->Preparation();
    });
    AppController::Stop(reva_);
    reva_ = AppController::Run(Reva(self));
    AnalyticsController::CallDuel(power);
}

// One glide between the start and the end point; outward it ends back
// under the old parent at the old place.
Task Enlarger::Glide(Scene::Ref<Enlarger> self, unsigned glide, bool inward) {
    auto* panel = self.Get();
    if (!panel) co_return;
    panel->inProgress = true;
    Scene::Ref<Scene::Node> card = panel->who;
    Scene::Ref<Scene::Node> parent = panel->prnt;
    if (inward) SetCardButton(card.Get(), false);
    // Without an end point both ends are the same, the length is 0 and the glide finishes on its
    // first pass without dividing by it.
    const Scene::Vec3 end = panel->endPoint ? panel->endPoint->Position() : panel->startPoint;
    const Scene::Vec3 from = inward ? panel->startPoint : end;
    const Scene::Vec3 to = inward ? end : panel->startPoint;
    const Scene::Vec3 d = to - from;
    const float length = d.Length();
    for (;;) {
        // Looked up again after each wait, since the panel or the card may be gone by then. A
        // glide whose number is out of date leaves inProgress alone, because the flag now belongs
        // to the newer one.
        panel = self.Get();
        auto* moving = card.Get();
        if (!panel || panel->glide_ != glide) co_return;
        if (!moving || (!inward && !parent)) {
            panel->inProgress = false;
            co_return;
        }
        // A glide of no length is already on its target.
        bool arrived = length <= 0;
        if (!arrived) {
            moving->SetPosition(moving->Position() + d / length * (panel->spd * Engine::Instance().DeltaTime()));
            // Progress is measured from the glide's nominal start, not from where the card was. If
            // a 200-unit inward glide is cut short after 50, the outward one begins 150 from the
            // end point, at 0.75, and arrives once the ratio passes 1. The overshoot is then
            // removed by setting the exact target.
            arrived = Scene::Vec3::Distance(from, moving->Position()) / length > 1;
        }
        if (arrived) {
            moving->SetPosition(to);
            if (!inward) {
                auto* home = parent.Get();
                moving->SetParent(home, true);
                // A place past the old parent's children puts the card last.
                if (panel->savedSib < static_cast<int>(home->ChildCount()))
                    moving->SetSiblingIndex(panel->savedSib);
                else
                    moving->SetAsLastSibling();
                SetCardButton(moving, true);
            }
            panel->inProgress = false;
            co_return;
        }
        co_await NextFrame{};
    }
}

void Enlarger::SetDelarge(bool doSend) {
    if (!enlarge) return;
    // Runs while enlarge is still set, so the callback sees the card as held; it must not call
    // SetDelarge(true) itself, which would recurse.
    if (doSend && onDelarging) onDelarging(curBattle);
    enlarge = false;
    if (auto* b = background.Get()) b->SetActive(false);
    if (auto* t = timer.Get()) t->SetActive(false);
    // Stops both timers, so that a wait that is already over cannot fire on the next card.
    CancelInvoke("Preparation");
    AppController::Stop(reva_);
    reva_ = {};
    if (auto* arena = Arena()) arena->lastRevansh = -1;
    AppController::Run(Glide(Scene::Ref<Enlarger>(this), ++glide_, false));
}

// Only drives the display; the end of the wait comes from the separate Preparation timer.
Task Enlarger::Reva(Scene::Ref<Enlarger> self) {
    float t = 0;
    while (t < 10) {
        auto* panel = self.Get();
        if (!panel) co_return;
        panel->SetTimer(t);
        t += Engine::Instance().DeltaTime();
        co_await NextFrame{};
    }
}

void Enlarger::SetTimer(float t) {
    if (auto* text = timer0.Get())
        text->text = DictCorrection::GetStr("hard_battle_text_158") + " " + std::to_string(static_cast<int>(t) + 1);
}

void Enlarger::Preparation() {
    if (!enlarge) return;
    revanshWait = false;
    auto* arena = Arena();
    if (arena && arena->View)
        if (auto* notice = arena->View->leave.Get()) notice->SetActive(true);
    // The denial goes out when the wait ran out, not when Cancelo ended it.
    if (!enemyCancel && arena) {
        AddDenyCommand deny;
        auto* lobby = App::Manager<Managers::Lobby>();
        deny.char1 = lobby ? lobby->Character : 0;
        deny.char2 = arena->GetCurRevansh();
        deny.tm = 30;
        if (auto* client = App::Client()) client->Send(deny);
    }
    // Reset so that the next wait that runs out sends its denial again.
    enemyCancel = false;
    if (arena) arena->RequestNew();
    SetDelarge(false);
}

void Enlarger::Cancelo() {
    CancelInvoke("Preparation");
    // Set before Preparation, which reads it to leave out the denial and then does the same
    // clean-up as when the time runs out.
    enemyCancel = true;
    Preparation();
}

}  // namespace Windows
