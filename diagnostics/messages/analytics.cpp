/*
 * Checks analytics records sent by clients and stores the accepted ones. Execute wants a signed-in
 * account, a known event name and a free place in the connection's rate; it then sets the account
 * and character itself, cuts the texts and hands the row to the database. The rate check keeps its
 * times in one list for all connections. UpdateAmplEvent is separate and only passes on a user ID.
 */
#include "diagnostics/messages/analytics.h"

#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/players.h"
#include "diagnostics/analytics_controller.h"
#include "diagnostics/log_text.h"
#include "persistence/database.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/net/connection.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace {

// The rows each connection stored in the last minute.
struct Sent {
    // Weak, so that the list does not keep a closed connection alive; WithinRate drops expired
    // entries at each call.
    std::weak_ptr<Net::Connection> connection;
    // Oldest first, since new times go to the back; the trimming from the front relies on that
    // order.
    std::deque<double> times;
    bool dropping = false;
};
// Has no lock of its own, so WithinRate must not run on two threads at once.
std::vector<Sent> sent;

// Whether the connection may store one more row now; past the bound the
// first dropped row is logged once until the rate falls below it again.
bool WithinRate(const Net::ConnectionPtr& sender, int perMinute) {
    const double now = Engine::Instance().RealTime();
    std::erase_if(sent, [](const Sent& s) { return s.connection.expired(); });
    auto it = std::find_if(sent.begin(), sent.end(), [&](const Sent& s) { return s.connection.lock() == sender; });
    if (it == sent.end()) it = sent.insert(sent.end(), Sent{sender, {}, false});
    while (!it->times.empty() && it->times.front() <= now - 60.0) it->times.pop_front();
    // With a bound of 30, the 31st row within 60 seconds is refused. Refused rows are not added to
    // the times, so they do not prolong the wait. A negative bound means no limit, and 0 refuses
    // every row.
    if (perMinute >= 0 && it->times.size() >= static_cast<std::size_t>(perMinute)) {
        if (!it->dropping)
            Log::Warning("SetAnalyticsCommand: connection {0} sent more than {1} records a minute; dropped",
                         sender->ConnectionId(), perMinute);
        it->dropping = true;
        return false;
    }
    it->dropping = false;
    it->times.push_back(now);
    return true;
}

}  // namespace

bool SetAnalyticsCommand::KnownName(const std::string& name) {
    return name == "login_entered" || name == "create_character" || name == "level_attempt" ||
           name == "level_success";
}

std::string SetAnalyticsCommand::Cut(const std::string& text, std::size_t characters) {
    return Diagnostics::CutCharacters(text, characters);
}

void SetAnalyticsCommand::Execute(const Net::ConnectionPtr& sender) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players && sender ? players->GetAccount(sender) : nullptr;
    auto* db = App::Manager<Managers::Database>();
    // A row names its account and character: only a signed-in session has them.
    if (!account || !gm || !db || !KnownName(gm->eventName)) return;
    const int perMinute = AppController::Instance ? AppController::Instance->Config.AnalyticsPerMinute : 30;
    // Comes after the other checks, so a record they turn away uses up none of the rate.
    if (!WithinRate(sender, perMinute)) return;
    GlobalMessage row = *gm;
    // The account and character come from the session and replace whatever the client put there;
    // the copy leaves the received record as it was.
    row.accID = Cut(account->Name, 255);
    auto character = account->CurrentCharacter();
    // An account without a current character is stored with -1.
    row.charID = character ? character->ID : -1;
    // MariaDB refuses a text longer than its column.
    row.levelName = Cut(row.levelName, 255);
    row.skillName = Cut(row.skillName, 255);
    for (auto* skill : {&row.skill1, &row.skill2, &row.skill3, &row.skill4, &row.skill5, &row.skill6, &row.skill7,
                        &row.skill8, &row.skill9, &row.skill10, &row.skill11, &row.skill12})
        *skill = Cut(*skill, 255);
    db->SaveAnalytics(row);
}

void UpdateAmplEvent::Execute() { AnalyticsController::SetUserId(nick.value_or("")); }
