#pragma once
// A peer's outgoing bytes: frames queue in `pending` while one write is in
// flight, and the next write takes everything queued meanwhile.

#include <asio.hpp>

#include <cstdint>
#include <vector>

namespace LoadGen {

// Owner: a shared peer with a `socket` and a `WriteFailed()` reaction.
template <class Owner>
struct FrameWriter {
    std::vector<std::uint8_t> pending, inflight;
    bool writing = false, closed = false;

    void Write() {
        if (writing || pending.empty() || closed) return;
        writing = true;
        inflight.swap(pending);
        pending.clear();
        auto self = static_cast<Owner*>(this)->shared_from_this();
        asio::async_write(self->socket, asio::buffer(inflight), [self](const asio::error_code& ec, std::size_t) {
            self->writing = false;
            self->inflight.clear();
            if (ec) {
                self->WriteFailed();
                return;
            }
            self->Write();
        });
    }
};

}  // namespace LoadGen
