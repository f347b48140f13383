/*
 * Connects one EventPeer to a started server and binds its connection to the owner account as a
 * player, so tests begin past the sign-in. AddCharacter then fills that account. Received settles
 * the frames and reads what the peer has collected since it connected.
 */
#include "tests/support/character_session.h"

#include "core/app.h"
#include "core/characters.h"
#include "core/managers_container.h"
#include "core/players.h"
#include "core/server.h"

void CharacterSessionFixture::SetUp() {
    CharacterFixture::SetUp();
    // A failed ASSERT in the base leaves only the base's SetUp, so it is checked before the server
    // is used.
    if (HasFatalFailure()) return;
    ManagersContainer::RegisterManager(std::make_unique<Managers::Server>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Characters>());
    App::Server()->Start();
    peer = std::make_unique<EventPeer>(root->Network().GetServer().ListeningPort());
    peer->StartClient();
    Frames(3);
    const auto& connections = root->Network().GetServer().Connections();
    ASSERT_EQ(connections.size(), 1u);
    connection = connections.back();
    account = owner;
    App::Manager<Managers::Players>()->players.push_back(std::make_shared<Entites::Player>(connection, account));
    // The session skips the sign-in, so the connection is marked as the sign-in would.
    connection->MarkSignedIn();
}

void CharacterSessionFixture::TearDown() {
    account.reset();
    connection.reset();
    // SetUp may have ended before the peer existed. The frames after StopClient run while the peer
    // object still lives.
    if (peer) peer->StopClient();
    Frames(2);
    peer.reset();
    CharacterFixture::TearDown();
}

std::shared_ptr<Entites::Character> CharacterSessionFixture::AddCharacter(const std::string& name,
                                                                          const std::string& cls) {
    auto record = Record(cls);
    record->Name = name;
    // Storing gives the record its ID, so it comes before the entity is built from it.
    Store(*record);
    auto character = std::make_shared<Entites::Character>(record, false);
    account->Characters.push_back(character);
    return character;
}

std::vector<std::string> CharacterSessionFixture::Received() {
    Settle();
    std::vector<std::string> names;
    // A null event keeps its place in the list as "null".
    for (auto& e : peer->events) names.push_back(e ? std::string(e->GetClass().ShortName()) : "null");
    return names;
}
