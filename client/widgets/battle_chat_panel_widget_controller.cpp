/*
 * Keeps the chat's messages in one cache sorted by ID and shows them by category: notifications,
 * private messages, general chat and friends. StoreMessages merges what arrives, GetCategory
 * filters the cache, and SetMessages builds the visible items from the result. When the list is
 * pulled down at its top, the view's Update asks for an older page, and waitForRecieve blocks
 * further requests until shortly after an answer. The view finds its controller through the static
 * current, which Start sets. The timed coroutines hold the controller weakly between waits and
 * stop if it is gone.
 */
#include "client/battle/visualizers.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/one_char_select.h"
#include "client/shell/shell_widgets.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/widgets/chat_elements_sub_widget_controller.h"
#include "client/widgets/chat_notice.h"
#include "client/widgets/chat_widgets.h"
#include "client/widgets/confirmation.h"
#include "client/widgets/widget_parts.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "diagnostics/analytics_controller.h"
#include "matchmaking/messages/arena.h"
#include "matchmaking/messages/chat.h"
#include "matchmaking/messages/friends.h"
#include "matchmaking/messages/lobby.h"
#include "persistence/models/chat_message.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/input.h"

#include <algorithm>
#include <map>

namespace Widgets {

namespace {

// These values also index the header keys, the hints, lastPos and the tabs, so their order must
// stay the same in all of them.
constexpr int Notifications = 0, Messages = 1, Chat = 2, Friends = 3;

void Send(const ICommand& command) {
    if (auto* client = App::Client()) client->Send(command);
}

// A marker anywhere in the text counts. It is what separates a notification from a private message
// in GetCategory.
bool HasMarker(const std::string& text) {
    for (const char* marker : {"#friend", "#reward", "#infogood", "#infobad"})
        if (text.find(marker) != std::string::npos) return true;
    return false;
}

bool IsGeneral(const Models::ChatMessage& m) { return m.Reciever == "*"; }

// Null once the controller is gone, so callers have to check. The cast is unchecked and is only
// right for pointers taken from this class.
std::shared_ptr<BattleChatPanelWidgetController> Self(const std::weak_ptr<UIControllerBase>& weak) {
    return std::static_pointer_cast<BattleChatPanelWidgetController>(weak.lock());
}

// The list grows to hold its items, so the scroll reaches every one of them.
void FitToItems(UI::RectTransform& content) {
    // The lowest edge of the visible items. Positions grow negative downwards, so an item 80 high
    // at y -200 ends at 80 + 200 = 280.
    float bottom = 0;
    Scene::Node* node = content.GetNode();
    for (std::size_t i = 0; i < node->ChildCount(); ++i) {
        Scene::Node* child = node->Child(i);
        // Destroyed items remain children until the end of the frame and would otherwise still
        // stretch the list.
        if (!child->ActiveSelf() || child->IsDestroyQueued()) continue;
        if (auto* rect = UI::RectTransform::Of(child))
            bottom = std::max(bottom, rect->rect().height - rect->AnchoredPosition().y);
    }
    content.SetSize({content.rect().width, bottom});
}

// The "Disabled" child under the button's first child.
Scene::Node* DisabledMark(UI::Button* button) {
    if (!button || button->GetNode()->ChildCount() == 0) return nullptr;
    return button->GetNode()->Child(0)->Find("Disabled");
}

}  // namespace

// The guarded parts fill only what is still empty, so references set beforehand survive and a
// repeated call adds no second component or tab.
void BattleChatPanelWidgetView::Bind() {
    WindowView::Bind();
    Scene::Node* root = GetNode();
    if (headers.empty()) {
        if (Scene::Node* row = root->Find("Headers")) {
            for (std::size_t i = 0; i < row->ChildCount(); ++i) {
                if (auto* text = row->Child(i)->GetComponentInChildren<UI::Text>(true)) headers.emplace_back(text);
            }
        }
    }
    if (!placeholder) {
        if (Scene::Node* node = root->Find("Inp/Input/Placeholder")) placeholder = node->GetComponent<UI::Text>();
    }
    BindChild(headerText, "Header");
    BindChild(closeButton, "Close");
    BindChild(anotherClose, "AnotherClose");
    BindChild(input, "Inp/Input");
    BindChild(adressant, "Send");
    BindChild(hintText, "Hint");
    BindChild(content, "Scroll/Viewport/Content");
    BindChild(scr, "Scroll");
    BindChild(loPoint, "Scroll/Viewport/LoPoint");
    BindChild(noMessages, "NoMessages");
    BindChild(maxSymbols, "Inp/MaxSymbols");
    BindChild(waitReciv, "WaitReciv");
    BindChild(backo, "Backo");
    BindChild(robbing, "Robbing");
    BindChild(aver, "Robbing/Aver");
    BindChild(timero, "Robbing/Timero");
    BindChild(takeAll, "TakeAll");
    BindChild(inp, "Inp");
    BindChild(contFriend, "ContFriend");
    // The scroll's references name nodes its template builds after it.
    if (auto* scroll = scr.Get()) {
        if (!scroll->content) scroll->content = content;
        if (!scroll->viewport) scroll->viewport = UI::RectTransform::Of(root->Find("Scroll/Viewport"));
    }
    if (tabs.empty()) {
        if (Scene::Node* row = root->Find("Headers")) {
            // Only the first four children become tabs, and a selector created here takes its
            // position as its category.
            for (std::size_t i = 0; i < row->ChildCount() && i < 4; ++i) {
                Scene::Node* tab = row->Child(i);
                auto* selector = tab->GetComponent<Windows::ChatTypeSelectorTab>();
                if (!selector) {
                    selector = tab->AddComponent<Windows::ChatTypeSelectorTab>();
                    selector->type = static_cast<int>(i);
                }
                tabs.emplace_back(selector);
            }
        }
    }
    // The marks for new messages belong to the tabs, so this has to follow the filling of the tab
    // list.
    if (!newSelf && tabs.size() > 1 && tabs[1]) newSelf = tabs[1]->New;
    if (!newNotify && !tabs.empty() && tabs[0]) newNotify = tabs[0]->New;
    if (!messageFor) {
        if (Scene::Node* panel = root->Find("MessageFor")) {
            messageFor = panel->GetComponent<Windows::ChatMessageFor>();
            if (!messageFor) messageFor = panel->AddComponent<Windows::ChatMessageFor>();
        }
    }
    if (!errorer) {
        if (Scene::Node* node = root->Find("Errorer")) {
            errorer = node->GetComponent<NotifyErrorer>();
            if (!errorer) errorer = node->AddComponent<NotifyErrorer>();
        }
    }
    if (!deleteFriend) {
        if (Scene::Node* node = root->Find("DeleteFriend")) {
            deleteFriend = node->GetComponent<Confirmation>();
            if (!deleteFriend) {
                deleteFriend = node->AddComponent<Confirmation>();
                // A component created here has no settings from the template, so it is told where
                // its text is.
                deleteFriend->textPath = "Text";
            }
        }
    }
}

// Does its work once, guarded by dod. If the lobby or the controller is missing, dod stays false
// and the next enabling tries again.
void BattleChatPanelWidgetView::OnEnable() {
    Log::Info("Enabling---");
    auto* lobby = App::Manager<Managers::Lobby>();
    auto* chat = BattleChatPanelWidgetController::current;
    if (!lobby || dod || !chat) return;
    chat->cachedMessages.clear();
    // The marks start high because StoreMessages lowers them with std::min as messages come in.
    chat->lowChatID = chat->lowMessageID = 100000000;
    Log::Info("Enabling REASK");
    dod = true;
    chat->FirstOpen();
    if (auto* field = input.Get()) field->characterLimit = maxChar;
    if (!scr && content) scr = content->GetNode()->GetComponentInParent<UI::ScrollRect>();
    ListFriendsCommand list;
    list.who = lobby->Character;
    Send(list);
}

void BattleChatPanelWidgetView::Update() {
    auto* chat = BattleChatPanelWidgetController::current;
    if (!chat) return;
    if (auto* gui = App::GUI()) {
        const bool over = (gui->ArenaWindow && gui->ArenaWindow->IsShown()) ||
                          (gui->AbilitiesWindow && gui->AbilitiesWindow->IsShown());
        SetShown(backo, over);
    }
    if (auto* field = input.Get()) {
        const auto length = ChatText::Units(field->text());
        // The counter appears only once the text is longer than startShow, although its number is
        // kept current all the time.
        SetShown(maxSymbols, length > static_cast<std::size_t>(startShow));
        if (maxSymbols) maxSymbols->text = std::to_string(length) + "/" + std::to_string(maxChar);
    }
    SetShown(waitReciv, chat->waitForRecieve);
    // The list cannot be dragged while an older page is awaited.
    if (auto* scroll = scr.Get()) scroll->vertical = !chat->waitForRecieve;
    auto* scroll = scr.Get();
    if (!scroll || !loPoint || !content) return;
    // Only a pull with the button held may ask for a page; a list gliding to its top by itself
    // does not.
    if (!Scene::Input::Instance().GetMouseButton(0)) return;
    UI::Vec3 marker[4], list[4];
    loPoint->GetWorldCorners(marker);
    content->GetWorldCorners(list);
    // At the top already and still pulled down: the older page.
    if (marker[1].y + 0.5f >= list[1].y && !(scroll->velocity == UI::Vec2{})) {
        // Clears the velocity that the condition above tests, so one pull does not keep
        // triggering.
        scroll->StopMovement();
        chat->RequestNextMessages();
    }
}

BattleChatPanelWidgetController::~BattleChatPanelWidgetController() {
    // A newer controller may already have taken the place, and its pointer must survive the end of
    // the old one.
    if (current == this) current = nullptr;
}

void BattleChatPanelWidgetController::ResetStatics() {
    current = nullptr;
    uniChar = {};
    uniView = {};
    friendCnt = 0;
    cacheLimit = 300;
    BattleChatPanelWidgetView::ResetStatics();
}

// A text equal to its key counts as missing from the dictionary, and the built-in header is used.
// The type is not checked here and must be between 0 and 3.
std::string BattleChatPanelWidgetController::Header(int type) const {
    static const char* const keys[] = {"hard_chat_header_289", "hard_chat_header_288", "hard_chat_header_287",
                                       "hard_chat_header_290"};
    const std::string text = DictCorrection::GetStr(keys[type]);
    return text != keys[type] ? text : headers[static_cast<std::size_t>(type)];
}

std::string BattleChatPanelWidgetController::MyName() const {
    auto* lobby = App::Manager<Managers::Lobby>();
    return lobby && lobby->Name ? *lobby->Name : std::string();
}

void BattleChatPanelWidgetController::Start() {
    current = this;
    auto* view = View.Get();
    // current is set on each call, but listeners are added and the timer loop launched only the
    // first time.
    if (!view || started_) return;
    started_ = true;
    view->Bind();
    std::weak_ptr<UIControllerBase> weak = weak_from_this();
    if (view->closeButton) view->closeButton->onClick.AddListener([weak] {
        if (auto self = Self(weak)) self->CloseChat();
    });
    if (view->anotherClose) view->anotherClose->onClick.AddListener([weak] {
        if (auto self = Self(weak)) self->CloseChat();
    });
    if (view->input) view->input->onValueChanged.AddListener([weak](const std::string& text) {
        auto self = Self(weak);
        if (!self) return;
        // The server counts UTF-16 units; the field counts characters.
        if (auto* field = self->View ? self->View->input.Get() : nullptr;
            field && ChatText::Units(text) > static_cast<std::size_t>(self->View->maxChar)) {
            field->SetText(ChatText::Cut(text, static_cast<std::size_t>(self->View->maxChar)));
            return;
        }
        // The field has two uses, and both land here: PressAdressant takes this as the message in
        // general chat and as the player's name in private messages.
        self->toWhom = text;
    });
    if (view->adressant) view->adressant->onClick.AddListener([weak] {
        if (auto self = Self(weak)) self->PressAdressant();
    });
    if (view->takeAll) view->takeAll->onClick.AddListener([weak] {
        if (auto self = Self(weak)) self->TakeAll();
    });
    SetShown(view->robbing, false);
    // One loop that lasts as long as the controller, not one per opening of the window.
    AppController::Run(RobTimers(weak));
}

void BattleChatPanelWidgetController::Show() {
    WindowController::Show();
    // Rebuilt on opening because StoreMessages only fills the cache while the window is closed.
    GetCategory(curSelected, false);
}

// Marks the general chat as selected without building a list. The items appear when the answer
// passes through StoreMessages.
void BattleChatPanelWidgetController::FirstOpen() {
    curSelected = Chat;
    auto* view = View.Get();
    if (view && view->headerText) view->headerText->text = Header(Chat);
    if (view && view->tabs.size() > Chat && view->tabs[Chat]) view->tabs[Chat]->ChangeStatus(true, false);
    RequestChatCommand ask;
    ask.type = 2;
    ask.dontStore = false;
    Send(ask);
}

Task BattleChatPanelWidgetController::ArrivalTimer(std::weak_ptr<UIControllerBase> weak, int stamp) {
    auto self = Self(weak);
    if (!self) co_return;
    const float wait = self->waitRecieve;
    // Released before the wait, so the coroutine does not keep a closed chat alive.
    self.reset();
    co_await Seconds(wait);
    self = Self(weak);
    // Only the timer of the latest arrival may end the wait. Each arrival raises arrivals_, and so
    // does each new request, which makes older stamps worthless.
    if (self && self->arrivals_ == stamp) self->waitForRecieve = false;
}

// Merges messages into the cache and redraws if the window is open. The page flag means older
// messages: these are exempt from the limit, since trimming would throw out the very ones just
// requested.
void BattleChatPanelWidgetController::StoreMessages(const std::vector<std::shared_ptr<Models::ChatMessage>>& messages,
                                                    const std::string& name, bool page) {
    // Set before the loop, which uses it to tell the player's own messages from others.
    me = name;
    AppController::Run(ArrivalTimer(weak_from_this(), ++arrivals_));
    bool mine = false;
    std::size_t liveGeneral = 0, livePrivate = 0;
    for (const auto& m : messages) {
        if (!m) continue;
        const bool general = IsGeneral(*m);
        // Updated before the duplicate check, so a message already held counts as well. General
        // and private marks are separate because their older pages are requested separately.
        if (general) lowChatID = std::min(lowChatID, m->ID);
        else if (m->Sender == me || m->Reciever == me) lowMessageID = std::min(lowMessageID, m->ID);
        // Finds the first held message whose ID is not lower, which is both the place to insert
        // and the only place a duplicate can be.
        auto at = std::lower_bound(cachedMessages.begin(), cachedMessages.end(), m->ID,
                                   [](const auto& held, int id) { return held->ID < id; });
        // One copy per message: the held one keeps its claimed and hidden state.
        if (at != cachedMessages.end() && (*at)->ID == m->ID) continue;
        cachedMessages.insert(at, m);
        if (m->Sender == me) mine = true;
        (general ? liveGeneral : livePrivate) += 1;
    }
    if (!page) {
        // Each new live message past the limit pushes out its part's oldest.
        for (bool general : {true, false}) {
            std::size_t held = 0;
            for (const auto& m : cachedMessages) held += IsGeneral(*m) == general;
            // With a limit of 300, 305 held and 2 new ones, only 2 are dropped. Bounding by the
            // new ones keeps the older pages a player has loaded from vanishing at the next
            // message.
            std::size_t drop = std::min(general ? liveGeneral : livePrivate, held > cacheLimit ? held - cacheLimit : 0);
            // Walks from the lowest ID, so the oldest go first, and steps over messages of the
            // other part.
            for (auto it = cachedMessages.begin(); drop > 0 && it != cachedMessages.end();) {
                if (IsGeneral(**it) == general) {
                    it = cachedMessages.erase(it);
                    --drop;
                } else {
                    ++it;
                }
            }
        }
        Trim();
    }
    if (!IsShown()) return;
    auto* view = View.Get();
    // Read before the rebuild, which replaces the items. 0 is the bottom, so a reader near the end
    // follows new messages and one further up is not pulled down.
    const bool nearBottom = view && view->scr && view->scr->verticalNormalizedPosition() < 0.05f;
    GetCategory(curSelected, mine || nearBottom);
}

// The lowest IDs follow what the cache still holds.
void BattleChatPanelWidgetController::Trim() {
    // The cache is sorted, so the first match is the oldest one held. If the mark was 100 and
    // everything below 120 was erased, it rises to 120, and the next older page starts from there
    // again.
    for (const auto& m : cachedMessages) {
        if (IsGeneral(*m)) {
            lowChatID = std::max(lowChatID, m->ID);
            break;
        }
    }
    for (const auto& m : cachedMessages) {
        if (!IsGeneral(*m) && (m->Sender == me || m->Reciever == me)) {
            lowMessageID = std::max(lowMessageID, m->ID);
            break;
        }
    }
}

// Leaves out items whose node is already queued for destruction, although their controllers still
// exist.
std::vector<ChatElementsSubWidgetController*> BattleChatPanelWidgetController::LiveItems() const {
    std::vector<ChatElementsSubWidgetController*> live;
    for (const auto& item : elms)
        if (item && item->View && !item->View->GetNode()->IsDestroyQueued()) live.push_back(item.get());
    return live;
}

// Selects a category and rebuilds its list from the cache. Also used to refresh the current
// category, in which case doScroll decides whether the view jumps to the bottom.
void BattleChatPanelWidgetController::GetCategory(int type, bool doScroll) {
    if (type < 0 || type > 3) return;
    auto* view = View.Get();
    auto* gui = App::GUI();
    if (view) {
        for (auto& tab : view->tabs)
            if (tab) tab->ChangeStatus(tab->type == type, false);
        if (view->headerText) view->headerText->text = Header(type);
        if (view->hintText) view->hintText->text = DictCorrection::GetStr(hints[static_cast<std::size_t>(type)]);
    }
    // Out of the layout at once: the old items go only at the frame's end.
    for (auto& item : elms) {
        if (!item) continue;
        if (item->View) item->View->GetNode()->SetActive(false);
        item->Destroy();
    }
    elms.clear();
    const bool amountNew = gui && gui->BattleChatAlwaysWidget && gui->BattleChatAlwaysWidget->lastAmount > 0;
    // Jumps to the bottom on a change of category, on the first visit since CloseChat reset
    // lastPos to -1, or when there are new messages; in other cases the caller's wish stands. It
    // must be decided before lastPos and curSelected are overwritten.
    if (type != curSelected || lastPos[static_cast<std::size_t>(type)] < 0 || amountNew) doScroll = true;
    lastPos[static_cast<std::size_t>(type)] = 1;
    curSelected = type;

    const std::string mine = MyName();
    std::vector<std::shared_ptr<Models::ChatMessage>> shown;
    for (const auto& m : cachedMessages) {
        const bool marker = HasMarker(m->Message);
        // A private message with a marker appears only among the notifications of its receiver.
        // For the friends category nothing matches, and the list stays empty.
        if ((type == Notifications && m->Reciever == mine && marker) ||
            (type == Messages && !IsGeneral(*m) && !marker) || (type == Chat && IsGeneral(*m)))
            shown.push_back(m);
    }
    // Notes about the same character share the longest time left: with 40 and 90 seconds both
    // count from 90. It takes two passes, because the maximum is known only after the first.
    std::map<std::string, float> longest;
    for (const auto& m : shown)
        if (m->Money != 0 && m->charo) longest[m->charo->Name] = std::max(longest[m->charo->Name], m->tmRob);
    for (const auto& m : shown)
        if (m->Money != 0 && m->charo) m->tmRob = longest[m->charo->Name];

    if (view) {
        const bool notes = type == Notifications, friends = type == Friends;
        bool claimable = false;
        // One unclaimed notice is enough to offer the button that collects all.
        if (notes)
            for (const auto& m : shown)
                if (m->taken == 0 && ChatNotice::Of(*m).claimable) claimable = true;
        SetShown(view->takeAll, notes && claimable);
        if (view->takeAll) view->takeAll->interactable = claimable;
        SetShown(view->adressant, !notes && !friends);
        SetShown(view->inp, !notes && !friends);
        SetShown(view->contFriend, friends);
        if (friends) {
            SetShown(view->noMessages, false);
            // Replaces the plain title set above with the count that FillFriendGrid stored.
            if (view->headerText)
                view->headerText->text =
                    DictCorrection::GetStr("hard_chat_header_290") + " " + std::to_string(friendCnt) + "/20";
        }
    }
    SetMessages(shown, doScroll);
}

// Builds one item per visible message, in the order given. GetCategory must have removed the old
// items first, since nothing is cleared here.
void BattleChatPanelWidgetController::SetMessages(const std::vector<std::shared_ptr<Models::ChatMessage>>& messages,
                                                  bool doScroll) {
    auto* view = View.Get();
    if (!view || !view->content) return;
    for (const auto& m : messages) {
        // Hiding a private message works for each side separately. A general one has no single
        // receiver, so either flag hides it for everyone here.
        const bool hidden = (m->IsHiddenForReciever && m->Reciever == me) || (m->IsHiddenForSender && m->Sender == me) ||
                            ((m->IsHiddenForReciever || m->IsHiddenForSender) && (m->Sender == "*" || m->Reciever == "*"));
        if (hidden) continue;
        auto item = Managers::GUI::Create<ChatElementsSubWidgetController>("Subwidget/OneMessage",
                                                                           view->content->GetNode(), false);
        item->SetContent(m);
        elms.push_back(item);
    }
    // The layout is forced now because FitToItems reads the item rectangles, and the scroll
    // position below depends on the resulting height.
    UI::LayoutRebuilder::ForceRebuildLayoutImmediate(view->content.Get());
    FitToItems(*view->content);
    SetShown(view->noMessages, elms.empty() && curSelected != Friends);
    // An older page has arrived above what was being read. With 50 messages before and 80 now, the
    // old top lies at 50 / 80 = 0.625 from the bottom, and the list is moved there.
    if (waitForRecieve) {
        std::size_t general = 0, own = 0;
        for (const auto& m : cachedMessages) {
            if (IsGeneral(*m)) ++general;
            else if (m->Sender == me || m->Reciever == me) ++own;
        }
        if (curSelected == Chat && general > 0 && chatAmount != static_cast<float>(general))
            AppController::Run(ScrollLater(weak_from_this(), chatAmount / static_cast<float>(general)));
        else if (curSelected == Messages && own > 0)
            AppController::Run(ScrollLater(weak_from_this(), privateAmount / static_cast<float>(own)));
        // Skips the jump to the bottom, which would undo the position just planned.
        return;
    }
    if (doScroll && view->scr) {
        view->scr->SetNormalizedPosition({0, 0});
        Log::Info("should scroll ?");
    }
}

Task BattleChatPanelWidgetController::ScrollLater(std::weak_ptr<UIControllerBase> weak, float position) {
    co_await Seconds(0.1);
    auto self = Self(weak);
    if (!self || !self->View || !self->View->scr) co_return;
    // Dragging stays off while the page is awaited; the list moves anyway.
    auto* scroll = self->View->scr.Get();
    // Update switches vertical off during the wait, so the present state is saved and put back
    // after the move.
    const bool vertical = scroll->vertical;
    scroll->vertical = true;
    scroll->SetVerticalNormalizedPosition(position);
    scroll->vertical = vertical;
}

// Asks for the page before the oldest message held. Notifications and friends have no older pages,
// and a request still waiting blocks the next.
void BattleChatPanelWidgetController::RequestNextMessages() {
    if (curSelected == Notifications || curSelected == Friends || waitForRecieve) return;
    // The wait ends 1 s after its answer: timers of earlier arrivals are void.
    ++arrivals_;
    if (curSelected == Chat) {
        // Counted before the answer arrives, because SetMessages needs the old amount to find the
        // reader's place.
        chatAmount = static_cast<float>(std::count_if(cachedMessages.begin(), cachedMessages.end(),
                                                      [](const auto& m) { return IsGeneral(*m); }));
        waitForRecieve = true;
        RequestChatNextCommand next;
        next.last = lowChatID;
        Send(next);
        return;
    }
    privateAmount = static_cast<float>(std::count_if(cachedMessages.begin(), cachedMessages.end(), [this](const auto& m) {
        return !IsGeneral(*m) && (m->Sender == me || m->Reciever == me);
    }));
    waitForRecieve = true;
    RequestPrivateNextCommand next;
    next.last = lowMessageID;
    Send(next);
}

// Gives the other side of a conversation. For the player's own message to everyone the other side
// is "*", which is no name, so the player's own name is returned.
std::string BattleChatPanelWidgetController::GetWho(const std::string& who1, const std::string& who2) const {
    const std::string other = who1 == me ? who2 : who1;
    return other == "*" ? me : other;
}

void BattleChatPanelWidgetController::StartChat(const std::string& who1, const std::string& who2) {
    // Remembered here because SendMessage later takes its receiver from toWhom.
    toWhom = GetWho(who1, who2);
    if (auto* view = View.Get(); view && view->messageFor) view->messageFor->Show(toWhom);
}

void BattleChatPanelWidgetController::ClickAva(const Models::ChatMessage& msg) {
    // Outside the general chat a press opens the private message panel; in it, the name is put in
    // front of the text instead.
    if (curSelected != Chat) return StartChat(msg.Sender, msg.Reciever);
    auto* view = View.Get();
    if (!view || !view->input) return;
    view->input->SetText(GetWho(msg.Sender, msg.Reciever) + ", ");
    // The field keeps no caret of its own: focused, typing goes to the end.
    view->input->ActivateInputField();
}

// The send button of two categories: general chat sends at once, while private messages first ask
// whether the named account exists.
void BattleChatPanelWidgetController::PressAdressant() {
    auto* view = View.Get();
    if (curSelected == Chat) {
        // canSend is checked here as well as in SendMessage, otherwise a press during the cooldown
        // would clear the typed text without sending it.
        if (toWhom.empty() || !canSend) return;
        // The typed text sits in toWhom, so it has to be moved out before the receiver "*" takes
        // its place.
        message = toWhom;
        toWhom = "*";
        SendMessage();
        toWhom = "";
        if (view && view->input) {
            view->input->ActivateInputField();
            view->input->SetText("");
        }
        return;
    }
    if (curSelected != Messages) return;
    if (toWhom.empty()) return ShowError("hard_chat_popup_4");
    CheckAccExistsCommand check;
    // Nothing is sent to the player yet. The answer comes to CheckForAdressant, which reads the
    // name from toWhom again.
    check.who = toWhom;
    Send(check);
}

void BattleChatPanelWidgetController::CheckForAdressant(bool found) {
    Log::Info("OKOKOK{0}", found ? "True" : "False");
    if (found) StartChat(toWhom, me);
    else ShowError("hard_chat_popup_148");
}

void BattleChatPanelWidgetController::ShowError(const std::string& key) {
    if (auto* view = View.Get(); view && view->errorer) view->errorer->Show(DictCorrection::GetStr(key));
}

// Sends message to toWhom, both of which the caller must have set, and then locks sending until
// Cooldown ends.
void BattleChatPanelWidgetController::SendMessage() {
    if (!canSend) return;
    SendChatCommand send;
    send.to = toWhom;
    send.message = message;
    send.system = -1;
    Send(send);
    AnalyticsController::SendMessage(toWhom);
    canSend = false;
    auto* view = View.Get();
    if (view) {
        // The general button and the one in the private panel share the cooldown, so both get the
        // mark.
        if (auto* mark = DisabledMark(view->adressant.Get())) mark->SetActive(true);
        if (view->messageFor)
            if (auto* mark = DisabledMark(view->messageFor->button.Get())) mark->SetActive(true);
    }
    AppController::Run(Cooldown(weak_from_this()));
}

// Copies the waiting time and lets go of the controller during the wait, then removes both marks
// and allows sending again.
Task BattleChatPanelWidgetController::Cooldown(std::weak_ptr<UIControllerBase> weak) {
    auto self = Self(weak);
    if (!self) co_return;
    const float wait = self->messageAgainTime;
    self.reset();
    co_await Seconds(wait);
    self = Self(weak);
    if (!self) co_return;
    if (auto* view = self->View.Get()) {
        if (auto* mark = DisabledMark(view->adressant.Get())) mark->SetActive(false);
        if (view->messageFor)
            if (auto* mark = DisabledMark(view->messageFor->button.Get())) mark->SetActive(false);
    }
    self->canSend = true;
}

void BattleChatPanelWidgetController::DeleteMessage(int id) {
    auto it = std::find_if(cachedMessages.begin(), cachedMessages.end(), [id](const auto& m) { return m->ID == id; });
    if (it == cachedMessages.end()) return;
    auto* lobby = App::Manager<Managers::Lobby>();
    // A general message or one sent by "*" is requested for deletion only by staff. For others the
    // call ends without a command.
    if (((*it)->Sender == "*" || IsGeneral(**it)) && !(lobby && lobby->Staff)) return;
    DeleteChatCommand del;
    del.id = id;
    del.force = false;
    // The message stays in the cache for now; DeleteMessageAuth is what hides it.
    Send(del);
}

void BattleChatPanelWidgetController::DeleteForce(int id) {
    DeleteChatCommand del;
    del.id = id;
    del.force = true;
    Send(del);
}

void BattleChatPanelWidgetController::DeleteMessageAuth(int id) {
    Log::Info("wanna delete : {0}", id);
    auto it = std::find_if(cachedMessages.begin(), cachedMessages.end(), [id](const auto& m) { return m->ID == id; });
    if (it == cachedMessages.end()) {
        Log::Info("no message to delete, WHY");
        return;
    }
    auto& m = **it;
    // The message is marked and not erased. StoreMessages skips an ID it already holds, so if the
    // same message arrives again it stays hidden.
    if (m.Sender == me) m.IsHiddenForSender = true;
    if (m.Reciever == me) m.IsHiddenForReciever = true;
    if (m.Reciever == "*") m.IsHiddenForSender = m.IsHiddenForReciever = true;
    if (IsShown()) GetCategory(curSelected, false);
}

void BattleChatPanelWidgetController::TakeAll() {
    for (auto* item : LiveItems()) ChatElementsSubWidgetController::Claim(*item->View.Get());
    // Off at once, so a second press cannot claim again; GetCategory works the state out anew.
    if (auto* view = View.Get(); view && view->takeAll) view->takeAll->interactable = false;
}

// Counts down the robbery notes each frame. The loop locks the controller anew every time and ends
// when it is gone.
Task BattleChatPanelWidgetController::RobTimers(std::weak_ptr<UIControllerBase> weak) {
    while (true) {
        co_await NextFrame{};
        auto self = Self(weak);
        if (!self) co_return;
        const float dt = Engine::Instance().DeltaTime();
        // The cached notes count down, so a closed window keeps time too.
        for (auto& m : self->cachedMessages)
            if (m->Money != 0 && m->tmRob > 0) m->tmRob = std::max(0.0f, m->tmRob - dt);
        for (auto* item : self->LiveItems()) {
            auto& v = *item->View.Get();
            if (!v.message || v.message->Money == 0 || !v.batlo) continue;
            SetShown(v.inviteParty, false);
            const float left = v.message->tmRob;
            // At zero the battle button replaces the timer, and the picture changes with it.
            if (left <= 0) {
                v.batlo->SetActive(true);
                SetShown(v.timero, false);
                if (v.atkPic) v.atkPic->sprite = Scene::Resources::Instance().LoadSprite(v.states[0]);
            } else {
                v.batlo->SetActive(false);
                SetShown(v.timero, true);
                // Fractions are cut: 125.7 seconds show as 02:05.
                const int whole = static_cast<int>(left);
                if (v.timero) v.timero->text = fmt::format("{0:02}:{1:02}", whole / 60, whole % 60);
                if (v.atkPic) v.atkPic->sprite = Scene::Resources::Instance().LoadSprite(v.states[1]);
            }
        }
    }
}

// Answers a robbery request. A nonzero ans is a refusal that sets the waiting time on all notes of
// one character; zero opens the search panel. Both rely on uniChar, and the panel on uniView too,
// so they must be set before.
void BattleChatPanelWidgetController::ReceiveRob(int ans, float tm, int over) {
    if (ans != 0) {
        int target = over;
        if (over <= 0) {
            ShowError("hard_chat_popup_5");
            // No character was named in the answer, so the time goes to the one that was chosen.
            target = uniChar.ID;
        }
        for (auto& m : cachedMessages)
            if (m->Money != 0 && m->charo && m->charo->ID == target) m->tmRob = tm;
        return;
    }
    auto* view = View.Get();
    if (view) {
        SetShown(view->robbing, true);
        if (view->aver) Managers::Visualizers::SetCharacterAvatarView(view->aver.Get(), uniView);
        if (view->robbing && view->robbing->ChildCount() > 0) {
            if (auto* card = view->robbing->Child(0)->GetComponent<OneCharSelect>()) {
                card->Bind();
                card->Fill(uniChar, 0, 0);
                // Follows Fill, so these texts replace whatever it wrote for the same fields.
                if (card->place) card->place->text = "";
                if (card->gloryPower) card->gloryPower->text = "";
                if (card->power) card->power->text = std::to_string(uniView.power);
            }
        }
        if (view->timero) view->timero->text = "0";
    }
    AppController::Run(RobbingCount(weak_from_this()));
}

// Shows the seconds and asks for the battle lobby at ten. Clearing searching from outside ends the
// count earlier, without that request.
Task BattleChatPanelWidgetController::RobbingCount(std::weak_ptr<UIControllerBase> weak) {
    auto self = Self(weak);
    if (!self) co_return;
    self->searching = true;
    self.reset();
    float elapsed = 0;
    while (true) {
        co_await NextFrame{};
        self = Self(weak);
        if (!self) co_return;
        if (!self->searching) break;
        elapsed += Engine::Instance().DeltaTime();
        if (auto* view = self->View.Get(); view && view->timero)
            view->timero->text = std::to_string(static_cast<int>(elapsed));
        if (elapsed >= 10.0f) {
            self->searching = false;
            CreateLobbyCommand lobby;
            auto* own = App::Manager<Managers::Lobby>();
            lobby.char1 = own ? own->Character : 0;
            lobby.char2 = uniChar.ID;
            Send(lobby);
            break;
        }
        // Released only when the loop goes on. Both breaks leave the controller locked, which the
        // lines after the loop need.
        self.reset();
    }
    if (auto* view = self->View.Get()) SetShown(view->robbing, false);
    if (auto* gui = App::GUI(); gui && gui->ArenaWindow) gui->ArenaWindow->ArenaCards -= 1;
    ArenaCardCommand ticket;
    ticket.Option = -1;
    Send(ticket);
}

void BattleChatPanelWidgetController::CloseChat() {
    lastClose = Engine::Instance().TimeF();
    if (ChatAsker::instance) ChatAsker::instance->Save();
    // Makes the next visit to each category start at its bottom.
    lastPos = {-1, -1, -1, -1};
    Close();
    if (auto* gui = App::GUI()) {
        if (gui->BattleChatTabWidget) gui->BattleChatTabWidget->CloseMessages();
        if (gui->BattleChatMiniWidget) gui->BattleChatMiniWidget->CloseMessages();
        if (gui->BattleChatAlwaysWidget) gui->BattleChatAlwaysWidget->Show();
    }
}

// Searches the list that UpdateFriends last stored, so the answer is false until a list has
// arrived.
bool BattleChatPanelWidgetController::HasFriend(int ch) const {
    return std::any_of(myFriends.begin(), myFriends.end(), [ch](const auto& f) { return f && f->charid == ch; });
}

void BattleChatPanelWidgetController::RecieveLastIDs(int lastPrivateID, int lastChatID) {
    lastReadPrivate = lastPrivateID;
    lastReadChat = lastChatID;
}

}  // namespace Widgets
