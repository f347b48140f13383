// The chat window's friend lists: its own grid and the ally selection's.

#include "client/battle/visualizers.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/widgets/confirmation.h"
#include "client/windows/uno_char.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "matchmaking/messages/friends.h"
#include "platform/log/log.h"
#include "platform/loop/wall_clock.h"
#include "platform/scene/world.h"

namespace Widgets {

namespace {

void Write(Scene::Node* node, const std::string& text) {
    if (!node) return;
    if (auto* t = node->GetComponent<UI::Text>()) t->text = text;
}

// Counts whole days and cuts the rest: 2.9 days give 2. A login time ahead of this clock gives 0.
long long DaysSince(const CompactEquip& f) {
    const double seconds = WallClock::UtcNow() - f.lastlogin.ToUnixSeconds();
    return seconds > 0 ? static_cast<long long>(seconds / 86400.0) : 0;
}

}  // namespace

// Serves both grids, with two friends to a row. The chat flag picks the second line of each entry
// and is handed on to its UnoChar.
void BattleChatPanelWidgetController::FillFriendGrid(Scene::Node* grid, bool chat) {
    const std::size_t count = myFriends.size();
    Log::Info("Friendo {0}", count);
    // Stored before the grid check, so the friends header has its count even when the grid is
    // absent.
    friendCnt = static_cast<int>(count);
    if (!grid) return;
    if (auto* rect = UI::RectTransform::Of(grid)) rect->SetSize({rect->rect().width, static_cast<float>(count * 100 + 100)});
    // Rounded up, so 5 friends take 3 rows and the last one is half filled.
    const std::size_t rows = (count + 1) / 2;
    // A template with fewer rows grows by copies of its first.
    while (grid->ChildCount() < rows && grid->ChildCount() > 0) Scene::Instantiate(grid->Child(0), grid);
    // Surplus rows are hidden and not destroyed. Entries of used rows are switched on again
    // because an earlier fill may have hidden the second one of an odd last row.
    for (std::size_t r = 0; r < grid->ChildCount(); ++r) {
        Scene::Node* row = grid->Child(r);
        row->SetActive(r < rows);
        for (std::size_t e = 0; e < row->ChildCount() && r < rows; ++e) row->Child(e)->SetActive(true);
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Friend 5 goes to row 2, slot 1.
        Scene::Node* row = grid->Child(i / 2);
        Scene::Node* entry = row ? row->Child(i % 2) : nullptr;
        const auto& f = myFriends[i];
        if (!entry || !f) continue;
        Scene::Node* aver = entry->Find("Character/Character/Aver");
        if (aver) {
            // The weapon tier and the glow are zeroed whatever GetVisual returned.
            Entites::UnitViewSettings look = Managers::Lobby::GetVisual(*f);
            look.WeaponImprovmentType = Entites::ImprovmentType::Other;
            look.WeaponImprovmentTier = 0;
            look.showGlow = 0;
            Managers::Visualizers::SetCharacterAvatarView(aver, look);
        }
        // Rows are reused between fills, so the component is added only the first time.
        auto* uno = entry->GetComponent<Windows::UnoChar>();
        if (!uno) uno = entry->AddComponent<Windows::UnoChar>();
        uno->charID = f->charid;
        uno->nm = f->name;
        uno->isChat = chat;
        Scene::Node* holder = aver && aver->Parent() ? aver->Parent() : entry;
        Write(holder->Find("First"), f->name);
        const long long d = DaysSince(*f);
        if (chat) {
            Write(holder->Find("Second"), "Онлайн: " + std::to_string(d) + " дней назад");
        } else {
            const std::string text = " " + DictCorrection::GetStr("hard_battle_text_295") + " " + std::to_string(d) + " " +
                                     DictCorrection::GetStr("hard_battle_text_296");
            // Only the ally selection limits by absence. Because days are whole, a friend away for
            // 2.9 days can still be taken, and from 3 on the line turns red.
            uno->canBeTaken = d <= 2;
            Write(holder->Find("Second"), d > 2 ? "<color=red>" + text + "</color>" : text);
        }
    }
    if (count % 2 == 1)
        if (Scene::Node* last = grid->Child(count / 2); last && last->ChildCount() > 1) last->Child(1)->SetActive(false);
    // Rows copied from the first lie on it until laid out, and a press would reach the wrong friend.
    UI::LayoutRebuilder::ForceRebuildLayoutImmediate(UI::RectTransform::Of(grid));
}

// Replaces the whole list, dropping null entries, and then refills both grids. FillFriendGrid
// accepts a null grid, so either window may be missing.
void BattleChatPanelWidgetController::UpdateFriends(const std::vector<std::shared_ptr<CompactEquip>>& chars) {
    myFriends.clear();
    for (const auto& f : chars)
        if (f) myFriends.push_back(f);
    auto* view = View.Get();
    FillFriendGrid(view && view->contFriend ? view->contFriend->GetNode() : nullptr, true);
    // 3 is the friends category; in the others the header belongs to their own title and is left
    // alone.
    if (view && curSelected == 3 && view->headerText)
        view->headerText->text =
            DictCorrection::GetStr("hard_chat_header_290") + " " + std::to_string(myFriends.size()) + "/20";
    auto* gui = App::GUI();
    Scene::Node* select = gui && gui->FriendSelect ? gui->FriendSelect->ViewNode() : nullptr;
    if (Scene::Node* none = select ? select->Find("full/noFriends") : nullptr) {
        none->SetActive(myFriends.empty());
        if (auto* text = none->GetComponentInChildren<UI::Text>(true)) text->text = DictCorrection::GetStr("hard_battle_text_331");
    }
    FillFriendGrid(select ? select->Find("full/cont/mess") : nullptr, false);
}

void BattleChatPanelWidgetController::DeletePerc(const Windows::UnoChar& entry) {
    // Copied, because the entry is only a reference and its row may be refilled before the player
    // confirms.
    const std::string name = entry.nm;
    auto* view = View.Get();
    auto* confirm = view ? view->deleteFriend.Get() : nullptr;
    if (!confirm) return;
    if (auto* text = confirm->Text()) text->text = "Удалить " + name + " из друзей ?";
    confirm->insta = true;
    Scene::Ref<Confirmation> handle(confirm);
    // Assigning replaces the callback of an earlier press, so the confirmation acts on the friend
    // named in its text. It captures the handle and the name but not the controller. The list
    // itself is not touched here; it changes with the next UpdateFriends.
    confirm->onConfirm = [handle, name] {
        if (handle) handle->GetNode()->SetActive(false);
        auto* lobby = App::Manager<Managers::Lobby>();
        FriendsCommand remove;
        remove.char1 = lobby && lobby->Name ? *lobby->Name : std::string();
        remove.char2 = name;
        remove.type = 3;
        remove.subtype = 0;
        remove.msgId = -1;
        if (auto* client = App::Client()) client->Send(remove);
    };
    confirm->GetNode()->SetActive(true);
}

}  // namespace Widgets
