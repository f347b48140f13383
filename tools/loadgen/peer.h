#pragma once
// The load tool's peers of the game: one TCP connection each with the
// layer's frames, the io threads they are spread over, and the few
// commands of the game they send, as the server knows them by name.

#include "tools/loadgen/frame_writer.h"
#include "tools/loadgen/loadgen.h"

#include "platform/net/frame.h"
#include "platform/reflect/reflect.h"

#include <asio.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace LoadGen {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// The game's sign-in command as it travels; the server knows it by this name.
class LoginByNicknameCommand : public Reflect::Object {
public:
    std::optional<std::string> Login;
    std::optional<std::string> FacebookRefer;
    std::optional<std::string> Secret;
    REFLECT(LoginByNicknameCommand, "LoginByNicknameCommand", PROPERTY(Login), PROPERTY(FacebookRefer),
            PROPERTY(Secret))
};

// Picks the account's character by its name.
class SelectCharCommand : public Reflect::Object {
public:
    std::optional<std::string> charName;
    REFLECT(SelectCharCommand, "SelectCharCommand", FIELD(charName))
};

// A command as its envelope carries it: the payload's length and the payload.
std::vector<std::uint8_t> Envelope(const Reflect::Object& command);
std::vector<std::uint8_t> SignInBody(const std::string& nickname, const std::string& secret);
bool Mentions(std::span<const std::uint8_t> body, std::string_view text);
std::string RandomSecret(std::mt19937_64& random);
// The secret of a seeded account: the bench scripts store its hash with the
// account, so the accounts are made once and signed in on every run.
std::string SeededSecret(const std::string& nickname);

enum class Answer { None, Echo, Logged, LoginError, CharSelected, Chat };

Answer Classify(const Net::Frame& f);

// One peer on its own socket; everything runs on its io_context's thread.
struct Peer : std::enable_shared_from_this<Peer>, FrameWriter<Peer> {
    Peer(asio::io_context& io, std::string from) : socket(io), from(std::move(from)) {}

    tcp::socket socket;
    std::string from;
    Net::FrameReader reader{1 << 20};
    std::array<std::uint8_t, 4096> buffer{};
    bool accepted = false, refused = false;
    Clock::time_point started, acceptedAt, closedAt;
    std::function<void(Peer&)> onAccept;
    std::function<void(Peer&, Answer)> onAnswer;
    // With the frame's body, for the modes that read what an answer says.
    std::function<void(Peer&, Answer, std::span<const std::uint8_t>)> onBody;
    std::function<void(Peer&)> onClose;

    void Start(const tcp::endpoint& endpoint) {
        started = Clock::now();
        asio::error_code ec;
        socket.open(tcp::v4(), ec);
        if (!ec) socket.bind({asio::ip::make_address(from), 0}, ec);
        if (ec) {
            Close();
            return;
        }
        auto self = shared_from_this();
        socket.async_connect(endpoint, [self](const asio::error_code& error) {
            if (error) {
                self->refused = true;
                self->Close();
                return;
            }
            self->socket.set_option(tcp::no_delay(true));
            self->Read();
        });
    }

    void Read() {
        auto self = shared_from_this();
        socket.async_read_some(asio::buffer(buffer), [self](const asio::error_code& ec, std::size_t n) {
            if (ec) {
                if (!self->accepted) self->refused = true;
                self->Close();
                return;
            }
            self->reader.Append(std::span<const std::uint8_t>(self->buffer.data(), n));
            Net::Frame f;
            while (self->reader.Next(f) == Net::ReadStatus::Frame) {
                if (f.kind == Net::FrameKind::Accept) {
                    self->accepted = true;
                    self->acceptedAt = Clock::now();
                    if (self->onAccept) self->onAccept(*self);
                } else if (auto a = Classify(f); a != Answer::None) {
                    if (self->onAnswer) self->onAnswer(*self, a);
                    if (self->onBody) self->onBody(*self, a, f.body);
                }
            }
            self->Read();
        });
    }

    void Send(const std::vector<std::uint8_t>& frameBytes) {
        pending.insert(pending.end(), frameBytes.begin(), frameBytes.end());
        Write();
    }
    void SendReady() {
        Net::AppendControlFrame(pending, Net::FrameKind::Ready);
        Write();
    }
    void SendMessage(const std::vector<std::uint8_t>& body) {
        Net::AppendMessageFrame(pending, CommandId, body);
        Write();
    }

    void WriteFailed() { Close(); }

    void Close() {
        if (closed) return;
        closed = true;
        closedAt = Clock::now();
        asio::error_code ec;
        socket.close(ec);
        if (onClose) onClose(*this);
    }
};

// A few io_context threads the peers are spread over.
struct Pool {
    explicit Pool(int threads) {
        for (int t = 0; t < threads; ++t) ios.push_back(std::make_unique<asio::io_context>());
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([this, t] {
                auto guard = asio::make_work_guard(*ios[t]);
                while (running) ios[t]->run_for(std::chrono::milliseconds(20));
            });
        }
    }
    ~Pool() { Stop(); }
    void Stop() {
        if (!running) return;
        running = false;
        for (auto& w : workers) w.join();
    }
    asio::io_context& Next() { return *ios[next++ % ios.size()]; }
    // Runs f on every peer's thread and waits for it.
    void OnEach(std::vector<std::shared_ptr<Peer>>& peers, const std::function<void(Peer&)>& f) {
        std::atomic<std::size_t> left{peers.size()};
        for (auto& p : peers) {
            asio::post(p->socket.get_executor(), [p, &f, &left] {
                f(*p);
                --left;
            });
        }
        while (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    std::vector<std::unique_ptr<asio::io_context>> ios;
    std::vector<std::thread> workers;
    std::atomic<bool> running{true};
    std::size_t next = 0;
};

struct Percentiles {
    std::vector<double> ms;
    double At(double p) const {
        if (ms.empty()) return -1;
        auto sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size())))];
    }
};

// On the peer's thread: closes it and drops callbacks that name the caller's locals.
void Forget(Peer& p);
void Sleep(double seconds);

}  // namespace LoadGen
