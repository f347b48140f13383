/*
 * Sends web API calls as routines and hands the parsed answer to a callback, or the reason for
 * failing to another. RequestRoutineCore tries, waits a second and tries again; once its tries are
 * used up it parks until Reconnet is set, its time runs out or newer calls push it out of the
 * queue. PostFormRoutine is the simpler path with one try and no parking. The queue and the
 * pointer to the registered manager are shared by the whole file, and Init sets that pointer.
 */
#include "persistence/requests.h"

#include "platform/http/gzip.h"
#include "platform/loop/engine.h"
#include "platform/routine/routines.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>

namespace Managers {

namespace {

// Calls whose tries are used up, oldest first. The parked routines and the
// manager meet here, so a call outliving its manager stays harmless.
struct ParkedCall {
    std::uint64_t id = 0;
    // Shared with the waiting routine, so the flag can still be read after this entry has left the
    // queue.
    std::shared_ptr<bool> dropped;
    std::string url;
};

std::deque<ParkedCall>& Parked() {
    static std::deque<ParkedCall> parked;
    return parked;
}

std::uint64_t lastParkedId = 0;
// Null before Init and after the manager is destroyed. Routines can outlive it, so test it again
// after every co_await.
Requests* current = nullptr;

// The new call counts towards the limit: with MaxParked at 1000, the 1001st call pushes out the
// oldest. The flag is set before the entry is popped, since that is how the waiting routine learns
// of it.
std::shared_ptr<bool> Park(const std::string& url, std::uint64_t& id) {
    auto dropped = std::make_shared<bool>(false);
    id = ++lastParkedId;
    auto& parked = Parked();
    parked.push_back({id, dropped, url});
    std::size_t limit = current ? current->MaxParked : 1000;
    while (parked.size() > limit) {
        Log::Warning("Web request dropped while waiting for reconnection: {}", parked.front().url);
        *parked.front().dropped = true;
        parked.pop_front();
    }
    return dropped;
}

void Unpark(std::uint64_t id) {
    auto& parked = Parked();
    parked.erase(std::remove_if(parked.begin(), parked.end(), [id](const ParkedCall& p) { return p.id == id; }),
                 parked.end());
}

// The "error" member names the failure when it is anything but null or "".
bool ErrorText(const Json::Value& answer, std::string& text) {
    auto it = answer.find("error");
    if (it == answer.end() || it->is_null()) return false;
    if (it->is_string()) {
        text = it->get<std::string>();
        return !text.empty();
    }
    // A value that is not a string counts as an error too: {"error": 5} gives "5".
    text = it->dump();
    return true;
}

std::string FailureText(const Http::Response& response) {
    if (!response.Error.empty()) return response.Error;
    if (response.Status >= 400) return fmt::format("HTTP status {}", response.Status);
    return "empty answer";
}

// The answer's text, its gzip encoding undone once; nullopt when broken.
std::optional<std::string> BodyText(const Http::Response& response) {
    bool gzip = response.Header("Content-Encoding").find("gzip") != std::string::npos;
    if (!gzip || response.BodyDecoded) return response.Body;
    return Http::Gunzip(response.Body);
}

// Built anew for each try because Send takes the request by move; the form is copied so that later
// tries still have it.
Http::Request MakeRequest(const std::string& url, const std::optional<Http::Fields>& form) {
    Http::Request request;
    request.Url = url;
    request.Form = form;
    request.Headers = {{"ACCEPT-ENCODING", "gzip"}};
    return request;
}

}  // namespace

Requests::Requests() = default;

Requests::~Requests() {
    if (current == this) current = nullptr;
}

void Requests::Init() {
    // Only the registered manager: a duplicate made and dropped by the
    // registry never takes its place.
    current = this;
    if (AppController::Instance) Config = AppController::Instance->Config;
    if (Config) {
        ParkedSeconds = Config->WebParkedSeconds;
        // Zero or less keeps the default timeout, whereas ParkedSeconds above is taken as it is,
        // because 0 there means no limit.
        if (Config->WebTimeoutSeconds > 0) TimeoutSeconds = Config->WebTimeoutSeconds;
    }
    Settings = Json::WriteOptions{};
    Settings.camelCase = true;
    Settings.camelCaseDictionaryKeys = true;
}

// Ready() is false from here on, but parked calls stay in the queue.
void Requests::Uninit() { Config.reset(); }

std::size_t Requests::ParkedCount() { return Parked().size(); }

std::string Requests::Root() const {
    if (AppController::Instance) return AppController::Instance->GetApiRoot();
    return fmt::format("http://{0}/", Config ? Config->ApiAddress : std::string());
}

// Request passes 5 repeats. With the header's defaults, five timed-out tries take about 5 * (30 +
// 1) = 155 seconds, and parking adds up to 60 more before failure is called.
Task Requests::RequestRoutineCore(std::string url, std::optional<Http::Fields> form, Deliver deliver, int repeats,
                                  Failure failure) {
    // Capturing by reference holds across co_await because the parameter lives in the coroutine's
    // frame.
    const auto fail = [&failure](const std::string& reason) {
        if (failure) failure(reason);
    };
    for (;;) {
        Log::Info("{}", url);
        if (repeats <= 0) co_return;
        Http::Request request = MakeRequest(url, form);
        if (current && current->TimeoutSeconds > 0) request.TimeoutSeconds = current->TimeoutSeconds;
        Http::ResponsePtr pending = Http::Client::Shared().Send(std::move(request));
        co_await Http::Wait(pending);
        Log::Info("try {}", url);
        const Http::Response& response = *pending;
        // An empty body counts as a failed try and is repeated, while a body that arrives but
        // cannot be read ends the call at once.
        if (response.Succeeded() && response.Status < 400 && !response.Body.empty()) {
            auto text = BodyText(response);
            if (!text) {
                Log::Error("Web answer of {} is not valid gzip", url);
                fail("the web back end's answer is broken");
                co_return;
            }
            std::string parseError;
            auto answer = Json::Parse(*text, &parseError);
            if (!answer || !answer->is_object()) {
                Log::Error("Web answer of {} is not a JSON object: {}", url, parseError);
                fail("the web back end's answer is broken");
                co_return;
            }
            std::string error;
            if (ErrorText(*answer, error)) {
                Log::Error("{}", error);
                fail(error);
                co_return;
            }
            std::string why;
            if (deliver && !deliver(*answer, &why)) {
                Log::Error("Web answer of {} does not fit: {}", url, why);
                fail("the web back end's answer is broken");
            }
            co_return;
        }
        // The back end refused the request itself: the same request would be
        // refused again.
        if (response.Succeeded() && response.Status >= 400 && response.Status < 500) {
            Log::Error("{}: {}", url, FailureText(response));
            fail(FailureText(response));
            co_return;
        }

        Log::Error("{}", FailureText(response));
        Log::Error("Ошибка запроса ( {0} ) попыток {1}", url, repeats);
        co_await Seconds(1.0);
        repeats -= 1;
        if (repeats > 0) continue;

        std::uint64_t ticket = 0;
        std::shared_ptr<bool> dropped = Park(url, ticket);
        const double bound = current ? current->ParkedSeconds : 0.0;
        // A deadline of -1 means the wait has no time limit.
        const double deadline = bound > 0 ? Engine::Instance().Time() + bound : -1.0;
        auto signal = [dropped, deadline] {
            const bool late = deadline >= 0 && Engine::Instance().Time() >= deadline;
            return *dropped || (current && current->Reconnet) || late;
        };
        co_await Until(signal);
        // Park has already removed a dropped entry, so Unpark is needed only on the other ways
        // out.
        if (*dropped) {
            fail("no answer from the web back end");
            co_return;
        }
        Unpark(ticket);
        if (!(current && current->Reconnet)) {
            Log::Warning("Web request gave up waiting for reconnection: {}", url);
            fail("no answer from the web back end");
            co_return;
        }
        // Uses up the signal; left set, it would let this call straight through its next parking
        // as well.
        current->Reconnet = false;
        repeats = 10;
    }
}

// Failures are only logged, so the caller is not told. Without a deliver function the body is
// ignored, but a bad status is still logged.
Task Requests::PostFormRoutine(std::string url, Http::Fields form, Deliver deliver) {
    Http::Request request;
    request.Url = url;
    request.Form = std::move(form);
    Http::ResponsePtr pending = Http::Client::Shared().Send(std::move(request));
    co_await Http::Wait(pending);
    const Http::Response& response = *pending;
    if (!response.Succeeded() || response.Status >= 400) {
        Log::Error("{}: {}", url, FailureText(response));
        co_return;
    }
    if (!deliver) co_return;
    auto text = BodyText(response);
    auto answer = text ? Json::Parse(*text) : std::nullopt;
    if (!answer || !answer->is_object()) {
        Log::Error("Web answer of {} is not a JSON object", url);
        co_return;
    }
    std::string why;
    if (!deliver(*answer, &why)) Log::Error("Web answer of {} does not fit: {}", url, why);
}

// Appends the salt and returns the MD5 digest as 32 lower-case hex digits, or an empty string if
// the digest fails. The padding matters: byte 10 must give "0a", not "a".
std::string Requests::GetHash(const std::string& usedString) const {
    std::string input = usedString + HashSalt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) hex += fmt::format("{:02x}", digest[i]);
    return hex;
}

// The comparison is exact, so upper-case hex does not match.
bool Requests::CheckHash(const std::string& usedString, const std::string& hash) const {
    return GetHash(usedString) == hash;
}

}  // namespace Managers
