/*
 * Runs the server role inside the test process and plays battles on it with recorded clients.
 * StartServer comes first, then SignIn for each player, then Fill to make a battle, and Step to
 * move it on. Waiting for services uses frames of zero length, while Step alone moves the fake
 * wall clock and the frame counter that stamps the recordings. StopServer undoes all this and can
 * be called again without harm.
 */
#include "tests/support/battle_fixture.h"

#include "battle/bots.h"
#include "battle/entities/unit.h"
#include "battle/units.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/messages/characters.h"
#include "core/messages/sign_in.h"
#include "platform/loop/wall_clock.h"
#include "core/models/character.h"
#include "persistence/definitions/definitions_holder.h"
#include "tests/support/web_calls.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

// The server stops before the database fixture is torn down, as its graph works on that database.
void BattleFixture::TearDown() {
    StopServer();
    DatabaseFixture::TearDown();
}

bool BattleFixture::StartServer(std::int64_t seed) {
    StartStandIn("battle");
    // A fatal gtest assertion only returns from the function it is in, so each helper's failure
    // has to be checked here.
    if (::testing::Test::HasFatalFailure()) return false;
    LoadBotSeed();
    if (::testing::Test::HasFatalFailure()) return false;
    Tools::Platform().editor = false;
    Roles::Options options;
    options.noDevice = true;
    options.graphsFolder = std::string(std::getenv("GAME_SOURCE_DIR")) + "/data/graphs";
    process = std::make_unique<Roles::Process>(options);
    Configure(process->Root());
    // Set before Setup, so the graph starts with the seed already in its configuration.
    process->Root().Config.BattleSeed = seed;
    // Nothing but Step moves the clocks, so a run does not depend on how
    // long the services took to answer.
    WallClock::SetFake(1798000000.0);
    if (!process->Setup()) return false;
    // Ready means that definitions and a non-empty bot roster are loaded, the graph is in "Main"
    // and the server has a port. SignIn reads that port, so it cannot run earlier.
    const bool ready = RunUntil(
        [this] {
            auto* bots = App::Manager<Managers::Bots>();
            return App::Definitions() && bots && bots->Loaded() && !bots->Holder.empty() &&
                   App::Manager<Managers::Battles>() && process->ServerGraph()->CurrentState() == "Main" &&
                   process->Root().Network().GetServer().ListeningPort() != 0;
        },
        5000, 0.0f);
    if (!ready) {
        auto* bots = App::Manager<Managers::Bots>();
        ADD_FAILURE() << "server not ready: definitions " << (App::Definitions() != nullptr) << ", bots "
                      << (bots ? bots->Holder.size() : 0) << ", graph "
                      << (process->ServerGraph() ? process->ServerGraph()->CurrentState() : "none");
    }
    return ready;
}

// Clients stop first, and two frames let the server handle the closed connections before it shuts
// down. The players are cleared after the process has gone, so pointers returned by SignIn are
// invalid from then on.
void BattleFixture::StopServer() {
    for (auto& p : players)
        if (p->recorder) p->recorder->StopClient();
    if (process) {
        Frames(2, 0.0f);
        process->Shutdown();
        process.reset();
    }
    players.clear();
    if (webapi) StopHost();
}

Managers::Battles* BattleFixture::Battles() const { return App::Manager<Managers::Battles>(); }
Managers::Players& BattleFixture::Registry() const { return *App::Manager<Managers::Players>(); }

void BattleFixture::Wait() {
    int quiet = 0;
    // Five quiet frames in a row are needed because an answer may start another call: one that
    // begins after three quiet frames sets the count back to 0. The loop gives up after 3000
    // frames, at least 6 seconds of sleep, without reporting a failure.
    for (int i = 0; i < 3000 && quiet < 5; ++i) {
        Frames(1, 0.0f);
        quiet = Http::Client::Shared().InFlight() == 0 ? quiet + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void BattleFixture::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        // Web calls under way finish before the frame, so each answer lands
        // in the same frame whatever the stand-in's latency.
        FinishWebCalls(std::chrono::seconds(1));
        // Raised before the frame runs, so what arrives during the first stepped frame is stamped
        // 1. It counts frames, not time: Step(3, 0.0f) adds 3 although the wall clock stands
        // still.
        ++clock;
        WallClock::Advance(dt);
        Frames(1, dt);
    }
}

namespace {

// Reports the failed step with the names of the events received so far, and returns null so that
// SignIn can fail in one statement.
BattleFixture::Player* Failed(const std::string& name, const char* step, const BattleRecorder* rec = nullptr) {
    std::string got;
    if (rec)
        for (const auto& n : rec->Names()) got += n + " ";
    ADD_FAILURE() << name << ": no answer to the " << step << " step; received: " << got;
    return nullptr;
}

}  // namespace

// Each step waits for its answer before the next command is sent. The player joins the list only
// when all of them succeed; on a failure its recorder is destroyed on return.
BattleFixture::Player* BattleFixture::SignIn(const std::string& name, const std::string& characterClass) {
    auto player = std::make_unique<Player>();
    player->name = name;
    const int port = process->Root().Network().GetServer().ListeningPort();
    player->recorder = std::make_unique<BattleRecorder>(port);
    player->recorder->clock = &clock;
    // Counted before the client starts, so that the new connection shows as growth: with Alpha
    // connected this is 1, and Beta counts as open once the server has 2.
    const auto before = process->Root().Network().GetServer().Connections().size();
    player->recorder->StartClient();
    auto& server = process->Root().Network().GetServer();
    auto open = [&] {
        auto c = player->recorder->ClientConnection();
        return server.Connections().size() > before && c && c->IsConnected();
    };
    if (!RunUntil(open, 3000, 0.0f)) {
        auto c = player->recorder->ClientConnection();
        ADD_FAILURE() << "port " << port << ", server connections " << server.Connections().size() << " (before "
                      << before << "), client " << (c ? (c->IsConnected() ? "open" : "not open") : "none");
        return Failed(name, "connect");
    }
    Frames(3, 0.0f);
    // The newest connection is taken as this player's, which holds because players sign in one at
    // a time.
    player->connection = server.Connections().back();
    auto& rec = *player->recorder;

    LoginByNicknameCommand login;
    login.Login = name;
    // The letter follows the number of players already signed in, so the first uses 'a' and the
    // second 'b', and no two players share a secret.
    login.Secret = std::string(64, static_cast<char>('a' + players.size()));
    rec.Send(login);
    if (!RunUntil([&] { return !rec.Events<LoggedEvent>().empty(); }, 1500, 0.0f))
        return Failed(name, "sign-in", &rec);
    player->reconnectToken = rec.Events<LoggedEvent>().back()->ReconnectToken.value_or("");
    Wait();

    AddCharCommand add;
    add.chr = std::make_shared<Models::Character>();
    add.chr->Name = name + "Hero";
    add.chr->CharacterClass = characterClass;
    rec.Send(add);
    if (!RunUntil([&] { return !rec.Events<AddCharEvent>().empty(); }, 1500, 0.0f)) return Failed(name, "character", &rec);
    Wait();

    // The name comes from the server's answer, not from the command sent.
    SelectCharCommand select;
    select.charName = rec.Events<AddCharEvent>().back()->CharacterName;
    rec.Send(select);
    if (!RunUntil([&] { return !rec.Events<LoggedCharEvent>().empty(); }, 1500, 0.0f)) return Failed(name, "selection", &rec);
    Wait();
    player->account = Registry().GetAccount(player->connection);
    player->character = player->account ? player->account->CurrentCharacter() : nullptr;
    if (!player->character) return Failed(name, "current character", &rec);
    // Sign-in traffic is dropped, so a test sees only what happens after this point.
    rec.Clear();
    // The list holds pointers, so the address returned stays valid when later sign-ins make the
    // vector grow.
    players.push_back(std::move(player));
    return players.back().get();
}

std::shared_ptr<Entites::Character> BattleFixture::BotCharacter(std::size_t index) {
    auto* bots = App::Manager<Managers::Bots>();
    if (!bots || index >= bots->Holder.size() || !bots->Holder[index]) return nullptr;
    return std::make_shared<Entites::Character>(bots->Holder[index], true);
}

const Definitions::Battleconfig* BattleFixture::Config(const std::string& name) const {
    auto* defs = App::Definitions();
    if (!defs) return nullptr;
    for (const auto& row : defs->Battleconfig)
        if (row.Name == name) return &row;
    return nullptr;
}

// Beta is tried even when Alpha fails, so one run reports both failures.
bool BattleFixture::SignInPair() {
    alpha = SignIn("Alpha");
    beta = SignIn("Beta");
    battles = Battles();
    units = App::Manager<Managers::Units>();
    return alpha && beta && battles && units;
}

// Needs a successful SignInPair, which sets the players and managers used here.
std::shared_ptr<Models::Battle> BattleFixture::Fill(bool start) {
    auto battle = battles->CreateBattle(Config("2v2"));
    battle->IsPvP = true;
    battles->AddBattleRoomMember(battle, std::make_shared<Member>(alpha->character, alpha->connection), 1, false);
    battles->AddBattleRoomMember(battle, std::make_shared<Bot>(BotCharacter(0)), 1, false);
    battles->AddBattleRoomMember(battle, std::make_shared<Member>(beta->character, beta->connection), 2, false);
    battles->AddBattleRoomMember(battle, std::make_shared<Bot>(BotCharacter(1)), 2, false);
    Wait();
    if (start) {
        battle->Start();
        // 10 * 14 + 2 is 142 frames, or 14.2 seconds at the default 0.1.
        Step(10 * (11 + 3) + 2);
        // Raised only after the start, and only when one was asked for; an unstarted battle keeps
        // its units' own health.
        for (const auto& h : battle->Units) h.lock()->SetAttribute(Definitions::AttributeCode::Health, 1000000);
    }
    Step(1);
    return battle;
}

// Null when the connection has no proxy or its avatar no longer exists.
std::shared_ptr<Entites::Unit> BattleFixture::AvatarOf(const Player* p) const {
    auto proxy = battles->ProxyOf(p->connection);
    return proxy ? proxy->Avatar.lock() : nullptr;
}

// Returns the first bot of the team that still exists; expired handles are skipped.
std::shared_ptr<Entites::Unit> BattleFixture::BotOf(const Models::Battle& battle, std::uint8_t team) const {
    for (const auto& h : battle.Bots)
        if (auto u = h.lock(); u && u->Team == team) return u;
    return nullptr;
}

void BattleFixture::Clear() {
    for (auto& p : players) p->recorder->Clear();
}

// Bot control and state machines are removed before the draining frames, as those frames would
// otherwise let units act again. Recordings are cleared last, so the drained messages do not
// count.
void BattleFixture::Quiet(const Models::Battle& battle) {
    for (const auto& h : battle.Units) {
        auto u = h.lock();
        App::Manager<Managers::Bots>()->RemoveBot(u->ID);
        units->DestroyFsm(u->ID);
    }
    Step(3, 0.0f);
    Clear();
}
