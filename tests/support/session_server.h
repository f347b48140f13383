#pragma once
// The server side of sessions for one test: the message layer and the
// player registry on the given process root over the in-memory transport,
// started, with client peers that sign in through the real sign-in command
// and a scripted web back end's answer.

#include "core/app_controller.h"
#include "platform/json/json.h"
#include "platform/net/connection_fwd.h"
#include "tests/support/event_peer.h"
#include "tests/support/scripted_web_api.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Managers {
class Players;
}

class SessionServer {
public:
    using Characters = std::vector<std::pair<int, std::string>>;

    // Registers the web API client, the message layer and the player
    // registry on `root` (whose traffic logs go to a folder of its own) and
    // starts the server; the test registers what else it needs.
    SessionServer(AppController& root, ScriptedWebApi& web);
    ~SessionServer();
    SessionServer(const SessionServer&) = delete;
    SessionServer& operator=(const SessionServer&) = delete;

    // A new client peer, connected and ready.
    EventPeer& Connect();
    // Signs `peer` in as that account, with those characters (the first is
    // the current one); the server's connection of the peer, or null when no
    // session came of it.
    Net::ConnectionPtr SignIn(EventPeer& peer, int accountId, const std::string& name,
                              const Characters& characters = {});
    // The web back end's answer to a sign-in.
    static Json::Value AccountAnswer(int id, const std::string& name, const Characters& characters);

    // Steps frames until `done` holds, as EngineFixture::RunUntil.
    template <class P>
    static bool RunUntil(P done, int frames = 500) {
        for (int i = 0; i < frames && !done(); ++i) Step();
        return done();
    }

    Managers::Players& Players() const;
    AppController& root;
    ScriptedWebApi& web;
    std::vector<std::unique_ptr<EventPeer>> peers;

private:
    static void Step();
    std::filesystem::path folder_;
};
