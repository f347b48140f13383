/*
 * Carries out the dialogue trees' steps by driving the lobby window, the battle widget, the
 * screens and the client connection. A step normally does its work in OnExecute and calls
 * EndAction(true), even when the window or manager it needs is absent, so a tree does not stall on
 * a missing target. Work that takes time runs as a separate routine: the lobby fade and a delayed
 * window fade outlive their step, while PauseDialogue keeps its routine's handle and stops it with
 * the step. The window's operationInProgress flag is what these waits watch.
 */
#include "client/widgets/dialogue_actions.h"

#include "client/battle/pve_widget.h"
#include "client/battle/usable_element_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/battle_dialogue_widget_controller.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/overlayer_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "diagnostics/analytics_controller.h"
#include "matchmaking/messages/party.h"
#include "platform/graph/dialogue_runner.h"
#include "platform/log/log.h"
#include "platform/routine/task.h"
#include "pve/messages/dialogues.h"
#include "pve/messages/room_events.h"

#include <charconv>

namespace Client {

namespace {

// Gives a borrowed pointer, or null without a GUI or window. Routines ask again after each wait
// instead of keeping it, as the window may have gone meanwhile.
Windows::DialogueWindowController* Window() {
    auto* gui = App::GUI();
    return gui && gui->DialogueWindow ? gui->DialogueWindow.get() : nullptr;
}

Widgets::BattleDialogueWidgetController* Battle() {
    auto* gui = App::GUI();
    return gui && gui->BattleDialogueWidget ? gui->BattleDialogueWidget.get() : nullptr;
}

// The reason goes to analytics even if there was no window to close.
void CloseWindow(const char* reason) {
    if (auto* window = Window()) {
        window->Close();
        window->Clear();
    }
    AnalyticsController::UserCloseQuest(reason);
}

// Without a client the command is dropped silently.
template <class C>
void Send(const C& command) {
    if (auto* client = App::Client()) client->Send(command);
}

// Takes about one second: the cover is shown opaque, the screen changes behind it at 0.5 s, and
// the cover is hidden at 1 s. Without an overlay the screen still changes at 0.5 s. The fader is
// looked up again through its Ref after the waits because it may be destroyed during them.
Task LobbyFade() {
    auto* gui = App::GUI();
    auto* overlay = gui && gui->OverlayerWindow ? gui->OverlayerWindow->View.Get() : nullptr;
    Scene::Ref<UI::CanvasGroup> fader = overlay ? overlay->fadero : Scene::Ref<UI::CanvasGroup>();
    if (auto* f = fader.Get()) {
        f->GetNode()->SetActive(true);
        f->alpha = 1;
    }
    co_await Seconds(0.5f);
    CanvasController::SetScreen("Lobby");
    co_await Seconds(0.5f);
    if (auto* f = fader.Get()) {
        f->GetNode()->SetActive(false);
        f->alpha = 0;
    }
}

bool WindowBusy() {
    auto* window = Window();
    return window && window->operationInProgress;
}

// Shows the next buttons once the window is free, unless the tree stopped
// or left the step, or the window closed, meanwhile.
Task WaitThenShowNext(std::weak_ptr<Graph::DialogueRunner> tree, const Graph::ActionStep* step) {
    auto* window = Window();
    // Remembered at the start, so that a dialogue running with no window shown, as in battle, is
    // not taken for one whose window was closed.
    const bool windowOpen = window && window->IsShown();
    // The step is read only through its tree, which holds it while it stands there.
    auto gone = [&] {
        auto t = tree.lock();
        // The order matters: the pointer is compared with the tree's current step before
        // step->IsRunning() follows it, so a step that has been left is never dereferenced.
        if (!t || !t->Running() || t->CurrentStep().get() != step || !step->IsRunning()) return true;
        auto* w = Window();
        return windowOpen && (!w || !w->IsShown());
    };
    while (!gone() && WindowBusy()) co_await NextFrame{};
    // The loop ends either because the window is free or because the wait has lost its purpose, so
    // the second case is ruled out here.
    if (gone()) co_return;
    if (auto* w = Window()) w->ShowNextButton();
    if (auto* battle = Battle()) battle->ShowNextButton();
}

// Performs a fade that found the window busy, trying again every 0.1 s. Its step has already
// ended, so only the tree and the window are watched, not the current step.
Task RetryFade(std::weak_ptr<Graph::DialogueRunner> tree, bool fade, int slot) {
    auto* window = Window();
    const bool windowOpen = window && window->IsShown();
    auto gone = [&] {
        auto t = tree.lock();
        auto* w = Window();
        return !t || !t->Running() || !w || (windowOpen && !w->IsShown());
    };
    while (!gone() && WindowBusy()) co_await Seconds(0.1f);
    if (gone()) co_return;
    auto* w = Window();
    // Raised with no wait since the last busy test, so another waiting fade cannot slip in
    // between.
    w->operationInProgress = true;
    w->Fade(slot, !fade, {});
}

}  // namespace

// The whole text must be consumed: "12" gives 12 and "-1" gives -1, but "12a" stops at the letter
// and gives none. Leading spaces, a plus sign and values beyond int also give none.
std::optional<int> DialogueInteger(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// The dialogue window is closed before the value is looked at, so an unknown value still closes it
// and ends with success.
void ChangeLocation::OnExecute() {
    CloseWindow("change_location");
    auto* gui = App::GUI();
    if (value == "skilltree") {
        if (gui && gui->AbilitiesWindow) gui->AbilitiesWindow->Show();
    } else if (value == "shop") {
        CanvasController::SetScreen("Shop");
    } else if (value == "chests") {
        CanvasController::SetScreen("Chests");
    } else if (value == "inventory") {
        CanvasController::SetScreen("Character");
    } else if (value == "blacksmith") {
        CanvasController::SetScreen("Blacksmith");
    } else if (value == "lobby") {
        if (gui) gui->contentLocked = 0;
        // The step does not wait for the fade; the tree goes on while the cover is still up.
        AppController::Run(LobbyFade());
    } else if (value == "arena") {
        if (gui && gui->ArenaWindow) gui->ArenaWindow->Show();
    }
    EndAction(true);
}

void CloseDialogue::OnExecute() {
    CloseWindow("close_dialog");
    EndAction(true);
}

void CompleteQuest::OnExecute() {
    if (auto* window = Window()) window->CompleteQuest();
    EndAction(true);
}

void DialogueEvent::OnExecute() {
    AnalyticsController::DialogueEvent(value);
    EndAction(true);
}

void FinishBattle::OnExecute() {
    Send(DialogueFinishBattle());
    EndAction(true);
}

// EndAction is not called here, which is what keeps the tree on this step while the routine waits
// to show the next buttons.
void PauseDialogue::OnExecute() {
    waiting_ = AppController::Run(WaitThenShowNext(Dialogue(), this));
}

// The routine holds a bare pointer to this step, so it is stopped along with it. Emptying the
// handle makes a repeated stop harmless.
void PauseDialogue::OnStop() {
    if (waiting_) AppController::Stop(waiting_);
    waiting_ = {};
}

void QuestDeadSimetra::OnExecute() {
    if (auto* visualizers = App::Manager<Managers::Visualizers>()) visualizers->CutsceneDeadSimetra();
    EndAction(true);
}

void QuestDeadVilke::OnExecute() {
    if (auto* visualizers = App::Manager<Managers::Visualizers>()) visualizers->CutsceneDeadVilke();
    EndAction(true);
}

void QuestFading::OnExecute() {
    if (auto* visualizers = App::Manager<Managers::Visualizers>()) visualizers->CutsceneFade(monster);
    EndAction(true);
}

void QuestMaraPutsFlowers::OnExecute() {
    if (auto* visualizers = App::Manager<Managers::Visualizers>()) visualizers->CutsceneFlowers();
    EndAction(true);
}

void SetBattleActor::OnExecute() {
    if (auto* battle = Battle()) battle->SetBattleActor(MonsterID);
    EndAction(true);
}

void SetDialogueBackground::OnExecute() {
    if (auto* window = Window()) window->SetBackground("Dialogue/Background/" + Background);
    EndAction(true);
}

// A busy window hands the fade to RetryFade; a free one starts it now. Either way the tree moves
// on at once. The flag is inverted on its way: fade = true calls Fade with false.
void SetDialogueFade::OnExecute() {
    if (WindowBusy()) {
        AppController::Run(RetryFade(Dialogue(), fade, slot));
    } else if (auto* window = Window()) {
        window->operationInProgress = true;
        window->Fade(slot, !fade, {});
    }
    EndAction(true);
}

void SetDialogueNpc::OnExecute() {
    if (auto* window = Window()) window->SetNpcImage("Dialogue/NPC/" + Image, slot, 0);
    EndAction(true);
}

void SetEmotion::OnExecute() {
    if (auto* window = Window()) window->SetEmotion(slot, emotion);
    EndAction(true);
}

void StartBattle::OnExecute() {
    // Ends first: closing the widget stops the tree that runs this step.
    EndAction(true);
    if (auto* battle = Battle()) battle->Close();
    if (auto* gui = App::GUI(); gui && gui->PveWidget) gui->PveWidget->ShowArrow(Widgets::UsableElementWidgetView::OutOfBattle);
    Widgets::UsableElementWidgetView::wait = false;
    Send(ContinueBattleCommand());
}

// A level of "5" starts the quest with 5; an empty or unreadable one starts it with -1, and only
// the unreadable one is logged. The party is left even when there is no window.
void StartQuest::OnExecute() {
    auto parsed = DialogueInteger(level);
    if (!parsed && !level.empty()) Log::Info("quest level is not a number: {}", level);
    if (auto* lobby = App::Manager<Managers::Lobby>()) lobby->consUse = 0;
    if (auto* window = Window()) window->StartQuest(parsed.value_or(-1));
    Send(LeaveFromPartyCommand());
    EndAction(true);
}

// An unreadable number leaves the battle widget on its present dialogue and sends nothing, though
// the step has already ended with success. Otherwise the widget and the command get the same
// number.
void SwitchDialogue::OnExecute() {
    EndAction(true);
    auto target = DialogueInteger(next);
    if (!target) {
        Log::Info("next dialogue is not a number: {}", next);
        return;
    }
    if (auto* battle = Battle()) battle->SetContent(*target);
    UseBattleDialogCommand use;
    use.dialog = *target;
    Send(use);
}

}  // namespace Client

// Each step class of the header has its line here; a new one needs both this and its REFLECT
// entry.
REFLECT_DEFINE(Client::ChangeLocation)
REFLECT_DEFINE(Client::CloseDialogue)
REFLECT_DEFINE(Client::CompleteQuest)
REFLECT_DEFINE(Client::DialogueEvent)
REFLECT_DEFINE(Client::FinishBattle)
REFLECT_DEFINE(Client::PauseDialogue)
REFLECT_DEFINE(Client::QuestDeadSimetra)
REFLECT_DEFINE(Client::QuestDeadVilke)
REFLECT_DEFINE(Client::QuestFading)
REFLECT_DEFINE(Client::QuestMaraPutsFlowers)
REFLECT_DEFINE(Client::SetBattleActor)
REFLECT_DEFINE(Client::SetDialogueBackground)
REFLECT_DEFINE(Client::SetDialogueFade)
REFLECT_DEFINE(Client::SetDialogueNpc)
REFLECT_DEFINE(Client::SetEmotion)
REFLECT_DEFINE(Client::StartBattle)
REFLECT_DEFINE(Client::StartQuest)
REFLECT_DEFINE(Client::SwitchDialogue)
