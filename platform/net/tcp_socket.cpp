/*
 * Sets up TCP sockets through asio's error_code overloads, so a failed socket call comes back as a
 * value instead of an exception.
 */
#include "platform/net/tcp_socket.h"

namespace Net {

using asio::ip::tcp;

std::unique_ptr<tcp::acceptor> OpenAcceptor(asio::io_context& io, const std::string& address, int port, int backlog,
                                            std::string& error) {
    asio::error_code ec;
    const auto ip = asio::ip::make_address(address, ec);
    if (ec) {
        error = "bad listen address " + address;
        return nullptr;
    }
    auto acceptor = std::make_unique<tcp::acceptor>(io);
    const tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
    acceptor->open(endpoint.protocol(), ec);
    // Each step runs only while ec is clear, so the reported error is the first failure; address
    // reuse must be set before bind to affect it.
    if (!ec) acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor->bind(endpoint, ec);
    if (!ec) acceptor->listen(backlog, ec);
    if (ec) {
        error = ec.message();
        return nullptr;
    }
    return acceptor;
}

bool ResolveEndpoint(asio::io_context& io, const std::string& address, int port, tcp::endpoint& out) {
    asio::error_code ec;
    const auto ip = asio::ip::make_address(address, ec);
    if (!ec) {
        out = tcp::endpoint(ip, static_cast<unsigned short>(port));
        return true;
    }
    // Only text that isn't a numeric address, such as "localhost", gets here; this lookup blocks
    // the calling thread until it finishes.
    tcp::resolver resolver(io);
    auto results = resolver.resolve(address, std::to_string(port), ec);
    if (ec || results.empty()) return false;
    out = *results.begin();
    return true;
}

std::string PrepareSocket(tcp::socket& socket) {
    asio::error_code ec;
    auto remote = socket.remote_endpoint(ec);
    std::string address = ec ? std::string("unknown") : remote.address().to_string();
    // The links call read_some and write_some directly and rely on would_block; a blocking socket
    // would stall their thread there.
    socket.non_blocking(true, ec);
    socket.set_option(tcp::no_delay(true), ec);
    return address;
}

}  // namespace Net
