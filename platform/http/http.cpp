/*
 * Runs HTTP requests over curl's multi interface without blocking the frame loop. Send starts a
 * transfer and returns its Response at once; curl's callbacks fill in headers and body while
 * PollNow drives the transfers, and PollNow marks the Response done when curl reports the end.
 * Polling comes from a hook on the engine's input phase and from coroutines that wait on a
 * Response. The transfer table holds the handles added to the multi handle, and each must be
 * removed from it before its Transfer is destroyed.
 */
#include "platform/http/http.h"

#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/routine/routines.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace Http {

namespace {

// The sizes are compared first because std::equal reads as many characters from b as a has.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// curl reads 0 as "no limit": a limit under a millisecond must not become one.
long Milliseconds(double seconds) {
    // Written as a negation so that NaN also gives 0.
    if (!(seconds > 0)) return 0;
    // Rounds up: 0.0004 seconds becomes 1 ms and 1.2345 becomes 1235 ms.
    return std::max(1L, static_cast<long>(std::min(std::ceil(seconds * 1000), 1e15)));
}

}  // namespace

// Searches from the back, so the last of several headers with one name wins. A missing header and
// an empty one both give the empty string.
std::string Response::Header(std::string_view name) const {
    for (auto it = Headers.rbegin(); it != Headers.rend(); ++it) {
        if (SameName(it->first, name)) return it->second;
    }
    return {};
}

// Fields a = "x y" and b = "1&2" become a=x%20y&b=1%262. Escaping keeps separators inside a value
// from splitting it.
std::string EncodeForm(const Fields& fields) {
    std::string out;
    for (const auto& [key, value] : fields) {
        if (!out.empty()) out += '&';
        char* k = curl_easy_escape(nullptr, key.data(), static_cast<int>(key.size()));
        char* v = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
        if (k) out += k;
        out += '=';
        if (v) out += v;
        curl_free(k);
        curl_free(v);
    }
    return out;
}

// Everything curl points to during one transfer: the header list, the post body and the error
// buffer. It lives behind a unique_ptr, so its address stays the same when ownership moves into
// the table.
struct Client::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    ResponsePtr response;
    std::string postBody;
    std::size_t maxBody = 0;
    bool tooLarge = false;
    bool decode = false;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The easy handle goes first, since it still refers to the header list.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        std::size_t n = size * count;
        // A body of exactly maxBody bytes passes. When curl decodes the content, the bytes counted
        // here are the decoded ones.
        if (t->response->Body.size() + n > t->maxBody) {
            t->tooLarge = true;
            return 0;  // makes curl fail the transfer
        }
        t->response->Body.append(data, n);
        return n;
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        std::size_t n = size * count;
        std::string_view line(data, n);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new status line (after 100 Continue): only the final headers count.
            t->response->Headers.clear();
            return n;
        }
        // Splits at the first colon only, so "X: a:b" gives "X" and "a:b". The blank line that
        // ends the headers has no colon and is skipped.
        auto colon = line.find(':');
        if (colon == std::string_view::npos) return n;
        t->response->Headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                          std::string(Trim(line.substr(colon + 1))));
        return n;
    }
};

struct Client::Impl {
    CURLM* multi = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> transfers;
    bool attached = false;
    SubscriptionId hook = 0;
    // Tells the first poll apart from a repeated one, as frame 0 at time 0 would match the initial
    // values below.
    bool polled = false;
    std::uint64_t lastFrame = 0;
    double lastTime = 0.0;
};

Client& Client::Shared() {
    static Client shared;
    return shared;
}

Client::Client() : impl_(std::make_unique<Impl>()) {
    // A static, so curl's global set-up runs once however many clients are made, and before the
    // first multi handle.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) Log::Error("HTTP: curl_global_init failed");
    impl_->multi = curl_multi_init();
}

Client::~Client() {
    // The hook captures this client, so it is removed before anything it uses is torn down.
    DetachFromEngine();
    for (auto& [easy, transfer] : impl_->transfers) curl_multi_remove_handle(impl_->multi, easy);
    impl_->transfers.clear();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

// Never returns null: a request that cannot start yields a Response already done, with its Error
// set.
ResponsePtr Client::Send(Request request) {
    auto response = std::make_shared<Response>();
    auto transfer = std::make_unique<Transfer>();
    transfer->response = response;
    transfer->maxBody = request.MaxBodyBytes;
    transfer->decode = request.DecodeContent;
    CURL* easy = curl_easy_init();
    if (!easy || !impl_->multi) {
        if (easy) curl_easy_cleanup(easy);
        response->Done = true;
        response->Error = "HTTP: cannot create a transfer";
        return response;
    }
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.Url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(request.ConnectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(request.TimeoutSeconds));
    // Other schemes that curl supports, such as file or ftp, are refused.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    if (request.DecodeContent) curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    if (request.Form) {
        transfer->postBody = EncodeForm(*request.Form);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->postBody.size()));
        // curl keeps this pointer without copying the text, which is why the body is stored in the
        // Transfer.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->postBody.c_str());
        request.Headers.emplace_back("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
        // A sized body, never chunked, and no 100-continue round trip.
        request.Headers.emplace_back("Expect", "");
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    for (const auto& [name, value] : request.Headers) {
        // curl takes a name with a bare colon as an order to leave that header out, so an entry
        // with an empty value also suppresses curl's own header of that name.
        std::string line = value.empty() ? name + ":" : name + ": " + value;
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    if (transfer->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    if (curl_multi_add_handle(impl_->multi, easy) != CURLM_OK) {
        response->Done = true;
        response->Error = "HTTP: cannot start the transfer";
        return response;
    }
    // Stored only after curl accepted the handle; on the failure path above, the local Transfer
    // frees it instead.
    impl_->transfers.emplace(easy, std::move(transfer));
    AttachToEngine();
    return response;
}

void Client::Poll() {
    auto& engine = Engine::Instance();
    // Each waiting coroutine polls as well as the engine hook, so repeated calls at the same frame
    // and time do no further work.
    if (impl_->polled && impl_->lastFrame == engine.FrameCount() && impl_->lastTime == engine.RealTime()) return;
    impl_->polled = true;
    impl_->lastFrame = engine.FrameCount();
    impl_->lastTime = engine.RealTime();
    PollNow();
}

void Client::PollNow() {
    if (impl_->transfers.empty()) return;
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(impl_->multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // The handle and result are copied out now, because removing the handle from the multi
        // handle invalidates the message.
        CURL* easy = message->easy_handle;
        CURLcode result = message->data.result;
        auto it = impl_->transfers.find(easy);
        if (it == impl_->transfers.end()) continue;
        // Ownership moves to a local, so the Transfer outlives its table entry and is destroyed at
        // the end of this pass, after the handle was removed.
        std::unique_ptr<Transfer> transfer = std::move(it->second);
        impl_->transfers.erase(it);
        curl_multi_remove_handle(impl_->multi, easy);
        Response& response = *transfer->response;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.Status);
        // Checked before the result, since curl reports the refused write only as a general write
        // error. A status such as 404 is no error here: it shows in Status alone.
        if (transfer->tooLarge) {
            response.Error = fmt::format("HTTP: answer larger than {} bytes", transfer->maxBody);
            response.Body.clear();
        } else if (result != CURLE_OK) {
            response.Error = transfer->errorText[0] ? transfer->errorText : curl_easy_strerror(result);
        }
        // The Content-Encoding header stays in the list after curl has decoded the body, so this
        // flag tells the caller not to decode it again.
        response.BodyDecoded = transfer->decode && !response.Header("Content-Encoding").empty();
        response.Done = true;
    }
}

void Client::AttachToEngine() {
    if (impl_->attached) return;
    impl_->attached = true;
    impl_->hook = Engine::Instance().Phase(FramePhase::Input).Add([this] { Poll(); });
}

// A later Send attaches the hook again.
void Client::DetachFromEngine() {
    if (!impl_->attached) return;
    impl_->attached = false;
    Engine::Instance().Phase(FramePhase::Input).Remove(impl_->hook);
}

std::size_t Client::InFlight() const { return impl_->transfers.size(); }

// Marks each Response done with an error, so coroutines waiting on it can resume. The Transfers
// are freed after the loop, once their handles are out of the multi handle.
void Client::CancelAll() {
    for (auto& [easy, transfer] : impl_->transfers) {
        curl_multi_remove_handle(impl_->multi, easy);
        transfer->response->Error = "HTTP: cancelled";
        transfer->response->Done = true;
    }
    impl_->transfers.clear();
}

// A null response counts as ready, so awaiting one does not suspend and SuspendFor is not reached
// with null.
bool Wait::await_ready() const { return !response || response->Done; }

void Wait::SuspendFor(RoutineState* routine, std::coroutine_handle<> h) const {
    RoutineWait wait = RoutineWait::Of(RoutineWait::Kind::Until);
    // The predicate holds its own reference, so the Response lives as long as the wait does.
    ResponsePtr pending = response;
    // The engine hook may have been cleared (a reset loop); waiting polls too.
    wait.predicate = [pending] {
        Client::Shared().Poll();
        return pending->Done;
    };
    RoutineDetail::Suspend(routine, h, std::move(wait));
}

}  // namespace Http
