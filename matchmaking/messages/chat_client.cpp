// The chat's and the friend list's events on the client: each hands its
// values to the chat window, the lobby strip or the unread counter.

#include "client/shell/gui.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/widgets/chat_widgets.h"
#include "core/app.h"
#include "matchmaking/messages/chat.h"
#include "matchmaking/messages/friends.h"
#include "matchmaking/messages/revansh.h"

namespace {

// Null when there is no GUI or the panel was not created, so callers test the result before using
// it.
Widgets::BattleChatPanelWidgetController* Panel() {
    auto* gui = App::GUI();
    return gui ? gui->BattleChatPanelWidget.get() : nullptr;
}

}  // namespace

void ReceiveChatEvent::Execute() {
    auto* gui = App::GUI();
    if (!gui) return;
    // An older page (next) must not replace the recent texts in the mini chat. This does not
    // depend on dontStore, which only keeps the batch out of the panel.
    if (!next && gui->BattleChatMiniWidget) gui->BattleChatMiniWidget->SetContent(MiniChatPart(messages));
    if (!dontStore)
        if (auto* panel = Panel()) panel->StoreMessages(messages, me, next);
}

void RecieveChatLastIDEvent::Execute() {
    // The panel takes the private ID first, the reverse of the order in which the event declares
    // them.
    if (auto* panel = Panel()) panel->RecieveLastIDs(lastPrivateID, lastChatID);
}

void DeleteChatEvent::Execute() {
    if (auto* panel = Panel()) panel->DeleteMessageAuth(id);
}

void MessagesTimeEvent::Execute() {
    if (auto* gui = App::GUI(); gui && gui->BattleChatAlwaysWidget) gui->BattleChatAlwaysWidget->SetNew(amount, all, noty);
}

void CheckAccExistsEvent::Execute() {
    // A found character has a positive ID; the -1 of an unknown name becomes false.
    if (auto* panel = Panel()) panel->CheckForAdressant(ans > 0);
}

void UpdateFriendsEvent::Execute() {
    // Sorts the event's own list in place, so the panel receives it already ordered.
    SortByLastLogin(friends);
    if (auto* panel = Panel()) panel->UpdateFriends(friends);
}

void RobAnswerEvent::Execute() {
    if (auto* panel = Panel()) panel->ReceiveRob(ans, tm, over);
}
