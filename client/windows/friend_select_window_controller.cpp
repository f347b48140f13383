/*
 * Lets the player pick allies from the friend list and sends the resulting line-up. A tap on an
 * entry changes the controller's `allies` and the entry's look together, and `StartBattle` turns
 * that list, the town and its defenders into one `TBattle`. The friends belong to the battle chat
 * panel and are looked up through the GUI at each use. `Prepare` has to run before a town assault
 * is sent, since it supplies the town name and the enemies. Whether `overAction` is set decides
 * which of the two commands goes out.
 */
#include "client/windows/friend_select_window_controller.h"

#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "core/app.h"
#include "core/client.h"
#include "core/messages/notices.h"
#include "pve/messages/towns.h"

#include <algorithm>
#include <utility>

namespace Windows {

namespace {

// The pointer leads into the chat panel's own list, so use it at once and do not keep it. Null
// means there is no panel.
const std::vector<std::shared_ptr<CompactEquip>>* MyFriends() {
    auto* gui = App::GUI();
    return gui && gui->BattleChatPanelWidget ? &gui->BattleChatPanelWidget->myFriends : nullptr;
}

void Write(const Scene::Ref<UI::Text>& text, const std::string& key) {
    if (auto* t = text.Get()) t->text = DictCorrection::GetStr(key);
}

}  // namespace

// ---- one entry ----

void UnoChar::Start() {
    // Found again here: an entry copied from another keeps the original's handles.
    deleteBtn.Reset();
    if (Scene::Node* del = GetNode()->Find("Delete")) deleteBtn = del->GetComponent<UI::Button>();
    // The listeners hold a checked handle instead of `this`, so a click that comes after the entry
    // is gone does nothing.
    Scene::Ref<UnoChar> self(this);
    if (auto* own = GetNode()->GetComponent<UI::Button>())
        own->onClick.AddListener([self] {
            if (auto* entry = self.Get()) entry->Toggle();
        });
    if (auto* del = deleteBtn.Get()) {
        del->GetNode()->SetActive(isChat);
        del->onClick.AddListener([self] {
            auto* gui = App::GUI();
            if (auto* entry = self.Get(); entry && gui && gui->BattleChatPanelWidget)
                gui->BattleChatPanelWidget->DeletePerc(*entry);
        });
    }
}

// With 4 and 9 chosen, a tap on 12 changes nothing because `MaxAllies` is reached, while a tap on
// 4 leaves just 9 and frees a place.
void UnoChar::Toggle() {
    // The alert comes before the chat test, so an entry that cannot be taken raises it in the chat
    // list too.
    if (!canBeTaken) ShowAlertEvent(7).Execute();
    if (isChat || !canBeTaken) return;
    auto* gui = App::GUI();
    if (!gui || !gui->FriendSelect) return;
    auto& allies = gui->FriendSelect->allies;
    if (auto at = std::find(allies.begin(), allies.end(), charID); at != allies.end()) {
        allies.erase(at);
        Select(false);
    } else if (allies.size() < FriendSelectWindowController::MaxAllies) {
        allies.push_back(charID);
        Select(true);
    }
}

// Changes the look alone; the caller must keep `allies` in step, as `Toggle` and `ClearSelect` do.
void UnoChar::Select(bool val) {
    if (Scene::Node* pas = GetNode()->Find("back_pas")) pas->SetActive(!val);
    if (Scene::Node* sel = GetNode()->Find("back_sel")) sel->SetActive(val);
}

// ---- the view ----

void FriendSelectWindowView::Bind() {
    WindowView::Bind();
    BindChild(friendCont, "full/cont");
    BindChild(toBattle, "full/ToBattle");
    BindChild(toBat, "full/ToBattle/Text");
    BindChild(choseTwoFriends, "full/Header");
    BindChild(maxHint, "full/MaxHint");
    BindChild(altClose, "full/AltClose");
    BindChild(noFriends, "full/noFriends");
}

void FriendSelectWindowView::OnEnable() {
    Write(choseTwoFriends, "hard_battle_header_294");
    const auto* friends = MyFriends();
    Write(toBat, friends && !friends->empty() ? "hard_battle_button_297" : "hard_battle_button_333");
    Write(maxHint, "hard_battle_text_299");
    // The list may have been filled while the window was hidden, and so not laid out.
    relayout_ = true;
}

void FriendSelectWindowView::Update() {
    if (!relayout_) return;
    // Cleared at once, so each showing costs one rebuild and later frames a single test.
    relayout_ = false;
    if (friendCont && friendCont->ChildCount() > 0)
        UI::LayoutRebuilder::ForceRebuildLayoutImmediate(UI::RectTransform::Of(friendCont->Child(0)));
}

std::vector<UnoChar*> FriendSelectWindowView::Entries() const {
    std::vector<UnoChar*> out;
    Scene::Node* rows = friendCont && friendCont->ChildCount() > 0 ? friendCont->Child(0) : nullptr;
    // A row gives two entries at most, and a child without an `UnoChar` is passed over, so the
    // result holds no null.
    for (std::size_t r = 0; rows && r < rows->ChildCount(); ++r)
        for (std::size_t e = 0; e < rows->Child(r)->ChildCount() && e < 2; ++e)
            if (auto* entry = rows->Child(r)->Child(e)->GetComponent<UnoChar>()) out.push_back(entry);
    return out;
}

// ---- the controller ----

void FriendSelectWindowController::Start() {
    auto* view = View.Get();
    if (!view) return;
    // Weak, so the buttons' listeners do not keep the controller alive; once it is gone, `own`
    // returns null and the click is ignored.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    auto own = [self] { return std::static_pointer_cast<FriendSelectWindowController>(self.lock()); };
    if (view->altClose)
        view->altClose->onClick.AddListener([own] {
            if (auto window = own()) window->Close();
        });
    if (view->toBattle)
        view->toBattle->onClick.AddListener([own] {
            if (auto window = own()) window->StartBattle();
        });
}

// The vector is copied but the units in it stay shared with the caller.
void FriendSelectWindowController::Prepare(const std::string& town, const std::vector<std::shared_ptr<CompactEquip>>& units) {
    battleName = town;
    enms = units;
}

void FriendSelectWindowController::ClearSelect() {
    allies.clear();
    if (auto* view = View.Get())
        for (auto* entry : view->Entries()) entry->Select(false);
}

void FriendSelectWindowController::StartBattle() {
    auto line = std::make_shared<TBattle>();
    // A copy: a later choice must not change a line-up already sent.
    line->allies.assign(allies.begin(), allies.end());
    line->openLoc = locOpen;
    if (const auto* friends = MyFriends())
        for (int id : allies) {
            // An id that is not in the friend list stays in `allies` but adds no name, so the two
            // lists match by index when all ids were found.
            auto found = std::find_if(friends->begin(), friends->end(), [id](const auto& f) { return f && f->charid == id; });
            if (found != friends->end()) line->alliesNames.push_back((*found)->name);
        }
    // A quest's mercenaries fight no town's defenders.
    if (!overAction)
        for (const auto& enemy : enms) {
            if (!enemy) continue;
            line->enemies.push_back(enemy->charid);
            line->enemyNames.push_back(enemy->name);
        }
    line->townName = battleName;
    // The stored line-up and the command sent below share one object, so a change through
    // `lastBattle` is a change to both.
    lastBattle = line;
    auto* client = App::Client();
    if (!overAction) {
        ShturmCommand storm;
        storm.btl = line;
        if (client) client->Send(storm);
        Close();
        return;
    }
    CompleteMercCommand complete;
    complete.btl = line;
    if (client) client->Send(complete);
    // Emptied before the call, so the callback runs once and may set a new `overAction` without it
    // being wiped afterwards.
    auto then = std::exchange(overAction, nullptr);
    then();
    Close();
}

}  // namespace Windows
