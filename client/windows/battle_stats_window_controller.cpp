/*
 * Runs the short round-result notice, the score tables of a battle and the button that concedes
 * it. The round notice shows a win or lose side, closes itself after two seconds and, in a
 * tournament, moves the match on to its next round. The score window fills three tables from one
 * list of player scores. Its IsBattleEnd flag decides what its single button does: close the
 * window, or close it and leave the battle. The window and the stats tab take turns on screen, so
 * opening one closes the other.
 */
#include "client/windows/battle_stats_window_controller.h"

#include "battle/messages/battle_commands.h"
#include "client/battle/battle_side_panels.h"
#include "client/battle/battle_timer_widget.h"
#include "client/battle/music_control.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/competitive_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

namespace Windows {

namespace {

// Without a lobby manager this is false, so the round caption falls back to Russian.
bool English() {
    auto* lobby = App::Manager<Managers::Lobby>();
    return lobby && lobby->Language() == "en";
}

// The dialogue panel and the timer go before the unit leaves the battle.
void Concede() {
    if (auto* gui = App::GUI()) {
        gui->BattleDialogueWidget->Close();
        if (auto* timer = gui->BattleTimerWidget->View.Get()) SetShown(timer->timer, false);
    }
    if (auto* client = App::Client()) client->Send(LeaveBattleCommand());
}

}  // namespace

void BattleFinishRoundWindowView::Bind() {
    WindowView::Bind();
    BindChild(roundNumWin, "HeaderWin/Round");
    BindChild(roundNumLose, "HeaderLose/Round");
    BindChild(win, "Win");
    BindChild(lose, "Lose");
}

// Stores the flag before the delay starts, because End reads it two seconds later to decide
// whether the tournament moves on.
void BattleFinishRoundWindowView::Done(bool tourRound) {
    tour = tourRound;
    AppController::Run(EndLater(Scene::Ref<BattleFinishRoundWindowView>(this)));
}

// The view can be destroyed during the wait, so the coroutine holds a Ref and looks the view up
// again before it touches it.
Task BattleFinishRoundWindowView::EndLater(Scene::Ref<BattleFinishRoundWindowView> self) {
    co_await Seconds(2.0f);
    if (auto* view = self.Get()) view->End();
}

void BattleFinishRoundWindowView::End() {
    auto* gui = App::GUI();
    if (!gui) return;
    gui->BattleFinishRoundWindow->Close();
    if (!tour) return;
    // The player may have left the tournament meanwhile.
    auto* tournament = gui->Tournament.get();
    if (!tournament || !tournament->match) return;
    // The round is raised before Show, so the tournament window opens with the new number: after
    // round 1 it already holds 2.
    ++tournament->match->round;
    tournament->Show();
}

// Clearing the visualizers and playing the sound happen even without a view; the caption and the
// closing timer need one.
void BattleFinishRoundWindowController::SetNum(int num, bool win, bool tour) {
    if (auto* visualizers = App::Manager<Managers::Visualizers>()) visualizers->DestroyAll();
    auto* view = View.Get();
    if (win)
        MusicControl::RoundWinClick();
    else
        MusicControl::RoundLoseClick();
    if (!view) return;
    SetShown(view->lose, !win);
    SetShown(view->win, win);
    const std::string caption = English() ? fmt::format("In {} round", num) : fmt::format("В {}-ом раунде", num);
    if (auto* text = (win ? view->roundNumWin : view->roundNumLose).Get()) text->text = caption;
    view->Done(tour);
}

void BattleStatsWindowView::Bind() {
    WindowView::Bind();
    BindChild(Parent, "Parent");
    BindChild(EndBattleButton, "EndBattleButton");
    BindChild(EndBattleButtonText, "EndBattleButtonText");
}

void BattleStatsWindowController::Start() {
    auto* view = View.Get();
    using Type = Widgets::BattleStatsWidgetController::ScoreType;
    Scene::Node* parent = view ? view->Parent.Get() : nullptr;
    // Builds one table under the window's Parent node; the score type is set only once the view is
    // bound.
    auto table = [&](Type type) {
        auto widget = Managers::GUI::Create<Widgets::BattleStatsWidgetController>("Subwidget/BattleStats", parent, false);
        // Under the hidden window the table has not woken yet.
        if (auto* tableView = widget->View.Get()) tableView->Bind();
        widget->SetType(type);
        return widget;
    };
    AttackResult = table(Type::Attack);
    ProtectionResult = table(Type::Protection);
    HealingResult = table(Type::Healing);
    // The listeners hold a weak pointer, so they don't keep the controller alive, and they use the
    // captured this only if the lock succeeds.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    Model->IsBattleEnd.OnChange.Add([this, self](const bool& ended) {
        if (self.lock()) IsBattleEndChanged(ended);
    });
    if (view && view->EndBattleButton)
        view->EndBattleButton->onClick.AddListener([this, self] {
            if (self.lock()) Call();
        });
    if (view && view->EndBattleButtonText) view->EndBattleButtonText->text = DictCorrection::GetStr("hard_battle_button_156");
    Clear();
}

// Reached through the model's OnChange, so code that sets IsBattleEnd need not update the caption
// or the stats tab itself.
void BattleStatsWindowController::IsBattleEndChanged(bool ended) {
    if (auto* view = View.Get(); view && view->EndBattleButtonText)
        view->EndBattleButtonText->text = DictCorrection::GetStr(ended ? "hard_battle_button_157" : "hard_battle_button_156");
    if (auto* gui = App::GUI(); gui && gui->BattleStatsTabWidget) gui->BattleStatsTabWidget->IsBattleEnd = ended;
}

void BattleStatsWindowController::Show() {
    WindowController::Show();
    if (auto* gui = App::GUI(); gui && gui->BattleStatsTabWidget) gui->BattleStatsTabWidget->Close();
}

void BattleStatsWindowController::Close() {
    WindowController::Close();
    // The window can also close after the player has left the battle screen, and there the tab
    // must stay hidden.
    if (CanvasController::Screen == "Battle")
        if (auto* gui = App::GUI(); gui && gui->BattleStatsTabWidget) gui->BattleStatsTabWidget->Show();
}

void BattleStatsWindowController::Clear() {
    for (auto* table : {AttackResult.get(), ProtectionResult.get(), HealingResult.get()})
        if (table) table->Clear();
    Model->IsBattleEnd = false;
}

// Each table gets its own order of the same players. An empty list sets no rows and turns the
// record mark off.
void BattleStatsWindowController::SetContent(std::vector<Models::PlayerScore> playerScores, bool isBattleEnd) {
    Model->IsBattleEnd = isBattleEnd;
    // Member pointers let one loop serve all three tables; a new score needs just another row in
    // columns.
    struct Column {
        Widgets::BattleStatsWidgetController* table;
        std::int32_t Models::PlayerScore::*score;
        bool Models::PlayerScore::*record;
    };
    const Column columns[] = {
        {AttackResult.get(), &Models::PlayerScore::AttackScore, &Models::PlayerScore::IsAttackNewRecord},
        {ProtectionResult.get(), &Models::PlayerScore::ProtectionScore, &Models::PlayerScore::IsProtectionNewRecord},
        {HealingResult.get(), &Models::PlayerScore::HealingScore, &Models::PlayerScore::IsHealingNewRecord},
    };
    for (const Column& column : columns) {
        if (!column.table) continue;
        // Sorting pointers avoids copying the players. They stay valid because playerScores is
        // this call's own copy and isn't changed below.
        std::vector<const Models::PlayerScore*> rows;
        for (const auto& row : playerScores) rows.push_back(&row);
        // Highest score first, with ties in the order received: A 40, B 90, C 40 gives B, A, C at
        // positions 0, 1, 2.
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const auto* a, const auto* b) { return a->*column.score > b->*column.score; });
        bool record = false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            column.table->SetPosition(static_cast<int>(i), rows[i]->IsMyCharacter, rows[i]->Name, rows[i]->*column.score);
            // One record by any player in the list is enough to mark the whole table.
            record = record || rows[i]->*column.record;
        }
        column.table->SetNewRecord(record);
    }
}

// After the battle the button just closes the window; before that it also concedes.
void BattleStatsWindowController::Call() {
    if (Model->IsBattleEnd) {
        Close();
        return;
    }
    Close();
    Concede();
}

void BattleWindowView::Bind() {
    WindowView::Bind();
    BindChild(ConcedeButton, "ConcedeButton");
}

void BattleWindowController::Start() {
    auto* view = View.Get();
    if (!view || !view->ConcedeButton) return;
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    view->ConcedeButton->onClick.AddListener([this, self] {
        if (self.lock()) OnConcedeClickHandler();
    });
}

// Sends the same leave command as Concede and hides the timer too, but leaves the dialogue panel
// as it is.
void BattleWindowController::OnConcedeClickHandler() {
    if (auto* gui = App::GUI())
        if (auto* timer = gui->BattleTimerWidget->View.Get()) SetShown(timer->timer, false);
    if (auto* client = App::Client()) client->Send(LeaveBattleCommand());
}

}  // namespace Windows
