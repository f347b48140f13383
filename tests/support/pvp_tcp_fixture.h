#pragma once
// The PvP road over real TCP: the server as its own process, started as the
// run script starts it (the database, the stand-in web back end, then
// `game -nographics`), and players who are client peers in the test's
// process, each on its own TCP connection, sending commands in their
// envelopes and keeping the events they receive.

#include "battle/messages/battle_commands.h"
#include "battle/messages/battle_events.h"
#include "battle/messages/result_events.h"
#include "battle/messages/show_unit_events.h"
#include "core/messages/characters.h"
#include "core/messages/sign_in.h"
#include "core/models/character.h"
#include "tests/support/child_process.h"
#include "tests/support/event_peer.h"
#include "tests/support/host_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class PvpTcpFixture : public HostFixture {
protected:
    // One player: a peer of its own over TCP.
    struct TcpPlayer {
        std::string name;
        std::unique_ptr<EventPeer> peer;
        int characterId = 0;
        // The skills of its bar, as its character's creation reported them.
        std::vector<int> skills;

        template <class T>
        std::vector<std::shared_ptr<T>> Events() const {
            std::vector<std::shared_ptr<T>> found;
            for (const auto& e : peer->events)
                if (auto t = std::dynamic_pointer_cast<T>(e)) found.push_back(t);
            return found;
        }
        template <class T>
        std::size_t Count() const {
            return Events<T>().size();
        }
        void Send(const ICommand& command) const { peer->Send(command); }
    };

    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        StartStandIn("pvp-tcp");
        if (HasFatalFailure()) return;
        // The stand-in's bot roster, as the run script loads it.
        ExecFile(std::string(std::getenv("GAME_SOURCE_DIR")) + "/tools/webapi/seed.sql");
        StartServerProcess();
    }

    void TearDown() override {
        for (auto& p : players)
            if (p->peer) p->peer->StopClient();
        Pump(std::chrono::milliseconds(100));
        players.clear();
        if (server && server->Started()) {
            const int code = server->Stop(std::chrono::seconds(30));
            EXPECT_EQ(code, 0) << Tail();
        }
        server.reset();
        webapi.reset();
        TrafficLog::CloseAllForTests();
        std::filesystem::remove_all(folder);
        DatabaseFixture::TearDown();
    }

    // The server's configuration file, owner-only (it holds the password),
    // and the headless game on it.
    void StartServerProcess() {
        port = FreeLoopbackPort();
        ASSERT_GT(port, 0);
        const auto config = folder / "server.json";
        std::ofstream(config) << nlohmann::json{{"ApiAddress", webapi->Address()},
                                                {"ServerAddress", "127.0.0.1"},
                                                {"ServerPort", port},
                                                {"DatabaseAddress", Settings().Socket},
                                                {"DatabaseBase", Settings().Database},
                                                {"DatabaseUsername", Settings().User},
                                                {"DatabasePassword", Settings().Password},
                                                {"DataFolder", (folder / "data").string()},
                                                {"IsProduction", production},
                                                {"BattleSeed", battleSeed}}
                                     .dump(2);
        std::filesystem::permissions(config, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        const std::string source = std::getenv("GAME_SOURCE_DIR");
        server = std::make_unique<ChildProcess>(std::vector<std::string>{
            std::string(std::getenv("GAME_BINARY_DIR")) + "/app/game", "-nographics", "-config", config.string(),
            "-graphs", source + "/data/graphs", "-templates", source + "/data/templates"});
        ASSERT_TRUE(server->Started());
        ASSERT_TRUE(server->WaitFor("Сервер начал свою работу", std::chrono::seconds(120))) << Tail();
        ASSERT_TRUE(server->WaitFor("Matchmaker manager ready", std::chrono::seconds(120))) << Tail();
    }

    // A connected peer that signed in by nickname with a secret and made its
    // first character, which the server selects; null on a failure.
    TcpPlayer* SignUp(const std::string& name) {
        auto player = std::make_unique<TcpPlayer>();
        player->name = name;
        player->peer = std::make_unique<EventPeer>(port);
        player->peer->settings.Transport = Net::TransportKind::Tcp;
        player->peer->settings.NetworkAddress = "127.0.0.1";
        if (!player->peer->StartClient()) return Failed(name, "the client did not start");
        auto* p = player.get();
        players.push_back(std::move(player));
        if (!Await([&] { return p->peer->ClientConnection() && p->peer->ClientConnection()->IsReady(); },
                   std::chrono::seconds(20)))
            return Failed(name, "no connection");
        LoginByNicknameCommand login;
        login.Login = name;
        login.Secret = "a-long-secret-of-" + name + "-0123456789abcdef0123456789abcdef";
        p->Send(login);
        if (!Await([&] { return p->Count<LoggedEvent>() > 0; }, std::chrono::seconds(30)))
            return Failed(name, "not signed in");
        AddCharCommand add;
        add.chr = std::make_shared<Models::Character>();
        add.chr->Name = name;
        add.chr->CharacterClass = "Knight";
        p->Send(add);
        if (!Await([&] { return p->Count<AddCharEvent>() > 0; }, std::chrono::seconds(30)))
            return Failed(name, "no character made");
        p->characterId = p->Events<AddCharEvent>().back()->CharacterId;
        if (const auto& made = p->Events<AddCharEvent>().back()->charo)
            for (const auto& s : made->Skills)
                if (s && s->Slot > 0) p->skills.push_back(s->Skill);
        return p->characterId > 0 ? p : Failed(name, "a character without an ID");
    }
    TcpPlayer* Failed(const std::string& name, const std::string& why) {
        ADD_FAILURE() << name << ": " << why << "\n" << Tail();
        return nullptr;
    }

    // Steps the test's frame loop (the peers' networking) until done holds
    // or the time is up.
    template <class P>
    bool Await(P done, std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Frames(1, 0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    void Pump(std::chrono::milliseconds time) {
        Await([] { return false; }, time);
    }
    // A column of the player's stored character row.
    std::int64_t Stored(const char* column, const TcpPlayer* p) {
        return Scalar(std::string("SELECT ") + column + " FROM character_character WHERE id = ?",
                      {std::int64_t{p->characterId}});
    }
    // Whether the stand-in holds the rating, and its amount.
    std::int64_t Rated(const TcpPlayer* p, const char* rating) {
        return Scalar("SELECT COUNT(*) FROM webapi_rating WHERE character_id = ? AND rating = ?",
                      {std::int64_t{p->characterId}, std::string(rating)});
    }
    std::int64_t Rating(const TcpPlayer* p, const char* rating) {
        return Scalar("SELECT COALESCE(MAX(amount), 0) FROM webapi_rating WHERE character_id = ? AND rating = ?",
                      {std::int64_t{p->characterId}, std::string(rating)});
    }
    // A statistic's stored value for the player's character.
    std::int64_t Statistic(const TcpPlayer* p, const char* key) {
        return Scalar("SELECT COALESCE(SUM(value), 0) FROM statistic_characterstatistic "
                      "WHERE character_id = ? AND statistic_id = ?",
                      {std::int64_t{p->characterId}, std::string(key)});
    }
    // The player's bar skills, sent as a client sends them, until `over` holds:
    // from a PvP game's start only (its countdown refuses them), each at the
    // enemy last shown, which a melee skill's server-side aim replaces anyway.
    template <class P>
    bool Fight(const TcpPlayer* p, P over, std::chrono::milliseconds limit = std::chrono::seconds(420)) {
        if (p->skills.empty()) return false;
        std::size_t next = 0;
        return Await(
            [&] {
                if (over()) return true;
                if (InPlay(*p)) {
                    p->Send(UseSkillCommand_Skill(p->skills[next++ % p->skills.size()], Enemy(*p)));
                    Pump(std::chrono::milliseconds(200));
                }
                return false;
            },
            limit);
    }
    // Started as far as the player can tell: no PvP start is still counting
    // down to its battle's change to the active state.
    static bool InPlay(const TcpPlayer& p) {
        for (auto e = p.peer->events.rbegin(); e != p.peer->events.rend(); ++e) {
            if (std::dynamic_pointer_cast<PVPStartEvent>(*e)) return false;
            if (auto state = std::dynamic_pointer_cast<BattleChangeStateEvent>(*e); state && state->state == 1)
                return true;
        }
        return true;
    }
    // The unit of the enemy shown last, 0 (the player's own) without one.
    static std::int16_t Enemy(const TcpPlayer& p) {
        for (auto e = p.peer->events.rbegin(); e != p.peer->events.rend(); ++e)
            if (auto shown = std::dynamic_pointer_cast<ShowUnitEvent>(*e); shown && shown->Relation == 2)
                return shown->UnitID;
        return 0;
    }

    // A new TCP connection resumes the session on the battle screen; the
    // old one is dropped first, as a phone losing its network.
    bool Reconnect(TcpPlayer* p) {
        const auto logged = p->Events<LoggedEvent>();
        if (logged.empty() || !logged.back()->ReconnectToken) return false;
        const auto token = *logged.back()->ReconnectToken;
        const auto accountName = logged.back()->AccName;
        p->peer->StopClient();
        Pump(std::chrono::seconds(1));
        p->peer = std::make_unique<EventPeer>(port);
        p->peer->settings.Transport = Net::TransportKind::Tcp;
        p->peer->settings.NetworkAddress = "127.0.0.1";
        if (!p->peer->StartClient()) return false;
        if (!Await([&] { return p->peer->ClientConnection() && p->peer->ClientConnection()->IsReady(); },
                   std::chrono::seconds(20)))
            return false;
        ReconnectCommand command;
        command.Account = accountName;
        command.Character = p->name;
        command.scene = "Battle";
        command.Token = token;
        p->Send(command);
        return Await([&] { return p->Count<HandleRecEvent>() > 0; }, std::chrono::seconds(30));
    }

    // The end of the server's output, for failure messages.
    std::string Tail() const {
        if (!server) return {};
        // A moment for the reading thread to take what was just written.
        server->WaitFor("\x01", std::chrono::milliseconds(300));
        const auto out = server->Output();
        return out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    }

    // A production server (set before SetUp): no development bots.
    bool production = false;
    // The battles' and duel lobbies' draws (0: drawn at start).
    std::int64_t battleSeed = 0;
    int port = 0;
    std::unique_ptr<ChildProcess> server;
    std::vector<std::unique_ptr<TcpPlayer>> players;
};
