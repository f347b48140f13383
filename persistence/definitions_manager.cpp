/*
 * Fetches the game data from the web back end and hands it out through App::Definitions(). Init
 * sends the first request with Ask; the answer lands in ResponceHandler, which installs it as
 * Holder and, while the document is still marked Loading, schedules Retry, which leads back to
 * Ask. A call without an answer goes to NoAnswer, which takes the same route with a growing wait.
 * Replaced documents move to retired, so raw pointers into them last a while longer. Load and
 * SetLoaded read and install a document without the network.
 */
#include "persistence/definitions_manager.h"

#include "core/app.h"
#include "core/app_controller.h"
#include "core/tools.h"
#include "diagnostics/analytics_controller.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions/validator.h"
#include "persistence/requests.h"
#include "platform/json/json.h"
#include "platform/log/log.h"
#include "platform/routine/routines.h"

#include <algorithm>

namespace Managers {

namespace {
constexpr const char* DocumentPath = "definitions/all/";
}

namespace {

// What the web API client says of a call whose tries all went unanswered.
constexpr const char* NoAnswerReason = "no answer from the web back end";

// The answer arrives by value and is moved into a shared_ptr, because ResponceHandler keeps it in
// Holder and later in retired. By this route the callback never receives null; failures go to the
// other function.
void RequestThroughWebApi(const std::string& path, Definitions::Callback callback,
                          std::function<void(const std::string&)> failure) {
    std::function<void(Models::DefinitionsHolder)> converted = [callback](Models::DefinitionsHolder answer) {
        callback(std::make_shared<Models::DefinitionsHolder>(std::move(answer)));
    };
    App::Request<Models::DefinitionsHolder, int>(path, static_cast<const int*>(nullptr), std::move(converted),
                                                 std::move(failure));
}

}  // namespace

Definitions::Definitions() : action(DocumentPath), self(std::make_shared<Definitions*>(this)) {}

// Retry resumes inside this object and calls Ask, so a wait in progress must be stopped before the
// members go.
Definitions::~Definitions() {
    AppController::Stop(retry);
}

void Definitions::Init() {
    if (!Tools::IsHeadless()) isDevice = true;
    if (isDevice) AnalyticsController::JustSend("Entrance_definition_start");
    action = DocumentPath;
    attempts = unanswered = 0;
    Ask();
}

// Only the flag drops. Holder and the retired documents stay, so pointers taken from them earlier
// still point to live data.
void Definitions::Uninit() {
    ready = false;
}

void Definitions::Ask() {
    // The lambdas capture a weak reference instead of this. Destroying the manager releases self,
    // so a late answer fails to lock and is dropped.
    std::weak_ptr<Definitions*> alive = self;
    attempts += 1;
    Log::Info("Definitions: asking for the game data, attempt {}", attempts);
    RequestThroughWebApi(
        action,
        [alive](std::shared_ptr<Models::DefinitionsHolder> answer) {
            if (auto manager = alive.lock()) (*manager)->ResponceHandler(std::move(answer));
        },
        [alive](const std::string& reason) {
            if (auto manager = alive.lock()) (*manager)->NoAnswer(reason);
        });
}

// The reason is compared by its full text, so NoAnswerReason must match the client's wording
// exactly or no retry is scheduled.
void Definitions::NoAnswer(const std::string& reason) {
    // An answer the back end gave and the client refused would be given
    // again: only silence is worth asking again for.
    if (reason != NoAnswerReason || ready) return;
    unanswered += 1;
    // Successive waits are 5, 10, 20 and 40 seconds, then 80 is cut to 60. Capping the shift at 10
    // keeps the power of two within int however long the silence lasts.
    const double wait = std::min(LongestRetry, FirstRetry * static_cast<double>(1 << std::min(unanswered - 1, 10)));
    Log::Warning("Definitions: no game data after attempt {} ({}); asking again in {} s", attempts, reason, wait);
    retry = AppController::Run(Retry(wait));
}

// Runs before Holder takes a new value and leaves it null. With MaxRetired at 4, a fifth entry
// pushes out the oldest, which is freed unless someone else still shares it.
void Definitions::Retire() {
    if (!Holder) return;
    retired.push_back(std::move(Holder));
    // A back end that prepares for hours must not grow the process without
    // bound; readers of a preparing document only look at the latest ones.
    if (retired.size() > MaxRetired) retired.erase(retired.begin());
}

void Definitions::ResponceHandler(std::shared_ptr<Models::DefinitionsHolder> answer) {
    if (!answer) return;
    // The server runs every battle on this data: a complete document whose
    // usables leave behaviours inert is never taken, and asking again would
    // only bring it back.
    if (!answer->Loading && App::Server()) {
        // Checked before Retire, so a refused document leaves Holder and ready as they were.
        const auto problems = ::Definitions::ValidateUsables(*answer);
        if (!problems.empty()) {
            for (const auto& problem : problems) Log::Error("Definitions: the game data is refused: {}", problem);
            return;
        }
    }
    Retire();
    Holder = std::move(answer);
    // A preparing document is already visible through Holder, but ready is not raised for it.
    // Retry() uses its default of 5 seconds, without the doubling of NoAnswer.
    if (Holder->Loading) {
        retry = AppController::Run(Retry());
        return;
    }
    Log::Info("Дефинишены получены");
    if (isDevice) AnalyticsController::JustSend("Entrance_definition_end");
    ready = true;
}

Task Definitions::Retry(double seconds) {
    co_await Seconds(seconds);
    Ask();
}

namespace {

// "Skills, record 12 (ID 40), member Cooldown" from the failing path.
std::string DescribeFailure(const Json::Value& document, const Json::BindError& error) {
    const auto& path = error.path;
    if (path.empty()) return error.message;
    std::string where = path[0];
    // The size test ensures something stands between the brackets. For "[12]" stoul reads from the
    // 1 and stops at the closing bracket, giving 12, counted from zero.
    if (path.size() > 1 && path[1].size() > 2 && path[1].front() == '[') {
        std::size_t index = std::stoul(path[1].substr(1));
        where += fmt::format(", record {}", index);
        for (auto it = document.begin(); it != document.end(); ++it) {
            // The list is looked up again only to find the record's ID; the bounds test comes
            // before the record is indexed.
            if (!Json::EqualsIgnoreCase(it.key(), path[0]) || !it.value().is_array() || index >= it.value().size()) continue;
            const auto& record = it.value()[index];
            if (record.is_object())
                for (auto member = record.begin(); member != record.end(); ++member)
                    if (Json::EqualsIgnoreCase(member.key(), "ID") && member.value().is_number_integer())
                        where += fmt::format(" (ID {})", member.value().get<long long>());
            break;
        }
        std::string member;
        for (std::size_t i = 2; i < path.size(); ++i) {
            // A dot goes between names but not before an index: Effects, [0], Power becomes
            // Effects[0].Power.
            if (!member.empty() && path[i].front() != '[') member += '.';
            member += path[i];
        }
        if (!member.empty()) where += ", member " + member;
    } else if (path.size() > 1) {
        Json::BindError rest{{path.begin() + 1, path.end()}, {}};
        where += ", member " + rest.Path();
    }
    return where + ": " + error.message;
}

}  // namespace

// Each failure is logged and returns null. Binding fills a fresh holder, so a half-read document
// never reaches the caller.
std::shared_ptr<Models::DefinitionsHolder> Definitions::Load(std::string_view text) {
    std::string parseError;
    auto document = Json::Parse(text, &parseError);
    if (!document) {
        Log::Error("Definitions: the document is not JSON: {}", parseError);
        return nullptr;
    }
    if (!document->is_object()) {
        Log::Error("Definitions: the document is not a JSON object");
        return nullptr;
    }
    auto holder = std::make_shared<Models::DefinitionsHolder>();
    Json::BindError error;
    if (!Json::Bind(*document, *holder, &error)) {
        Log::Error("Definitions: cannot read {}", DescribeFailure(*document, error));
        return nullptr;
    }
    return holder;
}

// Null is accepted: the old document is retired, Holder becomes empty and ready turns false. The
// usables check of ResponceHandler is not run here.
void Definitions::SetLoaded(std::shared_ptr<Models::DefinitionsHolder> holder) {
    Retire();
    Holder = std::move(holder);
    ready = Holder != nullptr;
}

}  // namespace Managers

// The pointer does not own the document. It is null without a manager or before the first
// document, and may show one that is still preparing, so readers needing complete data must check
// ready.
Models::DefinitionsHolder* App::Definitions() {
    auto* manager = App::Manager<Managers::Definitions>();
    return manager ? manager->Holder.get() : nullptr;
}
