#pragma once
// What both TCP transports do alike with asio's sockets.

#include <asio.hpp>

#include <memory>
#include <string>

namespace Net {

// A listening acceptor on the io_context; null and the reason on failure.
std::unique_ptr<asio::ip::tcp::acceptor> OpenAcceptor(asio::io_context& io, const std::string& address, int port,
                                                      int backlog, std::string& error);
// The address as given, or its first resolution; false when it has none.
bool ResolveEndpoint(asio::io_context& io, const std::string& address, int port, asio::ip::tcp::endpoint& out);
// Non-blocking, without Nagle's delay; returns the peer's address for the log.
std::string PrepareSocket(asio::ip::tcp::socket& socket);

}  // namespace Net
