#include "core/messages/notices.h"

#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/serialize_provider.h"
#include "core/server.h"
#include "core/tools.h"
#include "platform/log/log.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class NoticeShell : public Managers::ClientShell {
public:
    std::vector<std::string> calls;
    std::string ActiveScene() override { return "Lobby"; }
    std::string Screen() override { return "Lobby"; }
    void SetScreen(const std::string& s) override { calls.push_back("screen " + s); }
    std::optional<std::string> AccountName() override { return std::nullopt; }
    std::optional<std::string> CharacterName() override { return std::nullopt; }
    void SetReconnectContent(const std::string&, const std::optional<std::string>&) override {}
    void ShowReconnectWindow() override { calls.push_back("show reconnect"); }
    void CloseReconnectWindow() override {}
    bool ReconnectWindowShown() override { return false; }
    void ForceCloseFader() override {}
    std::string LocalizedText(const std::string& key) override { return "[" + key + "]"; }
    void ShowAlert(const std::string& text, int code) override {
        calls.push_back("alert " + std::to_string(code) + " " + text);
    }
    std::optional<std::string> DefinitionText(const std::string& key) override {
        if (key == "create_namealert_1") return std::nullopt;
        return "<" + key + ">";
    }
    void ShowCharacterError(const std::string& text) override { calls.push_back("error " + text); }
};

template <class T>
std::shared_ptr<T> RoundTrip(const T& message) {
    SerializeProviderBinaryFormatter provider;
    return std::dynamic_pointer_cast<T>(provider.Deserialize(provider.Serialize(message)));
}

class NoticesTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Managers::Client::Shell = &shell;
    }
    void TearDown() override {
        Managers::Client::Shell = nullptr;
        EngineFixture::TearDown();
    }
    NoticeShell shell;
    Log::Capture log;
};

}  // namespace

TEST_F(NoticesTest, AlertShowsItsLocalisedTextOrTheFixedOne) {
    struct Case {
        int code;
        std::string shown;
    };
    const std::vector<Case> cases{
        {0, "alert 0 "},
        {1, "alert 1 [hard_allies_search_popup_188]"},
        {4, "alert 4 [hard_chat_popup_145]"},
        {7, "alert 7 [hard_battle_popup_293]"},
        {8, "alert 8 Уже атакована"},
        {10, "alert 10 [hard_tasks_popup_329]"},
    };
    for (const auto& c : cases) {
        shell.calls.clear();
        // The event as the client receives it.
        auto event = RoundTrip(ShowAlertEvent(c.code));
        ASSERT_TRUE(event);
        event->Execute();
        EXPECT_EQ(shell.calls, std::vector<std::string>{c.shown}) << c.code;
    }
    ShowAlertEvent fixed(0);
    EXPECT_EQ(fixed.Texts().size(), 11u);
    EXPECT_EQ(fixed.Texts()[1], "Нельзя отсылать инвайт часто");
    EXPECT_EQ(fixed.Texts()[10],
              "Для продолжения <color=#ffD300>сюжетных заданий</color> разведайте окружающую территорию!");
}

TEST_F(NoticesTest, CodesOutsideTheTablesShowNothing) {
    for (int code : {-1, 11, 1000}) {
        ShowAlertEvent(code).Execute();
        ReceiveErrorEvent(code).Execute();
    }
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_TRUE(log.ContainsPart("ShowAlertEvent: no alert 11"));
    EXPECT_TRUE(log.ContainsPart("ReceiveErrorEvent: no error 11"));
}

TEST_F(NoticesTest, NameErrorsShowTheirDefinitionText) {
    const std::vector<std::pair<int, std::string>> cases{
        {0, "error <create_namealert_3>"},
        {1, "error <create_namealert_2>"},
        {2, "error <create_namealert_4>"},
        {4, "error <create_namealert_5>"},
    };
    for (const auto& [code, shown] : cases) {
        shell.calls.clear();
        RoundTrip(ReceiveErrorEvent(code))->Execute();
        EXPECT_EQ(shell.calls, std::vector<std::string>{shown}) << code;
    }
    shell.calls.clear();
    ReceiveErrorEvent(3).Execute();
    EXPECT_TRUE(shell.calls.empty()) << "a key without a definition shows nothing";
}

TEST_F(NoticesTest, ErrorLogAndForcedReconnect) {
    ErrorLogEvent error;
    error.Log = "broken";
    RoundTrip(error)->Execute();
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_EQ(log.Entries().back().level, Log::Level::Error);
    EXPECT_EQ(log.Entries().back().text, "broken");

    ForceReconnectEvent force;
    force.ID = 3;
    RoundTrip(force)->Execute();
    EXPECT_TRUE(log.Contains("FORCE RECONNECT EVENT"));
    EXPECT_EQ(shell.calls, std::vector<std::string>{"show reconnect"});
}

TEST_F(NoticesTest, ServerSideCommandsReachTheSessionHooks) {
    std::vector<std::string> seen;
    NoticeHooks::PongPlayer = [&](const Net::ConnectionPtr&) { seen.push_back("pong"); };
    NoticeHooks::PlayerDidBackground = [&](const Net::ConnectionPtr&) { seen.push_back("background"); };
    RoundTrip(PongCommand())->Execute(nullptr);
    RoundTrip(DidBackgroundCommand())->Execute(nullptr);
    DidForegroundCommand foreground;
    foreground.toWhom = 2;
    EXPECT_EQ(RoundTrip(foreground)->toWhom, 2);
    RoundTrip(foreground)->Execute(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"pong", "background"}));
    NoticeHooks::PongPlayer = nullptr;
    NoticeHooks::PlayerDidBackground = nullptr;
}

TEST_F(NoticesTest, LogCommandWritesOneBoundedLineForSignedInPlayersOnly) {
    const auto folder = std::filesystem::temp_directory_path() / ("notices_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    Tools::Platform().editor = false;
    AppController root;
    root.Config.DataFolder = folder.string();
    ManagersContainer::RegisterManager(std::make_unique<Managers::Server>());
    bool signedIn = false;
    Managers::Server::IsSignedIn = [&](const Net::ConnectionPtr&) { return signedIn; };

    RoundTrip(LogCommand("forged\nline"))->Execute(nullptr);
    signedIn = true;
    RoundTrip(LogCommand("12:00 fake\r\nGET COMMAND FROM userid=1"))->Execute(nullptr);
    RoundTrip(LogCommand(std::string(5000, 'x')))->Execute(nullptr);

    std::ifstream in(folder / "userlogs" / "all.log");
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "12:00 fakeGET COMMAND FROM userid=1\n" + std::string(LogCommand::MaxLength, 'x') + "\n");

    Managers::Server::IsSignedIn = nullptr;
    ManagersContainer::UnregisterAll();
    std::filesystem::remove_all(folder);
}
