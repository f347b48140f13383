#include "platform/net/endpoint.h"

#include "platform/log/log.h"
#include "platform/loop/engine.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <thread>

namespace Net {

Endpoint::~Endpoint() {
    auto all = connections_;
    for (auto& c : all) c->Close(false);
    for (auto& c : all) c->owner_ = nullptr;
    for (auto& c : closed_) c->owner_ = nullptr;
    connections_.clear();
    closed_.clear();
    arrived_.clear();
    leftover_.clear();
    unsent_.clear();
    answering_.clear();
}

void Endpoint::RegisterHandler(std::uint16_t msgType, MessageHandler handler, bool requireAuthentication) {
    handlers_[msgType] = HandlerEntry{std::move(handler), requireAuthentication};
}

void Endpoint::UnregisterHandler(std::uint16_t msgType) { handlers_.erase(msgType); }

void Endpoint::MakeTransport() {
    if (transport_) return;
    if (settings_.Transport == TransportKind::Memory) {
        transport_ = MakeMemoryTransport();
    } else {
        const std::size_t readBudget = 2 * settings_.MaxMessageSize + 64 * 1024;
        const int threads = SocketThreads();
        transport_ = threads > 0 ? MakeThreadedTcpTransport(threads, readBudget) : MakeTcpTransport(readBudget);
    }
}

void LoopStats::Looking(std::chrono::steady_clock::time_point now) {
    if (lastLook_ != std::chrono::steady_clock::time_point{})
        longestGap_ = std::max(longestGap_, std::chrono::duration<double>(now - lastLook_).count());
}

void LoopStats::Report(float interval, std::chrono::steady_clock::time_point now) {
    if (interval <= 0.0f) return;
    if (since_ == std::chrono::steady_clock::time_point{}) since_ = now;
    const double span = std::chrono::duration<double>(now - since_).count();
    if (span < interval) return;
    auto at = [](std::vector<float>& v, double q) {
        if (v.empty()) return 0.0;
        const auto k = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
        return 1000.0 * v[k];
    };
    Log::Info("Net: loop over {:.1f} s: {} messages that came alone, read to handler p50 {:.2f} ms p99 {:.2f} ms "
              "max {:.2f} ms; read to answer written p50 {:.2f} ms p99 {:.2f} ms max {:.2f} ms; longest stretch "
              "without reading {:.1f} ms",
              span, handled_.size(), at(handled_, 0.5), at(handled_, 0.99), at(handled_, 1.0), at(answered_, 0.5),
              at(answered_, 0.99), at(answered_, 1.0), 1000.0 * longestGap_);
    handled_.clear();
    answered_.clear();
    longestGap_ = 0.0;
    since_ = now;
}

void Endpoint::Poll() {
    // Only a running endpoint has a loop to report: the server's process
    // also polls its idle client side, whose gaps are whole frames.
    const bool stats = settings_.StatsInterval > 0.0f && Running();
    if (stats) stats_.Looking(std::chrono::steady_clock::now());
    if (transport_) transport_->Poll();
    if (stats) {
        const auto now = std::chrono::steady_clock::now();
        stats_.Looked(now);
        stats_.Report(settings_.StatsInterval, now);
    }
    // The frame handles everything buffered, whenever it arrived, as far
    // as its budget goes: first what an earlier cut left, then connections
    // that had nothing waiting, then the rest; backlogs go last of all.
    // New arrivals ahead of what was left would starve it for as long as
    // they keep coming: a fan-out dearer than the slice is one a turn.
    std::vector<ConnectionPtr> list = std::move(leftover_);
    list.insert(list.end(), arrived_.begin(), arrived_.end());
    arrived_.clear();
    leftover_.clear();
    for (auto& c : connections_) {
        if (!c->arrived_ && (c->reader_.Buffered() > 0 || c->peerClosed_)) list.push_back(c);
    }
    for (auto& c : list) c->arrived_ = false;
    LightFirst(list);
    const bool budgeted = Budgeted();
    const int messages = budgeted && settings_.FrameMessageBudget > 0 ? settings_.FrameMessageBudget
                                                                      : std::numeric_limits<int>::max();
    auto until = std::chrono::steady_clock::time_point::max();
    if (budgeted && settings_.FrameTimeBudget > 0.0f)
        until = std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(settings_.FrameTimeBudget));
    std::vector<ConnectionPtr> waiting;
    auto left = TakeRoundRobin(std::move(list), messages, until, false, waiting);
    // The limit counts what the wait before the frame handled with the frame's own.
    for (auto& c : connections_) c->handled_ = 0;
    // What the budget cut off goes on in the wait after the frame, then
    // what had used its share of this frame.
    for (auto& c : left) Leftover(*c);
    for (auto& c : waiting) Leftover(*c);
    lastPoll_ = Engine::Instance().RealTime();
    OnPoll();
    DeliverClosed(true);
}

void Endpoint::LightFirst(std::vector<ConnectionPtr>& list) {
    // A client that sends a command and waits for its answer has one frame
    // waiting; a flood has many. The one goes before the many, so a flood
    // that outruns the server delays its own senders, not everyone.
    // After a stall a player may have a few waiting; it still goes before
    // the connections that send faster than they are served, or under a
    // loop that serves everyone slower than it sends it would never catch up.
    auto backlogs = std::stable_partition(list.begin(), list.end(),
                                          [](const ConnectionPtr& c) { return !c->reader_.HasBacklog(); });
    std::stable_partition(backlogs, list.end(), [](const ConnectionPtr& c) { return c->KeepsUp(); });
}

void Endpoint::Flush() {
    FlushUnsent();
    lastQueuedWrite_ = std::chrono::steady_clock::now();
    for (auto& c : answering_) c->answering_ = false;
    answering_.clear();
}

void Endpoint::FlushUnsent() { WriteListed(unsent_, &Connection::unsent_); }

void Endpoint::FlushAnswers() { WriteListed(answering_, &Connection::answering_); }

std::chrono::steady_clock::time_point Endpoint::QueuedWriteDue() const {
    if (unsent_.empty() || settings_.QueuedWriteInterval <= 0.0f) return std::chrono::steady_clock::time_point::max();
    return lastQueuedWrite_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(settings_.QueuedWriteInterval));
}

void Endpoint::WriteListed(std::vector<ConnectionPtr>& listed, bool Connection::*flag) {
    auto list = std::move(listed);
    listed.clear();
    for (auto& c : list) {
        (*c).*flag = false;
        c->FlushOut();
        // A write still under way: the rest goes when it is done.
        if (c->HasUnsent()) c->MarkUnsent();
    }
}

void Endpoint::Arrived(Connection& c) {
    if (c.arrived_) return;
    c.arrived_ = true;
    arrived_.push_back(c.shared_from_this());
}

void Endpoint::Leftover(Connection& c) {
    if (c.arrived_) return;
    c.arrived_ = true;
    leftover_.push_back(c.shared_from_this());
}

bool Endpoint::HandleUntil(std::chrono::steady_clock::time_point deadline) {
    if (!settings_.HandleBetweenFrames || !transport_ || !Running()) return false;
    // A wake-up for every message costs more than the message under load:
    // after one that found work, what arrives within a short spell is
    // taken as one batch. A lone message is still handled at once.
    // What an earlier call left listed is handled before waiting for more.
    const auto now = std::chrono::steady_clock::now();
    const bool stats = settings_.StatsInterval > 0.0f;
    if (stats) stats_.Looking(now);
    if (arrived_.empty() && leftover_.empty()) {
        const auto spellEnd = std::min(deadline, lastBusyWake_ + BatchSpell);
        if (now < spellEnd) std::this_thread::sleep_until(spellEnd);
        // Wakes for the queued writes too, when nothing arrives before them.
        if (!transport_->Wait(std::min(deadline, QueuedWriteDue()))) return false;
        if (!arrived_.empty()) lastBusyWake_ = std::chrono::steady_clock::now();
    } else if (!leftover_.empty()) {
        // Work is left; what arrived meanwhile is read and queued behind it.
        transport_->Wait(now);
    }
    if (stats) stats_.Looked(std::chrono::steady_clock::now());
    // What is left over first, in its order, then what arrived since.
    std::vector<ConnectionPtr> list = std::move(leftover_);
    list.insert(list.end(), arrived_.begin(), arrived_.end());
    arrived_.clear();
    leftover_.clear();
    for (auto& c : list) c->arrived_ = false;
    LightFirst(list);
    // A short slice, so what arrives meanwhile is read soon. What the
    // deadline (the frame's, or the end of a turn) or the slice cuts off
    // stays listed for the next call; the frame's poll takes whatever is
    // left then. Those that wait for the frame are found again by its poll.
    const int messages = Budgeted() && settings_.FrameMessageBudget > 0 ? settings_.FrameMessageBudget
                                                                        : std::numeric_limits<int>::max();
    std::vector<ConnectionPtr> waiting;
    auto left = TakeRoundRobin(std::move(list), messages, std::min(deadline, std::chrono::steady_clock::now() + WaitSlice),
                               true, waiting);
    for (auto& c : left) Leftover(*c);
    FlushAnswers();
    if (const auto at = std::chrono::steady_clock::now(); at >= QueuedWriteDue()) {
        FlushUnsent();
        lastQueuedWrite_ = at;
    }
    return true;
}

std::vector<ConnectionPtr> Endpoint::TakeRoundRobin(std::vector<ConnectionPtr> list, int messages,
                                                    std::chrono::steady_clock::time_point until,
                                                    bool betweenFrames, std::vector<ConnectionPtr>& waiting) {
    // One message a turn, so nobody waits for more than one pass; the
    // answers go out every few turns, so the budget's time covers their
    // writes and a frame does not end in one write to every connection
    // served (over TCP: the in-memory transport keeps its frame semantics).
    constexpr std::size_t TurnsPerWrite = 64;
    const bool writeAnswers = betweenFrames || (Budgeted() && settings_.HandleBetweenFrames &&
                                                settings_.Transport == TransportKind::Tcp);
    int taken = 0;
    std::size_t turns = 0;
    while (!list.empty()) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto& c = list[i];
            if (taken >= messages || std::chrono::steady_clock::now() >= until) {
                // Cut: those whose turn had not come go first, then those
                // already served in this pass. One with nothing whole left
                // is not kept in line: its next message arrives with nothing
                // waiting and goes ahead of the backlogs, instead of waiting
                // a pass behind them.
                std::vector<ConnectionPtr> rest;
                auto keep = [&rest](ConnectionPtr& x) {
                    if (x->state_ != Connection::State::Closed && (x->reader_.HasCompleteFrame() || x->peerClosed_))
                        rest.push_back(std::move(x));
                };
                for (std::size_t j = i; j < list.size(); ++j) keep(list[j]);
                for (std::size_t j = 0; j < kept; ++j) keep(list[j]);
                return rest;
            }
            const auto result = TakeOne(c, betweenFrames);
            if (result == Take::Message) ++taken;
            if (writeAnswers && ++turns % TurnsPerWrite == 0) FlushAnswers();
            if (result == Take::Message) {
                list[kept++] = std::move(c);
            } else if (result == Take::Waits) {
                waiting.push_back(std::move(c));
            }
        }
        list.resize(kept);
    }
    return list;
}

Endpoint::Take Endpoint::TakeOne(const ConnectionPtr& c, bool betweenFrames) {
    Frame frame;
    while (c->state_ != Connection::State::Closed) {
        if (betweenFrames && ControlWaitsForFrame() && c->reader_.NextIsControl()) return Take::Waits;
        if (c->handled_ >= settings_.MaxMessagesPerFrame && c->reader_.HasCompleteFrame() &&
            !c->reader_.NextIsControl())
            return Take::Waits;
        const auto status = c->reader_.Next(frame);
        if (status == ReadStatus::Frame) c->Taken();
        if (status == ReadStatus::NeedMore) break;
        if (status == ReadStatus::TooLarge) {
            Log::Warning("Net: closing connection {} ({}): frame over the {}-byte limit", c->id_, c->address_,
                         settings_.MaxMessageSize);
            c->Close(true);
            return Take::Done;
        }
        if (status == ReadStatus::Malformed) {
            Log::Warning("Net: closing connection {} ({}): malformed frame", c->id_, c->address_);
            c->Close(true);
            return Take::Done;
        }
        // Control frames are the layer's own: they count toward no limit.
        if (frame.kind != FrameKind::Message) {
            OnControl(c, frame.kind);
            continue;
        }
        ++c->handled_;
        const double now = Engine::Instance().RealTime();
        if (Budgeted() && !c->TakeRate(now, now - lastPoll_)) {
            Log::Warning("Net: closing connection {} ({}): more than {} messages a second", c->id_, c->address_,
                         settings_.MaxMessagesPerSecond);
            c->Close(true);
            return Take::Done;
        }
        c->lastMessage_ = now;
        const double alone = c->arrivedAlone_;
        c->arrivedAlone_ = -1.0;
        if (!c->answering_) {
            c->answering_ = true;
            answering_.push_back(c);
        }
        Dispatch(c, frame);
        if (alone >= 0.0 && c->reader_.Buffered() == 0) {
            stats_.Handled(LoopStats::Now() - alone);
            if (c->HasUnsent()) c->answerDue_ = alone;
        }
        return Take::Message;
    }
    if (c->state_ == Connection::State::Closed) return Take::Done;
    c->NoteUnfinished(Engine::Instance().RealTime());
    CountUnfinished(*c);
    if (c->peerClosed_) {
        if (c->reader_.Buffered() > 0) {
            Log::Warning("Net: connection {} ({}) ended inside a frame, {} bytes dropped", c->id_, c->address_,
                         c->reader_.Buffered());
        }
        c->Close(true);
    }
    return Take::Done;
}

void Endpoint::CountUnfinished(Connection& c) {
    const std::size_t now = c.state_ == Connection::State::Closed ? 0 : c.reader_.UnfinishedHeld();
    unfinishedBytes_ = unfinishedBytes_ - c.unfinishedCounted_ + now;
    c.unfinishedCounted_ = now;
    while (unfinishedBytes_ > settings_.MaxUnfinishedBytes) {
        // The oldest unfinished frame goes first; one still behind whole
        // frames not handled yet has not started its clock and goes last.
        auto started = [](const Connection& x) {
            return x.frameStartedAt_ < 0.0 ? std::numeric_limits<double>::max() : x.frameStartedAt_;
        };
        Connection* oldest = nullptr;
        for (auto& other : connections_) {
            if (other->unfinishedCounted_ > 0 && (!oldest || started(*other) < started(*oldest))) oldest = other.get();
        }
        if (!oldest) break;
        Log::Warning("Net: closing connection {} ({}): oldest unfinished frame while more than {} bytes wait in "
                     "unfinished frames",
                     oldest->id_, oldest->address_, settings_.MaxUnfinishedBytes);
        oldest->Close(true);
    }
}

void Endpoint::Dispatch(const ConnectionPtr& c, const Frame& frame) {
    auto it = handlers_.find(frame.id);
    if (it == handlers_.end()) {
        Log::Warning("Net: no handler for message {:#06x} from connection {} ({}), dropped", frame.id, c->id_,
                     c->address_);
        return;
    }
    if (it->second.requireAuthentication && !c->IsAuthenticated()) {
        Log::Warning("Net: message {:#06x} from unauthenticated connection {} ({}), dropped", frame.id, c->id_,
                     c->address_);
        return;
    }
    // A copy, so a handler may unregister itself.
    auto handler = it->second.handler;
    NetworkMessage message{frame.id, frame.body, c};
    // One peer's message must never take the loop (and everyone else) down.
    try {
        handler(message);
    } catch (const std::exception& e) {
        Log::Exception(fmt::format("in the handler of message {:#06x}", frame.id),
                       "Net: handler of message {:#06x} from connection {} failed: {}", frame.id, c->id_, e.what());
    } catch (...) {
        Log::Exception(fmt::format("in the handler of message {:#06x}", frame.id),
                       "Net: handler of message {:#06x} from connection {} failed", frame.id, c->id_);
    }
}

void Endpoint::Closing(const ConnectionPtr& c, bool notify) {
    unfinishedBytes_ -= c->unfinishedCounted_;
    c->unfinishedCounted_ = 0;
    if (c->addressCounted_) {
        c->addressCounted_ = false;
        auto it = perAddress_.find(c->address_);
        if (it != perAddress_.end() && --it->second <= 0) perAddress_.erase(it);
    }
    std::erase(connections_, c);
    if (notify) closed_.push_back(c);
}

void Endpoint::DeliverClosed(bool bounded) {
    // Thousands closed at once (a flood cut off, its peers gone) are
    // reported over a few frames, so the loop gets back to the sockets.
    constexpr std::size_t AtLeast = 64;
    const auto until = std::chrono::steady_clock::now() + ClosedReportSlice;
    std::size_t reported = 0;
    while (!closed_.empty()) {
        auto list = std::move(closed_);
        closed_.clear();
        std::size_t i = 0;
        for (; i < list.size(); ++i) {
            if (bounded && reported >= AtLeast && std::chrono::steady_clock::now() >= until) break;
            OnClosed(list[i]);
            ++reported;
        }
        if (i < list.size()) {
            // Ahead of those the reports just made closed.
            closed_.insert(closed_.begin(), std::make_move_iterator(list.begin() + static_cast<std::ptrdiff_t>(i)),
                           std::make_move_iterator(list.end()));
            return;
        }
    }
}

void Endpoint::CloseAll(bool notify) {
    auto all = connections_;
    for (auto& c : all) c->Close(notify);
}

// ---- server ----

Server::~Server() {
    CloseAll(false);
    closed_.clear();
    if (transport_) transport_->StopListening();
}

bool Server::Listen() {
    if (active_) return true;
    MakeTransport();
    std::string error;
    const bool ok = transport_->Listen(
        settings_.ListenAddress, settings_.NetworkPort, settings_.ListenBacklog,
        [this](LinkPtr link) { OnAccept(std::move(link)); }, error);
    if (!ok) {
        Log::Error("Net: cannot listen on {}:{}: {}", settings_.ListenAddress, settings_.NetworkPort, error);
        return false;
    }
    active_ = true;
    return true;
}

void Server::Shutdown() {
    if (!active_) return;
    CloseAll(true);
    DeliverClosed();
    transport_->StopListening();
    active_ = false;
}

int Server::ListeningPort() const { return active_ && transport_ ? transport_->ListeningPort() : 0; }

ConnectionPtr Server::FindConnection(int connectionId) const {
    for (auto& c : connections_) {
        if (c->id_ == connectionId) return c;
    }
    return nullptr;
}

Connection* Server::QuietestNotSignedIn() const {
    // Not ready goes before ready; among each, the one quiet the longest.
    // Anyone busy within the grace is still on its way in.
    const double now = Engine::Instance().RealTime();
    Connection* found = nullptr;
    double foundSince = 0.0;
    for (auto& c : connections_) {
        if (c->state_ != Connection::State::Open || c->signedIn_) continue;
        const double since = c->ready_ ? c->lastMessage_ : c->openedAt_;
        if (now - since < EvictionGrace) continue;
        if (!found || (!c->ready_ && found->ready_) || (c->ready_ == found->ready_ && since < foundSince)) {
            found = c.get();
            foundSince = since;
        }
    }
    return found;
}

void Server::OnAccept(LinkPtr link) {
    const std::string address = link->RemoteAddress();
    auto counted = perAddress_.find(address);
    if (settings_.MaxConnectionsPerAddress > 0 && counted != perAddress_.end() &&
        counted->second >= settings_.MaxConnectionsPerAddress) {
        Log::Warning("Net: connection from {} refused: {} connections from one address is the limit", address,
                     settings_.MaxConnectionsPerAddress);
        link->Close();
        return;
    }
    if (static_cast<int>(connections_.size()) >= settings_.MaxConnections) {
        // Full: a connection that has not signed in and says nothing makes
        // room, so idle sockets cannot lock players out until their deadlines.
        Connection* idle = QuietestNotSignedIn();
        if (!idle) {
            Log::Warning("Net: connection from {} refused: {} connections is the limit", address,
                         settings_.MaxConnections);
            link->Close();
            return;
        }
        Log::Warning("Net: closing connection {} ({}): {} connections is the limit and it has not signed in",
                     idle->id_, idle->address_, settings_.MaxConnections);
        idle->Close(true);
    }
    auto c = std::make_shared<Connection>(this, ++lastId_, link, settings_);
    c->state_ = Connection::State::Open;
    c->addressCounted_ = true;
    ++perAddress_[address];
    connections_.push_back(c);
    link->Start();
    c->SendControl(FrameKind::Accept);
    if (OnConnect) OnConnect(c);
}

void Server::OnControl(const ConnectionPtr& c, FrameKind kind) {
    if (kind == FrameKind::Ready) {
        c->ready_ = true;
        return;
    }
    Log::Warning("Net: closing connection {} ({}): unexpected control frame", c->id_, c->address_);
    c->Close(true);
}

void Server::OnClosed(const ConnectionPtr& c) {
    if (OnDisconnect) OnDisconnect(c);
}

void Server::OnPoll() {
    const double now = Engine::Instance().RealTime();
    const bool inactivity = settings_.UseInactivityTimeout && settings_.InactivityTimeout > 0.0f;
    auto over = [now](double since, float limit) { return limit > 0.0f && now - since > limit; };
    auto snapshot = connections_;
    for (auto& c : snapshot) {
        if (c->state_ == Connection::State::Closed) continue;
        if (inactivity && now - c->lastReceive_ > settings_.InactivityTimeout) {
            Log::Warning("Net: closing connection {} ({}): nothing received for {} s", c->id_, c->address_,
                         settings_.InactivityTimeout);
        } else if (!c->ready_ && over(c->openedAt_, settings_.ReadyTimeout)) {
            Log::Warning("Net: closing connection {} ({}): not ready {} s after the accept", c->id_, c->address_,
                         settings_.ReadyTimeout);
        } else if (!c->signedIn_ && c->idleHolds_ == 0 && !c->reader_.HasCompleteFrame() &&
                   over(c->lastMessage_, settings_.SignInIdleTimeout)) {
            // One whose message waits behind the frame's budget is not idle:
            // the wait is the server's, and closing would drop the message.
            Log::Warning("Net: closing connection {} ({}): not signed in and no message for {} s", c->id_,
                         c->address_, settings_.SignInIdleTimeout);
        } else if (c->frameStartedAt_ >= 0.0 && !c->reader_.HasCompleteFrame() &&
                   over(c->frameStartedAt_, settings_.FrameTimeout)) {
            Log::Warning("Net: closing connection {} ({}): a frame unfinished after {} s", c->id_, c->address_,
                         settings_.FrameTimeout);
        } else {
            continue;
        }
        c->Close(true);
    }
}

// ---- client ----

Client::~Client() { Shutdown(); }

bool Client::IsConnecting() const {
    return connection_ && connection_->state_ == Connection::State::Connecting;
}

bool Client::IsConnected() const { return connection_ && connection_->IsConnected(); }

void Client::Connect() {
    if (connection_) return;
    MakeTransport();
    auto c = std::make_shared<Connection>(this, 0, nullptr, settings_);
    c->address_ = settings_.NetworkAddress;
    connection_ = c;
    connections_.push_back(c);
    std::weak_ptr<Connection> weak = c;
    const std::string address = settings_.NetworkAddress;
    const int port = settings_.NetworkPort;
    transport_->Connect(address, port, [weak, address, port](LinkPtr link, const std::string& error) {
        auto conn = weak.lock();
        if (!conn || conn->state_ == Connection::State::Closed) {
            if (link) link->Close();
            return;
        }
        if (!link) {
            Log::Warning("Net: cannot connect to {}:{}: {}", address, port, error);
            conn->Close(true);
            return;
        }
        conn->link_ = link;
        conn->address_ = link->RemoteAddress();
        link->SetSink(conn.get());
        link->Start();
        conn->lastReceive_ = Engine::Instance().RealTime();
    });
}

void Client::Shutdown() {
    if (transport_) transport_->CancelConnect();
    closed_.clear();
    if (!connection_) return;
    auto c = std::move(connection_);
    connection_.reset();
    c->Close(false);
}

void Client::OnControl(const ConnectionPtr& c, FrameKind kind) {
    if (kind == FrameKind::Accept && c->state_ == Connection::State::Connecting) {
        c->state_ = Connection::State::Open;
        if (OnConnect) OnConnect(c);
        return;
    }
    Log::Warning("Net: closing connection to {}: unexpected control frame", c->address_);
    c->Close(true);
}

void Client::OnClosed(const ConnectionPtr& c) {
    if (c == connection_) connection_.reset();
    if (OnDisconnect) OnDisconnect(c);
}

void Client::OnPoll() {
    if (!connection_ || connection_->state_ != Connection::State::Connecting) return;
    const double now = Engine::Instance().RealTime();
    if (now - connection_->openedAt_ > settings_.ConnectTimeout) {
        Log::Warning("Net: connection to {}:{} timed out after {} s", settings_.NetworkAddress,
                     settings_.NetworkPort, settings_.ConnectTimeout);
        connection_->Close(true);
    }
}

}  // namespace Net
