#pragma once
// The engine's HTTP facility: transfers run on libcurl's multi interface,
// which the frame loop polls; nothing here starts a thread.
//
//   auto pending = Http::Client::Shared().Send(request);
//   co_await Http::Wait(pending);          // inside a routine
//   if (pending->Succeeded()) Use(pending->Body);

#include "platform/routine/task.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Http {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string Url;
    // A form makes the request a POST of its URL-encoded fields; none, a GET.
    std::optional<Fields> Form;
    Fields Headers;
    // Let the transport undo a Content-Encoding it understands; off, the
    // body arrives as the server sent it.
    bool DecodeContent = false;
    double ConnectTimeoutSeconds = 10.0;
    double TimeoutSeconds = 30.0;
    // Larger answers are cut off and fail, so a broken peer cannot eat memory.
    std::size_t MaxBodyBytes = 64u << 20;
};

struct Response {
    bool Done = false;
    // The transport's error text; empty when the exchange completed.
    std::string Error;
    long Status = 0;
    Fields Headers;  // as received, in order
    std::string Body;
    // The transport decoded the body (DecodeContent and a known encoding).
    bool BodyDecoded = false;

    // The last header of that name, letter case ignored; "" when none.
    std::string Header(std::string_view name) const;
    bool Succeeded() const { return Done && Error.empty(); }
};

using ResponsePtr = std::shared_ptr<Response>;

class Client {
public:
    static Client& Shared();

    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Starts a transfer; the response fills in as the frame loop polls.
    ResponsePtr Send(Request request);

    // Moves every transfer on without blocking; finished ones complete their
    // responses. Repeated calls within one frame do nothing more.
    void Poll();
    // Polls whatever the frame count says (tests and tools outside frames).
    void PollNow();

    // Polls once per frame in the engine's Input phase.
    void AttachToEngine();
    void DetachFromEngine();

    std::size_t InFlight() const;
    // Ends every transfer; their responses complete with an error.
    void CancelAll();

private:
    struct Transfer;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// URL-encoded form body (UTF-8), "a=1&b=x%20y".
std::string EncodeForm(const Fields& fields);

// Awaitable inside a routine: resumes in the frame the response completes.
struct Wait {
    ResponsePtr response;
    explicit Wait(ResponsePtr r) : response(std::move(r)) {}
    bool await_ready() const;
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        SuspendFor(h.promise().routine, h);
    }
    Response& await_resume() const { return *response; }
    void SuspendFor(RoutineState* routine, std::coroutine_handle<> h) const;
};

}  // namespace Http
