// The headless server's own files hold no secret: the real game binary,
// started as the run script starts it, takes a sign-in by nickname with its
// secret, one with a wrong secret, and a reconnection with the session's
// token. Once it stopped, none of the files it wrote in its data folder
// (the application log, the per-day log, the traffic logs) holds the
// secrets, the token or the database password. Only a headless process
// writes the first two, so a host-mode run cannot show it.

#include "core/messages/sign_in.h"
#include "tests/support/pvp_tcp_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class HeadlessLogsSecretTest : public PvpTcpFixture {
protected:
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::unique_ptr<EventPeer> Connect() {
        auto peer = std::make_unique<EventPeer>(port);
        peer->settings.Transport = Net::TransportKind::Tcp;
        peer->settings.NetworkAddress = "127.0.0.1";
        if (!peer->StartClient()) return nullptr;
        auto* p = peer.get();
        if (!Await([p] { return p->ClientConnection() && p->ClientConnection()->IsReady(); }, 20s)) return nullptr;
        return peer;
    }
};

TEST_F(HeadlessLogsSecretTest, ItsLogFilesHoldNoSecretTokenOrPassword) {
    const std::string name = "Logsec" + std::to_string(::getpid() % 1000);
    auto* player = SignUp(name);
    ASSERT_NE(player, nullptr) << Tail();
    const std::string secret = "a-long-secret-of-" + name + "-0123456789abcdef0123456789abcdef";
    const auto logged = player->Events<LoggedEvent>().back();
    const std::string account = logged->AccName.value_or("");
    const std::string token = logged->ReconnectToken.value_or("");
    ASSERT_FALSE(account.empty());
    ASSERT_GE(token.size(), 8u);

    // A wrong secret for the same name, from a second connection.
    const std::string wrong = "a-wrong-secret-" + name + "-fedcba9876543210fedcba9876543210";
    auto stranger = Connect();
    ASSERT_TRUE(stranger) << Tail();
    LoginByNicknameCommand guess;
    guess.Login = name;
    guess.Secret = wrong;
    stranger->Send(guess);
    ASSERT_TRUE(Await([&] { return stranger->Last<LoginErrorEvent>() || stranger->Last<LoggedEvent>(); }, 30s));
    EXPECT_FALSE(stranger->Last<LoggedEvent>());
    stranger->StopClient();

    // The player drops and comes back on a new connection with its token.
    player->peer->StopClient();
    Pump(1s);
    player->peer = Connect();
    ASSERT_TRUE(player->peer) << Tail();
    ReconnectCommand back;
    back.Account = account;
    back.Character = name;
    back.scene = "Lobby";
    back.Token = token;
    player->Send(back);
    Pump(2s);
    EXPECT_FALSE(player->peer->Last<KickEvent>()) << Tail();
    player->peer->StopClient();
    Pump(200ms);

    // Everything it had to write is on disk once it stopped.
    ASSERT_EQ(server->Stop(30s), 0) << Tail();
    server.reset();

    std::vector<std::pair<std::string, std::string>> secrets{
        {"the nickname's secret", secret}, {"the wrong secret", wrong}, {"the reconnect token", token}};
    if (Settings().Password.size() >= 4) secrets.emplace_back("the database password", Settings().Password);
    // Both logs were written and saw the sign-ins: the name is there.
    bool applicationLog = false, dayLog = false;
    for (const auto& entry : fs::recursive_directory_iterator(folder / "data")) {
        if (!entry.is_regular_file()) continue;
        const std::string text = Read(entry.path());
        const std::string under = entry.path().parent_path().filename().string();
        const bool named = text.find(name) != std::string::npos;
        applicationLog = applicationLog || (under == "logs" && named && text.find("FrameRate: ") != std::string::npos);
        dayLog = dayLog || (under == "laggy" && named && text.find(" RESTARTED") != std::string::npos);
        for (const auto& [what, value] : secrets)
            EXPECT_EQ(text.find(value), std::string::npos) << what << " in " << entry.path();
    }
    EXPECT_TRUE(applicationLog) << "no application log under " << (folder / "data" / "logs");
    EXPECT_TRUE(dayLog) << "no per-day log under " << (folder / "data" / "laggy");
}

}  // namespace
