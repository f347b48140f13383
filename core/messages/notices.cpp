/*
 * Turns numeric codes into text for the player on the client, and passes liveness and log messages
 * on to the managers on the server. Both coded events index a table by their code and check its
 * range first, since the table travels with the event as a reflected field. The commands do
 * nothing when the manager they need is absent.
 */
#include "core/messages/notices.h"

#include "client/shell/alert_window_view.h"
#include "client/shell/creation_preloader.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/reconnect_window_controller.h"
#include "core/app.h"
#include "core/players.h"
#include "core/server.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"

// Runs parallel to the texts in the constructor: entry i here translates entry i of dict, so a new
// alert has to be added to both at the same position.
const char* const ShowAlertEvent::Keys[11] = {
    "",
    "hard_allies_search_popup_188",
    "hard_chat_popup_2",
    "hard_chat_popup_3",
    "hard_chat_popup_145",
    "hard_chat_popup_292",
    "hard_chat_popup_291",
    "hard_battle_popup_293",
    "",
    "hard_battle_popup_332",
    "hard_tasks_popup_329",
};

ShowAlertEvent::ShowAlertEvent(int alertCode) : alert(alertCode) {
    dict = std::vector<std::string>{
        "",
        "Нельзя отсылать инвайт часто",
        "Уже в группе",
        "Персонаж в бою",
        "Персонаж не в сети или занят",
        "Запрос отправлен!",
        "Друг добавлен!",
        "Был в сети слишком давно",
        "Уже атакована",
        "Недостаточно кристаллов",
        "Для продолжения <color=#ffD300>сюжетных заданий</color> разведайте окружающую территорию!",
    };
}

void ShowAlertEvent::Execute() {
    // A code outside the table (from a broken peer) shows nothing.
    if (alert < 0 || static_cast<std::size_t>(alert) >= dict.size()) {
        Log::Warning("ShowAlertEvent: no alert {}", alert);
        return;
    }
    auto* gui = App::GUI();
    if (!gui) return;
    // The received dict need not have 11 entries, so the loop stops at the shorter of the two
    // tables.
    for (std::size_t i = 0; i < dict.size() && i < 11; ++i) {
        // A code with an empty key keeps the text that came in the event.
        if (Keys[i][0] != '\0') dict[i] = DictCorrection::GetStr(Keys[i]);
    }
    gui->AlertWindow->Open();
    if (auto& view = gui->AlertWindow->View) view->Show(dict[static_cast<std::size_t>(alert)], alert);
}

ReceiveErrorEvent::ReceiveErrorEvent(int errorCode) : error(errorCode) {
    // The position is the error code: code 0 selects create_namealert_3 and code 3
    // create_namealert_1. The extra key for code 5 lands at index 5, right after these five.
    errorMessages = std::vector<std::string>{
        "create_namealert_3", "create_namealert_2", "create_namealert_4", "create_namealert_1", "create_namealert_5",
    };
    // Its key travels with its own code only, so the name errors stay as they were.
    if (errorCode == ServerError) errorMessages.push_back("create_server_error");
}

void ReceiveErrorEvent::Execute() {
    if (error < 0 || static_cast<std::size_t>(error) >= errorMessages.size()) {
        Log::Warning("ReceiveErrorEvent: no error {}", error);
        return;
    }
    const auto& key = errorMessages[static_cast<std::size_t>(error)];
    const auto* document = App::Definitions();
    // A missing document and an unknown key both give null and end in the same warning.
    const auto* text = document ? document->FindLang(key) : nullptr;
    if (!text) {
        Log::Warning("ReceiveErrorEvent: no text for {}", key);
        return;
    }
    CreationPreloader::CharacterError(text->GetText());
}

// The member Log hides the namespace of that name here, hence the leading colons. The text goes in
// as an argument, so braces inside it are not read as a format.
void ErrorLogEvent::Execute() { ::Log::Error("{}", Log); }

void ForceReconnectEvent::Execute() {
    Log::Info("FORCE RECONNECT EVENT");
    if (auto* gui = App::GUI()) gui->ReconnectWindow->Show();
}

void PongCommand::Execute(const Net::ConnectionPtr& connection) {
    if (auto* players = App::Manager<Managers::Players>()) players->PongPlayer(connection);
}

void DidBackgroundCommand::Execute(const Net::ConnectionPtr& connection) {
    if (auto* players = App::Manager<Managers::Players>()) players->PlayerDidBackground(connection);
}

void LogCommand::Execute(const Net::ConnectionPtr& connection) {
    // Only a signed-in player may write to the shared log, one bounded line
    // at a time, so no peer can forge lines or flood the file.
    auto* server = App::Server();
    auto* players = App::Manager<Managers::Players>();
    if (!server || !players || !players->GetPlayer(connection)) return;
    std::string text;
    text.reserve(std::min(Message.size(), MaxLength));
    for (char c : Message) {
        // The limit counts kept bytes, so skipped line breaks do not use it up: 1000 letters with
        // 50 breaks between them are kept in full.
        if (text.size() >= MaxLength) break;
        if (c == '\n' || c == '\r') continue;
        text += c;
    }
    server->LogCustom(text);
}
