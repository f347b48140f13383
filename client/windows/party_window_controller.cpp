/*
 * Lists players who can be invited to the party, searches them by name prefix and sends the
 * invite. Show gathers the party's IDs and strength, then asks the server for players with an
 * empty prefix; typing asks again with the text. The answer arrives through SetPlayers, which
 * builds one row per character. Select remembers the chosen row by its position in lastSelected,
 * and ClickInvite reads the character back from that row. Since positions mean nothing once the
 * rows change, removing the rows also drops the selection.
 */
#include "client/windows/party_window_controller.h"

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/small_controls.h"
#include "client/windows/arena_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "matchmaking/chat.h"
#include "matchmaking/messages/arena.h"
#include "matchmaking/messages/party.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

#include <nlohmann/json.hpp>

namespace Windows {

namespace {

void ToServer(const ICommand& command) {
    // Without a client the command is dropped silently.
    if (auto* client = App::Client()) client->Send(command);
}

}  // namespace

void PartyWindowView::Read(const nlohmann::json& fields) {
    WindowView::Read(fields);
    // Each key is a pair of numbers, time then value, and malformed entries are skipped. If none
    // is usable, the curve already held stays.
    if (auto it = fields.find("curve"); it != fields.end() && it->is_array()) {
        std::vector<Media::Keyframe> keys;
        for (const auto& key : *it)
            if (key.is_array() && key.size() >= 2 && key[0].is_number() && key[1].is_number())
                keys.push_back({key[0].get<float>(), key[1].get<float>()});
        if (!keys.empty()) curve = Media::AnimationCurve(std::move(keys));
    }
    // Lift evaluates the curve on each frame, so an empty one is replaced by a straight line from
    // 0 to 1.
    if (curve.keys().empty()) curve = Media::AnimationCurve::Linear(0, 0, 1, 1);
}

void PartyWindowView::Bind() {
    WindowView::Bind();
    BindChild(inp, "Search");
    BindChild(oneFind, "OneFind");
    BindChild(content, "Content");
    // Both references name the same child: invite shows and hides it, inviteCanv fades it.
    BindChild(invite, "Invite");
    BindChild(inviteCanv, "Invite");
    BindChild(noRecommendation, "NoRecommendation");
}

void PartyWindowController::Start() {
    auto* view = View.Get();
    if (!view || !view->inp) return;
    view->inp->onValueChanged.AddListener([this](const std::string& x) { InputChanged(x); });
}

// Must run before GetMePlayers, which copies curParty and power into the request. The strength is
// that of the first party member, or else the lobby's; with neither, power keeps its earlier
// value.
void PartyWindowController::Prepare() {
    curParty.clear();
    const auto& party = ArenaWindowController::myParty;
    for (const auto& member : party)
        if (member && member->charo) curParty.push_back(member->charo->ID);
    const bool first = !party.empty() && party.front() && party.front()->charo;
    if (first) {
        power = party.front()->charo->StrengthCoefficient;
    } else if (auto* lobby = App::Manager<Managers::Lobby>()) {
        power = lobby->StrengthCoefficient;
    }
}

void PartyWindowController::Show() {
    WindowController::Show();
    ClearContent();
    Prepare();
    GetMePlayers("");
    if (auto* view = View.Get(); view && view->invite)
        if (auto* button = view->invite->GetComponent<UI::Button>()) {
            // Show runs at each opening, so without this the listeners would pile up and one click
            // would run ClickInvite several times.
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([this] { ClickInvite(); });
        }
}

void PartyWindowController::Close() {
    lastSelected = -1;
    if (auto* view = View.Get()) {
        if (auto* group = view->inviteCanv.Get()) group->alpha = 0;
        SetShown(view->invite, false);
    }
    WindowController::Close();
}

void PartyWindowController::DestroyRows() {
    auto* view = View.Get();
    auto* rows = view ? view->content.Get() : nullptr;
    // Runs from the last row to the first because each removal shortens the list: three rows go as
    // 2, 1, 0. Counting i down to 1 also keeps the unsigned index from wrapping below zero.
    if (rows)
        for (std::size_t i = rows->ChildCount(); i > 0; --i) Scene::DestroyImmediate(rows->Child(i - 1));
    // The old positions belong to rows that are gone: an invite now would
    // reach whoever stands there next.
    lastSelected = -1;
    if (view) SetShown(view->invite, false);
}

Scene::Node* PartyWindowController::Row(int index) const {
    auto* view = View.Get();
    auto* rows = view ? view->content.Get() : nullptr;
    // A lastSelected of -1 means no selection and gives null here, so callers need no test of
    // their own.
    return rows && index >= 0 ? rows->Child(static_cast<std::size_t>(index)) : nullptr;
}

void PartyWindowController::ClearContent() {
    DestroyRows();
    // Empties the search box without triggering InputChanged.
    if (auto* view = View.Get(); view && view->inp) view->inp->SetTextWithoutNotify("");
}

void PartyWindowController::InputChanged(const std::string& x) {
    Log::Info("{}", x);
    // Characters, not bytes: three Cyrillic letters are a search.
    if (Chat::Utf16Length(x) >= 3) GetMePlayers(x);
}

void PartyWindowController::GetMePlayers(const std::string& pref) {
    // The old rows go when the request is made, not when the answer comes, so the list stays empty
    // in between.
    DestroyRows();
    RequestPlayersCommand request;
    request.eXcharID = curParty;
    request.pwr = power;
    request.pref = pref;
    ToServer(request);
}

void PartyWindowController::SetPlayers(const std::vector<std::shared_ptr<Models::Character>>& chars) {
    auto* view = View.Get();
    if (!view || !view->oneFind || !view->content) return;
    // Counts the rows made, not the entries read, so that it matches the row's child position in a
    // list that starts empty: for A, null, B the rows get 0 and 1.
    int index = 0;
    for (const auto& character : chars) {
        if (!character) continue;
        Scene::Node* row = Scene::Instantiate(view->oneFind.Get(), view->content.Get());
        row->SetActive(true);
        if (auto* member = row->GetComponent<OneMember>()) member->Fill(*character);
        if (auto* button = row->GetComponent<UI::Button>()) {
            button->onClick.RemoveAllListeners();
            // index is captured by value, so each button keeps the position of its own row.
            button->onClick.AddListener([this, index] { Select(index); });
        }
        ++index;
    }
    UI::LayoutRebuilder::ForceRebuildLayoutImmediate(UI::RectTransform::Of(view->content.Get()));
    SetShown(view->noRecommendation, index == 0);
}

// Tapping another row moves the selection, and tapping the same row clears it. With row 2
// selected, a tap on 4 lowers 2 and raises 4; a second tap on 4 lowers it, sets lastSelected to -1
// and hides the invite button.
void PartyWindowController::Select(int index) {
    Log::Info("pre: {} {}", lastSelected, index);
    auto* view = View.Get();
    if (!view) return;
    Scene::Ref<PartyWindowView> viewRef(view);
    // Has to come before lastSelected changes, since that is the only record of which row is
    // raised.
    if (auto* previous = Row(lastSelected)) AppController::Run(GoDown(previous, viewRef));
    if (index == lastSelected) {
        lastSelected = -1;
        SetShown(view->invite, false);
        return;
    }
    SetShown(view->invite, true);
    lastSelected = index;
    if (auto* row = Row(index)) AppController::Run(GoUp(row, viewRef));
}

void PartyWindowController::ClickInvite() {
    Log::Info("Last Selected: {}", lastSelected);
    // Read before Close, which resets lastSelected. With no row selected nothing is sent and the
    // window just closes.
    auto* row = Row(lastSelected);
    auto* member = row ? row->GetComponent<OneMember>() : nullptr;
    if (member) {
        InviteCommand invite;
        const auto& party = ArenaWindowController::myParty;
        // The inviter is given by the first party member's name, the invited player by ID. Without
        // such a member, who keeps its default.
        if (!party.empty() && party.front() && party.front()->charo) invite.who = party.front()->charo->Name;
        invite.toWhom = member->charo.ID;
        invite.xName = "";
        ToServer(invite);
        ShowSearchCommand search;
        search.who = member->charo.ID;
        search.state = 0;
        ToServer(search);
    }
    Close();
}

namespace {

// One lift step: the row's first child moves by `dir`, its first and third
// pictures and the invite button fade by `up`.
Task Lift(Scene::Ref<Scene::Node> row, Scene::Ref<PartyWindowView> view, bool up) {
    co_await NextFrame();
    float e = 0;
    // The step lasts 0.125 s, so 8 * e runs from 0 towards 1 as the curve's time. Halfway, at e =
    // 0.0625, a linear curve gives 0.5: going up, the pictures have alpha 0.25 and the invite
    // button 0.5; going down, 0.75 and 0.5.
    while (e < 0.125f) {
        auto* node = row.Get();
        auto* v = view.Get();
        if (!node || !v) co_return;  // the row went with a new search
        const float dt = Engine::Instance().DeltaTime();
        const float value = v->curve.Evaluate(8 * e);
        if (auto* child = node->Child(0)) {
            // The curve acts as a speed here, scaled by the frame time. A linear curve moves the
            // child by about 0.18 in all, and the way down uses the same curve with the sign
            // turned.
            child->Translate({0, (up ? 1 : -1) * value * 2.88f * dt, 0});
            const float alpha = up ? value * 8 * e : 1 - value * 8 * e;
            for (std::size_t i : {std::size_t(0), std::size_t(2)})
                if (auto* part = child->Child(i))
                    if (auto* image = part->GetComponent<UI::Image>()) image->color.a = alpha;
        }
        if (auto* group = v->inviteCanv.Get()) group->alpha = up ? 8 * e : 1 - 8 * e;
        e += dt;
        co_await NextFrame();
    }
}

}  // namespace

Task PartyWindowController::GoUp(Scene::Ref<Scene::Node> row, Scene::Ref<PartyWindowView> view) {
    return Lift(std::move(row), std::move(view), true);
}

Task PartyWindowController::GoDown(Scene::Ref<Scene::Node> row, Scene::Ref<PartyWindowView> view) {
    return Lift(std::move(row), std::move(view), false);
}

}  // namespace Windows
