#include "tools/loadgen/peer.h"

#include "platform/nrbf/nrbf.h"
#include "platform/wire/wire.h"

namespace LoadGen {

REFLECT_DEFINE(LoginByNicknameCommand)
REFLECT_DEFINE(SelectCharCommand)

std::vector<std::uint8_t> Envelope(const Reflect::Object& command) {
    std::vector<std::uint8_t> payload, body;
    std::string error;
    Nrbf::Write(command, payload, error);
    Wire::Writer w(body);
    w.PackedUInt(static_cast<std::uint32_t>(payload.size() + 1));
    w.Bytes(payload);
    return body;
}

std::vector<std::uint8_t> SignInBody(const std::string& nickname, const std::string& secret) {
    LoginByNicknameCommand command;
    command.Login = nickname;
    command.Secret = secret;
    return Envelope(command);
}

bool Mentions(std::span<const std::uint8_t> body, std::string_view text) {
    return std::search(body.begin(), body.end(), text.begin(), text.end()) != body.end();
}

std::string RandomSecret(std::mt19937_64& random) {
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 64; ++i) s += hex[random() & 15];
    return s;
}

std::string SeededSecret(const std::string& nickname) { return nickname + "-chat-load-0123456789abcdef0123456789"; }

Answer Classify(const Net::Frame& f) {
    if (f.kind != Net::FrameKind::Message || f.id != EventId) return Answer::None;
    // The class name stands in the payload's records.
    if (Mentions(f.body, "ReceiveChatEvent")) return Answer::Chat;
    if (Mentions(f.body, "LoggedCharEvent")) return Answer::CharSelected;
    if (Mentions(f.body, "LoginErrorEvent")) return Answer::LoginError;
    if (Mentions(f.body, "LoggedEvent")) return Answer::Logged;
    if (Mentions(f.body, "UpdateAmplEvent")) return Answer::None;
    return Answer::Echo;
}

void Forget(Peer& p) {
    p.onClose = nullptr;
    p.Close();
    p.onAccept = nullptr;
    p.onAnswer = nullptr;
    p.onBody = nullptr;
    p.onClose = nullptr;
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

}  // namespace LoadGen
