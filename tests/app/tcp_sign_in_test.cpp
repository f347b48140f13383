// From the first start to the character screen over real TCP: the server in
// its own process as scripts/run-server starts it, the client graph in this
// process on a data folder of its own, signed in through the sign-in window.
// A second start on the same folder signs in again with the kept secret; a
// wrong secret gets the error popup and no session.

#include "client/shell/arena_building_controller.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/creation_preloader.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/lobby_town.h"
#include "client/shell/loby.h"
#include "client/shell/login_window_controller.h"
#include "client/shell/popup_window_controller.h"
#include "client/shell/reconnect_window_controller.h"
#include "client/shell/shell_widgets.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/arena_window_controller.h"
#include "core/app.h"
#include "core/client.h"
#include "core/roles.h"
#include "core/tools.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/db/db.h"
#include "platform/device/preferences.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"
#include "platform/ui/driver.h"
#include "tests/support/client_shell.h"
#include "tests/support/database_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/journey.h"
#include "tests/support/selection_cards.h"
#include "tests/support/tcp_client_fixture.h"
#include "tests/support/tcp_game_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

using Windows::LoginWindowController;

class TcpSignIn : public TcpClientFixture {
protected:
    TcpSignIn() : TcpClientFixture("tcp-sign-in") {}

    void SetUp() override {
        TcpClientFixture::SetUp();
        std::string why;
        ASSERT_TRUE(server.Start(why)) << why;
        data = server.Folder() / "client";
    }
    void TearDown() override {
        StopClient();
        EXPECT_EQ(server.Stop(), 0) << server.Output();
        TcpClientFixture::TearDown();
    }


    static Windows::LoginWindowController& Login() { return *App::GUI()->LoginWindow; }
    static void Press(const char* path) {
        Login().ViewNode()->Find(path)->GetComponent<UI::Button>()->onClick.Invoke();
    }
    static bool TownOrMap() { return CanvasController::Screen == "Lobby" || CanvasController::Screen == "Map"; }
    static std::string ClientLog(const Log::Capture& log) {
        std::string out;
        for (const auto& line : log.Lines()) out += line + "\n";
        return out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    }
    static std::string AccName() { return App::Manager<Managers::Lobby>()->AccName.value_or(""); }
    // Writes a character's statistic into the server's database.
    static void GrantStatistic(int character, const char* key, int value) {
        std::string why;
        auto db = TestDb::GameServerDatabase(&why);
        ASSERT_TRUE(db) << why;
        auto& sql = *db;
        ASSERT_TRUE(sql.Execute("DELETE FROM statistic_characterstatistic WHERE character_id = ? AND statistic_id = ?",
                                {Db::Value(std::int64_t{character}), Db::Value(std::string(key))})
                        .Ok);
        ASSERT_TRUE(sql.Execute("INSERT INTO statistic_characterstatistic (statistic_id, character_id, value) "
                                "VALUES (?, ?, ?)",
                                {Db::Value(std::string(key)), Db::Value(std::int64_t{character}), Db::Value(std::int64_t{value})})
                        .Ok);
    }
    // The town of a level-1 character: the sign-in window gone, the lobby's
    // widgets up, seven buildings with their captions and the lock badges
    // of the buildings' opening levels.
    static void ExpectTheLobbyTown(Managers::Loby& town) {
        auto* gui = App::GUI();
        EXPECT_FALSE(Login().IsShown());
        for (UIControllerBase* widget : {static_cast<UIControllerBase*>(gui->CharacterWidget.get()),
                                         static_cast<UIControllerBase*>(gui->ResourcesWidget.get()),
                                         static_cast<UIControllerBase*>(gui->MapWidget.get()),
                                         static_cast<UIControllerBase*>(gui->LogoutWidget.get())})
            EXPECT_TRUE(widget->IsShown());
        const std::pair<std::shared_ptr<Buildings::BuildingController>, const char*> buildings[] = {
            {town.Abilities, "Abilities"}, {town.Blacksmith, "Blacksmith"}, {town.Arena, "Arena"},
            {town.Labyrint, "Labyrint"},   {town.Sintez, "Sintez"},         {town.Temple, "Temple"},
            {town.Shop, "Shop"}};
        const auto& definitions = App::Definitions()->Buildings;
        for (const auto& [building, name] : buildings) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(building && building->view);
            EXPECT_TRUE(building->view->ActiveInHierarchy());
            // With no ticket and a spent glory countdown the arena shows the
            // empty ticket display and fills nothing else.
            if (std::string(name) == "Arena" && gui->ArenaWindow->TimeLeft <= 0 && gui->ArenaWindow->ArenaCards < 1) {
                auto* left = building->view->Find("GloryLeft");
                ASSERT_NE(left, nullptr);
                EXPECT_EQ(left->GetComponent<UI::Text>()->text, "00:00:00");
                continue;
            }
            auto* caption = building->view->Find("Cont/Image/Text");
            ASSERT_NE(caption, nullptr);
            const std::string text = caption->GetComponent<UI::Text>()->text;
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(text.find("hard_lobby_build_name"), std::string::npos) << text;
            auto row = std::find_if(definitions.begin(), definitions.end(), [&](const auto& b) { return b.Name == name; });
            ASSERT_NE(row, definitions.end());
            auto* lock = building->view->Find("Cont/Lock");
            const bool locked = row->LevelOpen > 1;
            EXPECT_EQ(lock && lock->ActiveSelf(), locked);
            if (locked && lock) {
                EXPECT_EQ(lock->Find("Level")->GetComponent<UI::Text>()->text, std::to_string(row->LevelOpen));
            }
        }
    }

};

TEST_F(TcpSignIn, AGuestSignsInKeepsItsSecretAndSignsInAgainWithItAfterARestart) {
    Log::Capture log;
    // The shared database keeps the guests of earlier runs: draw new names.
    Random::Shared().Seed(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    StartClient();
    ASSERT_TRUE(Run([] { return Login().IsShown(); }));
    // A fresh device asks for the policy and terms first.
    auto& popup = *App::GUI()->PopupWindow;
    ASSERT_TRUE(Run([&] { return popup.IsShown(); }));
    popup.View->yes->onClick.Invoke();
    Press("ConfirmAsGuest");
    ASSERT_TRUE(Run([] { return CanvasController::Screen == "Creation"; }))
        << LoginWindowController::LastError << "\n" << ClientLog(log);
    const std::string name = Device::Preferences::Shared().GetString("player");
    EXPECT_TRUE(std::regex_match(name, std::regex("Guest_[a-z0-9]{4}"))) << name;
    EXPECT_EQ(AccName(), name);
    const std::string secret = LoginWindowController::StoredSecret(name);
    ASSERT_EQ(secret.size(), 64u);
    EXPECT_FALSE(LoginWindowController::ReconnectToken.empty());

    // On disk the secret is in the owner-only keychain, not the preferences.
    std::stringstream prefs, keychain;
    prefs << std::ifstream(data / "prefs.json").rdbuf();
    keychain << std::ifstream(data / "keychain.json").rdbuf();
    EXPECT_EQ(prefs.str().find(secret), std::string::npos);
    EXPECT_NE(keychain.str().find(secret), std::string::npos);
    const auto perms = std::filesystem::status(data / "keychain.json").permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);

    // A new account: the creation panel of the "Creation" scene, with no way back.
    ASSERT_TRUE(Run([] { return CreationPreloader::instance && CreationPreloader::creationControl.IsShown(); }))
        << server.Output();
    auto* panel = CreationPreloader::instance->GetNode()->Find("CharCreation");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FALSE(panel->Find("Back")->ActiveSelf());
    const std::string hero = "Hero" + name.substr(6);
    panel->Find("InputField")->GetComponent<UI::InputField>()->SetText(hero + "!");
    panel->Find("Create")->GetComponent<UI::Button>()->onClick.Invoke();
    // A new character starts the tutorial, whose content lock shows the map
    // in place of the town.
    ASSERT_TRUE(Run(TownOrMap)) << ClientLog(log) << server.Output();
    ASSERT_TRUE(Run([] { return App::Manager<Managers::Lobby>()->Name.has_value(); }));
    EXPECT_EQ(*App::Manager<Managers::Lobby>()->Name, hero);
    EXPECT_FALSE(Login().IsShown());
    const int character = App::Manager<Managers::Lobby>()->Character;
    ASSERT_GT(character, 0);
    StopClient();
    // The character has played the tutorial's first chapter: the town opens.
    GrantStatistic(character, "G1", 8);

    // The same device again: no question, the kept name and secret.
    StartClient();
    ASSERT_TRUE(Run([] { return Login().IsShown(); }));
    Run([] { return false; }, 10);
    EXPECT_FALSE(App::GUI()->PopupWindow->IsShown());
    Press("ConfirmAsGuest");
    ASSERT_TRUE(Run([] { return CanvasController::Screen == "Creation"; })) << server.Output();
    EXPECT_EQ(AccName(), name);
    EXPECT_EQ(LoginWindowController::StoredSecret(name), secret);
    // The kept character on its card; Play reaches the lobby a second later.
    auto& selection = CreationPreloader::selectionControl;
    ASSERT_TRUE(Run([&] { return selection.IsShown(); })) << server.Output();
    const auto cards = SelectionCards::Shown();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].name, hero);
    EXPECT_NE(cards[0].power.find_first_of("0123456789"), std::string::npos) << cards[0].power;
    selection.Play();
    Run([] { return false; }, 27);
    EXPECT_NE(CanvasController::Screen, "Lobby") << "not before a second has passed";
    ASSERT_TRUE(Run([] { return CanvasController::Screen == "Lobby"; }, 60)) << CanvasController::Screen;
    auto* town = App::Manager<Managers::Loby>();
    ASSERT_NE(town, nullptr);
    ASSERT_TRUE(Run([&] { return town->Temple && town->Temple->view && SmallDB::instance; })) << server.Output();
    ASSERT_TRUE(Run([] { return App::Manager<Managers::Lobby>()->Attribute(Definitions::AttributeCode::Level) == 1; }))
        << "the character's level";
    Run([] { return false; }, 3);
    ExpectTheLobbyTown(*town);

    // A dropped connection: the reconnect window, then the session resumes
    // with the kept token and the town stays.
    {
        UI::Driver::Commands sent;
        App::Client()->BackgroundHandler();
        ASSERT_TRUE(Run([] { return App::GUI()->ReconnectWindow->IsShown(); }, 300));
        ASSERT_TRUE(Run([] { return App::Client()->Connected() && !App::GUI()->ReconnectWindow->IsShown(); }, 300))
            << server.Output();
        EXPECT_TRUE(sent.Contains("ReconnectCommand"));
        Run([] { return false; }, 30);
        EXPECT_EQ(server.Output().find("RECONNECT DEBUG: refused"), std::string::npos) << server.Output();
        EXPECT_EQ(CanvasController::Screen, "Lobby");
        EXPECT_FALSE(Login().IsShown());
    }
    StopClient();

    // A device that holds the name with another secret gets no session.
    std::string text = keychain.str();
    text.replace(text.find(secret), secret.size(), std::string(64, 'f'));
    std::ofstream(data / "keychain.json") << text;
    StartClient();
    ASSERT_TRUE(Run([] { return Login().IsShown(); }));
    Press("ConfirmAsGuest");
    ASSERT_TRUE(Run([] { return App::GUI()->PopupWindow->IsShown(); })) << server.Output();
    EXPECT_EQ(App::GUI()->PopupWindow->MessageText(), "wrong secret");
    EXPECT_EQ(AccName(), "");
    EXPECT_NE(CanvasController::Screen, "Creation");
    EXPECT_EQ(Device::Preferences::Shared().GetString("player"), name) << "a name that signed in before is kept";

    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    EXPECT_EQ(server.Output().find(secret), std::string::npos);
}

}  // namespace
