/*
 * Draws the tournament bracket and runs its countdowns. The view binds three columns of cells, and
 * ReceiveTournament stores the match, redraws every result through ParseUnoResult and starts the
 * pre-fight countdown. TourTicking then covers the fight itself. Almost all drawing and choosing
 * depends on the shared match pointer, so resetting it in Leave or ReinitAll turns late clicks,
 * results and effect choices into no-ops. Both countdowns write the can flag, which decides
 * whether confirming the exit popup really leaves. ReinitAll returns the cells to placeholders and
 * must run before a different bracket is drawn.
 */
#include "client/windows/tournament_window_controller.h"

#include "client/battle/visualizers.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/popup_window_controller.h"
#include "client/widgets/small_behaviours.h"
#include "client/widgets/small_records.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/models/character.h"
#include "economy/models/property.h"
#include "matchmaking/messages/lobby.h"
#include "matchmaking/messages/tournament.h"
#include "matchmaking/tournament_lobby.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/resources.h"
#include "platform/scene/templates.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// Falls back to an empty string when the definitions are not loaded or the key is unknown, so
// callers can assign the result to a label directly.
std::string LangText(const std::string& key) {
    const auto* definitions = App::Definitions();
    const auto* lang = definitions ? definitions->FindLang(key) : nullptr;
    return lang ? lang->GetText() : std::string();
}

// Gives 0 when there is no lobby manager. The ID is looked up afresh on each call, so no caller
// holds a stale one.
int LocalCharacter() {
    auto* lobby = App::Manager<Managers::Lobby>();
    return lobby ? lobby->Character : 0;
}

// Every lookup of a cell's child by name goes through here. A null cell or a missing child gives
// null, and the setters below then do nothing, so a layout may omit parts.
Scene::Node* Part(const OBlock* cell, const char* name) { return cell ? cell->GetNode()->Find(name) : nullptr; }

void SetOn(Scene::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}
// For a reference to a component this switches the node that carries it, not just the component.
template <class T>
void SetOn(const Scene::Ref<T>& ref, bool shown) {
    if (auto* target = ref.Get()) target->GetNode()->SetActive(shown);
}
// Overload resolution prefers this non-template version for a node reference, which is switched
// directly rather than through GetNode.
void SetOn(const Scene::Ref<Scene::Node>& ref, bool shown) { SetOn(ref.Get(), shown); }

// The active "unknown" child doubles as the record that a cell is not filled yet. FillCell turns
// it off and ReinitAll turns it on again, so no separate flag has to be kept in step. A cell
// without that child counts as filled.
bool Unknown(const OBlock* cell) {
    Scene::Node* unknown = Part(cell, "unknown");
    return unknown && unknown->ActiveSelf();
}

// Finds the name label by component type, while Paint colours the child called "nm".
UI::Text* NameText(const OBlock* cell) { return cell ? cell->GetNode()->GetComponentInChildren<UI::Text>(true) : nullptr; }

UI::Text* TextOf(const OBlock* cell, const char* name) {
    Scene::Node* node = Part(cell, name);
    return node ? node->GetComponent<UI::Text>() : nullptr;
}

void SetFill(const OBlock* cell, float amount) {
    Scene::Node* node = Part(cell, "fill");
    if (auto* image = node ? node->GetComponent<UI::Image>() : nullptr) image->fillAmount = amount;
}

void SetBackground(const OBlock* cell, const Scene::SpritePtr& sprite) {
    if (auto* image = cell ? cell->GetNode()->GetComponent<UI::Image>() : nullptr) image->sprite = sprite;
}

void SetAlpha(const OBlock* cell, float alpha) {
    if (auto* group = cell ? cell->GetNode()->GetComponent<UI::CanvasGroup>() : nullptr) group->alpha = alpha;
}

void Paint(const OBlock* cell, const Scene::Color& color) {
    if (auto* text = TextOf(cell, "nm")) text->color = color;
}

// Collects only direct children that carry a marker component, so other children of the root are
// skipped. The pointers are raw and meant for immediate use within the caller's loop.
std::vector<UnoAttack*> Markers(const Scene::Ref<Scene::Node>& root) {
    std::vector<UnoAttack*> markers;
    for (std::size_t i = 0; root && i < root->ChildCount(); ++i)
        if (auto* marker = root->Child(i)->GetComponent<UnoAttack>()) markers.push_back(marker);
    return markers;
}

// With no client the command is dropped silently, and callers get no sign of it.
void Send(const ICommand& command) {
    if (auto* client = App::Client()) client->Send(command);
}

}  // namespace

// ---- cell ----

void OBlock::Start() {
    // The listener holds a scene reference and tests it on each click, as the cell may be gone by
    // then. It reads charID at click time, so a cell refilled by a later result opens its new
    // occupant.
    Scene::Ref<OBlock> self = this;
    if (auto* button = GetNode()->GetComponent<UI::Button>())
        button->onClick.AddListener([self] {
            auto* gui = App::GUI();
            if (self && gui && gui->Tournament) gui->Tournament->ClickBlock(self->charID, self->me);
        });
}

// Turns the stored paths into references, searching from the window root because a cell's
// successor lies in another column. An empty or unmatched path leaves its reference unset: a cell
// without next simply passes its winner nowhere.
void OBlock::Resolve(const Scene::Node* root) {
    auto at = [root](const std::string& path) { return path.empty() || !root ? nullptr : root->Find(path); };
    if (Scene::Node* node = at(nextPath)) next = node->GetComponent<OBlock>();
    if (Scene::Node* node = at(winPath)) win = node;
    if (Scene::Node* node = at(fightPath)) fight = node;
    if (Scene::Node* node = at(commonPath)) common = node;
}

namespace Windows {

// ---- view ----

void TournamentWindowView::Read(const nlohmann::json& fields) {
    WindowView::Read(fields);
    auto& resources = Scene::Resources::Instance();
    // A missing or non-string key leaves the sprite as it was instead of failing the whole window.
    auto sprite = [&](const char* key, Scene::SpritePtr& out) {
        if (auto it = fields.find(key); it != fields.end() && it->is_string()) out = resources.LoadSprite(it->get<std::string>());
    };
    sprite("win", win);
    sprite("dead", dead);
    sprite("normal", normal);
    sprite("atkAnim", atkAnim);
    // Only the path strings are kept at this stage. Bind looks them up in the node tree later, and
    // entries that are not strings are skipped.
    auto paths = [&](const char* key, std::vector<std::string>& out) {
        if (auto it = fields.find(key); it != fields.end() && it->is_array())
            for (const auto& path : *it)
                if (path.is_string()) out.push_back(path.get<std::string>());
    };
    paths("toTrack", toTrackPaths_);
    paths("closo", closoPaths_);
    mn = fields.value("mn", mn);
    mx = fields.value("mx", mx);
    spd = fields.value("spd", spd);
    if (auto it = fields.find("colorWin"); it != fields.end()) colorWin = Scene::TemplateFiles::ReadColor(*it, colorWin);
}

void TournamentWindowView::Bind() {
    WindowView::Bind();
    const std::pair<std::vector<Scene::Ref<OBlock>>*, const char*> columns[] = {
        {&quarterFinals, "QuarterFinals"}, {&semifinals, "Semifinals"}, {&final, "Final"}};
    // Cells enter a column in child order, and ParseUnoResult indexes that order, so rearranging
    // cells in the layout changes which pair a result lands on. Children without an OBlock take up
    // no index.
    for (const auto& [column, name] : columns) {
        // Clearing first keeps a second Bind from doubling the column and shifting its size check.
        column->clear();
        Scene::Node* parent = GetNode()->Find(name);
        for (std::size_t i = 0; parent && i < parent->ChildCount(); ++i)
            if (auto* cell = parent->Child(i)->GetComponent<OBlock>()) column->emplace_back(cell);
    }
    for (auto* column : {&quarterFinals, &semifinals, &final})
        for (auto& cell : *column) cell->Resolve(GetNode());
    BindChild(rootAtk, "RootAtk");
    // A marker's line is its child "line".
    for (std::size_t i = 0; rootAtk && i < rootAtk->ChildCount(); ++i)
        if (auto* marker = rootAtk->Child(i)->GetComponent<UnoAttack>(); marker && !marker->line)
            marker->line = rootAtk->Child(i)->Find("line");
    BindChild(leave, "Leave");
    BindChild(leaver, "Leaver");
    BindChild(leaveText, "Leaver/LeaveText");
    BindChild(okLeave, "Leaver/OkLeave");
    BindChild(closeLeave, "Leaver/CloseLeave");
    BindChild(round, "Round");
    BindChild(partName, "PartName");
    BindChild(nextRound, "NextRound");
    BindChild(roundTimer, "RoundTimer");
    BindChild(timerAtk, "TimerAtk");
    BindChild(connections, "Connections");
    BindChild(choseBonus, "ChoseBonus");
    BindChild(lodo, "Lodo");
    BindChild(inTimer, "InTimer");
    BindChild(f1l, "Pulse/f1l");
    BindChild(f1r, "Pulse/f1r");
    BindChild(f1s, "Pulse/f1s");
    BindChild(f2l, "Pulse/f2l");
    BindChild(f2r, "Pulse/f2r");
    BindChild(f2s, "Pulse/f2s");
    BonusButtons::BindRow(roomEffectsButtons, GetNode(), "MyEffects/Effect");
    BonusButtons::BindRow(roomEffectsButtonsNotMine, GetNode(), "Round/Card/Image/Effect");
    // A path may lead to a node with no button, which leaves an empty reference in the list. Start
    // therefore tests each entry before adding a listener.
    closo.clear();
    for (const auto& path : closoPaths_)
        if (Scene::Node* node = GetNode()->Find(path)) closo.emplace_back(node->GetComponent<UI::Button>());
    toTrack.clear();
    for (const auto& path : toTrackPaths_)
        if (Scene::Node* node = GetNode()->Find(path)) toTrack.emplace_back(node);
}

// Drives the pulsing highlight. While any tracked node is open the pulse is hidden and its phase
// stands still, so it resumes at the same scale afterwards.
void TournamentWindowView::Update() {
    const bool tracked = std::any_of(toTrack.begin(), toTrack.end(),
                                     [](const Scene::Ref<Scene::Node>& node) { return node && node->ActiveSelf(); });
    if (tracked) {
        for (auto* node : {&f1l, &f1r, &f1s, &f2l, &f2r, &f2s}) SetOn(*node, false);
        return;
    }
    for (auto* node : {&f1l, &f1r, &f1s}) SetOn(*node, true);
    t += spd * dir * Engine::Instance().DeltaTime();
    // The clamp comes before the turn for a reason. With mx at 1.2, an overshoot to 1.25 followed
    // by a shorter step back to 1.23 would still count as past the limit and turn the pulse
    // outwards again. Clamped to 1.2, the next step inwards leaves the limit.
    if (t >= mx) {
        t = mx;
        dir = -dir;
    } else if (t <= mn) {
        t = mn;
        dir = -dir;
    }
    if (f1s) f1s->SetLocalScale({t, t, t});
    // Only x and y pulse here, and the node's own z scale is kept.
    if (f2s) f2s->SetLocalScale({t, t, f2s->LocalScale().z});
}

// ---- controller ----

TournamentWindowController::Self TournamentWindowController::Weak() {
    // Relies on shared_from_this, so the controller must already be owned by a shared_ptr when
    // Start or a countdown calls this. The weak result lets listeners and tasks refer to the
    // window without keeping it alive.
    return std::static_pointer_cast<TournamentWindowController>(shared_from_this());
}

// Wires the buttons. Listeners capture weak or scene references and check them when clicked, since
// the window, popup or panel can vanish in between.
void TournamentWindowController::Start() {
    auto* view = View.Get();
    if (!view) return;
    if (view->leaveText) view->leaveText->text = LangText("window_tournament_exit");
    Self self = Weak();
    if (view->leave)
        view->leave->onClick.AddListener([self] {
            auto* gui = App::GUI();
            auto* popup = gui ? gui->PopupWindow.get() : nullptr;
            if (!popup || self.expired()) return;
            auto closePopup = [] {
                if (auto* g = App::GUI(); g && g->PopupWindow) g->PopupWindow->Close();
            };
            popup->Show();
            auto yes = [self, closePopup] {
                auto window = self.lock();
                // The flag is tested when the player confirms, not when the popup opens, because a
                // countdown can change it while the question is on screen. If leaving is barred at
                // that moment, the popup just closes.
                if (window && window->can) {
                    window->Leave();
                } else {
                    closePopup();
                }
            };
            popup->SetFull("", LangText("window_tournament_exit"), yes, closePopup, "Да", "Нет", 2, false, nullptr, true,
                           0, true, -1);
        });
    if (view->closeLeave) {
        Scene::Ref<Scene::Node> leaver = view->leaver;
        view->closeLeave->onClick.AddListener([leaver] { SetOn(leaver, false); });
    }
    if (view->okLeave)
        view->okLeave->onClick.AddListener([self] {
            if (auto window = self.lock()) window->Leave();
        });
    Scene::Ref<Scene::Node> round = view->round;
    for (auto& button : view->closo)
        if (button) button->onClick.AddListener([round] { SetOn(round, false); });
    for (std::size_t k = 0; k < view->roomEffectsButtonsNotMine.size(); ++k) {
        auto* button = view->roomEffectsButtonsNotMine[k].Get();
        if (!button) continue;
        Scene::Ref<UI::Button> ref = button;
        // The same button row serves two purposes, picked by isMe, which ClickBlock set for the
        // panel now shown. On the player's own panel the button's index is the round to choose
        // for; on another entrant's it only shows the effect already chosen.
        button->onClick.AddListener([self, ref, k] {
            auto window = self.lock();
            if (!window) return;
            if (window->isMe) {
                window->SetChose(static_cast<int>(k));
            } else if (ref) {
                RematchWindowController::ChosenShow(BonusButtons::ChosenOf(ref.Get()));
            }
        });
    }
    if (view->choseBonus)
        view->choseBonus->onClick.AddListener([self] {
            // Opens the player's own panel just as a click on their cell would, so the choice
            // again goes through the effect buttons there.
            if (auto window = self.lock()) window->ClickBlock(LocalCharacter(), true);
        });
}

// Dropping the match first makes a running Ticking end on its next pass, and makes an effect offer
// still open do nothing when answered. The command goes out before the window closes.
void TournamentWindowController::Leave() {
    match.reset();
    LeaveTournamentCommand command;
    command.toWhom = 0;
    Send(command);
    if (auto* view = View.Get()) SetOn(view->leaver, false);
    if (auto* gui = App::GUI(); gui && gui->PopupWindow && gui->PopupWindow->IsShown()) gui->PopupWindow->Close();
    Close();
}

// Returns the window to its waiting state, with the lodo node shown until ReceiveTournament hides
// it. The match is dropped even when no view exists.
void TournamentWindowController::ReinitAll() {
    auto* view = View.Get();
    if (view) {
        SetOn(view->lodo, true);
        for (std::size_t i = 0; view->connections && i < view->connections->ChildCount(); ++i) {
            Scene::Node* line = view->connections->Child(i);
            // Lines whose name contains "com" anywhere stay visible and the others are hidden. A
            // win line hidden this way comes back when ParseUnoResult finds a winner, so the names
            // in the layout matter.
            line->SetActive(line->Name().find("com") != std::string::npos);
        }
        SetOn(view->timerAtk, false);
        for (std::size_t i = 0; view->rootAtk && i < view->rootAtk->ChildCount(); ++i)
            view->rootAtk->Child(i)->SetActive(false);
        for (auto* column : {&view->quarterFinals, &view->semifinals, &view->final})
            for (auto& ref : *column) {
                OBlock* cell = ref.Get();
                if (!cell) continue;
                // Emptying the ID and restoring the placeholder go together: the active
                // placeholder is what lets the next result fill the cell again.
                cell->me = false;
                cell->charID = 0;
                SetAlpha(cell, 1);
                SetOn(Part(cell, "chest"), false);
                SetOn(Part(cell, "unknown"), true);
                SetOn(Part(cell, "dead"), false);
                SetBackground(cell, view->normal);
                SetFill(cell, 0);
                Paint(cell, Scene::Color::White());
            }
        for (auto& button : view->roomEffectsButtonsNotMine) {
            BonusButtons::Mark(button.Get(), "lock");
            if (auto* chose = button ? button->GetNode()->GetComponent<EffectChose>() : nullptr) chose->id = 0;
        }
    }
    match.reset();
}

// Takes over a loaded match and redraws from it. A null match only clears the markers and the
// loading state, and starts no countdown.
void TournamentWindowController::ReceiveTournament(std::shared_ptr<Models::TournamentMatch> tour, float tuu) {
    auto* view = View.Get();
    if (view) {
        SetOn(view->lodo, false);
        SetOn(view->roundTimer, true);
        SetOn(view->timerAtk, false);
    }
    ClearAttack();
    match = std::move(tour);
    if (!match) return;
    // Must come before the results are drawn. It lights every marker of the current round, and
    // ParseUnoResult then switches off those whose fight is decided; in the opposite order
    // finished fights would light up again.
    ShowAttackStatic();
    // Drawing may fill records; iterate over a copy of the list.
    const auto resos = match->resos;
    // Passing true leaves the fill bars alone for fights still undecided, while a decided one
    // still has its winner's bar cleared.
    for (const auto& pair : resos) ParseUnoResult(pair, true);
    // The round is checked against the label table before it is used as an index, so an unexpected
    // round keeps the previous title.
    if (view && view->partName && match->round >= 0 && static_cast<std::size_t>(match->round) < lans.size())
        view->partName->text = LangText(lans[static_cast<std::size_t>(match->round)]);
    // One countdown: a second load restarts it rather than running two on `t`.
    if (tickero_) AppController::Stop(tickero_);
    tickero_ = AppController::Run(Tickero(Weak(), tuu));
}

// Counts down to the next round. A negative tuu means the remaining time is not known and the full
// maxTime is used; zero is taken literally and ends the task on its first check.
Task TournamentWindowController::Tickero(Self self, float tuu) {
    const float maxTime = Managers::TournamentLobby::maxTime;
    {
        auto window = self.lock();
        if (!window) co_return;
        window->t = tuu >= 0 ? tuu : maxTime;
    }
    while (true) {
        auto window = self.lock();
        if (!window || window->t <= 0) co_return;
        if (auto* view = window->View.Get()) {
            // The cast drops the fraction, so 4.9 seconds left shows as 4, and the last second
            // shows 0.
            if (view->nextRound) view->nextRound->text = std::to_string(static_cast<int>(window->t));
            Scene::Node* ring = view->roundTimer ? view->roundTimer->Child(0) : nullptr;
            if (auto* fill = ring ? ring->GetComponent<UI::Image>() : nullptr) fill->fillAmount = window->t / maxTime;
        }
        window->t -= Engine::Instance().DeltaTime();
        // The strong reference is released before waiting, so a suspended countdown never keeps a
        // closed window alive. It is taken again after the frame, and the task ends if that fails.
        window.reset();
        co_await NextFrame();
        window = self.lock();
        if (!window) co_return;
        // Leaving is barred for the last second and a half before the round begins.
        window->can = window->t > 1.5f;
    }
}

Task TournamentWindowController::TourTicking(float tm) { return Ticking(Weak(), tm); }

Task TournamentWindowController::Ticking(Self self, float tm) {
    {
        auto window = self.lock();
        // One fight countdown at a time: a second call while intick is set ends at once and leaves
        // the first one's time unchanged.
        if (!window || window->intick) co_return;
        window->intick = true;
        window->can = false;
        window->ShowAttack();
    }
    const float tmMax = tm;
    while (true) {
        auto window = self.lock();
        if (!window) co_return;
        // Ends on timeout or once the match is dropped. Clearing intick here is what allows the
        // next fight to start its own countdown.
        if (tm <= 0 || !window->match) {
            window->intick = false;
            co_return;
        }
        // A knocked-out player may leave at once, and others after ten seconds. With tm starting
        // at 30, the flag turns true when 20 or less remain.
        window->can = window->CheckLose() || tmMax - tm >= 10;
        tm -= Engine::Instance().DeltaTime();
        window.reset();
        co_await NextFrame();
    }
}

// True once the local player's own bar is empty in some result, on either side of the pair.
// Without a match it is false.
bool TournamentWindowController::CheckLose() const {
    if (!match) return false;
    const int me = LocalCharacter();
    return std::any_of(match->resos.begin(), match->resos.end(), [me](const std::shared_ptr<Models::UnoResult>& r) {
        return r && ((r->who1 == me && r->fill1 <= 0) || (r->who2 == me && r->fill2 <= 0));
    });
}

// Draws one result onto its pair of cells and moves a winner on to the next column. Results may
// arrive before or after cells are filled, so each step checks the placeholder before filling.
void TournamentWindowController::ParseUnoResult(const std::shared_ptr<Models::UnoResult>& v, bool tr) {
    auto* view = View.Get();
    if (!view || !v || !match) return;
    auto& column = v->part == 2 ? view->final : v->part == 1 ? view->semifinals : view->quarterFinals;
    // The adds value is the index of the pair's first cell, so 2 means cells 2 and 3. In a column
    // of eight, 6 is the last value accepted, since 7 would need a cell 8. A result that does not
    // fit is logged and skipped whole.
    if (v->adds < 0 || static_cast<std::size_t>(v->adds) + 1 >= column.size() ||
        !column[static_cast<std::size_t>(v->adds)] || !column[static_cast<std::size_t>(v->adds) + 1]) {
        Log::Warning("Tournament: no cells {} of part {}", v->adds, v->part);
        return;
    }
    OBlock* a = column[static_cast<std::size_t>(v->adds)].Get();
    OBlock* b = column[static_cast<std::size_t>(v->adds) + 1].Get();
    if (auto* text = NameText(a)) text->text = v->name1;
    if (auto* text = NameText(b)) text->text = v->name2;
    a->charID = v->who1;
    b->charID = v->who2;
    if (!tr) {
        SetFill(a, v->fill1);
        SetFill(b, v->fill2);
    }
    const int me = LocalCharacter();
    for (OBlock* cell : {a, b})
        if (cell->charID == me) Paint(cell, view->colorWin);
    OBlock* winner = nullptr;
    OBlock* loser = nullptr;
    // There is a winner only when exactly one bar is empty. Fills of 0.4 and 0 give the first cell
    // the win; two positive fills mean the fight goes on, and two empty ones decide nothing.
    if (v->fill1 > 0 && v->fill2 <= 0) {
        winner = a;
        loser = b;
    } else if (v->fill1 <= 0 && v->fill2 > 0) {
        winner = b;
        loser = a;
    }
    if (winner) {
        // The pair's fight line is taken from its first cell, whichever side won.
        DisableAttackByCommon(a->fight.Get());
        if (winner->common) SetOn(winner->win, true);
        SetFill(winner, 0);
        SetBackground(winner, view->win);
        SetBackground(loser, view->dead);
        SetAlpha(loser, 1);
        SetOn(Part(loser, "dead"), true);
        if (OBlock* next = winner->next.Get()) {
            // The successor gets its ID and name even if the avatar cannot be filled, so a click
            // on it already finds the right entrant.
            next->charID = winner->charID;
            if (auto* text = NameText(next); text && NameText(winner)) text->text = NameText(winner)->text;
            if (Unknown(next)) {
                FillCell(next, winner->charID);
                // The chest marks the cell one step beyond where the local player now stands, and
                // only while that cell is still a placeholder.
                if (winner->charID == me && next->next && Unknown(next->next.Get())) SetOn(Part(next->next.Get(), "chest"), true);
            }
        }
    }
    // Runs after the winner has moved on. A successor filled above is no longer unknown, so the
    // chest is not put back on a cell the player has already reached.
    for (OBlock* cell : {a, b}) {
        if (!Unknown(cell)) continue;
        FillCell(cell, cell->charID);
        if (cell->charID == me && cell->next && Unknown(cell->next.Get())) SetOn(Part(cell->next.Get(), "chest"), true);
    }
}

// Replaces a cell's placeholder with the entrant's avatar, power and class. If the match holds no
// record for the ID, the cell stays unknown, so a later result can try again.
void TournamentWindowController::FillCell(OBlock* cell, int charId) {
    auto* view = View.Get();
    if (!view || !cell || !match) return;
    std::shared_ptr<Models::Character> record;
    for (const auto& c : match->chars)
        if (c && c->ID == charId) record = c;
    // An entrant the record does not hold keeps its placeholder.
    if (!record) return;
    const bool local = charId == LocalCharacter();
    // The record is shared with match->chars, so the lobby's level also reaches the panel that
    // ClickBlock fills from it.
    if (auto* lobby = App::Manager<Managers::Lobby>(); lobby && local) record->Level = lobby->level;
    SetOn(Part(cell, "unknown"), false);
    SetOn(Part(cell, "chest"), false);
    if (local) Paint(cell, view->colorWin);
    if (Scene::Node* aver = Part(cell, "Aver"))
        Managers::Visualizers::SetCharacterAvatarView(aver, Managers::Lobby::GetVisual(*record));
    if (auto* text = TextOf(cell, "pwrtxt")) text->text = std::to_string(record->Power);
    // Any class other than "Knight" gets the rogue label.
    if (auto* text = TextOf(cell, "type"))
        text->text = LangText(record->CharacterClass == "Knight" ? "create_warrior_name" : "create_rogue_name");
}

void TournamentWindowController::DisableAttackByCommon(const Scene::Node* who) {
    auto* view = View.Get();
    // Refusing a null line matters: a marker without a line would otherwise compare equal to it
    // and be dereferenced below.
    if (!view || !who) return;
    for (auto* marker : Markers(view->rootAtk))
        if (marker->line.Get() == who) {
            marker->line->SetActive(false);
            marker->GetNode()->SetActive(false);
        }
}

// The waiting look of the current round: markers are shown with their animation off and a fixed
// sprite. ShowAttack lights the same markers with the animation on.
void TournamentWindowController::ShowAttackStatic() {
    auto* view = View.Get();
    if (!view || !match) return;
    for (auto* marker : Markers(view->rootAtk)) {
        if (marker->round != match->round) continue;
        marker->GetNode()->SetActive(true);
        if (auto* anim = marker->GetNode()->GetComponent<CDAnimate>()) anim->SetEnabled(false);
        if (auto* image = marker->GetNode()->GetComponent<UI::Image>()) image->overrideSprite = view->atkAnim;
        SetOn(marker->line, true);
    }
}

// Called when the fight countdown starts. It swaps the round timer for the attack timer, so only
// one of them is visible.
void TournamentWindowController::ShowAttack() {
    auto* view = View.Get();
    if (!view || !match) return;
    SetOn(view->roundTimer, false);
    SetOn(view->timerAtk, true);
    for (auto* marker : Markers(view->rootAtk)) {
        if (marker->round != match->round) continue;
        marker->GetNode()->SetActive(true);
        if (auto* anim = marker->GetNode()->GetComponent<CDAnimate>()) anim->SetEnabled(true);
        SetOn(marker->line, true);
    }
}

// Hides the markers only; their lines keep whatever state they had.
void TournamentWindowController::ClearAttack() {
    auto* view = View.Get();
    if (!view) return;
    for (auto* marker : Markers(view->rootAtk)) marker->GetNode()->SetActive(false);
}

// Opens the panel of the entrant with this ID. The position found in chars also indexes charItems
// and effects, so the three lists must stay in the same order. An ID not in the match, such as
// that of an empty cell, opens nothing.
void TournamentWindowController::ClickBlock(int charId, bool) {
    auto* view = View.Get();
    if (!view || !match) return;
    int index = -1;
    for (std::size_t i = 0; i < match->chars.size(); ++i)
        if (match->chars[i] && match->chars[i]->ID == charId) index = static_cast<int>(i);
    if (index < 0) return;
    const auto at = static_cast<std::size_t>(index);
    // Kept as a member because the effect buttons read it later to tell choosing from viewing.
    isMe = charId == LocalCharacter();
    SetOn(view->round, true);
    std::vector<Models::Property> items;
    if (at < match->charItems.size())
        for (const auto& item : match->charItems[at])
            if (item) items.push_back(*item);
    auto* gui = App::GUI();
    auto* rematch = gui && gui->Rematch ? gui->Rematch->View.Get() : nullptr;
    if (rematch && view->round && view->round->ChildCount() > 0)
        rematch->FillPlayer(view->round->Child(0), *match->chars[at], items);
    for (std::size_t k = 0; k < view->roomEffectsButtonsNotMine.size(); ++k) {
        auto* button = view->roomEffectsButtonsNotMine[k].Get();
        // Each button starts locked, and choices are drawn over that. For another entrant in round
        // 1 with two effects, buttons 0 and 1 show them and button 2 stays locked. On the player's
        // own panel the current round's button gets a plus instead.
        BonusButtons::Mark(button, "lock");
        // Another entrant's panel must not keep the previous one's choice.
        if (auto* chose = button ? button->GetNode()->GetComponent<EffectChose>() : nullptr) chose->id = 0;
        if (isMe && static_cast<int>(k) == match->round) BonusButtons::Mark(button, "plus");
    }
    if (at < match->effects.size()) {
        const auto chosen = match->effects[at];
        for (std::size_t k = 0; k < chosen.size(); ++k) SetSkl(chosen[k], static_cast<int>(k), isMe);
    }
}

void TournamentWindowController::SetSkl(int skl, int round, bool mine) {
    auto* view = View.Get();
    // Effects for rounds not yet reached are not shown, and the limit of three keeps the index
    // within the button row.
    if (!view || !match || round < 0 || round > match->round || round >= 3) return;
    auto& row = mine ? view->roomEffectsButtons : view->roomEffectsButtonsNotMine;
    BonusButtons::SetChosen(row[static_cast<std::size_t>(round)].Get(), skl);
}

// Handles a click on the player's own effect row. Only the current round's button opens an offer;
// the others show what was chosen for their round.
void TournamentWindowController::SetChose(int index) {
    auto* view = View.Get();
    if (!view || !match || index < 0 || index >= 3) return;
    const int me = LocalCharacter();
    int y = -1;
    for (std::size_t i = 0; i < match->chars.size(); ++i)
        if (match->chars[i] && match->chars[i]->ID == me) y = static_cast<int>(i);
    if (y < 0 || static_cast<std::size_t>(y) >= match->effects.size()) return;
    const auto& taken = match->effects[static_cast<std::size_t>(y)];
    if (index != match->round) {
        RematchWindowController::ChosenShow(
            BonusButtons::ChosenOf(view->roomEffectsButtons[static_cast<std::size_t>(index)].Get()));
        return;
    }
    // One effect per round. In round 1 a list of one entry still allows a choice; after it the
    // list holds two, and further clicks do nothing.
    if (static_cast<int>(taken.size()) > match->round) return;
    const auto offer = BonusButtons::Draw(taken);
    auto* lobby = App::Manager<Managers::Lobby>();
    // The first offer is kept, so closing and reopening the choice does not draw a new one. With
    // the lobby's Staff flag set, a fresh draw replaces it each time.
    if (wasSel.empty() || (lobby && lobby->Staff)) wasSel = offer;
    Self self = Weak();
    BonusButtons::Present("hard_battle_header_173", wasSel, [self, index](int x) {
        if (auto window = self.lock()) window->Chosen(index, x);
    });
}

void TournamentWindowController::Chosen(int index, int effect) {
    auto* view = View.Get();
    // The player left, or the tournament ended, while the offer was open.
    if (!view || !match) return;
    // The position is looked up again rather than carried over from SetChose, because a new match
    // may have arrived while the offer was open.
    const int me = LocalCharacter();
    int y = -1;
    for (std::size_t i = 0; i < match->chars.size(); ++i)
        if (match->chars[i] && match->chars[i]->ID == me) y = static_cast<int>(i);
    if (y < 0 || static_cast<std::size_t>(y) >= match->effects.size()) return;
    // The choice is recorded locally before the command goes out, so an immediate second click
    // already meets the one-per-round check.
    match->effects[static_cast<std::size_t>(y)].push_back(effect);
    BonusButtons::SetChosen(view->roomEffectsButtons[static_cast<std::size_t>(index)].Get(), effect);
    PlayerChoseCommand command;
    command.state = effect;
    command.isTour = true;
    Send(command);
    SetOn(view->round, false);
}

// Replaces an entrant's whole effect list rather than adding to it, so a local choice missing from
// rnds is discarded. Nothing is redrawn here; the panel shows the new list when ClickBlock next
// opens it.
void TournamentWindowController::CorrectChoice(int charId, const std::vector<int>& rnds) {
    if (!match) return;
    int index = -1;
    for (std::size_t i = 0; i < match->chars.size(); ++i)
        if (match->chars[i] && match->chars[i]->ID == charId) index = static_cast<int>(i);
    if (index < 0) return;
    const auto at = static_cast<std::size_t>(index);
    // Grows the list to reach this entrant, leaving empty lists for those in between. For index 3
    // and a size of 2, it becomes 4.
    if (match->effects.size() <= at) match->effects.resize(at + 1);
    match->effects[at] = rnds;
}

}  // namespace Windows

namespace TournamentParts {

// Makes the cell, marker and effect components available to scene templates by name. The Has
// checks make repeated calls harmless.
void RegisterTypes() {
    if (!Scene::ComponentTypes::Has("OBlock"))
        Scene::ComponentTypes::Register("OBlock", [](Scene::Node& node, const nlohmann::json& fields) {
            auto* cell = node.AddComponent<OBlock>();
            // Paths are only stored at this point, since the nodes they name may not have been
            // created yet. Resolve looks them up when the window is bound.
            cell->nextPath = fields.value("next", std::string());
            cell->winPath = fields.value("win", std::string());
            cell->fightPath = fields.value("fight", std::string());
            cell->commonPath = fields.value("common", std::string());
        });
    if (!Scene::ComponentTypes::Has("UnoAttack"))
        Scene::ComponentTypes::Register("UnoAttack", [](Scene::Node& node, const nlohmann::json& fields) {
            auto* marker = node.AddComponent<UnoAttack>();
            marker->round = fields.value("round", 0);
        });
    if (!Scene::ComponentTypes::Has("EffectChose"))
        Scene::ComponentTypes::Register("EffectChose", [](Scene::Node& node, const nlohmann::json& fields) {
            node.AddComponent<EffectChose>()->mine = fields.value("mine", false);
        });
}

}  // namespace TournamentParts
