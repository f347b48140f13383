/*
 * Sets up a session server on the given root and drives sign-ins from client peers through to a
 * server connection. Connect must come before SignIn, which sends the command, answers the
 * resulting web call and waits for the logged event. Everything moves by stepping engine frames,
 * and the destructor takes the peers down before it removes the log folder.
 */
#include "tests/support/session_server.h"

#include "core/app.h"
#include "core/managers_container.h"
#include "core/messages/sign_in.h"
#include "core/players.h"
#include "core/server.h"
#include "core/tools.h"
#include "core/traffic_log.h"
#include "platform/loop/engine.h"
#include "platform/net/network_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <unistd.h>

SessionServer::SessionServer(AppController& root_, ScriptedWebApi& web_) : root(root_), web(web_) {
    // The process ID and test name keep parallel runs apart. This needs a running test, as
    // current_test_info is null outside one.
    folder_ = std::filesystem::temp_directory_path() /
              ("session-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    // Logs left open by an earlier test are closed before the data folder changes.
    TrafficLog::CloseAllForTests();
    Tools::Platform().editor = false;
    root.Config.DataFolder = (folder_ / "data").string();
    // Port 0 leaves the choice to the transport; Connect asks the server for the resulting port.
    root.Config.ServerPort = 0;
    root.Network().settings.Transport = Net::TransportKind::Memory;
    web.Attach();
    ManagersContainer::RegisterManager(std::make_shared<Managers::Server>());
    ManagersContainer::RegisterManager(std::make_shared<Managers::Players>());
    App::Server()->Start();
}

SessionServer::~SessionServer() {
    for (auto& peer : peers) peer->StopClient();
    // Two frames let the stops be processed while the peer objects still exist.
    for (int i = 0; i < 2; ++i) Step();
    peers.clear();
    TrafficLog::CloseAllForTests();
    std::error_code ec;
    // The error-code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(folder_, ec);
}

void SessionServer::Step() {
    Engine::Instance().Step(0.02f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

Managers::Players& SessionServer::Players() const { return *App::Manager<Managers::Players>(); }

EventPeer& SessionServer::Connect() {
    // Taken before the client starts, so only a connection added since then ends the wait.
    auto count = root.Network().GetServer().Connections().size();
    peers.push_back(std::make_unique<EventPeer>(root.Network().GetServer().ListeningPort()));
    auto& peer = *peers.back();
    peer.StartClient();
    RunUntil([&] { return root.Network().GetServer().Connections().size() > count; });
    for (int i = 0; i < 3; ++i) Step();
    // The reference stays valid as more peers connect, because the vector holds pointers and the
    // peers themselves do not move.
    return peer;
}

Json::Value SessionServer::AccountAnswer(int id, const std::string& name, const Characters& characters) {
    // Made an array explicitly, so an account without characters sends [] and not null.
    Json::Value chars = Json::Value::array();
    for (const auto& [cid, cname] : characters)
        chars.push_back({{"ID", cid}, {"Name", cname}, {"CharacterClass", "Knight"}});
    Json::Value answer = {{"error", ""},
                          {"data", {{"ID", id}, {"Name", name}, {"FacebookRefer", ""}, {"IsStuff", false},
                                    {"Characters", chars}}}};
    return answer;
}

Net::ConnectionPtr SessionServer::SignIn(EventPeer& peer, int accountId, const std::string& name,
                                         const Characters& characters) {
    // Only events after this index count, so an earlier sign-in of the same peer cannot satisfy
    // the wait.
    std::size_t before = peer.events.size();
    LoginByNicknameCommand command;
    command.Login = name;
    command.Secret = "secret-of-" + name;
    peer.Send(command);
    // Answering also steps the frames that carry the command to the server and its request to the
    // back end.
    if (!web.Answer("character/login/", AccountAnswer(accountId, name, characters))) return nullptr;
    auto logged = [&] {
        for (std::size_t i = before; i < peer.events.size(); ++i)
            if (std::dynamic_pointer_cast<LoggedEvent>(peer.events[i])) return true;
        return false;
    };
    if (!RunUntil(logged)) return nullptr;
    return Players().GetConnectionByAccID(accountId);
}
