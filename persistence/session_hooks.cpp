// Lets the session code of core reach the web API client and the database.

#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/session_hooks.h"
#include "persistence/database.h"
#include "persistence/requests.h"

namespace {

// Looks the manager up at each call instead of keeping a pointer, so the hooks below test the
// result for null every time.
Managers::Database* Db() { return App::Manager<Managers::Database>(); }

// The lambdas capture nothing and find their manager only when called, so this can run before a
// manager exists.
void Register() {
    auto& hooks = Sessions::SessionHooks();
    hooks.WebRequest = [](const std::string& path, std::optional<Json::Value> body,
                          std::function<void(const Json::Value&)> answer) {
        // Without the manager or the controller the request is dropped and answer is never called.
        if (!App::Manager<Managers::Requests>() || !AppController::Instance) return;
        std::optional<Http::Fields> form;
        // A body travels as the single form field "data" holding its JSON text; without one, form
        // stays unset.
        if (body) form = Http::Fields{{"data", body->dump()}};
        Managers::Requests::Deliver deliver;
        if (answer) {
            // Adapts answer to the Deliver signature: the string pointer is ignored and the result
            // is always true. An empty answer leaves deliver empty.
            deliver = [answer = std::move(answer)](const Json::Value& value, std::string*) {
                answer(value);
                return true;
            };
        }
        std::string url = AppController::Instance->GetApiRoot() + path;
        AppController::Run(Managers::Requests::RequestRoutineCore(std::move(url), std::move(form), std::move(deliver), 5));
    };
    hooks.AddUserFB = [](int account, const std::string& reference, bool isFb, bool isGp, bool isAp) {
        if (auto* db = Db()) db->AddUserFB(account, reference, isFb, isGp, isAp);
    };
    hooks.GetUserByFacebookRefer = [](const std::string& reference) {
        auto* db = Db();
        return db ? db->GetUserByFacebookRefer(reference) : std::string();
    };
    hooks.GetPryvazka = [](const std::string& name) {
        auto* db = Db();
        return db ? db->GetPryvazka(name) : std::string();
    };
    hooks.UpdateFBreferByNick = [](const std::string& nick, const std::string& reference, bool isFb, bool isGp,
                                   bool isAp) {
        if (auto* db = Db()) db->UpdateFBreferByNick(nick, reference, isFb, isGp, isAp);
    };
    hooks.ReloadSkills = [](Entites::Character& character) {
        if (auto* db = Db()) character.Skills() = db->GetCharacterSkills(character.ID);
    };
    hooks.SaveAccount = [](Entites::Account& account) {
        if (auto* db = Db()) db->SaveAccount(account);
    };
}

// The comma operator runs Register and then yields true, so initialising this constant fills the
// hooks during static initialisation.
const bool registered = (Register(), true);

}  // namespace
