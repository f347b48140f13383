/*
 * Fills one row of the chat list from a ChatMessage and reacts to the row's buttons. SetContent is
 * the way in: it binds the widgets, wires the clicks once, stores the message in the view and then
 * paints texts, icons and colours by what ChatNotice::Of makes of the text. The click handlers
 * read the message back from the view at click time, so a row refilled with another message needs
 * no new wiring. Answers leave as commands through the client or go to the current chat panel.
 * Accepting, declining or claiming sets the message's taken to 1, which the dimmed look and the
 * claim check depend on.
 */
#include "client/widgets/chat_elements_sub_widget_controller.h"

#include "client/battle/visualizers.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/messages/notices.h"
#include "diagnostics/analytics_controller.h"
#include "economy/messages/items.h"
#include "matchmaking/messages/friends.h"
#include "matchmaking/messages/revansh.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/library.h"
#include "persistence/models/chat_message.h"
#include "platform/loop/wall_clock.h"
#include "platform/scene/resources.h"
#include "platform/scene/scenes.h"

#include <fmt/format.h>

#include <cmath>
#include <ctime>

namespace Widgets {

namespace {

// Green goes with negative Money and Red with positive Money, see the end of SetContent.
const Scene::Color Green{0.2f, 0.85f, 0.2f, 1};
const Scene::Color Red{0.9f, 0.2f, 0.2f, 1};

// An empty reference is skipped, so a layout without this text still gets the rest of its row
// filled.
void Write(const Scene::Ref<UI::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->text = value;
}

template <class T>
void Shown(const Scene::Ref<T>& ref, bool shown) {
    SetShown(ref, shown);
}

// The fade goes through a CanvasGroup, created on first use; interactable is switched off too,
// because alpha changes only the look and would leave the button clickable.
void DimButton(const Scene::Ref<UI::Button>& button) {
    if (!button) return;
    auto* group = button->GetNode()->GetComponent<UI::CanvasGroup>();
    if (!group) group = button->GetNode()->AddComponent<UI::CanvasGroup>();
    group->alpha = 0.5f;
    button->interactable = false;
}

// Without a lobby this is false, so the Russian texts are the fallback.
bool English() {
    auto* lobby = App::Manager<Managers::Lobby>();
    return lobby && lobby->Language() == "en";
}

// Empty while the lobby or its name is absent; SetContent then takes no named sender for the
// player.
std::string MyName() {
    auto* lobby = App::Manager<Managers::Lobby>();
    return lobby && lobby->Name ? *lobby->Name : std::string();
}

// Without a client the command is dropped silently; callers such as Claim and Accept change their
// local state either way.
void Send(const ICommand& command) {
    if (auto* client = App::Client()) client->Send(command);
}

BattleChatPanelWidgetController* Panel() { return BattleChatPanelWidgetController::current; }

// Captions holding "hard_notifications" are dictionary keys and get translated; any other caption
// is shown as written.
std::string Caption(const std::string& caption) {
    return caption.find("hard_notifications") != std::string::npos ? DictCorrection::GetStr(caption) : caption;
}

// The text block takes its full width once the item was laid out.
Task WidenLater(Scene::Ref<UI::RectTransform> rect) {
    // The row can be destroyed during the wait, so the reference is tested after it, not before.
    co_await Seconds(0.2);
    if (!rect) co_return;
    // Only the width is fixed; the height is whatever the layout gave. The forced rebuild applies
    // the new width now instead of at some later layout pass.
    rect->SetSize({920, rect->rect().height});
    UI::LayoutRebuilder::ForceRebuildLayoutImmediate(rect.Get());
}

}  // namespace

// Several fields share one node on purpose: "Ava" is taken as an Image for the portrait and as a
// Button for the click, and "AtkButton" likewise as button and picture.
void ChatElementsSubWidgetView::Bind() {
    UIView::Bind();
    BindChild(back, "Back");
    BindChild(avatar, "Ava");
    BindChild(ava, "Ava");
    BindChild(lastMessage, "TextInfo/LastMessage");
    BindChild(nickname1, "TextInfo/Nickname");
    BindChild(textInfo, "TextInfo");
    BindChild(answer, "Answer");
    BindChild(inviteParty, "InviteParty");
    BindChild(AtkButton, "AtkButton");
    BindChild(atkPic, "AtkButton");
    BindChild(timero, "AtkButton/Timero");
    BindChild(batlo, "AtkButton/Batlo");
    BindChild(time, "Time");
    BindChild(trash, "Trash");
    BindChild(level, "Level");
    BindChild(power, "Power");
    BindChild(ido, "Ido");
    BindChild(change, "Change");
    BindChild(DeclineFriend, "DeclineFriend");
    BindChild(AcceptFriend, "AcceptFriend");
    BindChild(pwrImg, "PwrImg");
    BindChild(pwrTxt, "PwrImg/PwrTxt");
    // SetContent calls Bind on each fill, so without the empty test the icons would be appended
    // again. The limit of three equals the three pairs ParsePairs accepts, and rewards[i] and
    // rews[i] come from the same child.
    if (rewards.empty()) {
        if (Scene::Node* row = GetNode()->Find("Rewards")) {
            for (std::size_t i = 0; i < row->ChildCount() && i < 3; ++i) {
                rewards.emplace_back(row->Child(i)->GetComponent<UI::Image>());
                rews.emplace_back(row->Child(i)->GetComponent<UI::Button>());
            }
        }
    }
}

void ChatElementsSubWidgetView::Start() {
    if (auto* info = textInfo.Get()) {
        // Leaves 600 of the row's width to the other widgets: a row 1520 wide gives a text block
        // of 920.
        if (auto* own = UI::RectTransform::Of(GetNode())) info->SetSize({own->rect().width - 600, info->rect().height});
    }
}

// Picks the Russian noun form from the last two digits, then from the last one. 12 falls in the 10
// to 20 range and gives "дней" although it ends in 2, 22 gives "дня", and 25 gives "дней".
// ProcessTime asks only for two days or more.
std::string ChatElementsSubWidgetController::GetSklon(long long d, bool english) {
    if (english) return "days";
    const long long h = d % 100;
    const long long t = d % 10;
    if ((h >= 10 && h <= 20) || t == 0 || (t >= 5 && t <= 9)) return "дней";
    return "дня";
}

// Counts elapsed spans of 24 hours, not calendar days: a message from 23:00 read at 01:00 still
// shows its clock time, one 30 hours old shows "Yesterday", one 49 hours old "2 days before". A
// time slightly ahead of localNow gives zero and also shows the clock. Both times must be on the
// same local scale.
std::string ChatElementsSubWidgetController::ProcessTime(const Sys::DateTime& t, double localNow, bool english) {
    const double at = t.ToUnixSeconds();
    const auto d = static_cast<long long>((localNow - at) / 86400.0);
    if (d < 1) {
        const auto seconds = static_cast<long long>(std::floor(at));
        // The second modulo keeps the result within 0 to 86399 for times before 1970: second -1
        // becomes 86399, printed as 23:59:59.
        const long long inDay = ((seconds % 86400) + 86400) % 86400;
        return fmt::format("{:02}:{:02}:{:02}", inDay / 3600, inDay / 60 % 60, inDay % 60);
    }
    if (d == 1) return english ? "Yesterday" : "Вчера";
    return std::to_string(d) + " " + GetSklon(d, english) + (english ? " before" : " назад");
}

// Supplies the device clock and the lobby language; the longer overload depends on its arguments
// alone.
std::string ChatElementsSubWidgetController::ProcessTime(const Sys::DateTime& t) {
    return ProcessTime(t, WallClock::LocalNow(), English());
}

// Changes only the look. The icons still react to clicks, and the taken check in Claim is what
// stops a second claim.
void ChatElementsSubWidgetController::Dim(ChatElementsSubWidgetView& view) {
    for (auto& reward : view.rewards) {
        if (!reward) continue;
        auto* group = reward->GetNode()->GetComponent<UI::CanvasGroup>();
        if (!group) group = reward->GetNode()->AddComponent<UI::CanvasGroup>();
        group->alpha = 0.5f;
    }
}

// Claims all pairs of the note at once, whichever icon was clicked. The taken flag is set before
// anything is sent, so a further click on this or a neighbouring icon ends in the early return.
void ChatElementsSubWidgetController::Claim(ChatElementsSubWidgetView& view) {
    auto& message = view.message;
    if (!message) return;
    // Two cases end here: a note already taken, which is dimmed again, and a row without pairs,
    // which is left as it is.
    if (message->taken != 0 || view.ito.empty()) {
        if (message->taken != 0) Dim(view);
        return;
    }
    message->taken = 1;
    Dim(view);
    AddItemsCommand add;
    for (const auto& pair : view.ito) add.items.push_back({pair[0], pair[1], pair[2]});
    Send(add);
    // Tells the server which message was used up. Of the fields set here only msgId depends on the
    // message; both names are fixed strings.
    FriendsCommand mark;
    mark.char1 = "Roga1";
    mark.char2 = "Roga2";
    mark.type = 6;
    mark.subtype = 0;
    mark.msgId = message->ID;
    Send(mark);
    auto* lobby = App::Manager<Managers::Lobby>();
    if (!lobby) return;
    bool coins = false;
    // Item 431 is also added to the local balance, so the shown amount moves without waiting for
    // an answer. Jetoni and the Properties entry hold the same count and must change together;
    // other items are not booked locally.
    for (const auto& pair : view.ito) {
        if (pair[0] != 431) continue;
        coins = true;
        lobby->Jetoni += pair[1];
        for (auto& property : lobby->Properties)
            if (property.Prototype == 431) {
                property.Amount += pair[1];
                // Only the first matching entry is raised, so one pair is not counted twice.
                break;
            }
    }
    // The shop is refreshed only if a 431 pair was found and its window exists.
    if (auto* gui = App::GUI(); coins && gui && gui->ShopWindow) gui->ShopWindow->SetCoins(lobby->Jetoni);
}

// The order matters: Bind fills the references that Wire attaches to, and the notice branch runs
// after the general fill because it overwrites the nickname and some visibility set before it. A
// null message or a missing view leaves the row untouched.
void ChatElementsSubWidgetController::SetContent(std::shared_ptr<Models::ChatMessage> msg) {
    auto* view = View.Get();
    if (!view || !msg) return;
    view->Bind();
    Wire();
    view->message = msg;
    view->ID = msg->ID;
    const auto& m = *msg;
    const std::string mine = MyName();
    const bool system = ChatNotice::IsSystem(m.Sender);
    // On the player's own message there is nobody to answer or invite, so both buttons go and the
    // own background is used.
    if (m.Sender == mine) {
        if (view->back) view->back->sprite = Scene::Resources::Instance().LoadSprite(view->backs[1]);
        Shown(view->answer, false);
        Shown(view->inviteParty, false);
    }
    // Hidden first, because only a sender with equipment who is not the system gets the power
    // badge back. System messages with equipment still get the character portrait.
    Shown(view->pwrImg, false);
    if (m.equipo) {
        if (Scene::Node* aver = view->GetNode()->Find("Aver"))
            Managers::Visualizers::SetCharacterAvatarView(aver, Managers::Lobby::GetVisual(*m.equipo));
        if (!system) {
            Shown(view->pwrImg, true);
            Write(view->pwrTxt, std::to_string(m.equipo->power));
        }
    }
    if (view->avatar)
        view->avatar->sprite =
            Scene::Resources::Instance().LoadSprite(m.SenderAvatar != 0 ? "Icons/Avatars/ava_female01" : "Icons/Avatars/ava_male01");
    // A receiver of "*" shows the sender alone, any other receiver gives "A >> B".
    Write(view->nickname1, m.Reciever == "*" ? m.Sender : m.Sender + " >> " + m.Reciever);
    AppController::Run(WidenLater(view->textInfo));
    // A message answered earlier comes back with both buttons already dimmed.
    if (m.taken == 1) {
        DimButton(view->AcceptFriend);
        DimButton(view->DeclineFriend);
    }
    // Clears what the last message left in the row. Without it, old icons would stay visible and
    // Claim could send the old pairs.
    for (auto& reward : view->rewards) SetShown(reward, false);
    view->ito.clear();
    const ChatNotice notice = ChatNotice::Of(m);
    // An ordinary line shows its text unchanged, with no dictionary lookup, and has nothing to
    // accept or decline.
    if (!notice.IsNotice()) {
        Write(view->lastMessage, m.Message);
        Shown(view->AcceptFriend, false);
        Shown(view->DeclineFriend, false);
    } else {
        Write(view->nickname1, system && !English() ? std::string("Система") : m.Sender);
        Write(view->lastMessage, Caption(notice.caption));
        const bool friendNote = notice.kind == ChatNotice::Kind::Friend;
        Shown(view->answer, false);
        Shown(view->AtkButton, false);
        Shown(view->inviteParty, false);
        Shown(view->AcceptFriend, friendNote);
        Shown(view->DeclineFriend, friendNote);
        // Kind::Other matches neither branch and keeps the background it has. For the kinds
        // listed, this choice replaces the own-message background set above.
        if (notice.kind == ChatNotice::Kind::Friend || notice.kind == ChatNotice::Kind::Reward ||
            notice.kind == ChatNotice::Kind::InfoGood) {
            if (view->back) view->back->sprite = Scene::Resources::Instance().LoadSprite(view->backs[2]);
        } else if (notice.kind == ChatNotice::Kind::InfoBad) {
            if (view->back) view->back->sprite = Scene::Resources::Instance().LoadSprite(view->backs[3]);
        }
        if (notice.claimable) {
            auto* library = App::Manager<Managers::Library>();
            const auto* definitions = App::Definitions();
            // Bounded by both lists, so ito receives just the pairs that have an icon slot, and
            // Claim sends no others.
            for (std::size_t k = 0; k < notice.rewards.size() && k < view->rewards.size(); ++k) {
                const auto& pair = notice.rewards[k];
                auto& icon = view->rewards[k];
                SetShown(icon, true);
                // An unknown item or missing definitions leaves the sprite alone; the amount is
                // still written and the pair stays claimable.
                const auto* type = definitions ? definitions->ItemTypes.Get(pair[0]) : nullptr;
                if (library && icon && type) library->SetImageSprite(icon.Get(), type->Icon);
                if (icon && icon->GetNode()->ChildCount() > 0)
                    if (auto* amount = icon->GetNode()->Child(0)->GetComponent<UI::Text>())
                        amount->text = std::to_string(pair[1]);
                view->ito.push_back(pair);
            }
            if (m.taken == 1) Dim(*view);
        }
    }
    Write(view->time, ProcessTime(m.Datetime));
    Write(view->level, std::to_string(m.Level));
    Write(view->power, std::to_string(m.Power));
    // The sign picks the colour and the number is shown without it: -250 gives a green "250", 250
    // a red "250". Both turn AtkButton on, and since this runs after the notice branch, that holds
    // for notices as well.
    if (m.Money < 0) {
        if (view->ido) view->ido->color = Green;
        Shown(view->change, true);
        // Widened before negating, because the smallest int has no positive counterpart of the
        // same type.
        if (view->change) view->change->color = Green, view->change->text = std::to_string(-static_cast<long long>(m.Money));
        if (view->lastMessage) view->lastMessage->color = Green;
        Shown(view->AtkButton, true);
    } else if (m.Money > 0) {
        if (view->ido) view->ido->color = Red;
        Shown(view->change, true);
        if (view->change) view->change->color = Red, view->change->text = std::to_string(m.Money);
        if (view->lastMessage) view->lastMessage->color = Red;
        Shown(view->AtkButton, true);
    } else {
        // The picture is made invisible by zero alpha, not by hiding its node.
        if (view->ido) view->ido->color = Scene::Color{1, 1, 1, 0};
        if (view->change) view->change->color = Scene::Color::White(), view->change->text = "0";
        Shown(view->change, false);
        if (!notice.IsNotice()) Shown(view->AtkButton, false);
    }
    auto* lobby = App::Manager<Managers::Lobby>();
    Shown(view->trash, lobby && lobby->Staff);
}

// Runs once per controller, after Bind. A second pass would add the listeners again, and one click
// would then send its command twice.
void ChatElementsSubWidgetController::Wire() {
    if (wired_) return;
    wired_ = true;
    auto* view = View.Get();
    // The listeners live in the view's buttons; a weak pointer keeps them from holding the
    // controller alive.
    std::weak_ptr<UIControllerBase> weak = weak_from_this();
    // Wraps each action so that it runs only while controller, view and message exist. Accept and
    // Revenge rely on this and dereference both without a test of their own.
    auto with = [weak](auto action) {
        return [weak, action] {
            auto self = std::static_pointer_cast<ChatElementsSubWidgetController>(weak.lock());
            if (self && self->View && self->View->message) action(*self, *self->View.Get());
        };
    };
    if (view->AcceptFriend) view->AcceptFriend->onClick.AddListener(with([](auto& c, auto&) { c.Accept(1); }));
    if (view->DeclineFriend) view->DeclineFriend->onClick.AddListener(with([](auto& c, auto&) { c.Accept(2); }));
    if (view->answer)
        view->answer->onClick.AddListener(with([](auto&, auto& v) {
            if (auto* panel = Panel()) panel->StartChat(v.message->Sender, v.message->Reciever);
        }));
    if (view->inviteParty)
        view->inviteParty->onClick.AddListener(with([](auto&, auto& v) {
            // The request goes to the author of the message. Its msgId is -1, unlike the answers
            // from Accept, which carry the message's ID.
            FriendsCommand request;
            request.char1 = MyName();
            request.char2 = v.message->Sender;
            request.type = 0;
            request.subtype = 0;
            request.msgId = -1;
            Send(request);
            ShowAlertEvent(5).Execute();
        }));
    if (view->AtkButton) view->AtkButton->onClick.AddListener(with([](auto& c, auto&) { c.Revenge(); }));
    if (view->trash)
        view->trash->onClick.AddListener(with([](auto&, auto& v) {
            if (auto* panel = Panel()) panel->DeleteMessage(v.message->ID);
        }));
    if (view->ava)
        view->ava->onClick.AddListener(with([](auto&, auto& v) {
            if (auto* panel = Panel()) panel->ClickAva(*v.message);
        }));
    for (auto& button : view->rews)
        if (button) button->onClick.AddListener(with([](auto&, auto& v) { Claim(v); }));
}

// Type 1 accepts and 2 declines, as wired above. The roles are turned round: char1 is the player
// who answers, char2 the author of the notice. The row is marked taken and dimmed at once, without
// waiting for the server.
void ChatElementsSubWidgetController::Accept(int type) {
    auto* view = View.Get();
    auto& m = *view->message;
    FriendsCommand answer;
    answer.char1 = MyName();
    answer.char2 = m.Sender;
    answer.type = type;
    answer.subtype = 0;
    answer.msgId = m.ID;
    Send(answer);
    m.taken = 1;
    DimButton(view->AcceptFriend);
    DimButton(view->DeclineFriend);
    if (type == 1) ShowAlertEvent(6).Execute();
    // Comes last, so nothing here touches the view or the message once the panel was told to
    // delete it.
    if (auto* panel = Panel()) panel->DeleteForce(m.ID);
}

// Tests the refusals in order and reports only the first that applies: a running battle, a
// negative card count, then tmRob. The panel is fetched first because it displays those errors;
// without it the click does nothing.
void ChatElementsSubWidgetController::Revenge() {
    auto* view = View.Get();
    auto& m = *view->message;
    auto* panel = Panel();
    if (!panel) return;
    auto* gui = App::GUI();
    if (Scene::Scenes::Instance().ActiveSceneName() == "Battle") return panel->ShowError("hard_chat_popup_6");
    if (gui && gui->ArenaWindow && gui->ArenaWindow->ArenaCards < 0) return panel->ShowError("hard_chat_popup_7");
    if (m.tmRob > 0) return panel->ShowError("hard_chat_popup_5");
    if (!m.charo) return;
    // uniChar and uniView are static to the panel controller, so the chosen opponent outlives this
    // row. Both are filled before the invitation is sent.
    BattleChatPanelWidgetController::uniChar = *m.charo;
    Entites::UnitViewSettings look = m.equipo ? Managers::Lobby::GetVisual(*m.equipo) : Entites::UnitViewSettings{};
    // These values override what GetVisual derived: the power is the one stored in the message,
    // and weapon tier and glow are reset.
    look.power = m.Power;
    look.WeaponImprovmentType = Entites::ImprovmentType::Other;
    look.WeaponImprovmentTier = 0;
    look.showGlow = 0;
    BattleChatPanelWidgetController::uniView = look;
    InviteRevanshCommand invite;
    invite.charId = m.charo->ID;
    invite.typo = 1;
    invite.nm = m.charo->Name;
    Send(invite);
    AnalyticsController::CallDuel(m.Power);
}

}  // namespace Widgets
