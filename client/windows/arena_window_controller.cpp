/*
 * Runs the arena window from its first binding to the search for a battle. Start attaches the
 * listeners; Show asks the server for candidates, party and ratings and fills the boss or
 * labyrinth face; the answers return through ReceiveParty, ReceiveBattleResults and
 * ResponceHandler. A tap on the 2x2 or 3x3 card sends a vote when there is a party and otherwise
 * goes straight to ToBattle, which keeps inQueue and currentBattleType in step with the commands
 * sent. Labyrinth progress comes from a coroutine that gives up once a newer request has begun.
 */
#include "client/windows/arena_window_controller.h"
#include "client/windows/arena_parts.h"
#include "client/widgets/small_records.h"
#include "client/windows/party_window_controller.h"

#include "client/shell/alert_window_view.h"
#include "client/shell/dict_correction.h"
#include "client/shell/extended_button.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/reset_window_controller.h"
#include "client/shell/shell_widgets.h"
#include "client/shell/tut_control.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/rematch_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "matchmaking/messages/arena.h"
#include "matchmaking/messages/matchmaker.h"
#include "matchmaking/messages/party.h"
#include "matchmaking/messages/results.h"
#include "matchmaking/messages/revansh.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/models/responce.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/resources.h"
#include "platform/scene/templates.h"
#include "platform/http/http.h"
#include "economy/messages/items.h"
#include "client/battle/visualizers.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace Windows {

using namespace ArenaParts;

namespace {

UI::Button* ButtonAt(const Scene::Ref<Scene::Node>& node) {
    auto* n = node.Get();
    return n ? n->GetComponent<UI::Button>() : nullptr;
}

// Replaces the listeners instead of adding one, which lets ReplaceCardListeners take over buttons
// that Start has already set up.
void Listen(const Scene::Ref<Scene::Node>& node, std::function<void()> call) {
    if (auto* button = ButtonAt(node)) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(std::move(call));
    }
}

void SetBase(const Scene::Ref<Scene::Node>& node, bool base) {
    if (auto* n = node.Get())
        if (auto* button = n->GetComponent<ExtendedButton>()) button->UseAsBaseButton = base;
}

// Minutes and seconds of the remaining span; the hours are dropped.
std::string MinutesLeft(double remaining) {
    // A moment that has passed is clamped to zero and reads 0:00. A span of 125.7 seconds is
    // floored to 125 and reads 2:05.
    const auto whole = static_cast<long long>(std::floor(std::max(0.0, remaining)));
    return fmt::format("{0}:{1:02}", (whole / 60) % 60, whole % 60);
}

// Hours, minutes and seconds of the span; whole days are dropped.
std::string HoursLeft(double remaining) {
    // 3725 seconds read 01:02:05; 90000 seconds, which are 25 hours, read 01:00:00.
    const auto whole = static_cast<long long>(std::floor(std::max(0.0, remaining)));
    return fmt::format("{0:02}:{1:02}:{2:02}", (whole / 3600) % 24, (whole / 60) % 60, whole % 60);
}

Scene::Node* FirstChild(const Scene::Ref<Scene::Node>& node) {
    auto* n = node.Get();
    return n ? n->Child(0) : nullptr;
}

}  // namespace

// Assigning a count also hands it to the owner's WriteTickets, so the text follows the stored
// value without a separate call.
ArenaTicketCount& ArenaTicketCount::operator=(int value) {
    value_ = value;
    owner_.WriteTickets(value);
    return *this;
}

// ---- view ----

void ArenaWindowView::Read(const nlohmann::json& fields) {
    // Sprites and colours are loaded here, while hide22 and hide33 are kept as paths until Bind
    // can look up the nodes. The order of the sprites in the template matters: Set picks from
    // swapImg by index 0, 1 and 2, and FillRevansh picks from avas by 0 and 1.
    WindowView::Read(fields);
    if (auto it = fields.find("swapImg"); it != fields.end() && it->is_array())
        for (const auto& name : *it)
            if (name.is_string()) swapImg.push_back(Scene::Resources::Instance().LoadSprite(name.get<std::string>()));
    // Entries that are not strings are left out, and an absent key adds nothing to the list.
    const auto paths = [&fields](const char* key, std::vector<std::string>& out) {
        if (auto it = fields.find(key); it != fields.end() && it->is_array())
            for (const auto& path : *it)
                if (path.is_string()) out.push_back(path.get<std::string>());
    };
    if (auto it = fields.find("avas"); it != fields.end() && it->is_array())
        for (const auto& name : *it)
            if (name.is_string()) avas.push_back(Scene::Resources::Instance().LoadSprite(name.get<std::string>()));
    if (auto it = fields.find("sliOn"); it != fields.end()) sliOn = Scene::TemplateFiles::ReadColor(*it, sliOn);
    if (auto it = fields.find("sliOff"); it != fields.end()) sliOff = Scene::TemplateFiles::ReadColor(*it, sliOff);
    paths("hide22", hide22Paths_);
    paths("hide33", hide33Paths_);
}

// Resolves the view's references by their paths below its own node. The lists are filled only
// while they are empty, so calling this again does not double their entries.
void ArenaWindowView::Bind() {
    WindowView::Bind();
    BindChild(GoToScrimmageButton, "GoToScrimmageButton");
    BindChild(GoToQuickBattleButton, "GoToQuickBattleButton");
    BindChild(GoToBattle3Button, "GoToBattle3Button");
    // Two references share one path: Start puts the listener on through GoTourButton, while
    // ReceiveParty and GoPartyBattle work with tournBtn.
    BindChild(GoTourButton, "TournBtn");
    BindChild(tournBtn, "TournBtn");
    BindChild(ScrimmageTimerText, "GoToScrimmageButton/ScrimmageTimerText");
    BindChild(QuickBattleTimerText, "GoToQuickBattleButton/QuickBattleTimerText");
    BindChild(Battle3TimerText, "GoToBattle3Button/Battle3TimerText");
    BindChild(text22, "GoToQuickBattleButton/text22");
    BindChild(text33, "GoToBattle3Button/text33");
    BindChild(img22, "GoToQuickBattleButton/img22");
    BindChild(img33, "GoToBattle3Button/img33");
    BindChild(lk2x2, "GoToQuickBattleButton/lk2x2");
    const auto bindAll = [this](const std::vector<std::string>& paths, std::vector<Scene::Ref<Scene::Node>>& out) {
        if (!out.empty()) return;
        for (const auto& path : paths)
            if (auto* node = GetNode()->Find(path)) out.emplace_back(node);
    };
    bindAll(hide22Paths_, hide22);
    bindAll(hide33Paths_, hide33);
    // A child takes an entry whether or not it has a button, so errors[i] stays the i-th child of
    // the row. ReceiveParty depends on that when it shows overlays 0, 1 and 3.
    if (errors.empty())
        if (auto* row = GetNode()->Find("Errors"))
            for (std::size_t i = 0; i < row->ChildCount(); ++i) errors.emplace_back(row->Child(i)->GetComponent<UI::Button>());
    if (!enlarger)
        if (auto* panel = GetNode()->Find("Enlarger")) enlarger = panel->GetComponent<Enlarger>();
    BindChild(leave, "Leave");
    BindChild(okLeave, "Leave/leaver/Image");
    BindChild(headerSbejal, "Leave/leaver/HeaderSbejal");
    BindChild(contentSbejal, "Leave/leaver/ContentSbejal");
    BindChild(duelText, "Leave/leaver/DuelText");
    BindChild(RatingsButton, "RatingsButton");
    BindChild(gloryButton, "GloryButton");
    BindChild(gloryButtonLT, "GloryButtonLT");
    BindChild(enemyCont, "EnemyCont");
    BindChild(nextRev, "NextRev");
    BindChild(sliderCont, "Revansh/Slider/SliderCont");
    if (!labirint)
        if (auto* face = GetNode()->Find("Labirint")) labirint = face->GetComponent<LabirintWindowView>();
    // The labyrinth view is bound from here, as RealShow and FindLabCard reach its cards through
    // the content reference it holds.
    if (auto* face = labirint.Get()) face->Bind();
    BindChild(labirintCards, "Labirint/LabirintCards");
    BindChild(notFound, "NotFound");
    BindChild(lockedRev, "LockedRev");
    BindChild(GloryValueText, "Tickets/GloryValueText");
    BindChild(bonusGloryText, "Tickets/Bonus/BonusGloryText");
    BindChild(commentGloryText, "CommentGloryText");
    BindChild(timer, "Tickets/TimerBadge/Timer");
    BindChild(slav, "Tickets/Slav");
    BindChild(cards, "Tickets/Cards");
    BindChild(VictoriesValueText, "VictoriesValueText");
    BindChild(LeagueNumberText, "LeagueNumberText");
    BindChild(LeagueNameText, "LeagueNameText");
    BindChild(CharacterPowerText, "CharacterPowerText");
    BindChild(ProgressImage, "Summary/ProgressImage");
    BindChild(PointsToNextRank, "Summary/PointsToNextRank");
    BindChild(DailyPlaceText, "Summary/Daily/DailyPlaceText");
    BindChild(PowerPlaceText, "Summary/Power/PowerPlaceText");
    BindChild(RankPlaceText, "Summary/Rank/RankPlaceText");
    BindChild(DailyDeltaAddText, "Summary/Daily/Add/DailyDeltaAddText");
    BindChild(PowerDeltaAddText, "Summary/Power/Add/PowerDeltaAddText");
    BindChild(RankDeltaAddText, "Summary/Rank/Add/RankDeltaAddText");
    BindChild(DailyDeltaLowText, "Summary/Daily/Low/DailyDeltaLowText");
    BindChild(PowerDeltaLowText, "Summary/Power/Low/PowerDeltaLowText");
    BindChild(RankDeltaLowText, "Summary/Rank/Low/RankDeltaLowText");
    // The i-th child of the row becomes team[i], and that index is what a tap passes to
    // ClickMember and what links the slot to myParty[i].
    if (team.empty())
        if (auto* row = GetNode()->Find("Team"))
            for (std::size_t i = 0; i < row->ChildCount(); ++i) team.emplace_back(row->Child(i)->GetComponent<ExtendedButton>());
    BindChild(aver, "AverTemplate");
    if (bosses.empty())
        if (auto* row = GetNode()->Find("Bosses"))
            for (std::size_t i = 0; i < row->ChildCount(); ++i) bosses.emplace_back(row->Child(i));
    if (!refuel)
        if (auto* node = GetNode()->Find("Refuel")) refuel = node->GetComponent<RefuelView>();
    BindChild(newArena, "Track/Scroll/NewArena");
    BindChild(marker, "Track/Scroll/NewArena/Head/Marker");
    BindChild(fillBP, "Track/FillBP");
    BindChild(largeAr, "Track/LargeAr");
    BindChild(smalAr, "Track/SmalAr");
    BindChild(mark1, "Track/Mark1");
    BindChild(mark2, "Track/Mark2");
}

// Redraws the countdowns and the ticket row. The three TimeTo values are points on the engine
// clock, so the span left is their distance from now, whereas TimeLeft further down is already a
// span and is formatted as it stands.
void ArenaWindowView::Update() {
    const double now = Engine::Instance().Time();
    Write(ScrimmageTimerText, MinutesLeft(TimeToScrimmage - now));
    Write(QuickBattleTimerText, MinutesLeft(TimeToQuickBattle - now));
    Write(Battle3TimerText, MinutesLeft(TimeToBattle3 - now));

    auto* gui = App::GUI();
    if (!gui || !gui->ArenaWindow) return;
    const auto& arena = *gui->ArenaWindow;
    // The parent of the timer text is switched, so that everything placed under it appears and
    // disappears together with the text.
    const auto timerBadge = [this](bool shown) {
        if (auto* t = timer.Get())
            if (auto* parent = t->GetNode()->Parent()) parent->SetActive(shown);
    };
    // Below one ticket the window shows the time left instead of the ticket cards, and the same
    // text goes to both bonusGloryText and the timer badge.
    if (arena.ArenaCards < 1) {
        Write(GloryValueText, std::string("0/3s"));
        SetShown(slav, false);
        SetShown(commentGloryText, false);
        SetShown(bonusGloryText, true);
        timerBadge(true);
        SetShown(cards, false);
        const std::string left = DictCorrection::GetStr("hard_arena_text_191") + " " + HoursLeft(arena.TimeLeft);
        Write(bonusGloryText, left);
        Write(timer, left);
    } else {
        SetShown(slav, true);
        timerBadge(false);
        Write(GloryValueText, std::to_string(static_cast<int>(arena.ArenaCards)) + "/3");
        SetShown(cards, true);
    }
}

// ---- controller ----

void ArenaWindowController::ResetStatics() {
    // The static RequestProgress works on the party lists without a window, so they do not go away
    // with a controller and have to be emptied here. Start puts three empty places back into each
    // of them.
    mode = 0;
    myParty.clear();
    partyResponses.clear();
    partySum.clear();
    sum = 0;
}

// Sets the window up once for its view. Several buttons get their listener through a plain
// AddListener, so a second run on the same view would make one tap act twice.
void ArenaWindowController::Start() {
    if (Timer) AppController::Stop(Timer);
    Timer = {};
    // Item 403 is the card that OpenLabyrinth counts and BuyLabCard buys; its crystal cost is kept
    // for the purchase question and the buy command.
    if (const auto* definitions = App::Definitions())
        for (const auto& item : definitions->ItemTypes)
            if (item.ID == 403) labCardPrc = item.CrystalCost;
    auto* view = View.Get();
    if (!view || !Model) return;
    DictCorrection::PlaceText(view->headerSbejal.Get(), "duel_fail_header");
    DictCorrection::PlaceText(view->contentSbejal.Get(), "duel_fail_text");
    Write(view->duelText, LangText("duel_normal_header"));
    // The listener below holds a checked reference instead of the raw pointer and tests it at the
    // tap, when the view may be gone.
    Scene::Ref<ArenaWindowView> viewRef(view);
    if (auto* ok = view->okLeave.Get())
        ok->onClick.AddListener([viewRef] {
            auto* v = viewRef.Get();
            if (!v) return;
            SetShown(v->leave, false);
            if (auto* cont = v->enemyCont.Get()) UI::LayoutRebuilder::ForceRebuildLayoutImmediate(UI::RectTransform::Of(cont));
        });
    // The text reference is captured by value, so the handler depends on neither the view nor this
    // function, and Write passes over a text that no longer exists.
    const auto bind = [](ExtendedValue<int>& value, const Scene::Ref<UI::Text>& text) {
        value.OnChange.Add([text](const int& v) { Write(text, std::to_string(v)); });
    };
    bind(Model->Victories, view->VictoriesValueText);
    bind(Model->StrengthCoefficient, view->CharacterPowerText);
    // A change of the league also goes to the lobby, so RequestRatings has to assign the model
    // alone to update both the text and the lobby.
    Model->League.OnChange.Add([text = view->LeagueNumberText](const int& v) {
        Write(text, std::to_string(v));
        if (auto* lobby = App::Manager<Managers::Lobby>()) lobby->league = v;
    });
    Model->LeagueName.OnChange.Add([text = view->LeagueNameText](const std::string& v) { Write(text, v); });
    for (auto* glory : {view->gloryButton.Get(), view->gloryButtonLT.Get()})
        if (glory) glory->onClick.AddListener([this] { ShowHintDict("arena_glory_popup"); });
    if (auto* ratings = view->RatingsButton.Get())
        ratings->onClick.AddListener([] {
            if (auto* gui = App::GUI(); gui && gui->RatingsWindow) gui->RatingsWindow->Show();
        });

    // These first listeners send the vote at once. Show later exchanges them for ClickCard, which
    // can also start a search for a player alone; a mode that is still locked keeps the listener
    // from here, and with it the hint.
    Listen(view->GoToScrimmageButton, [] { Vote(6); });
    Listen(view->GoToQuickBattleButton, [this] {
        if (!active22) return Hint(LangText("arena_2x2_popup"));
        // The match held by the rematch window is dropped before the vote, so nothing from an
        // earlier battle is left set when a new one is asked for.
        if (auto* gui = App::GUI(); gui && gui->Rematch) gui->Rematch->match = nullptr;
        Vote(5);
    });
    Listen(view->GoToBattle3Button, [this] {
        if (!active33) return Hint(LangText("arena_3x3_popup"));
        if (auto* gui = App::GUI(); gui && gui->Rematch) gui->Rematch->match = nullptr;
        Vote(7);
    });
    Listen(view->GoTourButton, [] {
        auto* lobby = App::Manager<Managers::Lobby>();
        // The same threshold as the lock in ReceiveParty: level 2 gets the hint, level 3 may vote.
        if (!lobby || lobby->level <= 2) return Hint(LangText("arena_tur_popup"));
        if (auto* gui = App::GUI()) {
            if (gui->Rematch) gui->Rematch->match = nullptr;
            if (gui->Tournament) gui->Tournament->match = nullptr;
        }
        Vote(8);
    });
    // The overlays cover modes the party size rules out, so a tap on one explains that instead of
    // voting.
    for (auto& error : view->errors)
        if (auto* button = error.Get()) button->onClick.AddListener([this] { ShowHint("Нельзя в таком составе"); });
    // The opponent card's tap challenges the shown candidate.
    if (auto* card = FirstChild(view->enemyCont))
        if (auto* button = card->GetComponent<UI::Button>()) button->onClick.AddListener([this] { DoRevansh(); });
    if (auto* next = view->nextRev.Get()) {
        next->onClick.RemoveAllListeners();
        next->onClick.AddListener([this] { NextRevansh(); });
    }
    // The index is captured by value, so each slot passes its own number, and the loop stops at
    // three because ClickMember accepts 0 to 2.
    for (std::size_t i = 0; i < view->team.size() && i < 3; ++i)
        if (auto* slot = view->team[i].Get()) slot->onClick.AddListener([this, i] { ClickMember(static_cast<int>(i)); });
    if (auto* buy = view->labirintCards.Get()) buy->onClick.AddListener([this] { BuyLabCard(); });
    // The three lists share one index: partyResponses[i] and partySum[i] belong to the member in
    // myParty[i].
    for (int i = 0; i < 3; ++i) {
        myParty.push_back(nullptr);
        partyResponses.push_back(nullptr);
        partySum.push_back(0);
    }
}

// Fills the window and asks the server for what goes into it. With doSend true it also fetches the
// party, opens the window and requests the ratings. ReceiveParty clears the flag to redraw with a
// list that has just come in, and this pass sets it again, so the next ordinary opening sends
// everything.
void ArenaWindowController::Show() {
    FillBattlePass();
    TutControl::CheckArena();
    RequestBattleResultsCommand results;
    results.typo = 1;
    if (auto* gui = App::GUI(); gui && gui->PartyWindow) {
        // Prepare runs before curParty and power are read, so the request carries the values as
        // they stand after it.
        gui->PartyWindow->Prepare();
        results.eXcharID = gui->PartyWindow->curParty;
        results.pwr = gui->PartyWindow->power;
    }
    results.pref = "";
    results.lastPerc = -1;
    ToServer(results);
    if (doSend) {
        AskParty();
        WindowController::Show();
        // RequestRatings sets active22 and active33 through Set, and ReplaceCardListeners below
        // reads them; in the other order a mode just unlocked would keep its hint.
        RequestRatings();
    }
    doSend = true;
    FillBosses();
    // The handler is assigned, not added, so repeated passes still leave a single one.
    if (auto* view = View.Get())
        if (auto* panel = view->enlarger.Get()) panel->onDelarging = [this](BattleType type) { OnDelarging(type); };
    ReplaceCardListeners();
    if (mode == 0) {
        if (auto* view = View.Get(); view && view->labirint) view->labirint->GetNode()->SetActive(false);
    } else {
        OpenLabyrinth();
    }
}

// Shows the labyrinth face with the number of cards held and asks for the progress. The maps
// themselves are drawn later by RealShow, when the answer is in. The first property entry for item
// 403 gives the count and ends the search, unlike FillBosses, which adds up all entries of an
// item.
void ArenaWindowController::OpenLabyrinth() {
    labCrd = 0;
    bool held = false;
    if (auto* lobby = App::Manager<Managers::Lobby>())
        for (const auto& property : lobby->Properties)
            if (property.Prototype == 403) {
                labCrd = property.Amount;
                held = true;
                break;
            }
    auto* view = View.Get();
    auto* face = view ? view->labirint.Get() : nullptr;
    if (face) Write(face->cardAmount, held ? std::to_string(labCrd) : std::string("0"));
    DoRequest();
    if (face) face->GetNode()->SetActive(true);
}

namespace {

// Starts the request and returns at once; the caller has to wait on the result with Http::Wait
// before reading it. Without an AppController the address has no root in front of the path.
Http::ResponsePtr PostProgress(int character) {
    Http::Request request;
    const std::string root = AppController::Instance ? AppController::Instance->GetApiRoot() : std::string();
    request.Url = root + "/labprogess/get/";
    request.Form = Http::Fields{{"character_id", std::to_string(character)}};
    return Http::Client::Shared().Send(std::move(request));
}

// A failed transfer and a status of 400 or above both give null, which the callers take as no
// answer.
std::shared_ptr<Managers::LabResponse> ReadResponse(const Http::Response& response) {
    if (!response.Succeeded() || response.Status >= 400) return nullptr;
    return ReadLabAnswer(response.Body);
}

}  // namespace

// Raising reqNum retires the requests still running, because they compare their own number with it
// after each wait.
void ArenaWindowController::DoRequest() { AppController::Run(RequestProgress(weak_from_this(), ++reqNum)); }

// Asks for the progress of the party members one after another, then for the player's own, and
// passes on to RealShow. self and req are taken by value so that they live in the coroutine across
// its waits. After each wait current() is asked again, since by then the window may be gone or a
// newer request may have started.
Task ArenaWindowController::RequestProgress(std::weak_ptr<UIControllerBase> self, int req) {
    // The window is held weakly and a newer request ends this one.
    const auto current = [&self, req]() -> ArenaWindowController* {
        auto window = std::static_pointer_cast<ArenaWindowController>(self.lock());
        return window && window->reqNum == req ? window.get() : nullptr;
    };
    auto* arena = current();
    if (!arena) co_return;
    const int cnt = arena->PartySize();
    // The IDs are copied before the first wait, because ReceiveParty may replace myParty in the
    // meantime. An empty place is kept as 0, so index i still matches partySum[i].
    std::vector<int> members;
    for (const auto& member : myParty) {
        if (!member || !member->charo) {
            members.push_back(0);
            continue;
        }
        Log::Info("PAPAPA :{}", member->charo->Name);
        members.push_back(member->charo->ID);
    }
    // For a player alone the own progress below is enough, so the members are not asked.
    if (cnt >= 2) {
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (members[i] == 0) continue;
            Http::ResponsePtr pending = PostProgress(members[i]);
            co_await Http::Wait(pending);
            if (!current()) co_return;
            auto answer = ReadResponse(*pending);
            while (partyResponses.size() <= i) partyResponses.push_back(nullptr);
            while (partySum.size() <= i) partySum.push_back(0);
            partyResponses[i] = answer;
            // A member without a usable answer counts as having 0 keys and so appears as not ready
            // on a map that requires some.
            partySum[i] = answer ? LabKeys(*answer) : 0;
        }
    }
    auto* lobby = App::Manager<Managers::Lobby>();
    if (!lobby) co_return;
    Http::ResponsePtr pending = PostProgress(lobby->Character);
    co_await Http::Wait(pending);
    // The pointer taken before the waits may point to a window that no longer exists, so it is
    // fetched anew.
    arena = current();
    if (!arena) co_return;
    auto answer = ReadResponse(*pending);
    // Without the player's own answer nothing is redrawn, and the cards keep what the last answer
    // gave them.
    if (!answer) co_return;
    arena->lastResponse = std::move(answer);
    arena->RealShow(cnt);
}

// Hides the cards without removing them, so FindLabCard can still look them up and RealShow can
// fill the same nodes again.
void ArenaWindowController::ClearAll() {
    auto* view = View.Get();
    auto* face = view ? view->labirint.Get() : nullptr;
    auto* content = face ? face->content.Get() : nullptr;
    if (!content) return;
    for (std::size_t i = 0; i < content->ChildCount(); ++i) content->Child(i)->SetActive(false);
}

// Draws the labyrinth from lastResponse and the party's key sums. The player's own sum decides
// whether a map is open, and partySum decides which members hold the party back. cnt is the party
// size at the time the request began, not the current one.
void ArenaWindowController::RealShow(int cnt) {
    ClearAll();
    sum = lastResponse ? LabKeys(*lastResponse) : 0;
    auto* view = View.Get();
    auto* face = view ? view->labirint.Get() : nullptr;
    auto* content = face ? face->content.Get() : nullptr;
    const auto* definitions = App::Definitions();
    if (!content || !definitions) return;
    const auto fill = [&](Scene::Node* cardNode) {
        // actualNum is the card's index into the checkout atlases. A card whose index is out of
        // range is left alone and so stays hidden by ClearAll.
        auto* card = cardNode ? cardNode->GetComponent<OneLab>() : nullptr;
        if (!card || card->actualNum < 0 || card->actualNum >= static_cast<int>(definitions->MapCheckoutAtlases.size()))
            return;
        const auto& map = definitions->MapCheckoutAtlases[static_cast<std::size_t>(card->actualNum)];
        // Writes the level into the card so that FillJoined can find it for a vote, and the unlock
        // item so that GoPartyBattle can read it.
        if (auto* boss = cardNode->GetComponent<OneBoss>()) {
            boss->bossID = map.Level;
            boss->unlockItem = 403;
        }
        const Managers::LabData* lab = FindLab(lastResponse.get(), map.ID);
        std::vector<std::string> notReady;
        // Members are checked once the player meets the requirement. With a requirement of 10, an
        // own sum of 12 and a member at 7, that member is listed with name and power and the card
        // gets no listener. With an own sum of 9 the map is closed anyway, and nobody is listed.
        if (cnt > 1 && map.Requirement <= sum) {
            auto* lobby = App::Manager<Managers::Lobby>();
            for (std::size_t i = 0; i < myParty.size(); ++i) {
                const auto& member = myParty[i];
                if (!member || !member->charo || (lobby && member->charo->ID == lobby->Character)) continue;
                const int keys = i < partySum.size() ? partySum[i] : 0;
                if (keys < map.Requirement) notReady.push_back(member->charo->Name + " " + std::to_string(member->charo->Power));
            }
        }
        // All lines are written, also those past the end of the list, so names from an earlier
        // party disappear together with their marks.
        if (auto* lines = cardNode->Find("notready"))
            for (std::size_t i = 0; i < lines->ChildCount(); ++i) {
                auto* line = lines->Child(i);
                if (auto* text = line->GetComponent<UI::Text>()) text->text = i < notReady.size() ? notReady[i] : "";
                if (auto* markNode = line->Child(0)) markNode->SetActive(i < notReady.size());
            }
        card->FillRed(notReady.empty() ? 0 : 1);
        card->Fill(map, lab, sum);
        if (auto* button = cardNode->GetComponent<UI::Button>()) {
            // Removed even when no new listener follows, so a card that was open before and is
            // closed now stops reacting.
            button->onClick.RemoveAllListeners();
            if (sum >= map.Requirement && notReady.empty()) {
                const int level = map.Level;
                button->onClick.AddListener([this, level] {
                    // labCrd is read at the tap and not while drawing, so a card bought in between
                    // is enough to vote; without one the tap leads to the purchase.
                    if (labCrd >= 1) return Vote(level);
                    BuyLabCard();
                });
            }
        }
    };
    for (std::size_t i = 0; i < content->ChildCount(); ++i) fill(content->Child(i));
    // The loop above reaches the direct children of content. The card held by the waiting panel is
    // therefore filled through the panel, provided it is a labyrinth card.
    if (auto* panel = view->enlarger.Get())
        if (auto* held = panel->who.Get(); held && held->GetComponent<OneLab>()) fill(held);
}

// Opens the purchase question for one labyrinth card. The action looks the window up again when it
// runs, since the question may outlast it. It raises labCrd without waiting for the server, so the
// player can go on at once; OpenLabyrinth later sets the count again from the lobby's properties.
void ArenaWindowController::BuyLabCard() {
    auto* gui = App::GUI();
    if (!gui || !gui->ResetWindow) return;
    gui->ResetWindow->SetContent(
        [] {
            auto* g = App::GUI();
            if (!g || !g->ArenaWindow) return;
            auto& arena = *g->ArenaWindow;
            BuyStuffCommand buy;
            buy.Prototype = 403;
            buy.Price = arena.labCardPrc;
            ToServer(buy);
            arena.labCrd += 1;
            if (auto* view = arena.View.Get(); view && view->labirint)
                Write(view->labirint->cardAmount, std::to_string(arena.labCrd));
        },
        DictCorrection::GetStr("hard_labyrinth_header_194"), DictCorrection::GetStr("hard_labyrinth_text_195"),
        labCardPrc, 0);
    gui->ResetWindow->Show();
}

// Goes from the card's actualNum to the level of its atlas and does not use bossID, so a card is
// found even before RealShow has filled it. Hidden cards are found as well.
Scene::Node* ArenaWindowController::FindLabCard(int level) const {
    auto* view = View.Get();
    auto* face = view ? view->labirint.Get() : nullptr;
    auto* content = face ? face->content.Get() : nullptr;
    const auto* definitions = App::Definitions();
    if (!content || !definitions) return nullptr;
    for (std::size_t i = 0; i < content->ChildCount(); ++i) {
        auto* card = content->Child(i)->GetComponent<OneLab>();
        if (!card || card->actualNum < 0 || card->actualNum >= static_cast<int>(definitions->MapCheckoutAtlases.size()))
            continue;
        if (definitions->MapCheckoutAtlases[static_cast<std::size_t>(card->actualNum)].Level == level)
            return content->Child(i);
    }
    return nullptr;
}

// The alert is closed first, so it is not left standing after the window beneath it has gone.
void ArenaWindowController::Close() {
    if (auto* gui = App::GUI(); gui && gui->AlertWindow && gui->AlertWindow->IsShown()) gui->AlertWindow->Close();
    WindowController::Close();
    AppController::Run(TutControl::RequestHelps(true));
}

// With inQueue cleared, the next ToBattle is sent as a start and not as a cancellation.
void ArenaWindowController::Clear() {
    if (Timer) AppController::Stop(Timer);
    Timer = {};
    inQueue = false;
}

// The 1x1 card has no lock and is exchanged on each pass; a locked 2x2 or 3x3 card is passed over
// so that it goes on answering with its hint.
void ArenaWindowController::ReplaceCardListeners() {
    auto* view = View.Get();
    if (!view) return;
    Listen(view->GoToScrimmageButton, [this] { ClickCard(6); });
    if (active22) Listen(view->GoToQuickBattleButton, [this] { ClickCard(5); });
    if (active33) Listen(view->GoToBattle3Button, [this] { ClickCard(7); });
}

// Counts real members, because myParty is padded with empty places and its length says nothing
// about the party.
int ArenaWindowController::PartySize() const {
    return static_cast<int>(std::count_if(myParty.begin(), myParty.end(),
                                          [](const auto& member) { return member && member->charo; }));
}

// The click paths refuse to act while this is true. ToBattle switches between joining and leaving,
// so a second tap during the movement could cancel the search the first one had started.
bool ArenaWindowController::PanelMoving() const {
    auto* view = View.Get();
    auto* panel = view ? view->enlarger.Get() : nullptr;
    return panel && panel->inProgress;
}

bool ArenaWindowController::WaitingPanelOpen() const {
    auto* view = View.Get();
    auto* panel = view ? view->enlarger.Get() : nullptr;
    return panel && panel->enlarge;
}

// Opens the panel for an ordinary wait; the last three arguments are those in which DoRevansh
// passes true and the opponent's name and power.
void ArenaWindowController::Enlarge(Scene::Node* card, BattleType type, int bossLevel, int unlockItem) {
    auto* view = View.Get();
    auto* panel = view ? view->enlarger.Get() : nullptr;
    if (panel && card) panel->SetEnlarge(card, type, bossLevel, unlockItem, false, "", 0);
}

// Handles a tap on a mode card, with vote 6, 5 or 7 for 1x1, 2x2 or 3x3. 1x1 goes out as a vote
// whatever the party size. For the other two a player alone joins the queue here and sees the
// waiting panel, while a party member just sends a vote.
void ArenaWindowController::ClickCard(int vote) {
    if (PanelMoving()) {
        Log::Warning("Enlarging Delarging in progress {}", vote == 6 ? 11 : vote == 5 ? 22 : 33);
        return;
    }
    if (vote == 6) return Vote(6);
    auto* view = View.Get();
    if (!view) return;
    const BattleType type = vote == 5 ? BattleType::Battle2x2 : BattleType::Battle3x3;
    auto* card = FirstChild(vote == 5 ? view->GoToQuickBattleButton : view->GoToBattle3Button);
    if (PartySize() <= 1) {
        if (ArenaCards < 0) return OfferTickets(nullptr);
        ToBattle(type, -1);
        return Enlarge(card, type);
    }
    // The vote is handed over as the follow-up, so it goes out once the purchase is confirmed; a
    // player alone gets no follow-up and taps the card again.
    if (ArenaCards < 0) return OfferTickets([vote] { Vote(vote); });
    Vote(vote);
}

// Starts the battle that state names: 5 to 8 are the modes, and any other value is taken as the ID
// of a boss level. The ticket question concerns states below 10; from 10 up the search starts
// without it.
void ArenaWindowController::GoPartyBattle(short state) {
    if (PanelMoving()) {
        Log::Warning("Enlarging Delarging in progress PARTY BATTLE");
        return;
    }
    auto* view = View.Get();
    if (!view) return;
    if (ArenaCards < 0 && state < 10) return OfferTickets(nullptr);
    // Joins the queue and opens the panel, or shows the mode's hint and joins nothing while the
    // mode is locked for this player.
    const auto queue = [&](bool open, const char* popup, BattleType type, const Scene::Ref<Scene::Node>& button) {
        if (!open) return Hint(LangText(popup));
        ToBattle(type, -1);
        Enlarge(FirstChild(button), type);
    };
    switch (state) {
        case 5:
            if (ArenaCards >= 0) return queue(active22, "arena_2x2_popup", BattleType::Battle2x2, view->GoToQuickBattleButton);
            break;
        case 6:
            ToBattle(BattleType::Battle1x1, -1);
            return Enlarge(FirstChild(view->GoToScrimmageButton), BattleType::Battle1x1);
        case 7:
            return queue(active33, "arena_3x3_popup", BattleType::Battle3x3, view->GoToBattle3Button);
        case 8:
            ToBattle(BattleType::Tournament, -1);
            return Enlarge(view->tournBtn ? view->tournBtn->GetNode() : nullptr, BattleType::Tournament);
        default:
            break;
    }
    // The boss path: one face first, then the other, turning the face.
    Scene::Node* card = nullptr;
    // Keeps mode and the visible face together; FillJoined reads mode to choose the cards it
    // searches.
    const auto face = [&](int m) {
        mode = m;
        if (view->labirint) view->labirint->GetNode()->SetActive(m == 1);
    };
    if (mode == 0) {
        // The face on show is searched first. With state 12 in mode 0 and no boss card for level
        // 12, mode becomes 1, the labyrinth is shown and its card for level 12 is taken.
        card = FindBossCard(state);
        if (!card) {
            face(1);
            card = FindLabCard(state);
        }
    } else {
        card = FindLabCard(state);
        if (!card) {
            face(0);
            card = FindBossCard(state);
        }
    }
    if (!card) return;
    const auto* boss = card->GetComponent<OneBoss>();
    // 403 is the item RealShow writes into the labyrinth cards, so it stands in when the card has
    // no OneBoss.
    const int unlockItem = boss ? boss->unlockItem : 403;
    // For a boss ToBattle sends inQueue as Invert, so a flag left over from an earlier search
    // would turn this start into a cancellation.
    inQueue = false;
    ToBattle(BattleType::Boss, state);
    if (auto* panel = view->enlarger.Get()) panel->SetEnlarge(card, BattleType::Boss, state, unlockItem, false, "", 0);
}

// Sends the queue command and tracks whether a search is running. There is no separate call for
// leaving: a second call for the same type carries Invert and clears inQueue. ToBattle with 2x2
// twice in a row therefore joins and then leaves.
void ArenaWindowController::ToBattle(BattleType battleType, int bossID) {
    Log::Info("DEBUG BOT: start search {}", bossID);
    ToBattleCommand command;
    command.BattleType = battleType;
    if (battleType == BattleType::Boss) {
        // A boss search switches on each call, without regard to which type was searched before.
        command.Invert = inQueue;
        command.bossID = bossID;
        inQueue = !inQueue;
    } else if (!inQueue) {
        inQueue = true;
    } else if (currentBattleType == battleType) {
        command.Invert = true;
        inQueue = false;
    }
    ToServer(command);
    // Stored after the comparison above. Going from 2x2 to 3x3 while queued sends a plain command
    // and leaves inQueue set, so the next call with 3x3 is the one that inverts.
    currentBattleType = battleType;
}

// Ends the current wait from outside the panel; a panel still moving makes it do nothing, so the
// caller may have to ask again.
void ArenaWindowController::CancelSearch() {
    auto* view = View.Get();
    auto* panel = view ? view->enlarger.Get() : nullptr;
    if (panel && panel->inProgress) {
        Log::Warning("Enlarging Delarging in progress CANCEL");
        return;
    }
    // Forced on, so that ToBattle sees a running search of the current type and sends Invert,
    // whatever the flag said before.
    inQueue = true;
    // A rematch wait is opened by DoRevansh without a ToBattle, so there is no queue entry to
    // cancel for it.
    if (!panel || !panel->revanshWait) ToBattle(currentBattleType, -1);
    if (panel) {
        panel->revanshWait = false;
        panel->SetDelarge(false);
    }
}

// The panel calls this through the handler Show assigns. Besides the queue it withdraws the last
// challenge: a lastRevansh of 1 or more is the opponent's ID, and a new list of candidates is
// asked for after the cancellation.
void ArenaWindowController::OnDelarging(BattleType type) {
    ToBattle(type, -1);
    ToServer(CancelSearchCommand());
    if (lastRevansh >= 1) {
        CancelRevanshCommand cancel;
        cancel.charId = lastRevansh;
        ToServer(cancel);
        RequestNew();
    }
    if (auto* view = View.Get())
        if (auto* panel = view->enlarger.Get()) panel->revanshWait = false;
}

namespace {

// Requests candidates for a character of the player's power. lastPerc is -1 to ask without a
// previous candidate, or the ID of the one on show when NextRevansh moves on.
void AskCandidates(int lastPerc) {
    RequestBattleResultsCommand results;
    results.typo = 1;
    if (auto* lobby = App::Manager<Managers::Lobby>())
        results.pwr = lobby->Attribute(Definitions::AttributeCode::Power, true);
    results.pref = "";
    results.lastPerc = lastPerc;
    ToServer(results);
}

}  // namespace

// Takes the list of rematch candidates, shows the first one and sets the row of dots to the length
// of the list. An empty list brings up notFound instead.
void ArenaWindowController::ReceiveBattleResults(std::vector<std::shared_ptr<Models::BattleResult>> bs) {
    Log::Info("Battle results received {}", bs.size());
    // Points at the first candidate. With an empty list 0 still fails the range checks in
    // GetCurRevansh and DoRevansh, so nothing can be challenged.
    curRevansh = 0;
    // Entries the decoder left empty are not candidates.
    bs.erase(std::remove(bs.begin(), bs.end(), nullptr), bs.end());
    // FillRevansh, GetCurRevansh and DoRevansh dereference entries without a test and depend on
    // the removal above.
    savedBs = std::move(bs);
    auto* view = View.Get();
    if (!view) return;
    auto* dots = view->sliderCont.Get();
    const std::size_t count = savedBs.size();
    if (count == 0) {
        SetShown(view->notFound, true);
        if (dots)
            for (std::size_t i = 1; i < dots->ChildCount(); ++i) dots->Child(i)->SetActive(false);
        return;
    }
    SetShown(view->notFound, false);
    if (dots) {
        // SliderCont lies two levels below the Revansh node, so the grandparent is the whole
        // block.
        if (auto* parent = dots->Parent())
            if (auto* grand = parent->Parent()) grand->SetActive(true);
        // With three candidates dots 0 to 2 are shown, and dot 0 gets the sliOn colour to match
        // the candidate filled in below.
        for (std::size_t i = 0; i < dots->ChildCount(); ++i) {
            auto* dot = dots->Child(i);
            dot->SetActive(i < count);
            if (auto* image = dot->GetComponent<UI::Image>()) image->color = i == 0 ? view->sliOn : view->sliOff;
        }
    }
    if (auto* cont = view->enemyCont.Get())
        for (std::size_t i = count; i < cont->ChildCount(); ++i) cont->Child(i)->SetActive(false);
    if (count > 1) SetShown(view->nextRev, true);
    FillRevansh(0);
}

// Writes candidate n into the opponent card and does nothing for an index outside the list. The
// texts sit one level below the card node, hence the second step down to its first child.
void ArenaWindowController::FillRevansh(int n) {
    auto* view = View.Get();
    if (!view || n < 0 || n >= static_cast<int>(savedBs.size())) return;
    const auto& e = *savedBs[static_cast<std::size_t>(n)];
    Scene::Node* card = FirstChild(view->enemyCont);
    card = card ? card->Child(0) : nullptr;
    // The waiting panel holds the card: fill the held one.
    if (!card || !card->Find("reward")) {
        auto* panel = view->enlarger.Get();
        auto* held = panel ? panel->who.Get() : nullptr;
        if (held && held->Child(0)) card = held->Child(0);
    }
    if (!card) return;
    const auto text = [card](const char* path, const std::string& value) {
        if (auto* node = card->Find(path))
            if (auto* t = node->GetComponent<UI::Text>()) t->text = value;
    };
    text("Power", std::to_string(e.char2_power));
    text("Image/level", std::to_string(e.char2_level));
    text("Name", e.char2_name);
    text("Class", DictCorrection::GetStr(e.char2_class == 10 ? "create_warrior_name" : "create_rogue_name"));
    if (auto* node = card->Find("Image"))
        if (auto* image = node->GetComponent<UI::Image>()) {
            // Any name other than ava1 takes the second picture; a list too short for the index
            // leaves the image as it is.
            const std::size_t which = e.char2_ava == "ava1" ? 0 : 1;
            if (which < view->avas.size()) image->sprite = view->avas[which];
        }
    // The reward grows by 50 with each try: trynum 0 gives +50%, 1 gives +100% and 3 gives +200%.
    text("reward", fmt::format("Награда: +{}%", 50 * e.trynum + 50));
    if (e.equipo)
        if (auto* aver = card->Find("Aver"))
            Managers::Visualizers::SetCharacterAvatarView(aver, Managers::Lobby::GetVisual(*e.equipo));
}

// Moves on by asking the server for a new list, not by stepping through savedBs. The front entry
// is the one on show, since ReceiveBattleResults fills index 0.
void ArenaWindowController::NextRevansh() {
    AskCandidates(savedBs.empty() ? -1 : savedBs.front()->char2_id);
}

void ArenaWindowController::RequestNew() {
    Log::Info("newnew {}", curRevansh);
    // Until ReceiveBattleResults sets it back to 0, DoRevansh ignores taps and GetCurRevansh
    // returns -1.
    curRevansh = -1;
    AskCandidates(-1);
}

// Gives the other side of the selected result: char2 when the player is char1, and char1
// otherwise. Returns -1 when nothing is selected.
int ArenaWindowController::GetCurRevansh() const {
    if (curRevansh < 0 || curRevansh >= static_cast<int>(savedBs.size())) return -1;
    const auto& e = *savedBs[static_cast<std::size_t>(curRevansh)];
    auto* lobby = App::Manager<Managers::Lobby>();
    return lobby && e.char1_id == lobby->Character ? e.char2_id : e.char1_id;
}

// Challenges the candidate on show by opening the waiting panel; no queue command is sent from
// here. It does nothing while the panel moves or no candidate is selected.
void ArenaWindowController::DoRevansh() {
    if (curRevansh < 0 || curRevansh >= static_cast<int>(savedBs.size())) return;
    if (PanelMoving()) {
        Log::Warning("Enlarging Delarging in progress REVANSH");
        return;
    }
    const auto& e = *savedBs[static_cast<std::size_t>(curRevansh)];
    // Remembered so that OnDelarging can withdraw the challenge under this ID.
    lastRevansh = e.char2_id;
    if (ArenaCards < 0) return OfferTickets(nullptr);
    Log::Info("DEBUG BOT click");
    auto* view = View.Get();
    auto* panel = view ? view->enlarger.Get() : nullptr;
    // The opponent's ID takes the place in which Enlarge passes the unlock item, and -1 that of
    // the boss level.
    if (panel) panel->SetEnlarge(FirstChild(view->enemyCont), BattleType::Boss, -1, e.char2_id, true, e.char2_name,
                                 e.char2_power);
}

// time has to be a point on the engine clock, because Update subtracts the current time from it.
// Types without a case of their own set the 3x3 timer, and without a view the value is dropped.
void ArenaWindowController::SetTimeToBattle(BattleType battleType, float time) {
    auto* view = View.Get();
    if (!view) return;
    switch (battleType) {
        case BattleType::Battle1x1: view->TimeToScrimmage = time; break;
        case BattleType::Battle2x2: view->TimeToQuickBattle = time; break;
        case BattleType::Tournament: view->TimeToTour = time; break;
        default: view->TimeToBattle3 = time; break;
    }
}

// Locks or opens the 2x2 and 3x3 cards. The flags are stored before the view is tested, so
// GoPartyBattle and the listeners see them even without one.
void ArenaWindowController::Set(bool a22, bool a33) {
    active22 = a22;
    active33 = a33;
    auto* view = View.Get();
    if (!view) return;
    SetBase(view->GoToScrimmageButton, true);
    // Pictures 0 and 1 are the open 2x2 and 3x3 cards, and 2 is the locked one for both; an index
    // past the end of the list gives no sprite.
    const auto sprite = [view](std::size_t i) { return i < view->swapImg.size() ? view->swapImg[i] : nullptr; };
    Write(view->text22, std::string(a22 ? "Парный бой" : ""));
    if (auto* img = view->img22.Get()) img->sprite = sprite(a22 ? 0 : 2);
    SetShown(view->lk2x2, !a22);
    SetBase(view->GoToQuickBattleButton, a22);
    // The nodes in hide22 are visible while the mode is locked and disappear once it opens; hide33
    // below works the same way.
    for (auto& node : view->hide22) SetShown(node, !a22);
    Write(view->text33, std::string(a33 ? "Мясорубка" : ""));
    if (auto* img = view->img33.Get()) img->sprite = sprite(a33 ? 1 : 2);
    SetBase(view->GoToBattle3Button, a33);
    for (auto& node : view->hide33) SetShown(node, !a33);
}

void ArenaWindowController::ShowHint(const std::string& msg) { Hint(msg); }
void ArenaWindowController::ShowHintDict(const std::string& dict) { Hint(LangText(dict)); }

void ArenaWindowController::PowerChanged(int amount) {
    if (Model) Model->Power = amount;
}

// Power is the one attribute taken over here; changes of the others leave the model as it is.
void ArenaWindowController::UpdateContent(const Models::Attribute& attr) {
    if (Model && attr.Code == Definitions::AttributeCode::Power) Model->Power = attr.Value.Value();
}

// Changes of items other than the arena ticket are ignored.
void ArenaWindowController::SetProperty(const Models::Property& property) {
    if (property.Prototype == ArenaCardCommand::TicketPrototype) ArenaCards = property.Amount;
}

// Writes to bonusGloryText, which Update overwrites with the time left while there is less than
// one ticket.
void ArenaWindowController::WriteTickets(int count) {
    if (auto* view = View.Get()) Write(view->bonusGloryText, std::to_string(count));
}

// Asks whether to buy three tickets and runs then after a confirmed purchase; an empty then means
// there is nothing to continue with. Without a GUI or its reset window nothing is asked and then
// is not run.
void ArenaWindowController::OfferTickets(std::function<void()> then) {
    auto* gui = App::GUI();
    if (!gui || !gui->ResetWindow) return;
    gui->ResetWindow->SetContent(
        [then] {
            // The count goes up by 3 at once, without waiting for the server. The purchase is sent
            // before then runs, so a vote sent by it follows the purchase.
            if (auto* g = App::GUI(); g && g->ArenaWindow) g->ArenaWindow->ArenaCards += 3;
            ArenaCardCommand buy;
            buy.Option = 3;
            ToServer(buy);
            if (then) then();
        },
        "Покупка билетов", "Купить 3 билета для арены ?", 300, 0);
    gui->ResetWindow->Show();
}

// Brings the model, the mode locks and the progress bar up to date from the lobby, then asks the
// server for the rating tables. The first part needs no answer, so the window has its own figures
// while the request is under way.
void ArenaWindowController::RequestRatings() {
    auto* lobby = App::Manager<Managers::Lobby>();
    if (!lobby) return;
    using Code = Definitions::AttributeCode;
    const int glory = lobby->Attribute(Code::Experience);
    if (Model) {
        Model->Glory = glory;
        Model->Victories = lobby->Attribute(Code::Victories);
        Model->Power = lobby->Attribute(Code::Power, true);
    }
    const Definitions::Level* prev = nullptr;
    const Definitions::Level* next = nullptr;
    if (const auto* definitions = App::Definitions())
        for (const auto& level : definitions->Levels) {
            // Relies on the levels being in ascending order of experience: prev ends up as the
            // last level reached, and next is the first one above.
            if (level.Experience <= glory) prev = &level;
            if (!next && level.Experience > glory) next = &level;
        }
    // 2x2 opens at level 8 and 3x3 at level 12; Staff has both at any level.
    Set(lobby->level >= 8 || lobby->Staff, lobby->level >= 12 || lobby->Staff);
    if (auto* view = View.Get()) {
        // Below the first level there is no start to measure from.
        float fraction = 0;
        if (!next) {
            fraction = 1;
        } else if (prev) {
            // prev lies at or below glory and next above it, so the divisor is greater than zero.
            // With levels at 100 and 200, a glory of 150 gives 0.5.
            fraction = static_cast<float>(glory - prev->Experience) / static_cast<float>(next->Experience - prev->Experience);
        }
        fraction = std::clamp(fraction, 0.0f, 1.0f);
        // The fraction is mapped onto a fill of 0.09 to 0.915, so an empty bar still shows 0.09
        // and a fraction of 0.5 becomes 0.5025.
        if (auto* bar = view->ProgressImage.Get()) bar->fillAmount = 0.09f + (0.915f - 0.09f) * fraction;
        Write(view->PointsToNextRank, std::to_string(glory));
    }
    if (Model) Model->League = lobby->level;
    // Without a character there are no ratings to ask for; what was filled above stays.
    if (lobby->Character == 0) return;
    Models::BaseRequest request(lobby->Character);
    // The answer looks the window up again instead of holding this, so one that arrives after the
    // window has gone is dropped.
    App::Request<RatingsHolder>("ratings/get/", &request, std::function<void(RatingsHolder)>([](RatingsHolder answer) {
                                    if (auto* gui = App::GUI(); gui && gui->ArenaWindow)
                                        gui->ArenaWindow->ResponceHandler(std::move(answer));
                                }));
}

// Fills the player's place and its change for the three tables, then passes the tables on to the
// ratings window, which gets them even when this window has no view.
void ArenaWindowController::ResponceHandler(RatingsHolder data) {
    // The answer is stored before CutRatings is given data; the texts below and the ratings window
    // work with data after that call.
    ratings = data;
    auto* lobby = App::Manager<Managers::Lobby>();
    const int me = lobby ? lobby->Character : 0;
    CutRatings(data, me);
    if (auto* view = View.Get()) {
        const struct {
            const Sys::Dictionary<int, Score>& table;
            const Scene::Ref<UI::Text>& place;
            const Scene::Ref<UI::Text>& rise;
            const Scene::Ref<UI::Text>& fall;
        } tables[] = {
            {data.TopWins, view->DailyPlaceText, view->DailyDeltaAddText, view->DailyDeltaLowText},
            {data.TopStrength, view->PowerPlaceText, view->PowerDeltaAddText, view->PowerDeltaLowText},
            {data.TopRank, view->RankPlaceText, view->RankDeltaAddText, view->RankDeltaLowText},
        };
        const auto badge = [](const Scene::Ref<UI::Text>& text, bool shown) {
            if (auto* t = text.Get())
                if (auto* parent = t->GetNode()->Parent()) parent->SetActive(shown);
        };
        for (const auto& t : tables) {
            // The dash and the hidden badges are set first, because the player may not be in the
            // table, and a place from an earlier answer would otherwise stay.
            Write(t.place, std::string("-"));
            badge(t.rise, false);
            badge(t.fall, false);
            for (const auto& [place, score] : t.table) {
                if (score.ID != me) continue;
                Write(t.place, std::to_string(place));
                // The badge tells the direction and the text the size: a Delta of -4 shows the
                // fall badge with 4 and hides the other, and a Delta of 0 hides both.
                badge(t.rise, score.Delta > 0);
                badge(t.fall, score.Delta < 0);
                Write(t.rise, std::to_string(std::abs(score.Delta)));
                Write(t.fall, std::to_string(std::abs(score.Delta)));
                break;
            }
        }
    }
    if (auto* gui = App::GUI(); gui && gui->RatingsWindow) gui->RatingsWindow->ResponceHandler(data);
}

}  // namespace Windows
