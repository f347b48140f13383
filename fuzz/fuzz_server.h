#pragma once
// The server side shared by the fuzz targets that drive commands: a process
// root on the in-memory transport with the unit graphs and the sample game
// data, started, and client peers connected to it. Run from the
// repository's root.

#include "core/app.h"
#include "core/app_controller.h"
#include "core/managers_container.h"
#include "core/server.h"
#include "persistence/definitions_manager.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/net/network_manager.h"
#include "platform/routine/routines.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

// The input read front to back; past its end every read gives 0.
class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    bool Bool() { return Byte() & 1; }
    std::int16_t Short() { return static_cast<std::int16_t>(Byte() | (Byte() << 8)); }
    std::uint32_t Raw32() {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return bits;
    }
    float Float() {
        const std::uint32_t bits = Raw32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct FuzzServer {
    std::unique_ptr<AppController> root;
    std::vector<std::unique_ptr<Net::NetworkManager>> clients;

    // The process root, configured but with no manager yet.
    FuzzServer() {
        Log::SetConsole(false);
        Engine::Instance().Reset();
        Routines::Shared().AttachToEngine();
        root = std::make_unique<AppController>();
        root->Config.ServerPort = 0;
        root->Config.BattleSeed = 1;
        root->Config.DataFolder = "build/fuzz/run";
        root->Network().settings.Transport = Net::TransportKind::Memory;
        root->UnitFSM = "data/graphs/unit_player.json";
        root->oldFsm = "data/graphs/unit_bot.json";
    }

    // Registers the game data of data/definitions.json.
    static void LoadDefinitions() {
        std::ifstream in("data/definitions.json");
        std::stringstream text;
        text << in.rdbuf();
        auto definitions = std::make_shared<Managers::Definitions>();
        definitions->SetLoaded(Managers::Definitions::Load(text.str()));
        ManagersContainer::RegisterManager(definitions);
        if (!App::Definitions()) std::abort();
    }

    // Starts the registered server and connects `count` peers; the server's
    // side of each, in order.
    std::vector<Net::ConnectionPtr> Connect(std::size_t count) {
        App::Server()->Start();
        const int port = root->Network().GetServer().ListeningPort();
        for (std::size_t i = 0; i < count; ++i) {
            auto client = std::make_unique<Net::NetworkManager>();
            client->settings.Transport = Net::TransportKind::Memory;
            client->settings.NetworkPort = port;
            client->StartClient();
            clients.push_back(std::move(client));
        }
        for (int i = 0; i < 20; ++i) Engine::Instance().Step(0.0f);
        auto connections = root->Network().GetServer().Connections();
        if (connections.size() != count) std::abort();
        return connections;
    }
};
