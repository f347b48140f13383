#pragma once
// A client connection over the in-memory transport that keeps every frame
// it receives, in the form a battle scene replays: fast battle messages as
// identifier and body, envelope events as their payload, each with the
// frame number it arrived in. It also sends commands in their envelope.

#include "battle/messages/catalogue.h"
#include "core/messages/message.h"
#include "platform/net/network_manager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BattleRecorder : public Net::NetworkManager {
public:
    struct Frame {
        std::uint64_t frame = 0;
        std::uint16_t id = 0;  // the fast message's, or EventMessage's
        std::vector<std::uint8_t> body;
        std::shared_ptr<IEvent> event;  // decoded, for an envelope
        std::string name;               // the class name
    };

    explicit BattleRecorder(int port);

    void Send(const ICommand& command);
    void Clear() { frames.clear(); }

    // The class names in arrival order.
    std::vector<std::string> Names() const;
    std::size_t Count(const std::string& name) const;
    // The decoded fast messages of one class, in order.
    template <class M>
    std::vector<M> Fast() const {
        std::vector<M> out;
        for (const auto& f : frames) {
            if (f.id != M::MessageId) continue;
            M m;
            if (FastMessages::Read(f.body, m)) out.push_back(m);
        }
        return out;
    }
    template <class T>
    std::vector<std::shared_ptr<T>> Events() const {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& f : frames)
            if (auto t = std::dynamic_pointer_cast<T>(f.event)) out.push_back(t);
        return out;
    }
    // A stream kept as a file: a line per frame with its number, identifier,
    // class name and bytes in hex. Load decodes the envelopes again.
    static bool Save(const std::string& path, const std::vector<Frame>& frames);
    static std::vector<Frame> Load(const std::string& path);
    static Frame Envelope(std::uint64_t frame, std::vector<std::uint8_t> body);

    // FNV-1a over every frame's number, identifier and bytes.
    std::uint64_t Hash() const;

    std::vector<Frame> frames;
    // What each frame is stamped with: this counter when set, else the
    // engine's frame count.
    const std::uint64_t* clock = nullptr;

private:
    std::uint64_t Now() const;
};
