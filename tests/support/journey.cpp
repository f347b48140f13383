/*
 * Runs a client process object inside the test against a server in a process of its own, and works
 * it through its user interface. SetUp starts the server, StartClient and StopClient may then
 * alternate on the same device folder, and TearDown stops the client before the server. The waits
 * rest on FramesUntil, which moves the client forward while the other side answers in real time,
 * and a wait that runs out adds State to its failure. The helpers for stored data go around the
 * client and use the test database directly.
 */
#include "tests/support/journey.h"

#include "core/characters.h"
#include "core/roles.h"
#include "core/tools.h"
#include "platform/db/db.h"
#include "platform/device/preferences.h"
#include "platform/random/random.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"
#include "platform/ui/controls.h"
#include "tests/support/client_shell.h"
#include "tests/support/database_fixture.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// A device's frames are short; the pause lets the server and the stand-in
// answer between them.
constexpr float FrameStep = 1.0f / 30.0f;

void Frame() {
    UI::Driver::RunFrames(1, FrameStep);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Frames of `seconds` on the device's clock. With `wall` the wait also
// lasts that long on the wall clock: the server, the database and the back
// end keep real time, and on a loaded machine the frames may pass in a
// fraction of it.
template <class P>
bool FramesUntil(P done, double seconds, bool wall = false) {
    // Sixty seconds give 1799 frames, as the float step is a little above 1/30 and the fraction is
    // dropped. With pauses of 2 ms they may take under four seconds of real time, which is why
    // wall keeps the loop going until the clock has caught up. The condition is asked once more
    // after the loop, so it must bear being called again.
    const int frames = static_cast<int>(seconds / FrameStep);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (int i = 0; (i < frames || (wall && std::chrono::steady_clock::now() < until)) && !done(); ++i) Frame();
    return done();
}

// The comparison guards the unsigned subtraction: with a count of 40, fifty lines start at index
// 10 and three lines start at 0.
std::string Tail(const std::vector<std::string>& lines, std::size_t count) {
    std::string out;
    for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i) out += lines[i] + "\n";
    return out;
}

}  // namespace

// Defined here because the header only declares Roles::Process, and the unique_ptr member needs
// the complete type to destroy it.
Journey::Journey() = default;
Journey::~Journey() = default;

void Journey::SetUp() {
    EngineFixture::SetUp();
    std::string why;
    ASSERT_TRUE(server.Start(why)) << why;
    // Lies in the server's folder and is set once per test, so a client started again finds the
    // data of the one before.
    device = server.Folder() / "device";
    // The shared database keeps the guests of earlier runs: draw new names.
    Random::Shared().Seed(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

// Setup is left to the caller, so the configuration can still be changed on the returned process.
// GAME_SOURCE_DIR must be set, as both folders are built from it.
std::unique_ptr<Roles::Process> MakeClientProcess(const TcpGameServer& server, const std::filesystem::path& dataFolder) {
    Roles::Options options;
    const std::string source = std::getenv("GAME_SOURCE_DIR");
    options.graphsFolder = source + "/data/graphs";
    options.templatesFolder = source + "/data/templates";
    auto process = std::make_unique<Roles::Process>(options);
    auto& config = process->Root().Config;
    config.ApiAddress = server.ApiAddress();
    config.ServerAddress = "127.0.0.1";
    config.ServerPort = server.Port();
    config.DataFolder = dataFolder.string();
    return process;
}

void Journey::TearDown() {
    StopClient();
    // An expectation rather than an assertion, so the base class is still torn down when the
    // server ends with an error; its output then explains the failure.
    EXPECT_EQ(server.Stop(), 0) << Tail({server.Output()}, 1);
    EngineFixture::TearDown();
}

void Journey::StartClient() {
    process_ = MakeClientProcess(server, device);
    // Runs after the defaults are filled in, so a journey's settings win, and before Setup.
    if (clientSettings) clientSettings(process_->Root().Config);
    ASSERT_TRUE(process_->Setup()) << "the client graph";
}

// Does nothing without a client, so TearDown may call it after a journey has stopped the client
// itself. The scene, the resources and the platform settings are shared by the whole test process
// and outlive the Process object; they are reset here so that the next client does not start with
// the old one's nodes.
void Journey::StopClient() {
    if (!process_) return;
    process_->Shutdown();
    process_.reset();
    ClientShell::Reset();
    Scene::World::Instance().Reset();
    Scene::Resources::Instance().Reset();
    Tools::Platform() = {};
}

Scene::Node* Journey::WaitFor(std::string_view path, double seconds, Until until) {
    auto active = [&] {
        auto* node = UI::Driver::Find(path);
        return node && node->ActiveInHierarchy();
    };
    // The path is looked up on each frame and again at the end, since the client may replace the
    // node while the wait runs.
    if (FramesUntil(active, seconds, until == Until::Answer)) return UI::Driver::Find(path);
    ADD_FAILURE() << "no active " << path << "\n" << State();
    return nullptr;
}

bool Journey::WaitGone(std::string_view path, double seconds, Until until) {
    if (FramesUntil([&] { return !Active(path); }, seconds, until == Until::Answer)) return true;
    ADD_FAILURE() << "still active: " << path << "\n" << State();
    return false;
}

bool Journey::WaitText(std::string_view path, std::string_view part, double seconds, Until until) {
    // Text also reads inactive nodes, so the check for an active node keeps a hidden label from
    // ending the wait.
    const auto shows = [&] { return Active(path) && Text(path).find(part) != std::string::npos; };
    if (FramesUntil(shows, seconds, until == Until::Answer)) return true;
    ADD_FAILURE() << path << " does not show \"" << part << "\" but \"" << Text(path) << "\"\n" << State();
    return false;
}

bool Journey::WaitUntil(const std::function<bool()>& done, std::string_view what, double seconds) {
    if (FramesUntil(done, seconds, true)) return true;
    ADD_FAILURE() << "never: " << what << "\n" << State();
    return false;
}

// The seconds bound the wait for the node; the tap itself is tried once. WaitFor has already
// reported a missing node, so no second failure is added for it.
bool Journey::Tap(std::string_view path, double seconds) {
    auto* node = WaitFor(path, seconds);
    if (!node) return false;
    if (UI::Driver::Tap(node)) return true;
    ADD_FAILURE() << "could not tap " << path << "\n" << State();
    return false;
}

bool Journey::Type(std::string_view path, std::string_view text) {
    auto* node = WaitFor(path);
    if (!node) return false;
    if (UI::Driver::TypeText(node, text)) return true;
    ADD_FAILURE() << "could not type into " << path << "\n" << State();
    return false;
}

// The condition never holds, so all the frames run. There is no lower bound on the wall clock
// here.
void Journey::Run(double seconds) { FramesUntil([] { return false; }, seconds); }

// A label is preferred to an input field on the same node. A missing node and an empty text look
// alike to the caller.
std::string Journey::Text(std::string_view path) {
    auto* node = UI::Driver::Find(path);
    if (!node) return "";
    if (auto* text = node->GetComponent<UI::Text>()) return text->text;
    if (auto* field = node->GetComponent<UI::InputField>()) return field->text();
    return "";
}

bool Journey::Active(std::string_view path) {
    auto* node = UI::Driver::Find(path);
    return node && node->ActiveInHierarchy();
}

std::string Journey::State() const {
    std::string out = "--- scene ---\n";
    auto& world = Scene::World::Instance();
    // A null level is skipped, so the persistent level can be passed without a check.
    auto dump = [&](Scene::Level* level) {
        for (std::size_t i = 0; level && i < level->RootCount(); ++i) out += UI::Driver::Dump(level->RootAt(i), false);
    };
    for (std::size_t i = 0; i < world.LevelCount(); ++i) dump(world.LevelAt(i));
    dump(world.PersistentLevel());
    out += "--- client log ---\n" + Tail(log.Lines(), 40);
    const std::string server = this->server.Output();
    // The last 3000 characters, which may begin in the middle of a line.
    out += "--- server log ---\n" + server.substr(server.size() > 3000 ? server.size() - 3000 : 0);
    return out;
}

void Journey::GrantStatistic(const std::string& character, const char* key, int value) {
    std::string why;
    auto db = TestDb::GameServerDatabase(&why);
    ASSERT_TRUE(db) << why;
    auto& sql = *db;
    const Db::Value name{character};
    const Db::Value statistic{std::string(key)};
    // The old row goes first, so granting the same statistic twice leaves one row with the later
    // value.
    ASSERT_TRUE(sql.Execute("DELETE FROM statistic_characterstatistic WHERE statistic_id = ? AND character_id IN "
                            "(SELECT id FROM character_character WHERE name = ?)",
                            {statistic, name})
                    .Ok);
    // The character's id comes from the SELECT, so a name that is not stored inserts nothing.
    ASSERT_TRUE(sql.Execute("INSERT INTO statistic_characterstatistic (statistic_id, character_id, value) "
                            "SELECT ?, id, ? FROM character_character WHERE name = ?",
                            {statistic, Db::Value(std::int64_t{value}), name})
                    .Ok);
}

// Being unused rests on chance: five random characters follow the prefix and the database is not
// asked. SetUp seeds the generator from the clock, so runs draw different names.
std::string Journey::FreshName(const char* prefix) {
    std::string name = prefix;
    for (int i = 0; i < 5; ++i) name += static_cast<char>('a' + Random::Shared().Range(0, 26));
    return name;
}

// The name is filled in just before it is typed, so it stays unchanged when an earlier step fails.
// The assertions return from this function alone, and callers have to check for a fatal failure
// themselves.
void Journey::StartNewGuest(const char* prefix, std::string& name) {
    StartClient();
    ASSERT_TRUE(Tap("AppController/Canvas/System/Popup/Yes"));
    ASSERT_TRUE(Tap("AppController/Canvas/System/Login/ConfirmAsGuest"));
    ASSERT_TRUE(WaitFor("Creation/CharCreation"));
    ASSERT_TRUE(Tap("Creation/CharCreation/Classes/Class1"));
    name = FreshName(prefix);
    ASSERT_TRUE(Type("Creation/CharCreation/InputField", name));
    ASSERT_TRUE(Tap("Creation/CharCreation/Create"));
    ASSERT_TRUE(Tap("AppController/Canvas/Overlay/Video/ButtonClose"));
}

void Journey::CreateGuestCharacter(const char* prefix, std::string& name) {
    StartNewGuest(prefix, name);
    if (::testing::Test::HasFatalFailure()) return;
    // The client is stopped before the statistic is written, so the row does not change beneath a
    // running client.
    StopClient();
    GrantStatistic(name, "G1", 8);
    // The default items reach the database through the web back end a little
    // after the creation; a journey that restarts the server before they
    // land would find the character without them.
    ASSERT_TRUE(WaitUntil([&] { return StoredItems(name) >= static_cast<int>(Managers::Characters::DefaultItems.size()); }, "the new character's items stored"));
}

// COUNT gives one row even when nothing matches, so a character without items, or an unknown name,
// gives 0. The -1 remains when the database cannot be opened or the query delivers no row; a wait
// for a minimum number simply goes on in both cases.
int Journey::StoredItems(const std::string& character) {
    auto sql = TestDb::GameServerDatabase();
    int count = -1;
    if (sql)
        sql->Execute("SELECT COUNT(*) FROM item_item i JOIN character_character c ON c.id = i.character_id WHERE c.name = ?",
                     {Db::Value{character}}, [&](const Db::Row& row) { count = std::stoi(Db::ToText(row.At(0))); });
    return count;
}

void Journey::CardHintFollowed() { Device::Preferences::Shared().SetInt("lobby_time", 2); }

// Needs a device folder whose guest already has a character, as CreateGuestCharacter leaves it.
void Journey::EnterTown() {
    StartClient();
    CardHintFollowed();
    ASSERT_TRUE(Tap("AppController/Canvas/System/Login/ConfirmAsGuest"));
    ASSERT_TRUE(Tap("Creation/CharSelection/Play"));
    ASSERT_TRUE(WaitFor("Lobby/LayerFront/Blacksmith"));
}

std::string Journey::StoredCardPower(const std::string& character) {
    auto sql = TestDb::GameServerDatabase();
    if (!sql) return "";
    std::string power;
    // The database does the sum: attributes of 10, 12 and 8 with a power of 50 give "380". It is
    // returned as text, ready to be compared with a label.
    sql->Execute("SELECT strength + intelligence + constitution + power + 300 FROM character_character WHERE name = ?",
                {Db::Value{character}}, [&](const Db::Row& row) { power = Db::ToText(row.At(0)); });
    return power;
}

// GTEST_SKIP returns from this function only, so the journey has to return by itself after the
// call.
void Journey::Missing(std::string_view window) {
    GTEST_SKIP() << "the journey goes on once the " << window << " window is built";
}
