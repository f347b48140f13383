#include "tests/support/character_session.h"

#include "core/app.h"
#include "core/characters.h"
#include "core/managers_container.h"
#include "core/players.h"
#include "core/serialize_provider.h"
#include "core/server.h"
#include "core/tools.h"
#include "core/traffic_log.h"
#include "platform/wire/wire.h"

#include <unistd.h>

void CharacterSessionFixture::SetUp() {
    CharacterFixture::SetUp();
    folder = std::filesystem::temp_directory_path() /
             ("chars_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    TrafficLog::CloseAllForTests();
    Tools::Platform().editor = false;
    root = std::make_unique<AppController>();
    root->Config.DataFolder = folder.string();
    root->Config.ServerPort = 0;
    root->Network().settings.Transport = Net::TransportKind::Memory;
    ManagersContainer::RegisterManager(std::make_unique<Managers::Server>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Players>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Characters>());
    // The character hooks of the fixture win over the manager's.
    Entites::Character::AccountOfCharacter = [this](int) { return ownerAccount; };
    App::Server()->Start();
    peer = std::make_unique<EventPeer>(root->Network().GetServer().ListeningPort());
    peer->StartClient();
    Frames(3);
    const auto& connections = root->Network().GetServer().Connections();
    ASSERT_EQ(connections.size(), 1u);
    connection = connections.back();
    auto record = std::make_shared<Models::Account>();
    record->ID = 1;
    record->Name = "player";
    account = std::make_shared<Entites::Account>(record);
    App::Manager<Managers::Players>()->players.push_back(std::make_shared<Entites::Player>(connection, account));
}

void CharacterSessionFixture::TearDown() {
    account.reset();
    connection.reset();
    if (peer) peer->StopClient();
    Frames(2);
    peer.reset();
    ManagersContainer::UnregisterAll();
    root.reset();
    TrafficLog::CloseAllForTests();
    std::filesystem::remove_all(folder);
    CharacterFixture::TearDown();
}

std::shared_ptr<Entites::Character> CharacterSessionFixture::AddCharacter(const std::string& name,
                                                                          const std::string& cls) {
    auto record = Record(cls);
    record->ID = storage->nextId++;
    record->Name = name;
    storage->rows.push_back(record);
    auto character = std::make_shared<Entites::Character>(record, false);
    account->Characters.push_back(character);
    return character;
}

std::vector<std::string> CharacterSessionFixture::Received() {
    Frames(3);
    std::vector<std::string> names;
    for (auto& e : peer->events) names.push_back(e ? std::string(e->GetClass().ShortName()) : "null");
    return names;
}
