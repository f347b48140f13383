/*
 * Records what a client receives as frames holding a stamp, message id, raw body and name, which
 * tests can count, hash, save and load again. Fast messages are kept as bytes under their type
 * name, while event envelopes are also decoded into an event object. Live traffic and loaded files
 * share the same envelope decoding, so both give the same names.
 */
#include "tests/support/battle_recorder.h"

#include "core/serialize_provider.h"
#include "platform/loop/engine.h"
#include "platform/wire/wire.h"
#include "tests/support/event_peer.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

BattleRecorder::BattleRecorder(int port) {
    settings.Transport = Net::TransportKind::Memory;
    settings.NetworkPort = port;
    auto& client = GetClient();
    // Registers one handler per fast message type, since the name is known only from the type. The
    // body is copied, so a frame does not depend on the network buffer.
    FastMessages::All::ForEach([&]<class M>() {
        client.RegisterHandler(M::MessageId, [this](const Net::NetworkMessage& m) {
            frames.push_back({Now(), m.msgType, {m.body.begin(), m.body.end()}, nullptr,
                              std::string(M::TypeName)});
        });
    });
    client.RegisterHandler(EventMessage::MessageId, [this](const Net::NetworkMessage& m) {
        frames.push_back(Envelope(Now(), {m.body.begin(), m.body.end()}));
    });
}

BattleRecorder::Frame BattleRecorder::Envelope(std::uint64_t frame, std::vector<std::uint8_t> body) {
    // A body that cannot be decoded is still kept, under the name "?" and with a null event, so
    // counts and hashes include it.
    Frame f{frame, EventMessage::MessageId, std::move(body), nullptr, "?"};
    EventMessage envelope;
    // Reads from f.body, because body has already been moved from.
    Wire::Reader r(f.body);
    if (envelope.Deserialize(r) && envelope.Value) {
        SerializeProviderBinaryFormatter provider;
        f.event = provider.DeserializeAs<IEvent>(*envelope.Value);
        if (f.event) f.name = std::string(f.event->GetClass().ShortName());
    }
    return f;
}

bool BattleRecorder::Save(const std::string& path, const std::vector<Frame>& frames) {
    std::ofstream out(path);
    for (const auto& f : frames) {
        // One line per frame, with the body in hex: the bytes 10 and 255 become 0aff. Names must
        // hold no spaces, since Load splits on them.
        out << f.frame << ' ' << f.id << ' ' << f.name << ' ';
        for (auto b : f.body) out << fmt::format("{:02x}", b);
        out << '\n';
    }
    return static_cast<bool>(out);
}

std::vector<BattleRecorder::Frame> BattleRecorder::Load(const std::string& path) {
    std::vector<Frame> frames;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        Frame f;
        std::string hex;
        // Lines without the three leading fields are skipped; a missing hex field is accepted as
        // an empty body.
        if (!(fields >> f.frame >> f.id >> f.name)) continue;
        fields >> hex;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            f.body.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        // The event object is not in the file, so it is decoded again from the bytes, and the name
        // is taken from that result rather than from the line.
        if (f.id == EventMessage::MessageId) {
            auto decoded = Envelope(f.frame, std::move(f.body));
            frames.push_back(std::move(decoded));
        } else {
            frames.push_back(std::move(f));
        }
    }
    return frames;
}

// Without a clock set by the test, stamps fall back to the engine's frame count.
std::uint64_t BattleRecorder::Now() const { return clock ? *clock : Engine::Instance().FrameCount(); }

void BattleRecorder::Send(const ICommand& command) {
    // With no connection the command is dropped silently.
    if (auto c = ClientConnection()) c->Send(CommandMessage::MessageId, EventPeer::CommandBody(command));
}

std::vector<std::string> BattleRecorder::Names() const {
    std::vector<std::string> out;
    for (const auto& f : frames) out.push_back(f.name);
    return out;
}

std::size_t BattleRecorder::Count(const std::string& name) const {
    return static_cast<std::size_t>(
        std::count_if(frames.begin(), frames.end(), [&](const Frame& f) { return f.name == name; }));
}

// Mixes the stamp, the low 16 bits of the id and the body, byte by byte, so the order of frames
// matters. Names and decoded events are left out.
std::uint64_t BattleRecorder::Hash() const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](std::uint8_t byte) {
        h ^= byte;
        h *= 1099511628211ull;
    };
    for (const auto& f : frames) {
        // Low byte first by shifting, which gives the same hash on any byte order: stamp 258 mixes
        // 2, 1 and then six zeros.
        for (int i = 0; i < 8; ++i) mix(static_cast<std::uint8_t>(f.frame >> (8 * i)));
        mix(static_cast<std::uint8_t>(f.id));
        mix(static_cast<std::uint8_t>(f.id >> 8));
        for (auto b : f.body) mix(b);
    }
    return h;
}
