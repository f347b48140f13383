/*
 * Runs an HTTP server on its own threads and lets the test thread decide what each call gets.
 * Handle records a call, then tries a responder, then a queued reply, and otherwise parks the
 * worker until AnswerText supplies one. The call lists, replies and stop flag are shared under one
 * mutex, and a condition variable wakes parked workers. The waiting methods step the engine on the
 * test thread, as the game's transfers need frames to move on.
 */
#include "tests/support/scripted_web_api.h"

#include "core/app.h"
#include "core/app_controller.h"
#include "core/managers_container.h"
#include "persistence/requests.h"
#include "platform/http/http.h"
#include "platform/loop/engine.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>

namespace {

// A call the test never answers gets this after a while, so a forgotten
// answer fails the test instead of hanging it.
constexpr auto AnswerTimeout = std::chrono::seconds(15);

// As EngineFixture::RunUntil: short frames with pauses for the server threads.
template <class P>
bool Step(P done, int frames = 1500) {
    // The condition is tested before each frame and once more after the last. The default 1500
    // frames make 30 s of engine time but only about 3 s of sleeping. Conditions take the mutex
    // themselves, so it is free while the engine steps.
    for (int i = 0; i < frames && !done(); ++i) {
        Engine::Instance().Step(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// Invalid UTF-8 is replaced on output; the default handler would throw instead.
std::string Text(const Json::Value& value) {
    return value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

}  // namespace

ScriptedWebApi::ScriptedWebApi() : http_(std::make_unique<httplib::Server>()) {
    // Calls waiting for the test hold a worker each.
    http_->new_task_queue = [] { return new httplib::ThreadPool(16); };
    // 8 MiB, or 8388608 bytes.
    http_->set_payload_max_length(8u << 20);
    http_->set_keep_alive_timeout(1);
    http_->set_tcp_nodelay(true);
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        Call call;
        // Strips all leading slashes: "//a/b/" becomes "a/b/". For a path of slashes alone the
        // search gives npos, and the minimum caps it at the size, so substr returns an empty
        // string where npos would throw.
        call.path = request.path.substr(std::min(request.path.find_first_not_of('/'), request.path.size()));
        if (request.has_param("data")) {
            call.text = request.get_param_value("data");
            call.body = Json::Parse(call.text);
        }
        Reply reply = Handle(std::move(call));
        response.status = reply.status;
        // No idle connection is left for stopping to wait on.
        response.set_header("Connection", "close");
        response.set_content(reply.body, "application/json; charset=utf-8");
    };
    http_->Get(".*", handler);
    http_->Post(".*", handler);
    // The system picks a free port. On failure no thread is started and Running stays false.
    port_ = http_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return;
    // The constructor returns only once the server is running, so a call made right afterwards is
    // accepted.
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ScriptedWebApi::~ScriptedWebApi() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex before the wake-up, so a parked Handle cannot miss it. Without it,
        // stopping would wait for parked workers until their timeout ran out.
        stopping_ = true;
    }
    changed_.notify_all();
    http_->stop();
    if (thread_.joinable()) thread_.join();
    // Transfers still open on this server must not count in the next test.
    Http::Client::Shared().CancelAll();
}

std::string ScriptedWebApi::Address() const { return "127.0.0.1:" + std::to_string(port_); }

void ScriptedWebApi::Attach() {
    // The address is held in two places, the process root's configuration and that of the requests
    // manager, so both are set.
    if (AppController::Instance) AppController::Instance->Config.ApiAddress = Address();
    auto* requests = App::Manager<Managers::Requests>();
    if (!requests) {
        ManagersContainer::RegisterManager(std::make_shared<Managers::Requests>());
        requests = App::Manager<Managers::Requests>();
    }
    if (!requests->Config) requests->Config.emplace();
    requests->Config->ApiAddress = Address();
}

ScriptedWebApi::Reply ScriptedWebApi::Handle(Call call) {
    std::unique_lock lock(mutex_);
    // Recorded before any answer is chosen, so Count and WaitFor see a call that is still waiting.
    calls_.push_back(call);
    changed_.notify_all();
    for (const auto& [path, responder] : responders_) {
        if (path != call.path) continue;
        // The responder is copied and run unlocked: it may then use this object's own methods, and
        // Serve may replace the stored one meanwhile.
        auto serve = responder;
        lock.unlock();
        return Reply{200, Text(serve(call))};
    }
    // The first match is the oldest, so replies queued for one path go out in the order they were
    // queued.
    auto queued = std::find_if(queued_.begin(), queued_.end(), [&](const auto& q) { return q.first == call.path; });
    if (queued != queued_.end()) {
        Reply reply = queued->second;
        queued_.erase(queued);
        return reply;
    }
    auto pending = std::make_shared<Pending>();
    pending->call = std::move(call);
    pending_.push_back(pending);
    // Each notification wakes every parked worker; the predicate sends those without a reply back
    // to waiting.
    changed_.wait_for(lock, AnswerTimeout, [&] { return pending->reply.has_value() || stopping_; });
    // A timeout or a shutdown leaves no reply, and the game then gets status 503 with an empty
    // body.
    Reply reply = pending->reply.value_or(Reply{503, ""});
    // AnswerText still holds this entry after it leaves the list and learns from the flag that the
    // worker took the reply.
    pending->answered = true;
    std::erase(pending_, pending);
    return reply;
}

bool ScriptedWebApi::Answer(const std::string& path, const Json::Value& answer) {
    return AnswerText(path, Text(answer));
}

bool ScriptedWebApi::AnswerText(const std::string& path, std::string body, int status) {
    std::shared_ptr<Pending> target;
    Step([&] {
        std::lock_guard lock(mutex_);
        for (const auto& p : pending_) {
            // Entries that already have a reply but whose worker has not yet woken are skipped, so
            // two quick answers reach two different calls.
            if (p->call.path == path && !p->reply) {
                target = p;
                return true;
            }
        }
        return false;
    });
    if (!target) return false;
    {
        std::lock_guard lock(mutex_);
        target->reply = Reply{status, std::move(body)};
    }
    changed_.notify_all();
    // Taking the reply is not enough: the transfer must also end on the game's side, which Quiet
    // shows once no transfer is left but the parked ones.
    return Step([&] {
        std::lock_guard lock(mutex_);
        return target->answered && Quiet();
    });
}

void ScriptedWebApi::Queue(const std::string& path, const Json::Value& answer) {
    std::lock_guard lock(mutex_);
    queued_.emplace_back(path, Reply{200, Text(answer)});
}

void ScriptedWebApi::Serve(const std::string& path, std::function<Json::Value(const Call&)> responder) {
    std::lock_guard lock(mutex_);
    // A later responder for a path replaces the earlier one.
    std::erase_if(responders_, [&](const auto& r) { return r.first == path; });
    responders_.emplace_back(path, std::move(responder));
}

// Call with the mutex held, as for Quiet; neither locks.
std::size_t ScriptedWebApi::Waiting() const {
    return static_cast<std::size_t>(
        std::count_if(pending_.begin(), pending_.end(), [](const auto& p) { return !p->answered; }));
}

// Every transfer of the game is either waiting here for the test or done.
bool ScriptedWebApi::Quiet() const { return Http::Client::Shared().InFlight() == Waiting(); }

bool ScriptedWebApi::Settle() {
    // Three frames run unconditionally first. Otherwise a request not yet started would leave zero
    // in flight and zero waiting, which already counts as quiet.
    Step([] { return false; }, 3);
    return Step([&] {
        std::lock_guard lock(mutex_);
        return Quiet();
    });
}

bool ScriptedWebApi::WaitFor(const std::string& path, int count) {
    // Counts from the last Clear, so calls that arrived before this one are included.
    return Step([&] { return Count(path) >= count; });
}

std::vector<ScriptedWebApi::Call> ScriptedWebApi::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<ScriptedWebApi::Call> ScriptedWebApi::Calls(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<Call> found;
    for (const auto& c : calls_)
        if (c.path == path) found.push_back(c);
    return found;
}

int ScriptedWebApi::Count(const std::string& path) const { return static_cast<int>(Calls(path).size()); }

void ScriptedWebApi::Clear() {
    std::lock_guard lock(mutex_);
    // Only the record is emptied; parked calls, queued replies and responders stay.
    calls_.clear();
}
