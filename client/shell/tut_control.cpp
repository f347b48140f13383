#include "client/shell/tut_control.h"

#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "economy/messages/statistics.h"
#include "platform/http/http.h"
#include "platform/log/log.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace {

std::string CharacterId() {
    auto* lobby = App::Manager<Managers::Lobby>();
    return std::to_string(lobby ? lobby->Character : 0);
}

// The API root followed by the path: the root ends in a slash, so the path
// begins with two, as the web back end expects of this client.
std::string Url(const char* path) {
    auto* root = AppController::Instance;
    return (root ? root->GetApiRoot() : std::string("http:///")) + path;
}

}  // namespace

void TutControl::FillHelpTimes() {
    for (const char* name : helpNames) helpTimes.emplace(name, 0.0f);
}

bool TutControl::ReadHelps(const std::string& body) {
    auto doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    const auto data = doc.find("data");
    if (data == doc.end() || !data->is_array()) return true;
    for (const auto& entry : *data) {
        if (!entry.is_object()) continue;
        const auto tip = entry.find("tip");
        const auto left = entry.find("left");
        if (tip == entry.end() || !tip->is_string() || left == entry.end() || !left->is_number()) continue;
        helpTimes[tip->get<std::string>()] = left->get<float>();
    }
    return true;
}

Task TutControl::RequestHelps(bool doAsk) {
    Http::Request request;
    request.Url = Url("/character/get_help/");
    request.Form = Http::Fields{{"character_id", CharacterId()}};
    auto response = Http::Client::Shared().Send(request);
    std::function<bool()> done = [response] { return response->Done; };
    co_await Until(done);
    if (!response->Succeeded() || !ReadHelps(response->Body)) {
        Log::Warning("Helps not read: {}", response->Error.empty() ? std::string("not JSON") : response->Error);
        co_return;
    }
    if (doAsk) DoAsk();
}

Task TutControl::ClickClose(std::string helpName) {
    lastClosed = helpName;
    Http::Request request;
    request.Url = Url("/character/set_help/");
    request.Form = Http::Fields{{"character_id", CharacterId()}, {"help_name", helpName}};
    auto response = Http::Client::Shared().Send(request);
    std::function<bool()> done = [response] { return response->Done; };
    co_await Until(done);
    if (!response->Succeeded()) co_return;
    co_await RequestHelps(false);
}

void TutControl::DoAsk() {
    GetStatisticCommand command;
    command.stat = {"G0", "G1", "G3", "totalChestsOpened", "totalRunesSpent", "totalNumberPvP", "G2"};
    command.forUp = false;
    command.forTutor = true;
    if (auto* client = App::Client()) client->Send(command);
}
