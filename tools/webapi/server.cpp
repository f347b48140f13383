/*
 * An HTTP server answers registered paths with JSON and can be told by test switches to fail,
 * delay or distort its answers. A POST body is collected in HandlePost, which passes a whole copy
 * to Handle; a GET reaches Handle directly. Handle serves control calls first, then records the
 * request, asks switches_ how to shape the answer, runs Dispatch unless a switch replaces it, and
 * sends the result. Dispatch picks a route from routes_ or falls back to files under the data
 * folder. Requests run on several worker threads, so the recorded list has its own mutex, while
 * routes_ is read without one and must be filled before serving starts.
 */
#include "tools/webapi/server.h"

#include "platform/http/gzip.h"
#include "platform/log/log.h"
#include "tools/webapi/gate.h"
#include "tools/webapi/store.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace WebApi {

namespace fs = std::filesystem;

namespace {

// How many recorded requests are kept; the oldest makes room for the next. The counts per path are
// not capped, so 600 calls to one path leave 500 entries and a count of 600.
constexpr std::size_t MaxSeen = 500;
// Bounds the recursion over parsed JSON, such as the walk in WithoutSecrets, so a body of nothing
// but opening brackets cannot exhaust the stack.
constexpr int MaxJsonDepth = 64;

// Matches a part of the name in any letter case, so "newPassword" and "ACCESS_TOKEN" both count.
// The cast to unsigned char is needed because tolower is undefined for negative values.
bool SecretName(std::string_view name) {
    std::string lower(name);
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"secret", "password", "token"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}
// 64 shifted left by 20 is 67108864 bytes. ReadFile holds a file in memory whole, so this also
// bounds what one answer can take.
constexpr std::uintmax_t MaxFileBytes = 64u << 20;

bool IsLoopback(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

// The whole text must be a number that fits an int: "12" gives 12, while "12x", an empty text or
// an overflowing number gives the fallback. from_chars stops at the first foreign character
// without an error, hence the check of the end position.
int IntParam(const httplib::Request& request, const char* name, int fallback) {
    if (!request.has_param(name)) return fallback;
    std::string text = request.get_param_value(name);
    int value = fallback;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes one key or value of a form: '+' is a space and "%41" is 4 * 16 + 1 = 65, the letter A.
// On false, out holds the part decoded so far and must not be used.
bool Unescape(std::string_view in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 refuses it
            // before in[i + 2] is read.
            if (i + 2 >= in.size()) return false;
            int hi = HexDigit(in[i + 1]), lo = HexDigit(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

// The type comes from the extension alone, in any letter case; the content is not looked at.
std::string ContentTypeOf(const fs::path& path) {
    std::string ext = path.extension().string();
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".gif") return "image/gif";
    if (ext == ".webp") return "image/webp";
    if (ext == ".json") return "application/json";
    if (ext == ".txt" || ext == ".dt") return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

// Gives nullopt for a missing, unreadable or too large file. The size is taken first and the read
// must fill it, so a file that shrinks in between fails as a whole instead of ending in zero
// bytes.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec || size > MaxFileBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    if (!in) return std::nullopt;
    return bytes;
}

const char* ErrorKindText(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::Text: return "string";
        case ErrorKind::False: return "false";
        case ErrorKind::Zero: return "0";
        case ErrorKind::Capital: return "capital";
        case ErrorKind::Null: return "null";
        case ErrorKind::Empty: return "empty";
        default: return "none";
    }
}

// Changes the error field and leaves the other fields, so a client can meet data and an error
// together. A body that is not an object is replaced by an empty one first, as it could not hold
// the field.
void ApplyError(Json& body, ErrorKind kind) {
    if (!body.is_object()) body = Json::object();
    switch (kind) {
        case ErrorKind::Text: body["error"] = "switched error"; break;
        case ErrorKind::False: body["error"] = false; break;
        case ErrorKind::Zero: body["error"] = 0; break;
        case ErrorKind::Null: body["error"] = nullptr; break;
        case ErrorKind::Empty: body["error"] = ""; break;
        case ErrorKind::Capital:
            // The lower-case field has to go, or the client would still find the error it looks
            // for beside the capital one.
            body.erase("error");
            body["Error"] = "switched error";
            break;
        case ErrorKind::None: break;
    }
}

}  // namespace

// Splits on '&' before unescaping, so an escaped "%26" stays part of its value. "a=1&&b" gives a =
// "1" and b = ""; a repeated key keeps its last value. False means a broken escape, with out
// possibly half filled.
bool ParseForm(const std::string& body, std::map<std::string, std::string>& out) {
    out.clear();
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string_view pair(body.data() + start, end - start);
        if (!pair.empty()) {
            auto eq = pair.find('=');
            std::string key, value;
            // Without a '=' eq is npos, and substr(0, npos) takes the whole pair as the key.
            if (!Unescape(pair.substr(0, eq), key)) return false;
            if (eq != std::string_view::npos && !Unescape(pair.substr(eq + 1), value)) return false;
            out[key] = value;
        }
        // After the last pair end is body.size(), so start passes it and the loop ends.
        start = end + 1;
    }
    return true;
}

// Scans without parsing, so it can run ahead of the parser on any input. With a depth of 2,
// "[[1]]" passes and "[[[1]]]" fails at the third bracket. It does not check that the text is
// valid JSON or that brackets match.
bool NestingWithin(std::string_view json, int depth) {
    int level = 0;
    bool text = false, escaped = false;
    for (char c : json) {
        // Brackets inside a string do not count, and an escaped quote does not end one: the state
        // after a backslash lasts for exactly one character.
        if (text) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') text = false;
            continue;
        }
        if (c == '"') text = true;
        else if ((c == '[' || c == '{') && ++level > depth) return false;
        else if (c == ']' || c == '}') --level;
    }
    return true;
}

// Masks the values of secret-named fields at any level: {"data":{"Token":"ab"}} becomes
// {"data":{"Token":"***"}}. Text that is not JSON or nests too deep comes back as it was.
std::string WithoutSecrets(const std::string& json) {
    if (json.empty() || !NestingWithin(json, MaxJsonDepth)) return json;
    auto parsed = Json::parse(json, nullptr, false);
    if (parsed.is_discarded()) return json;
    bool changed = false;
    // A std::function, because the lambda calls itself through the captured reference.
    std::function<void(Json&)> clean = [&](Json& node) {
        if (node.is_object()) {
            for (auto& [key, value] : node.items()) {
                // An empty or null secret stays as it is, so the record still shows that none was
                // sent. Any other value, even a whole object, is replaced in one piece. The
                // is_string test must come before get, which throws on other types.
                if (SecretName(key) && !(value.is_string() && value.get<std::string>().empty()) && !value.is_null()) {
                    value = "***";
                    changed = true;
                } else {
                    clean(value);
                }
            }
        } else if (node.is_array()) {
            for (auto& item : node) clean(item);
        }
    };
    clean(parsed);
    // The original text is returned when nothing was masked, because a fresh dump would change its
    // spacing and key order. Record relies on this when it compares the two texts.
    return changed ? parsed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : json;
}

Answer Answer::Error(const std::string& text, int status) {
    Answer a;
    a.status = status;
    a.body = Json::object();
    a.body["error"] = text;
    return a;
}

// An empty error text beside the data marks success, the same shape the switches alter in
// ApplyError.
Answer Answer::Data(Json data) {
    Answer a;
    a.body = Json::object();
    a.body["error"] = "";
    a.body["data"] = std::move(data);
    return a;
}

Server::Server(Options options) : options_(std::move(options)), http_(std::make_unique<httplib::Server>()) {
    http_->set_payload_max_length(options_.payloadMaxBytes);
    int threads = options_.threads > 0 ? options_.threads : 16;
    // The library calls this when listening begins, after Bind has set port_, so the gate gets the
    // real port even when options_.port is 0. The library owns and deletes the returned queue.
    http_->new_task_queue = [this, threads] {
        return new RequestGate(port_, static_cast<std::size_t>(threads),
                               std::chrono::milliseconds(std::max(options_.headerDeadlineMs, 1)),
                               std::chrono::milliseconds(std::max(options_.bodyDeadlineMs, 1)));
    };
    http_->set_read_timeout(10, 0);
    http_->set_write_timeout(10, 0);
    // One request per connection: each passes the gate, and no idle
    // keep-alive connection holds a worker.
    http_->set_keep_alive_max_count(1);
    http_->set_keep_alive_timeout(1);
    // Headers and body go out in two writes; without this each answer waits
    // for the peer's delayed acknowledgement.
    http_->set_tcp_nodelay(true);
    // The library listens with a backlog of five: a burst of a game
    // server's calls (a thousand battles asking for their bots' equipment)
    // would see most connects dropped and retried for tens of seconds. The
    // listening socket is noted here and its backlog widened once bound.
    http_->set_socket_options([this](int sock) {
        httplib::default_socket_options(sock);
        listenSocket_ = sock;
    });
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { Handle(request, response); };
    // The patterns match any path; Dispatch does the real choice of route.
    http_->Get(".*", handler);
    http_->Post(".*", [this](const httplib::Request& request, httplib::Response& response,
                             const httplib::ContentReader& reader) {
        // The reader is captured by reference, which holds because HandlePost finishes reading
        // before it returns.
        HandlePost(request, response,
                   [&reader](const std::function<bool(const char*, std::size_t)>& receive) { return reader(receive); });
    });
    // Only a POST brings a body; any other request announcing one is
    // refused before a byte of it is read.
    http_->set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        // A Content-Length of "0" announces no body and passes; the header is compared as text.
        const bool body = request.has_header("Transfer-Encoding") ||
                          (request.has_header("Content-Length") && request.get_header_value("Content-Length") != "0");
        if (request.method == "POST" || !body) return httplib::Server::HandlerResponse::Unhandled;
        response.status = 400;
        response.set_header("Connection", "close");
        response.set_content("{\"error\":\"a body comes only with POST\"}", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });
    // Whatever a handler throws becomes an error answer, never a crash.
    http_->set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 500;
        response.set_content("{\"error\":\"internal error\"}", "text/plain");
    });
    // Made before the routes, because route code such as AddSessionRoutes takes the store's
    // pointer while registering. Without a database setting it stays null.
    if (!options_.databaseEnv.empty()) store_ = std::make_unique<Store>(options_.databaseEnv);
    AddRoutes();
}

Server::~Server() { Stop(); }

bool Server::HasDatabase() const { return store_ != nullptr; }

// Registering a path again replaces its route, so the order of registration decides which one
// answers.
void Server::AddRoute(const std::string& path, Route route) { routes_[path] = std::move(route); }

// Port 0 lets the system choose, and port_ then holds the chosen one. The socket callback set in
// the constructor runs during the bind, so listenSocket_ is known by the time the backlog is
// widened.
bool Server::Bind() {
    if (options_.port == 0) {
        port_ = http_->bind_to_any_port(options_.listenAddress);
        if (port_ <= 0) return false;
    } else {
        if (!http_->bind_to_port(options_.listenAddress, options_.port)) return false;
        port_ = options_.port;
    }
    // A second listen() on a listening socket only changes its backlog.
    if (listenSocket_ >= 0 && ::listen(listenSocket_, SOMAXCONN) != 0)
        Log::Warning("webapi: the listen backlog stays at the library's default");
    return true;
}

// Blocks until the server stops, and needs a successful Bind first.
void Server::Serve() { http_->listen_after_bind(); }

// Binds unless Bind was called before, since port_ is 0 until then. The wait for the library to
// report that it runs lets the caller send requests as soon as this returns.
bool Server::StartInBackground() {
    if (port_ == 0 && !Bind()) return false;
    thread_ = std::thread([this] { Serve(); });
    while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// Held requests are released first: a worker in WaitForRelease could otherwise keep the join
// waiting for up to 60 seconds. The joinable check lets the destructor call this again after an
// explicit stop.
void Server::Stop() {
    switches_.Release();
    http_->stop();
    if (thread_.joinable()) thread_.join();
}

void Server::Record(const httplib::Request& request) {
    if (!options_.testSwitches) return;
    Seen seen;
    seen.method = request.method;
    seen.path = request.path;
    seen.contentType = request.get_header_value("Content-Type");
    seen.acceptEncoding = request.get_header_value("Accept-Encoding");
    // The stored body is cut at 65536 bytes, but the form below is parsed from the whole one, so
    // its fields stay complete.
    seen.body = request.body.size() > 65536 ? request.body.substr(0, 65536) : request.body;
    if (request.method == "POST") ParseForm(request.body, seen.form);
    // The list is for tests to read: it never keeps a secret.
    bool redacted = false;
    for (auto& [key, value] : seen.form) {
        // A secret-named field is masked whole; other values may themselves be JSON, as "data" is,
        // and are cleaned inside.
        std::string clean = SecretName(key) ? std::string("***") : WithoutSecrets(value);
        if (clean == value) continue;
        value = std::move(clean);
        redacted = true;
    }
    // The raw body repeats the form's fields in escaped form, so it is dropped once one of them
    // was masked.
    seen.body = redacted ? std::string() : WithoutSecrets(seen.body);
    std::lock_guard lock(seenMutex_);
    // The count must come before the move below, which empties seen.path.
    ++seenCounts_[seen.path];
    if (seen_.size() >= MaxSeen) seen_.erase(seen_.begin());
    seen_.push_back(std::move(seen));
}

// True means the response is filled in and Handle must stop. Without test switches the path goes
// on to ordinary routing like any other.
bool Server::HandleControl(const httplib::Request& request, httplib::Response& response) {
    if (!options_.testSwitches) return false;
    std::string path = request.path;
    // For a path of slashes alone find_first_not_of gives npos, and erase then clears it all.
    path.erase(0, path.find_first_not_of('/'));
    if (path.rfind("__control/", 0) != 0) return false;
    if (!IsLoopback(request.remote_addr)) {
        response.status = 403;
        response.set_content("{\"error\":\"control is loopback only\"}", "text/plain");
        return true;
    }
    // 10 is the length of "__control/", so "__control/lose" leaves "lose".
    std::string what = path.substr(10);
    Json answer = Json::object();
    answer["error"] = "";
    int count = IntParam(request, "count", 1);
    // Aiming goes with any control call that names a path, and comes before the switch itself is
    // armed, so one call can do both.
    if (request.has_param("path")) switches_.Aim(request.get_param_value("path"), IntParam(request, "after", 0));
    if (what == "aim") {
        // Aimed above; nothing else to arm.
    } else if (what == "lose") {
        switches_.LoseNext(count);
    } else if (what == "fail") {
        switches_.FailNext(count, IntParam(request, "status", 503));
    } else if (what == "empty") {
        switches_.EmptyNext(count);
    } else if (what == "gzip") {
        // The "always" parameter sets a lasting mode, with 0 turning it off; without it just the
        // next count answers are asked for.
        if (request.has_param("always")) switches_.SetGzipAlways(IntParam(request, "always", 0) != 0);
        else switches_.GzipNext(count);
    } else if (what == "error") {
        ErrorKind kind = ErrorKindFromName(request.get_param_value("kind"));
        if (kind == ErrorKind::None) {
            answer["error"] = "unknown kind";
        } else {
            switches_.ErrorNext(count, kind);
            answer["kind"] = ErrorKindText(kind);
        }
    } else if (what == "nonjson") {
        switches_.NonJsonNext(count);
    } else if (what == "hold") {
        switches_.HoldNext(count);
    } else if (what == "release") {
        switches_.Release();
    } else if (what == "held") {
        answer["held"] = switches_.Held();
    } else if (what == "delay") {
        switches_.SetDelay(IntParam(request, "ms", 0));
    } else if (what == "random") {
        switches_.SetRandomFailures(IntParam(request, "percent", 0));
        const auto [before, after] = switches_.RandomFailures();
        answer["failedBefore"] = before;
        answer["failedAfter"] = after;
    } else if (what == "reset") {
        switches_.Reset();
        std::lock_guard lock(seenMutex_);
        seen_.clear();
        seenCounts_.clear();
    } else if (what == "requests") {
        Json list = Json::array();
        std::lock_guard lock(seenMutex_);
        for (const auto& s : seen_) {
            Json item = {{"method", s.method},         {"path", s.path},
                         {"contentType", s.contentType}, {"acceptEncoding", s.acceptEncoding},
                         {"body", s.body},             {"form", Json(s.form)}};
            list.push_back(std::move(item));
        }
        answer["data"] = std::move(list);
    } else if (what == "counts") {
        std::lock_guard lock(seenMutex_);
        answer["counts"] = Json(seenCounts_);
    } else {
        answer["error"] = "unknown control";
        response.status = 404;
    }
    // Recorded bodies can hold bytes that are not UTF-8, on which a strict dump throws; replace
    // puts a substitute character there.
    response.set_content(answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "text/plain");
    return true;
}

// Gathers the body under the size limit, then hands on to Handle. A refused or broken body ends
// here, so it is neither recorded nor shaped by the switches.
void Server::HandlePost(const httplib::Request& request, httplib::Response& response,
                        const std::function<bool(const std::function<bool(const char*, std::size_t)>&)>& read) {
    std::string body;
    bool tooLarge = false;
    const bool complete = read([&](const char* data, std::size_t length) {
        // Checked before the append, so body never grows past the limit. With a limit of 100 and
        // 90 bytes held, a chunk of 10 fits and one of 20 is refused. Returning false stops the
        // read, which then counts as incomplete.
        if (body.size() + length > options_.payloadMaxBytes) {
            tooLarge = true;
            return false;
        }
        body.append(data, length);
        return true;
    });
    // Called whatever the outcome, since a refused body never reaches the same call in Handle.
    RequestGate::RequestRead();
    // A length above the limit is refused by the library before any byte.
    if (!complete && response.status == 413) tooLarge = true;
    if (tooLarge || !complete) {
        response.status = tooLarge ? 413 : 400;
        response.set_header("Connection", "close");
        response.set_content(tooLarge ? "{\"error\":\"payload too large\"}" : "{\"error\":\"incomplete body\"}",
                             "text/plain");
        return;
    }
    // With a content reader the library leaves request.body empty, and the request is const. The
    // copy lets Record and Dispatch find the body in its usual place.
    httplib::Request whole = request;
    whole.body = std::move(body);
    Handle(whole, response);
}

// The order matters: control calls come before recording and switching, so they neither show up in
// the list nor use up an armed switch. A request is recorded before any delay or hold, so a test
// can see it while it still waits.
void Server::Handle(const httplib::Request& request, httplib::Response& response) {
    RequestGate::RequestRead();
    if (HandleControl(request, response)) return;
    Record(request);
    Shaping shaping = switches_.Next(request.path);
    if (shaping.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(shaping.delayMs));
    if (shaping.hold) switches_.WaitForRelease(std::chrono::seconds(60));

    std::string body;
    std::string contentType;
    // This failure and the empty body skip Dispatch, so the route has no effect. The lose switch
    // below differs: there the route runs and its changes stay, but the client gets the same 503
    // text.
    if (shaping.failStatus) {
        response.status = shaping.failStatus;
        body = "switched failure";
        contentType = "text/plain";
    } else if (shaping.emptyBody) {
        contentType = "text/plain";
    } else {
        Answer answer;
        // Caught here and not left to the library, so an internal error still passes through the
        // switches below.
        try {
            answer = Dispatch(request);
        } catch (const std::exception& e) {
            Log::Error("webapi: {} {}: {}", request.method, request.path, e.what());
            answer = Answer::Error("internal error", 500);
        }
        response.status = answer.status;
        contentType = answer.contentType;
        // Raw bytes, such as an image, have no error field to alter, so the error switch does not
        // touch them.
        if (answer.raw) {
            body = std::move(*answer.raw);
        } else {
            if (shaping.error != ErrorKind::None) ApplyError(answer.body, shaping.error);
            body = answer.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
        if (shaping.lose) {
            response.status = 503;
            body = "switched failure";
            contentType = "text/plain";
        } else if (shaping.nonJson) {
            body = "<html><body>502 Bad Gateway</body></html>";
            contentType = "text/html";
        }
    }
    // Comes after the replacements above, so switched failure texts are compressed too.
    if (shaping.gzip && !body.empty()) {
        body = Http::Gzip(body);
        response.set_header("Content-Encoding", "gzip");
    }
    // A sized provider: the library compresses plain bodies by itself, and
    // compression is the switches' business here.
    auto shared = std::make_shared<std::string>(std::move(body));
    if (shared->empty()) {
        response.set_header("Content-Type", contentType);
        return;
    }
    // The library calls the provider after Handle has returned, so the lambda shares ownership of
    // the bytes instead of pointing at a local. It may ask for them in several pieces.
    response.set_content_provider(shared->size(), contentType,
                                  [shared](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                      sink.write(shared->data() + offset, length);
                                      return true;
                                  });
}

// Leading slashes are dropped and a trailing one is optional either way: "//user/get" becomes
// "user/get", then matches "user/get/". The exact path is tried first, so it wins when both forms
// are registered.
Answer Server::Dispatch(const httplib::Request& request) {
    std::string path = request.path;
    path.erase(0, path.find_first_not_of('/'));
    auto route = routes_.find(path);
    if (route == routes_.end() && !path.empty() && path.back() != '/') route = routes_.find(path + "/");
    if (route == routes_.end() && !path.empty() && path.back() == '/')
        route = routes_.find(path.substr(0, path.size() - 1));
    if (route == routes_.end()) {
        // A GET that matches no route is taken as a file request; a POST gets the unknown path
        // error.
        if (request.method == "GET") return ServeImage(path);
        return Answer::Error("unknown path", 404);
    }
    Call call;
    // The registered spelling, not the client's, so a route sees the same path with or without the
    // extra slash.
    call.path = route->first;
    call.post = request.method == "POST";
    if (call.post) {
        std::map<std::string, std::string> form;
        if (!ParseForm(request.body, form)) return Answer::Error("malformed form");
        call.form = form;
        auto data = form.find("data");
        // A form without "data" is allowed and leaves call.data empty, which routes must check
        // before use. When it is present it must be an object.
        if (data != form.end()) {
            if (!NestingWithin(data->second, MaxJsonDepth)) return Answer::Error("data nests too deep");
            auto parsed = nlohmann::json::parse(data->second, nullptr, false);
            if (parsed.is_discarded()) return Answer::Error("data is not JSON");
            if (!parsed.is_object()) return Answer::Error("data is not an object");
            call.data = std::move(parsed);
        }
    }
    return route->second(call);
}

// Every refusal gives the same 404, so the answer does not tell a forbidden path from a missing
// file.
Answer Server::ServeImage(std::string path) {
    Answer notFound = Answer::Error("not found", 404);
    if (path.empty() || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
        return notFound;
    std::stringstream segments(path);
    std::string segment;
    // Refuses a doubled slash as well as dots: "a//b" yields an empty segment.
    while (std::getline(segments, segment, '/')) {
        if (segment.empty() || segment == "." || segment == "..") return notFound;
    }
    std::error_code ec;
    // The dialogue files sit beside the game data, at the paths the dialogues name.
    static const std::string DialoguePrefix = "dialogues/";
    const bool dialogue = path.rfind(DialoguePrefix, 0) == 0;
    // Both root and file are made canonical, with links resolved, or the comparison below would
    // set unlike forms against each other. "dialogues/a/b.json" gives the root "dialogues" and the
    // path "a/b.json"; other paths are looked up under "images".
    fs::path root = fs::weakly_canonical(fs::path(options_.dataFolder) / (dialogue ? "dialogues" : "images"), ec);
    if (dialogue) path = path.substr(DialoguePrefix.size());
    if (ec) return notFound;
    fs::path file = fs::weakly_canonical(root / path, ec);
    if (ec) return notFound;
    // Links inside the folder must not lead out of it either.
    auto rel = file.lexically_relative(root);
    // A link from the images folder to a file beside it gives a relative path like "../x.png",
    // whose first part refuses it. weakly_canonical accepts names that do not exist, so the
    // regular file check also catches missing files and folders.
    if (rel.empty() || *rel.begin() == ".." || !fs::is_regular_file(file, ec)) return notFound;
    auto bytes = ReadFile(file);
    if (!bytes) return notFound;
    Answer a;
    a.raw = std::move(*bytes);
    a.contentType = ContentTypeOf(file);
    return a;
}

}  // namespace WebApi
