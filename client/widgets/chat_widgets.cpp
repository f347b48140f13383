/*
 * Drives the chat's parts around the message list: the lobby strip, the tab button, the counter
 * with its badge, the dialog for writing a message and the category tabs. The strip, tab and
 * counter open the same chat panel through the GUI. ChatAsker polls the server with a stored local
 * time that marks what the player has already seen; Save moves that mark to now, and the counter's
 * start and a change of category both call it. SetNew turns the resulting counts into the badge.
 */
#include "client/widgets/chat_widgets.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/gui_row_types.h"
#include "client/shell/lobby.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/widgets/chat_notice.h"
#include "client/widgets/rewards_bar_widget_controller.h"
#include "client/widgets/widget_parts.h"
#include "core/app.h"
#include "core/client.h"
#include "matchmaking/messages/chat.h"
#include "persistence/models/chat_message.h"
#include "platform/device/preferences.h"
#include "platform/loop/engine.h"
#include "platform/loop/wall_clock.h"
#include "platform/scene/scenes.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>

using Widgets::BindAt;

namespace Widgets {

namespace {

void Send(const ICommand& command) {
    if (auto* client = App::Client()) client->Send(command);
}

// Null until the GUI and its chat panel exist; callers then do nothing.
BattleChatPanelWidgetController* Panel() {
    auto* gui = App::GUI();
    return gui ? gui->BattleChatPanelWidget.get() : nullptr;
}

void OpenPanel() {
    if (auto* panel = Panel()) panel->Show();
}

// Collects at most three lines, and only while the list is empty, so a repeated Bind does not
// append them again.
void BindLines(Scene::Node* root, const char* row, std::vector<Scene::Ref<UI::Text>>& into) {
    if (!into.empty() || !root) return;
    if (Scene::Node* node = root->Find(row))
        for (std::size_t i = 0; i < node->ChildCount() && i < 3; ++i) into.emplace_back(node->Child(i)->GetComponent<UI::Text>());
}

// Put ignores a missing line and Get returns an empty text for one, which lets SetContent shift
// lines without checking how many the layout has.
void Put(std::vector<Scene::Ref<UI::Text>>& lines, std::size_t i, const std::string& text) {
    if (i < lines.size() && lines[i]) lines[i]->text = text;
}
std::string Get(std::vector<Scene::Ref<UI::Text>>& lines, std::size_t i) {
    return i < lines.size() && lines[i] ? lines[i]->text : std::string();
}

}  // namespace

void BattleChatMiniWidgetView::Bind() {
    UIView::Bind();
    BindChild(ChatButton, "ChatButton");
    BindChild(ActiveImage, "ChatButton/ActiveImage");
    BindChild(UnactiveImage, "ChatButton/UnactiveImage");
    BindLines(GetNode(), "Heads", heads);
    BindLines(GetNode(), "Mess", mess);
}

// Asks for the strip's messages once per view. It is polled here because the view can exist before
// the Lobby scene is the active one.
void BattleChatMiniWidgetView::Update() {
    if (done || Scene::Scenes::Instance().ActiveSceneName() != "Lobby") return;
    done = true;
    RequestChatCommand ask;
    ask.type = 2;
    ask.dontStore = true;
    Send(ask);
}

void BattleChatMiniWidgetController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    // The listener is kept by the button, so it holds the controller weakly and does nothing once
    // the controller is gone.
    std::weak_ptr<UIControllerBase> weak = weak_from_this();
    if (view->ChatButton) view->ChatButton->onClick.AddListener([weak] {
        auto self = std::static_pointer_cast<BattleChatMiniWidgetController>(weak.lock());
        if (!self) return;
        self->isChatPanelOpen = true;
        OpenPanel();
    });
}

// Leaves out notices, recognised by any "#", and the player's own messages with Money. Three or
// more remaining messages replace all lines, a single one scrolls the strip up by one, and any
// other number changes nothing.
void BattleChatMiniWidgetController::SetContent(const std::vector<std::shared_ptr<Models::ChatMessage>>& lastMessages) {
    auto* view = View.Get();
    const std::string mine = [] {
        auto* lobby = App::Manager<Managers::Lobby>();
        return lobby && lobby->Name ? *lobby->Name : std::string();
    }();
    std::vector<std::shared_ptr<Models::ChatMessage>> list;
    for (const auto& m : lastMessages)
        if (m && m->Message.find('#') == std::string::npos && !(m->Sender == mine && m->Money != 0)) list.push_back(m);
    if (!view) return;
    if (list.size() >= 3) {
        for (std::size_t i = 0; i < 3; ++i) Put(view->heads, i, ChatText::MiniLine(*list[i]));
    } else if (list.size() == 1) {
        for (std::size_t i = 0; i < 2; ++i) {
            Put(view->heads, i, Get(view->heads, i + 1));
            Put(view->mess, i, Get(view->mess, i + 1));
        }
        Put(view->heads, 2, ChatText::MiniLine(*list[0]));
    }
}

// Counterpart of the click in Start; call it when the panel closes, so the button works again and
// shows its idle picture.
void BattleChatMiniWidgetController::CloseMessages() {
    isChatPanelOpen = false;
    if (auto* view = View.Get()) {
        if (view->ChatButton) view->ChatButton->interactable = true;
        SetShown(view->UnactiveImage, true);
    }
}

void BattleChatTabWidgetView::Bind() {
    UIView::Bind();
    BindChild(ChatButton, "ChatButton");
    BindChild(ActiveImage, "ChatButton/ActiveImage");
    BindChild(UnactiveImage, "ChatButton/UnactiveImage");
}

void BattleChatTabWidgetController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    SetShown(view->ActiveImage, false);
    std::weak_ptr<UIControllerBase> weak = weak_from_this();
    if (view->ChatButton) view->ChatButton->onClick.AddListener([weak] {
        auto self = std::static_pointer_cast<BattleChatTabWidgetController>(weak.lock());
        if (!self) return;
        self->isChatPanelOpen = true;
        if (auto* v = self->View.Get()) {
            // Both pictures stay hidden while the panel is open; CloseMessages brings the idle one
            // back.
            SetShown(v->ActiveImage, false);
            SetShown(v->UnactiveImage, false);
        }
        OpenPanel();
    });
}

void BattleChatTabWidgetController::CloseMessages() {
    isChatPanelOpen = false;
    if (auto* view = View.Get()) {
        SetShown(view->UnactiveImage, true);
        if (view->ChatButton) view->ChatButton->interactable = true;
    }
}

void BattleChatAlwaysWidgetView::Bind() {
    UIView::Bind();
    BindChild(open, "Open");
    BindChild(newMessages, "Open/Badge/NewMessages");
    // Update hides the counter through this group, so one is added if the layout has none.
    if (!block) {
        block = GetNode()->GetComponent<UI::CanvasGroup>();
        if (!block) block = GetNode()->AddComponent<UI::CanvasGroup>();
    }
}

// Moves the mark to now before clearing the badge, so later polls ask only about messages from
// this moment on.
void BattleChatAlwaysWidgetView::Start() {
    if (ChatAsker::instance) ChatAsker::instance->Save();
    if (auto* gui = App::GUI(); gui && gui->BattleChatAlwaysWidget) gui->BattleChatAlwaysWidget->SetNew(0, 0, 0);
}

// The counter is hidden while content is locked, in battle, on the character screen and under any
// window listed here. A window that is not created yet counts as closed. A new window that should
// cover the counter has to be added to the list.
bool BattleChatAlwaysWidgetView::MayShow() {
    auto* gui = App::GUI();
    if (!gui || gui->contentLocked != 0) return false;
    const std::string scene = Scene::Scenes::Instance().ActiveSceneName();
    if (scene == "Battle" || scene == "Character" || CanvasController::Screen == "Character") return false;
    const UIControllerBase* windows[] = {
        gui->BattleFinishWindow.get(), gui->DungeonWindow.get(),  gui->PromoWindow.get(),    gui->DialogueWindow.get(),
        gui->PopupWindow.get(),        gui->PartyWindow.get(),    gui->AchievementsWindow.get(), gui->RatingsWindow.get(),
        gui->BattleChatPanelWidget.get(), gui->BackpackWindow.get(), gui->ReplaceWindow.get(), gui->PropertyWindow.get(),
        gui->VideoWindow.get(),
    };
    for (const auto* window : windows)
        if (window && window->IsShown()) return false;
    // The arena window alone does not hide the counter, only its waiting panel does.
    if (gui->ArenaWindow && gui->ArenaWindow->WaitingPanelOpen()) return false;
    // The chapter video's black screen covers everything while the clip plays.
    if (auto* bar = gui->RewardsBarWidget ? gui->RewardsBarWidget->View.Get() : nullptr;
        bar && bar->videoBlack && bar->videoBlack->ActiveInHierarchy())
        return false;
    return true;
}

// Hides by alpha and input, leaving the node active, so the check goes on each frame and can bring
// the counter back. Raycasts are switched off too, or the invisible counter would still catch
// clicks.
void BattleChatAlwaysWidgetView::Update() {
    auto* group = block.Get();
    if (!group) return;
    const bool shown = MayShow();
    group->alpha = shown ? 1.0f : 0.0f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
}

void BattleChatAlwaysWidgetController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    // The poller lives beside the counter's container for the whole run.
    if (!ChatAsker::instance) {
        // Without a parent the poller is placed on the counter's own node.
        Scene::Node* host = view->GetNode()->Parent() ? view->GetNode()->Parent() : view->GetNode();
        host->AddComponent<ChatAsker>();
    }
    std::weak_ptr<UIControllerBase> weak = weak_from_this();
    if (view->open) view->open->onClick.AddListener([weak] {
        auto self = std::static_pointer_cast<BattleChatAlwaysWidgetController>(weak.lock());
        if (!self || !self->View) return;
        // Hides the counter at once instead of waiting for the next Update. If the panel does not
        // open, that Update shows the counter again.
        if (auto* group = self->View->block.Get()) {
            group->alpha = 0;
            group->interactable = false;
        }
        OpenPanel();
    });
}

void BattleChatAlwaysWidgetController::SetNew(int amount, int all, int noty) {
    // Keeps the messages without the notices in noty; the badge below counts all three.
    lastAmount = amount + all;
    // Summed in a wider type, so three large int counts cannot overflow.
    const long long total = static_cast<long long>(amount) + all + noty;
    auto* view = View.Get();
    if (view && view->newMessages) {
        // The badge is the parent of the number and disappears at zero. A total of 99 is shown as
        // it is, 100 becomes "99+".
        SetShown(Scene::Ref<Scene::Node>(view->newMessages->GetNode()->Parent()), total > 0);
        view->newMessages->text = total >= 100 ? std::string("99+") : std::to_string(total);
    }
    // These marks are only switched on here; a zero count leaves them as they are.
    if (auto* panel = Panel(); panel && panel->View) {
        if (amount > 0) SetShown(panel->View->newSelf, true);
        if (noty > 0) SetShown(panel->View->newNotify, true);
    }
}

}  // namespace Widgets

// Turns seconds since 1970, already in local time, into "1970-01-01 00:00:00" form, with no time
// zone applied. Read accepts exactly this form, so the two must change together.
std::string ChatAsker::Format(double localSeconds) {
    const auto whole = static_cast<long long>(std::floor(localSeconds));
    // Rounds down for negative values too: second -1 is day -1 with 86399 seconds left, printed as
    // 1969-12-31 23:59:59.
    const long long days = (whole >= 0 ? whole : whole - 86399) / 86400;
    const long long inDay = whole - days * 86400;
    // Civil date from days since 1970 (proleptic Gregorian).
    long long z = days + 719468;
    // An era is 400 years or 146097 days. Days are counted from 1 March of year 0, which puts the
    // leap day at the end of a year.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months run from March as 0 to February as 11. Day 0 since 1970 gives doy 306, hence mp 10,
    // which is January 1; January and February then add one to the year.
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = yoe + era * 400 + (m <= 2);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", y, m, d, inDay / 3600, inDay / 60 % 60, inDay % 60);
}

// Accepts only text that Format could have written. localSeconds may already be changed when the
// final comparison fails, so callers must not use it after false.
bool ChatAsker::Read(const std::string& text, double& localSeconds) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // The extra %c would raise the count to 7 if anything followed the seconds.
    if (text.size() != 19 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || y < 1 || h < 0 || mi < 0 || s < 0)
        return false;
    // The reverse of Format: January and February belong to the year that began the March before.
    const long long yy = y - (mo <= 2);
    const long long era = (yy >= 0 ? yy : yy - 399) / 400;
    const long long yoe = yy - era * 400;
    const long long doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = era * 146097 + doe - 719468;
    localSeconds = static_cast<double>(days * 86400 + h * 3600 + mi * 60 + s);
    // Catches days the month does not have: 30 February 2023 comes back as 2 March and no longer
    // equals the input. It also rejects spacing or signs that sscanf lets through.
    return Format(localSeconds) == text;
}

void ChatAsker::Awake() {
    instance = this;
    auto& prefs = Device::Preferences::Shared();
    // A missing or unreadable entry falls back to Default and is written back, so the next start
    // finds a valid one.
    if (!Read(prefs.GetString("lastask"), lastAsk)) {
        lastAsk = Default;
        prefs.SetString("lastask", Format(lastAsk));
    }
    // The first question goes out about a second after the start, later ones every three seconds.
    next = 1.0f;
}

void ChatAsker::OnDestroy() {
    // Clears the pointer only if it still names this object, so a poller registered later stays
    // reachable.
    if (instance == this) instance = nullptr;
}

void ChatAsker::Update() {
    next -= Engine::Instance().DeltaTime();
    if (next > 0) return;
    // Adds to the remainder instead of resetting it: at -0.02 the next wait is 2.98 seconds, so
    // the rhythm does not drift.
    next += 3.0f;
    Ask();
}

// Leaves lastAsk alone, so repeated questions cover the same span until Save moves it. Nothing is
// sent during a battle or without a connection.
void ChatAsker::Ask() {
    auto* client = App::Client();
    if (!client || !client->Connected() || Scene::Scenes::Instance().ActiveSceneName() == "Battle") return;
    auto* lobby = App::Manager<Managers::Lobby>();
    MessagesTimeCommand ask;
    ask.date = Sys::DateTime::FromUnixSeconds(lastAsk, Sys::DateTimeKind::Local);
    ask.person = lobby && lobby->Name ? *lobby->Name : std::string();
    client->Send(ask);
}

void ChatAsker::Save() {
    // Rounded down to whole seconds because the stored text has no fractions; memory and
    // preferences then hold the same time.
    lastAsk = std::floor(WallClock::LocalNow());
    Device::Preferences::Shared().SetString("lastask", Format(lastAsk));
}

namespace Windows {

void ChatMessageFor::Awake() {
    Scene::Node* node = GetNode();
    BindAt(button, node, "Send");
    BindAt(closeButton, node, "Close");
    BindAt(input, node, "Input");
    BindAt(nick, node, "Nick");
    BindAt(charNum, node, "CharNum");
}

void ChatMessageFor::Start() {
    if (input) input->characterLimit = maxChar;
    // The listeners capture a reference that tests false once the dialog is gone, not a bare
    // pointer.
    Scene::Ref<ChatMessageFor> self(this);
    if (input) input->onValueChanged.AddListener([self](const std::string& text) {
        if (!self) return;
        // The limit is in UTF-16 units, so an emoji counts as two. A longer text is cut and put
        // back and this call ends, so the panel receives no more than maxChar units from here.
        if (Widgets::ChatText::Units(text) > static_cast<std::size_t>(self->maxChar)) {
            self->input->SetText(Widgets::ChatText::Cut(text, static_cast<std::size_t>(self->maxChar)));
            return;
        }
        // The panel keeps the draft; the send button below tests and sends that text, not the
        // input field.
        if (auto* panel = Widgets::BattleChatPanelWidgetController::current) panel->message = text;
        if (self->charNum)
            self->charNum->text = std::to_string(Widgets::ChatText::Units(text)) + "/" + std::to_string(self->maxChar);
    });
    if (closeButton) closeButton->onClick.AddListener([self] {
        if (self) self->GetNode()->SetActive(false);
    });
    if (button) button->onClick.AddListener([self] {
        auto* panel = Widgets::BattleChatPanelWidgetController::current;
        // With an empty draft or while canSend is false the click is ignored and the dialog stays
        // open with its text.
        if (!self || !panel || panel->message.empty() || !panel->canSend) return;
        panel->SendMessage();
        self->GetNode()->SetActive(false);
    });
}

// Binds first, so the references are there whatever ran before, then fills header, button and hint
// in the current language, and activates the node last, so the previous recipient is never seen.
void ChatMessageFor::Show(const std::string& who) {
    Awake();
    if (nick) nick->text = DictCorrection::GetStr("hard_chat_header_146") + " " + who;
    if (button)
        if (Scene::Node* caption = button->GetNode()->Find("Image/Text"))
            if (auto* text = caption->GetComponent<UI::Text>()) text->text = DictCorrection::GetStr("hard_chat_button_147");
    if (input) {
        input->SetText("");
        if (Scene::Node* placeholder = input->GetNode()->Find("Placeholder"))
            if (auto* text = placeholder->GetComponent<UI::Text>()) text->text = DictCorrection::GetStr("chat_hint_general");
    }
    GetNode()->SetActive(true);
}

// References already set are kept, so ChangeStatus can safely call this again.
void ChatTypeSelectorTab::Awake() {
    Scene::Node* node = GetNode();
    if (!button) button = node->GetComponent<UI::Button>();
    if (!New) New = node->Find("New");
    if (!isActiveNew) isActiveNew = node->Find("IsActiveNew");
    if (!isActive) isActive = node->Find("IsActive");
}

void ChatTypeSelectorTab::Start() {
    Scene::Ref<ChatTypeSelectorTab> self(this);
    if (button) button->onClick.AddListener([self] {
        auto* panel = Widgets::BattleChatPanelWidgetController::current;
        if (!self || !panel) return;
        // Going to another category marks everything up to now as seen; a click on the current one
        // does not. The comparison stands before GetCategory so that it sees the selection from
        // before the click.
        if (panel->curSelected != self->type && ChatAsker::instance) ChatAsker::instance->Save();
        panel->GetCategory(self->type, false);
    });
}

// A selected tab needs no mark for new messages, so the mark is removed here whoever switched it
// on.
void ChatTypeSelectorTab::Update() {
    if (New && isActive && New->ActiveSelf() && isActive->ActiveSelf()) New->SetActive(false);
}

void ChatTypeSelectorTab::ChangeStatus(bool isSelected, bool) {
    // The panel may set the state before this tab was bound; a missing New mark is taken as the
    // sign of that.
    if (!New) Awake();
    SetShown(isActive, isSelected);
}

}  // namespace Windows
