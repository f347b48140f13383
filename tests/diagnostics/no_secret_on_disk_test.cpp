// No secret is left on disk: after a host-mode run with a new nickname and
// its secret, a reconnect token, a push token, the database password in the
// configuration, the analytics key and a staff dump, no file that the
// server or the client wrote holds any of them (the keychain, whose purpose
// is the secret, aside), nor does the stand-in's record of its requests.

#include "client/shell/login_window_controller.h"
#include "core/app.h"
#include "diagnostics/messages/ask_all_info.h"
#include "platform/device/services.h"
#include "platform/log/log.h"
#include "tests/support/client_shell.h"
#include "tests/support/host_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* AnalyticsKey = "5ec2e7ab0123456789abcdef5ec2e7ab";
constexpr const char* PushToken = "push-5ec2e7-token-0042";

class NoSecretOnDiskTest : public HostFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        StartStandIn("no-secret");
        if (HasFatalFailure()) return;
        Roles::Options options;
        options.host = true;
        options.graphsFolder = std::string(std::getenv("GAME_SOURCE_DIR")) + "/data/graphs";
        options.templatesFolder = std::string(std::getenv("GAME_SOURCE_DIR")) + "/data/templates";
        process = std::make_unique<Roles::Process>(options);
        Configure(process->Root());
        process->Root().Config.AnalyticsKey = AnalyticsKey;
        ASSERT_TRUE(process->Setup());
        ASSERT_TRUE(RunUntil([] { return App::Client() && App::Client()->Connected(); }));
    }
    void TearDown() override {
        Device::Push::Reset();
        StopGraphs();
        ClientShell::Reset();
        DatabaseFixture::TearDown();
    }
    static void Settle() { RunUntil([] { return false; }, 100); }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(NoSecretOnDiskTest, NoFileHoldsASecretTokenPasswordOrKey) {
    Device::Push::DeliverToken(PushToken);
    const std::string name = "Guest_nsd" + std::to_string(::getpid() % 1000);
    ASSERT_TRUE(SignInGuest(name));
    const std::string secret = Windows::LoginWindowController::StoredSecret(name);
    ASSERT_FALSE(secret.empty());
    const std::string token = Windows::LoginWindowController::ReconnectToken;
    // A staff dump, on the server and as the client saves it.
    AllInfoEvent dump;
    dump.ans = AskAllInfoCommand::Doing();
    dump.Execute();
    Settle();
    Log::Flush();

    std::vector<std::pair<std::string, std::string>> secrets{
        {"the nickname's secret", secret}, {"the push token", PushToken}, {"the analytics key", AnalyticsKey}};
    if (!token.empty()) secrets.emplace_back("the reconnect token", token);
    if (Settings().Password.size() >= 4) secrets.emplace_back("the database password", Settings().Password);

    int files = 0;
    bool sawDump = false;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string file = entry.path().filename().string();
        // The keychain holds the secret by design; the settings file the
        // fixture wrote for the stand-in holds the password by design.
        if (file == "keychain.json" || file == "db.env") continue;
        ++files;
        sawDump = sawDump || file == "allinfo.txt";
        const std::string text = Read(entry.path());
        for (const auto& [what, value] : secrets)
            EXPECT_EQ(text.find(value), std::string::npos) << what << " in " << entry.path();
    }
    EXPECT_TRUE(sawDump);
    EXPECT_GT(files, 3) << "the logs, the traffic logs, the dump and the preferences";
    const std::string requests = webapi->Control("requests");
    for (const auto& [what, value] : secrets)
        EXPECT_EQ(requests.find(value), std::string::npos) << what << " in the stand-in's request record";
}

}  // namespace
