/*
 * Puts alert, error, log and ping messages through the binary serializer where the wire form
 * matters, then executes them and checks what the player or server would notice. Client messages
 * show up in the alert window, the preloader's error text, the reconnect window or the log; server
 * commands show up in static hooks or a log file on disk. The fixture registers the client shell
 * and sample game data around each test. Hooks, preferences and error text are shared static
 * state, so the tests clear or reset what they rely on.
 */
#include "core/messages/notices.h"

#include "client/shell/creation_preloader.h"
#include "client/shell/gui.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/managers_container.h"
#include "core/serialize_provider.h"
#include "core/server.h"
#include "core/tools.h"
#include "persistence/definitions_manager.h"
#include "platform/device/preferences.h"
#include "platform/log/log.h"
#include "tests/support/client_shell.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/sample_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Execute then runs on an object rebuilt from bytes, so a field lost in serialization shows up as
// a wrong result. The pointer is null when the decoded object is not a T.
template <class T>
std::shared_ptr<T> RoundTrip(const T& message) {
    SerializeProviderBinaryFormatter provider;
    return std::dynamic_pointer_cast<T>(provider.Deserialize(provider.Serialize(message)));
}

class NoticesTest : public EngineFixture {
protected:
    // The base engine comes first and the GUI pointer is fetched last, after the shell has been
    // registered.
    void SetUp() override {
        EngineFixture::SetUp();
        ClientShell::Register();
        SampleDocument::Register();
        gui = App::GUI();
    }
    void TearDown() override {
        // Managers go before the shell is reset and the engine torn down, the reverse of the order
        // in SetUp; the raw gui pointer must not be used after this.
        ManagersContainer::UnregisterAll();
        ClientShell::Reset();
        EngineFixture::TearDown();
    }
    // The alert window's code and text, once opened.
    std::string Alert() const {
        const auto& window = *gui->AlertWindow;
        // A closed or hidden window gives an empty string, which the tests read as "no alert".
        // Otherwise code, colour and text are joined, as in "5 green hard_chat_popup_292".
        if (!window.IsOpen() || !window.View.IsShown()) return "";
        return std::to_string(window.View.Code) + (window.View.Red ? " red " : " green ") + window.View.Text;
    }
    Managers::GUI* gui = nullptr;
    // Constructed before SetUp runs, so tests look for particular lines or at the last entry
    // instead of counting entries.
    Log::Capture log;
};

}  // namespace

TEST_F(NoticesTest, AlertShowsItsLocalisedTextOrTheFixedOne) {
    struct Case {
        int code;
        std::string shown;
    };
    // The client's captions are the keys themselves until their texts are loaded.
    const std::vector<Case> cases{
        {0, "0 red "},
        {1, "1 red hard_allies_search_popup_188"},
        {4, "4 red hard_chat_popup_145"},
        {5, "5 green hard_chat_popup_292"},
        {7, "7 green hard_battle_popup_293"},
        {8, "8 green Уже атакована"},
        {10, "10 green hard_tasks_popup_329"},
    };
    for (const auto& c : cases) {
        // A new window for each case, so an alert left by the previous code cannot satisfy this
        // one.
        gui->AlertWindow = std::make_shared<AlertWindowController>();
        // The event as the client receives it.
        auto event = RoundTrip(ShowAlertEvent(c.code));
        ASSERT_TRUE(event);
        event->Execute();
        EXPECT_EQ(Alert(), c.shown) << c.code;
    }
    // Codes 1 and 10 appeared above as caption keys, yet each has a fixed text too, read here
    // directly. Eleven entries make 10 the last valid code.
    ShowAlertEvent fixed(0);
    EXPECT_EQ(fixed.Texts().size(), 11u);
    EXPECT_EQ(fixed.Texts()[1], "Нельзя отсылать инвайт часто");
    EXPECT_EQ(fixed.Texts()[10],
              "Для продолжения <color=#ffD300>сюжетных заданий</color> разведайте окружающую территорию!");
}

TEST_F(NoticesTest, CodesOutsideTheTablesShowNothing) {
    // One below the range, the first past its end (11), and one far beyond it.
    for (int code : {-1, 11, 1000}) {
        ShowAlertEvent(code).Execute();
        ReceiveErrorEvent(code).Execute();
    }
    EXPECT_EQ(Alert(), "");
    EXPECT_EQ(CreationPreloader::LastError, "");
    EXPECT_TRUE(log.ContainsPart("ShowAlertEvent: no alert 11"));
    EXPECT_TRUE(log.ContainsPart("ReceiveErrorEvent: no error 11"));
}

TEST_F(NoticesTest, NameErrorsShowTheGameDatasTextInTheClientsLanguage) {
    struct Case {
        int code;
        const char* language;
        std::string shown;
    };
    const std::vector<Case> cases{
        {0, "ru", "Имя длиннее 12 букв"},
        {1, "ru", "Имя без пробелов"},
        {2, "ru", "Имя занято"},
        {4, "ru", "Введите имя"},
        {0, "en", "Longer than 12 letters"},
        {2, "en", "The name is taken"},
    };
    for (const auto& c : cases) {
        // Emptied before each case, otherwise the text of the case before could pass for this one.
        CreationPreloader::LastError.clear();
        Device::Preferences::Shared().SetString("lang", c.language);
        RoundTrip(ReceiveErrorEvent(c.code))->Execute();
        EXPECT_EQ(CreationPreloader::LastError, c.shown) << c.code << " " << c.language;
    }
    // The last case left "The name is taken" here, which would hide that code 3 sets nothing.
    CreationPreloader::LastError.clear();
    ReceiveErrorEvent(3).Execute();
    EXPECT_EQ(CreationPreloader::LastError, "") << "a key without a definition shows nothing";
    EXPECT_TRUE(log.ContainsPart("ReceiveErrorEvent: no text for create_namealert_1"));
    // Without game data there is no text to show.
    ManagersContainer::UnregisterManager(Managers::Definitions::StaticClass());
    ReceiveErrorEvent(0).Execute();
    EXPECT_EQ(CreationPreloader::LastError, "");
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
    EXPECT_TRUE(gui->ReconnectWindow->IsShown());
}

TEST_F(NoticesTest, ServerSideCommandsReachTheSessionHooks) {
    // The hooks append here, so the final comparison checks both which hooks ran and their order.
    // The foreground command is executed as well but adds no entry.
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
    // The hooks are static and capture the local vector by reference, so they must not outlive
    // this test.
    NoticeHooks::PongPlayer = nullptr;
    NoticeHooks::PlayerDidBackground = nullptr;
}

TEST_F(NoticesTest, LogCommandWritesOneBoundedLineForSignedInPlayersOnly) {
    // The process id keeps test runs in parallel processes from sharing a folder.
    const auto folder = std::filesystem::temp_directory_path() / ("notices_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    Tools::Platform().editor = false;
    AppController root;
    root.Config.DataFolder = folder.string();
    ManagersContainer::RegisterManager(std::make_unique<Managers::Server>());
    bool signedIn = false;
    // Captures the flag by reference: changing signedIn below changes the answer without
    // installing another hook.
    Managers::Server::IsSignedIn = [&](const Net::ConnectionPtr&) { return signedIn; };

    // Sent while not signed in, so nothing of it reaches the file.
    RoundTrip(LogCommand("forged\nline"))->Execute(nullptr);
    signedIn = true;
    // The line break is removed, not replaced, so "fake" and "GET" join up and the text cannot
    // start a second log line.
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
