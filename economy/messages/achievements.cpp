/*
 * Answers the achievements window's requests on the server and applies the answers on the client.
 * A command resolves its connection to an account and current character, asks the achievements
 * manager, and sends an event back over the same connection, whose Execute fills the window. A
 * claim is answered from a callback handed to the holder, so that path looks the managers and the
 * player up again. The remaining events update the level display, the marks for new achievements
 * and the total.
 */
#include "economy/messages/achievements.h"

#include "client/shell/gui.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/characters.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/players.h"
#include "economy/achievements_manager.h"
#include "economy/statistics.h"

#include <string>

namespace {

struct Sender {
    std::shared_ptr<Entites::Account> account;
    std::shared_ptr<Entites::Character> character;
};

// Without the players manager or an account for the connection both members are null; an account
// without a current character leaves just character null. A non-null character therefore implies a
// non-null account, which is why the callers test character alone.
Sender SenderOf(const Net::ConnectionPtr& connection) {
    auto* players = App::Manager<Managers::Players>();
    Sender s;
    s.account = players ? players->GetAccount(connection) : nullptr;
    s.character = s.account ? s.account->CurrentCharacter() : nullptr;
    return s;
}

}  // namespace

void GetAchievementsCommand::Execute(const Net::ConnectionPtr& sender) {
    auto s = SenderOf(sender);
    auto* achievements = App::Manager<Managers::AchievementsManager>();
    if (!s.character || !achievements) return;
    GetAchievementsProgressEvent event;
    event.progress = achievements->GetAchievementsProgress(s.account->ID, s.character->ID, type);
    auto* statistics = App::Manager<Managers::Statistics>();
    // Statistics are optional: without the manager or a holder the event still goes out, with
    // stats empty.
    if (auto holder = statistics ? statistics->GetHolder(s.account->ID, s.character->ID) : nullptr)
        event.stats = holder->GetAllStatictics();
    Managers::Characters::Send(sender, event);
}

void TakeRewardCommand::Execute(const Net::ConnectionPtr& sender) {
    auto s = SenderOf(sender);
    auto* achievements = App::Manager<Managers::AchievementsManager>();
    if (!s.character || !achievements) return;
    const int accountId = s.account->ID, characterId = s.character->ID;
    auto holder = achievements->GetHolder(accountId, characterId);
    // The achievement is looked up in the sender's own holder, so an ID without a row there ends
    // the claim with no answer.
    if (!holder || !holder->Row(AchievementID)) return;
    const int achievementId = AchievementID;
    const AchievementType asked = type;
    // The callback captures plain values and the connection, not this or the holder, so it does
    // not depend on the command outliving the call.
    holder->TakeReward(achievementId, [sender, accountId, characterId, achievementId, asked] {
        auto* players = App::Manager<Managers::Players>();
        auto* manager = App::Manager<Managers::AchievementsManager>();
        // Checked anew when the callback runs: an account that has no player by then gets no
        // event.
        if (!players || !manager || !players->GetPlayer(accountId)) return;
        TakeAchievementRewardEvent event;
        event.progress = manager->GetAchievementsProgressPoint(accountId, characterId, asked, achievementId);
        event.stats = manager->GetStatisticsPoint(accountId, characterId, achievementId);
        manager->CheckNew(accountId, characterId);
        Managers::Characters::Send(sender, event);
    });
}

// ---- client halves ----

void GetAchievementsProgressEvent::Execute() {
    auto* gui = App::Manager<Managers::GUI>();
    if (!gui) return;
    gui->AchievementsWindow->SetContent(progress, stats);
    if (!gui->AchievementsWindow->IsShown()) gui->AchievementsWindow->Show();
}

void TakeAchievementRewardEvent::Execute() {
    if (auto* gui = App::Manager<Managers::GUI>()) gui->AchievementsWindow->SetContentSingle(progress, stats);
}

void AchieveLevelEvent::Execute() {
    if (auto* gui = App::Manager<Managers::GUI>()) gui->AchievementLevel->ReceiveLevel(nm, lvl, epic ? 1 : 0, -1, 1, icon);
}

void ToggleNewAchievementsIndicator::Execute() {
    auto* gui = App::Manager<Managers::GUI>();
    if (!gui) return;
    // Set before the view is checked, so the lobby widget shows the mark even while the window has
    // no view.
    gui->AchievementsWidget->SetNew(IsNewOne || IsNewTwo || IsNewThird);
    auto* view = gui->AchievementsWindow->View.Get();
    if (!view) return;
    // Tabs run battle, peaceful, epic, the reverse of the flags' numbering. With just IsNewOne
    // set, tabs 0 and 1 get false and tab 2 gets true.
    const bool marks[] = {IsNewThird, IsNewTwo, IsNewOne};
    for (std::size_t i = 0; i < view->tabs.size() && i < 3; ++i)
        if (auto* tab = view->tabs[i].Get()) tab->ChangeNewStatus(marks[i]);
}

void SetTotalAchievementsEvent::Execute() {
    auto* gui = App::Manager<Managers::GUI>();
    auto* view = gui ? gui->AchievementsWindow->View.Get() : nullptr;
    if (view && view->TotalAchievements) view->TotalAchievements->text = std::to_string(Total);
}
