// The chat: messages are stored first, then read back and delivered to the
// online players concerned, each copy with that player's own name as `me`.

#include "matchmaking/chat.h"

#include "core/app.h"
#include "core/app_controller.h"
#include "core/characters.h"
#include "core/config.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/entities/player.h"
#include "core/login_info_manager.h"
#include "core/names.h"
#include "core/players.h"
#include "core/server.h"
#include "matchmaking/messages/chat.h"
#include "persistence/database.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "pve/pve.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <map>

namespace Chat {

namespace {

// Null while no AppController exists; each caller then uses its built-in values, such as a burst
// of 6 and an interval of 2 seconds.
const ::Config* Settings() { return AppController::Instance ? &AppController::Instance->Config : nullptr; }

// Per character: the sends still allowed now and when they were counted.
struct Allowance {
    // Fractional, because refills add up between sends; a send needs a whole token.
    double tokens = 0;
    // Engine time of the last count; the next refill is worked out from the time passed since
    // then.
    double stamp = 0;
};
std::map<int, Allowance>& Allowances() {
    static std::map<int, Allowance> all;
    return all;
}
Allowance& GeneralBudget() {
    // Negative tokens mean "not used yet" and make TakeGeneralBudget start with a full budget.
    // Spending needs at least one token, so it cannot bring the count below zero by itself.
    static Allowance budget{-1, 0};
    return budget;
}
// (sender, receiver) -> when the sender took its own friend request back.
std::map<std::pair<int, int>, double>& Withdrawn() {
    // The pair is ordered: an entry for (1, 2) holds nothing back for (2, 1).
    static std::map<std::pair<int, int>, double> all;
    return all;
}
// The time a spent allowance needs to fill up again: 6 sends at 2 seconds each make 12 seconds
// with the built-in values. The fallbacks must stay equal to those in TakeAllowance, or the hold
// on friend notes and the sending limit drift apart.
double Window() {
    const auto* config = Settings();
    const double burst = config ? config->ChatBurst : 6;
    const double interval = config && config->ChatInterval > 0 ? config->ChatInterval : 2.0;
    return burst * interval;
}



bool EndsWith(const std::string& text, const std::string& tail) {
    // The size test has to come first: the sizes are unsigned, so a text shorter than the tail
    // would wrap the subtraction round.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Both members stay null for an absent connection or one without an account; the account alone is
// set when no character is chosen. Callers therefore test `character`, which implies the account.
Sender Find(const Net::ConnectionPtr& connection) {
    Sender found;
    auto* players = App::Manager<Managers::Players>();
    if (!players || !connection) return found;
    found.account = players->GetAccount(connection);
    if (found.account) found.character = found.account->CurrentCharacter();
    return found;
}

long Utf16Length(const std::string& text) {
    long units = 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        // U8_NEXT moves `i` past the whole sequence, which is why the loop has no step of its own,
        // and yields a negative value for malformed bytes.
        U8_NEXT(bytes, i, length, c);
        if (c < 0) return -1;
        // Code points above 0xFFFF take a surrogate pair: "a" counts 1, an emoji such as U+1F600
        // counts 2.
        units += c > 0xFFFF ? 2 : 1;
    }
    return units;
}

bool Acceptable(const std::string& to, const std::string& text) {
    const auto* config = Settings();
    const long limit = config ? config->ChatMaxLength : 512;
    const long textLength = Utf16Length(text);
    const long toLength = Utf16Length(to);
    // Must precede the length test: -1 is below both limits and would pass there as a short text.
    if (textLength < 0 || toLength < 0) {
        Log::Warning("CHAT: refused a message that is not valid UTF-8");
        return false;
    }
    if (textLength > limit || toLength > MaxNameLength) {
        Log::Warning("CHAT: refused a message of {} units to a name of {}", textLength, toLength);
        return false;
    }
    // Control and invisible format characters would reach other players'
    // screens as they are: names refuse them, and so does the chat.
    if (Names::HasControlOrFormat(text) || Names::HasControlOrFormat(to)) {
        Log::Warning("CHAT: refused a message holding a control or format character");
        return false;
    }
    return true;
}

// A token bucket per character. With a burst of 6 and an interval of 2 seconds, six messages pass
// at once, the seventh is refused, and one more passes after 2 seconds; 12 quiet seconds restore
// all six.
bool TakeAllowance(int characterId) {
    const auto* config = Settings();
    const double burst = config ? config->ChatBurst : 6;
    const double interval = config && config->ChatInterval > 0 ? config->ChatInterval : 2.0;
    const double now = Engine::Instance().Time();
    // A character seen for the first time starts with the full burst; for a known one try_emplace
    // leaves the entry as it is and the refill below applies.
    auto [entry, fresh] = Allowances().try_emplace(characterId, Allowance{burst, now});
    auto& a = entry->second;
    if (!fresh) a.tokens = std::min(burst, a.tokens + (now - a.stamp) / interval);
    // Moved on a refusal too. The elapsed time has just been credited as a fraction of a token, so
    // nothing is lost, and leaving the old stamp would credit the same time twice.
    a.stamp = now;
    if (a.tokens < 1) {
        Log::Warning("CHAT: character {} sends faster than allowed; a message was dropped", characterId);
        return false;
    }
    a.tokens -= 1;
    return true;
}

bool TakeGeneralBudget() {
    const auto* config = Settings();
    const double rate = config ? config->ChatGeneralPerSecond : 10.0;
    // A rate of zero or less switches the server-wide limit off.
    if (rate <= 0) return true;
    const double now = Engine::Instance().Time();
    // At most a quarter of a second's worth at once: a second's worth taken
    // in one frame is sent to every player in that frame, and the last of
    // those deliveries waits for all the others.
    const double most = std::max(1.0, rate * 0.25);
    auto& b = GeneralBudget();
    b.tokens = b.tokens < 0 ? most : std::min(most, b.tokens + (now - b.stamp) * rate);
    b.stamp = now;
    if (b.tokens < 1) {
        Log::Warning("CHAT: the general chat is at its budget; a message was dropped");
        return false;
    }
    b.tokens -= 1;
    return true;
}

// Taking a request back again overwrites the time, so the hold starts anew.
void Withdraw(int sender, int receiver) { Withdrawn()[{sender, receiver}] = Engine::Instance().Time(); }

// An entry past the window is dropped when it is looked up, so an expired hold answers false from
// then on until the next Withdraw.
bool NoteHeld(int sender, int receiver) {
    auto found = Withdrawn().find({sender, receiver});
    if (found == Withdrawn().end()) return false;
    if (Engine::Instance().Time() - found->second < Window()) return true;
    Withdrawn().erase(found);
    return false;
}

void ResetAllowances() {
    Allowances().clear();
    GeneralBudget() = Allowance{-1, 0};
    Withdrawn().clear();
}

bool IsGeneralMessage(const Models::ChatMessage& m) { return m.Reciever == "*" || m.Sender == "*"; }

// The tests run from the cheapest to the one with an effect: the last line consumes the notice, so
// a message that fails an earlier test leaves it available. `system` below zero marks a message
// that does not claim to be a notice.
bool TownNotice(int characterId, const std::string& to, const std::string& text, int system) {
    if (system < 0) return false;
    auto* pve = App::Manager<Managers::PvE>();
    // The empty iterator merely gives the expression a type when there is no PvE manager; the next
    // line tests `pve` first and never compares it.
    auto found = pve ? pve->assaults.find(characterId) : decltype(pve->assaults)::iterator{};
    if (!pve || found == pve->assaults.end()) return false;
    auto* record = &found->second;
    if (std::find(record->holders.begin(), record->holders.end(), to) == record->holders.end()) return false;
    // The ending checked next already holds one '#', so exactly one means the rest of the text
    // carries no further tag.
    if (std::count(text.begin(), text.end(), '#') != 1) return false;
    // The ending must match the recorded outcome: a won assault allows only "#infobad" to its
    // holders, any other only "#infogood".
    if (!EndsWith(text, record->won ? "#infobad" : "#infogood")) return false;
    // One notice per holder and assault, so the record cannot be replayed.
    return record->noticesTaken.insert(to).second;
}

void Deliver(std::int64_t id) {
    auto* db = App::Manager<Managers::Database>();
    if (!db) return;
    // An ID of zero or less is not looked up at all and ends in the same warning as a missing row.
    auto read = id > 0 ? db->GetChatMessage(static_cast<int>(id)) : Managers::Database::List<Models::ChatMessage>{};
    if (read.empty() || !read.front()) {
        Log::Warning("CHAT: message {} could not be read back; nothing delivered", id);
        return;
    }
    Broadcast(read.front());
}

// A general message goes to each player with a current character; a private one goes to those
// whose character name equals the sender or the receiver, so the sender gets a copy too.
void Broadcast(const std::shared_ptr<Models::ChatMessage>& message) {
    auto* players = App::Manager<Managers::Players>();
    auto* server = App::Server();
    if (!players || !server || !message) return;
    ReceiveChatEvent event;
    event.messages = {message};
    const bool general = message->Reciever == "*";
    // The copies differ only in `me`: the event is serialised once for all.
    std::vector<std::shared_ptr<Entites::Character>> held;
    std::vector<Managers::Server::Copy> copies;
    for (const auto& player : players->players) {
        auto current = player && player->Account ? player->Account->CurrentCharacter() : nullptr;
        if (!current) continue;
        if (!general && current->Name != message->Sender && current->Name != message->Reciever) continue;
        // CurrentCharacter stored it: the traffic log's character.
        copies.push_back({player->Connection, current->Name, current->ID});
        // Keeps each character alive until SendEach has returned, even if its player leaves the
        // list meanwhile. The move has to come after the copy above has read the name and ID.
        held.push_back(std::move(current));
    }
    server->SendEach(event, event.me, copies);
}

void SendPage(const Net::ConnectionPtr& connection, std::vector<std::shared_ptr<Models::ChatMessage>> messages,
              const std::string& me, bool dontStore, bool next) {
    std::stable_sort(messages.begin(), messages.end(), [](const auto& a, const auto& b) {
        // Null entries sort behind all real ones, and two nulls compare equal, which keeps the
        // ordering strict as the sort requires. Messages with the same time fall back to their
        // IDs.
        if (!a || !b) return static_cast<bool>(a) && !b;
        return a->Datetime.Ticks != b->Datetime.Ticks ? a->Datetime.Ticks < b->Datetime.Ticks : a->ID < b->ID;
    });
    ReceiveChatEvent event;
    event.messages = std::move(messages);
    event.me = me;
    event.dontStore = dontStore;
    event.next = next;
    if (auto* server = App::Server()) server->Send(connection, event);
}

void MarkTaken(const Sender& sender, int messageId) {
    auto* db = App::Manager<Managers::Database>();
    if (!db || !sender.character || messageId <= 0) return;
    auto found = db->GetChatMessage(messageId);
    // Only the addressee may mark a note, or anyone could spoil another's rewards.
    if (found.empty() || !found.front() || found.front()->Reciever != sender.character->Name) return;
    db->MarkTaken(messageId);
}

}  // namespace Chat

// ---- server ----

void SendChatCommand::Execute(const Net::ConnectionPtr& connection) { Write(connection, to, message, system, true); }

// Returns true once the message has been handed to storage and delivery, false when a check
// refused it. The sender's name and gender come from the signed-in character, not from the
// command.
bool SendChatCommand::Write(const Net::ConnectionPtr& connection, const std::string& to, const std::string& text,
                            int system, bool limited) {
    auto sender = Chat::Find(connection);
    auto* db = App::Manager<Managers::Database>();
    if (!sender.character || !db) return false;
    const auto& me = *sender.character;
    if (Names::IsReserved(me.Name)) {
        Log::Warning("CHAT: character {} bears a reserved name and cannot send", me.ID);
        return false;
    }
    if (!Chat::Acceptable(to, text)) return false;
    // FriendsCommand passes `limited` as false because it has already taken a token for its note;
    // charging here as well would cost two.
    if (limited && !Chat::TakeAllowance(me.ID)) return false;
    // The personal allowance is taken first, so a character that sends too fast is stopped before
    // it uses up the budget shared by everyone.
    if (limited && to == "*" && !Chat::TakeGeneralBudget()) return false;
    Models::ChatMessage m(text, me.Name, me.Gender, to, false, false, 0, 0, 0);
    // Asked after the limits, since a positive answer uses the notice up; a message dropped for
    // its rate leaves the notice for a later try.
    if (Chat::TownNotice(me.ID, to, text, system)) {
        // With the sender replaced, Broadcast matches the receiver's name and the real author gets
        // no copy, unless the two are the same.
        m.Sender = "System";
        m.SenderAvatar = 0;
    }
    Chat::Deliver(db->LogChatMessage(m));
    return true;
}

void SendChatCommand::AddGrabejMessage(std::string who, std::string to, int gold1, bool hiddenForSender,
                                       bool hiddenForReceiver) {
    auto* db = App::Manager<Managers::Database>();
    if (!db) return;
    // One leading '#' is cut from each name, so "#Ivan" is looked up and stored as "Ivan".
    if (!who.empty() && who.front() == '#') who.erase(0, 1);
    if (!to.empty() && to.front() == '#') to.erase(0, 1);
    // A name without a stored character still produces a message, with zero for gender, level and
    // power.
    auto stored = db->GetCharacterByName(who);
    // The amount picks the wording: zero or less reads as a lost fight, a positive amount as a
    // theft.
    Models::ChatMessage m(gold1 <= 0 ? "Проиграл вам:" : "Украл у вас:", who, stored ? stored->Gender : 0, to,
                          hiddenForSender, hiddenForReceiver, stored ? stored->Level : 0, stored ? stored->Power : 0,
                          gold1);
    Chat::Deliver(db->LogChatMessage(m));
}

void RequestChatCommand::Execute(const Net::ConnectionPtr& connection) {
    if (type != 2) return;
    auto sender = Chat::Find(connection);
    auto* db = App::Manager<Managers::Database>();
    if (!sender.character || !db) return;
    const std::string person = sender.character->Name;
    auto messages = db->GetUnreadChatMessages(person);
    auto general = db->GetGeneralMessages();
    // The two lists are simply joined; SendPage puts them in order of time.
    messages.insert(messages.end(), general.begin(), general.end());
    Chat::SendPage(connection, std::move(messages), person, dontStore, false);
}

void RequestChatNextCommand::Execute(const Net::ConnectionPtr& connection) {
    auto sender = Chat::Find(connection);
    auto* db = App::Manager<Managers::Database>();
    if (!sender.character || !db) return;
    Chat::SendPage(connection, db->GetGeneralMessagesLess(last), sender.character->Name, false, true);
}

void RequestPrivateNextCommand::Execute(const Net::ConnectionPtr& connection) {
    auto sender = Chat::Find(connection);
    auto* db = App::Manager<Managers::Database>();
    if (!sender.character || !db) return;
    const std::string person = sender.character->Name;
    Chat::SendPage(connection, db->GetUnreadChatMessagesLess(person, last), person, false, true);
}

void RequestChatLastIDCommand::Execute(const Net::ConnectionPtr& connection) {
    if (!Chat::Find(connection).character) return;
    RecieveChatLastIDEvent event;
    event.lastChatID = 10;
    event.lastPrivateID = 10;
    if (auto* server = App::Server()) server->Send(connection, event);
}

void SaveChatLastIDCommand::Execute(const Net::ConnectionPtr& connection) { Chat::Find(connection); }

void DeleteChatCommand::Execute(const Net::ConnectionPtr& connection) {
    auto sender = Chat::Find(connection);
    auto* db = App::Manager<Managers::Database>();
    auto* server = App::Server();
    if (!sender.character || !db || !server) return;
    auto found = db->GetChatMessage(id);
    if (found.empty() || !found.front()) return;
    auto& m = *found.front();
    const bool general = Chat::IsGeneralMessage(m);
    if (general && !sender.account->IsStuff) return;
    const std::string& me = sender.character->Name;
    // Each side hides only its own copy; a message to oneself gets both flags from these two
    // lines.
    if (m.Sender == me) m.IsHiddenForSender = true;
    if (m.Reciever == me) m.IsHiddenForReciever = true;
    // Addressed to all, so it is hidden for both sides whoever deletes it; the test above has let
    // only staff accounts come this far.
    if (m.Reciever == "*") m.IsHiddenForSender = m.IsHiddenForReciever = true;
    db->UpdateChatMessage(m);
    DeleteChatEvent event;
    event.id = id;
    // A private deletion is confirmed to the requester alone, because the other side keeps its
    // copy. A general one is announced to all players with a current character.
    if (!general) {
        server->Send(connection, event);
        return;
    }
    if (auto* players = App::Manager<Managers::Players>())
        for (const auto& player : players->players)
            if (player && player->Account && player->Account->CurrentCharacter()) server->Send(player->Connection, event);
}

void MessagesTimeCommand::Execute(const Net::ConnectionPtr& connection) {
    auto sender = Chat::Find(connection);
    auto* db = App::Manager<Managers::Database>();
    if (!sender.character || !db) return;
    const std::string me = sender.character->Name;
    MessagesTimeEvent event;
    event.amount = db->GetUnreadChatMessagesCount(date, me);
    event.all = db->GetUnreadGlobalChatMessagesCount(date);
    event.noty = db->GetUnreadNotifyMessagesCount(date, me);
    if (auto* server = App::Server()) server->Send(connection, event);
}

void CheckAccExistsCommand::Execute(const Net::ConnectionPtr& connection) {
    CheckAccExistsEvent event;
    // -1 stands for a name the cache does not know.
    if (auto* cache = App::Manager<Managers::LoginInfoManager>()) event.ans = cache->GetID(who).value_or(-1);
    if (auto* server = App::Server()) server->Send(connection, event);
}

// ---- client halves ----

std::vector<std::shared_ptr<Models::ChatMessage>> ReceiveChatEvent::MiniChatPart(
    const std::vector<std::shared_ptr<Models::ChatMessage>>& messages) {
    std::vector<std::shared_ptr<Models::ChatMessage>> plain;
    for (const auto& m : messages)
        if (m && m->Message.find('#') == std::string::npos) plain.push_back(m);
    // Keeps the last three: of five messages with one holding '#', four are plain and the oldest
    // of them is dropped.
    if (messages.size() > 2 && plain.size() > 3) plain.erase(plain.begin(), plain.end() - 3);
    return plain;
}
