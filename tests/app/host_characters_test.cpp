// Characters end to end: the game's own graphs in host mode (the server and
// a client in one process over the in-memory transport), the stand-in web
// back end and the database.

#include "core/app.h"
#include "core/app_controller.h"
#include "core/character_services.h"
#include "core/client.h"
#include "core/messages/characters.h"
#include "core/messages/progression.h"
#include "core/messages/sign_in.h"
#include "core/players.h"
#include "core/roles.h"
#include "core/sign_in_shell.h"
#include "economy/properties.h"
#include "economy/statistics.h"
#include "platform/log/log.h"
#include "pve/pve.h"
#include "tests/support/host_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The client halves' calls, in arrival order.
struct Seen {
    std::vector<std::string> calls;
    int lists = 0;
    std::size_t lastListSize = 99;
    int created = 0;
    std::vector<std::pair<int, int>> attributes;  // code, value
    long Count(const std::string& what) const { return std::count(calls.begin(), calls.end(), what); }
    long At(const std::string& what) const { return std::find(calls.begin(), calls.end(), what) - calls.begin(); }
};

class QuietShell : public SignInShell {
public:
    explicit QuietShell(Seen& s) : seen(s) {}
    Seen& seen;
    std::string accName;
    void SetAccName(const std::string& name) override { accName = name; }
    void SetCharacter(std::int32_t, const std::string&, const std::string&, std::int32_t, std::int32_t, std::int32_t,
                      std::int32_t, bool, std::int32_t, bool, std::int32_t, const Sys::DateTime&,
                      const Models::Character&, const CompactEquip&) override {
        seen.calls.push_back("LoggedChar");
    }
    void ClearAfterLogout() override { seen.calls.push_back("Logout"); }
};

class RecordingClient : public CharacterServices::Client {
public:
    explicit RecordingClient(Seen& s) : seen(s) {}
    Seen& seen;
    void SetAttribute(int code, int value) override {
        seen.calls.push_back("SetAttribute");
        seen.attributes.emplace_back(code, value);
    }
    void SetCurrencies(int, int, int) override { seen.calls.push_back("SetCurrencies"); }
    void SetSkillsInfo(const CharacterServices::SkillList&) override { seen.calls.push_back("SetSkillsInfo"); }
    void SetContentLocked(std::int16_t) override { seen.calls.push_back("UnlockContent"); }
    void SetTutor(int) override { seen.calls.push_back("TutorAB"); }
    void ShowVideo(int) override { seen.calls.push_back("Video"); }
    void ShowCharacterList(const std::vector<std::shared_ptr<Models::Character>>& chars,
                           const std::vector<std::shared_ptr<CompactEquip>>&) override {
        ++seen.lists;
        seen.lastListSize = chars.size();
    }
    void CharacterCreated(int, const std::string&, const std::string&, int, int, int, int, bool, const Sys::DateTime&,
                          int, const std::shared_ptr<Models::Character>&, const std::shared_ptr<CompactEquip>&,
                          int) override {
        ++seen.created;
        seen.calls.push_back("AddChar");
    }
};

class HostCharactersTest : public HostFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        StartStandIn("host-game");
        if (HasFatalFailure()) return;
        Roles::Options options;
        options.host = true;
        options.graphsFolder = std::string(std::getenv("GAME_SOURCE_DIR")) + "/data/graphs";
        process = std::make_unique<Roles::Process>(options);
        Configure(process->Root());
        CharacterServices::Register(std::make_unique<RecordingClient>(seen));
        shellBefore = SignInShell::Instance;
        SignInShell::Instance = &shell;
        ASSERT_TRUE(process->Setup());
        ASSERT_TRUE(RunUntil([] { return App::Client() && App::Client()->Connected(); }));
        LoginByNicknameCommand login;
        login.Login = "Guest_chars";
        App::Client()->Send(login);
        ASSERT_TRUE(RunUntil([&] { return !shell.accName.empty(); }));
    }
    void TearDown() override {
        if (process) {
            if (App::Client()) App::Client()->StopHost();
            process->Shutdown();
            process.reset();
        }
        SignInShell::Instance = shellBefore;
        CharacterServices::Register(std::unique_ptr<CharacterServices::Client>());
        StopHost();
        DatabaseFixture::TearDown();
    }

    void Create(const std::string& name) {
        AddCharCommand add;
        add.chr = std::make_shared<Models::Character>();
        add.chr->Name = name;
        add.chr->CharacterClass = "warlock";
        add.chr->Facecolor = 1;
        add.chr->Hairtype = 2;
        add.chr->Haircolor = 3;
        App::Client()->Send(add);
    }
    void List() {
        AskForCharactersCommand ask;
        App::Client()->Send(ask);
    }

    std::unique_ptr<Roles::Process> process;
    SignInShell* shellBefore = nullptr;
    Seen seen;
    QuietShell shell{seen};
    Log::Capture log;
};

std::int64_t IntOf(const Db::Row& row, const char* column) {
    const auto* v = row.Find(column);
    return v && std::holds_alternative<std::int64_t>(*v) ? std::get<std::int64_t>(*v) : -1;
}

std::string TextOf(const Db::Row& row, const char* column) {
    const auto* v = row.Find(column);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string();
}

}  // namespace

TEST_F(HostCharactersTest, ListCreateRefuseAndDelete) {
    List();
    ASSERT_TRUE(RunUntil([&] { return seen.lists == 1; }));
    EXPECT_EQ(seen.lastListSize, 0u);

    Create("aNNA");
    ASSERT_TRUE(RunUntil([&] { return seen.created == 1; }));
    ASSERT_TRUE(RunUntil([&] { return std::count(seen.calls.begin(), seen.calls.end(), "SetAttribute") > 0; }));
    auto rows = Rows("SELECT id, name, facecolor_id, hairtype_id, haircolor_id, fix FROM character_character");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(TextOf(rows[0], "name"), "Anna");
    EXPECT_EQ(IntOf(rows[0], "facecolor_id"), 1 + 3);
    EXPECT_EQ(IntOf(rows[0], "hairtype_id"), 2 + 10);
    EXPECT_EQ(IntOf(rows[0], "haircolor_id"), 3 + 22);
    EXPECT_EQ(IntOf(rows[0], "fix"), 100);
    auto id = IntOf(rows[0], "id");
    auto skills = Rows("SELECT skill_id, slot, level FROM character_characterskills WHERE character_id = ? ORDER BY slot",
                       {id});
    ASSERT_EQ(skills.size(), 3u);
    int expected[] = {65, 40, 54};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(IntOf(skills[i], "skill_id"), expected[i]);
        EXPECT_EQ(IntOf(skills[i], "slot"), i + 1);
        EXPECT_EQ(IntOf(skills[i], "level"), 1);
    }
    // The four default items, each one stack of its amount, stored once.
    const char* items = "SELECT prototype_id, amount FROM item_item WHERE character_id = ? ORDER BY prototype_id";
    ASSERT_TRUE(RunUntil([&] { return Rows(items, {id}).size() >= 4; }));
    RunUntil([] { return false; }, 100);
    auto stored = Rows(items, {id});
    ASSERT_EQ(stored.size(), 4u);
    std::pair<int, int> expectedItems[] = {{43, 5}, {385, 3}, {403, 1}, {448, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(IntOf(stored[i], "prototype_id"), expectedItems[i].first);
        EXPECT_EQ(IntOf(stored[i], "amount"), expectedItems[i].second);
    }
    auto at = [&](const char* what) {
        return std::find(seen.calls.begin(), seen.calls.end(), what) - seen.calls.begin();
    };
    EXPECT_LT(at("UnlockContent"), at("AddChar"));
    EXPECT_LT(at("AddChar"), at("TutorAB"));
    EXPECT_LT(at("TutorAB"), at("SetSkillsInfo"));
    EXPECT_LT(at("SetSkillsInfo"), at("SetAttribute"));
    EXPECT_LT(at("Video"), static_cast<long>(seen.calls.size()));

    Create("Boris");
    Create("Clara");
    ASSERT_TRUE(RunUntil([&] { return seen.created == 3; }));
    Create("Dora");
    RunUntil([] { return false; }, 150);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_character"), 3);
    EXPECT_EQ(seen.created, 3);

    for (const char* name : {"Anna", "Boris", "Clara"}) {
        DeleteCharCommand del;
        del.charName = name;
        int before = seen.lists;
        App::Client()->Send(del);
        ASSERT_TRUE(RunUntil([&] { return seen.lists == before + 1; }));
    }
    EXPECT_EQ(seen.lastListSize, 0u);
}

TEST_F(HostCharactersTest, SelectionSendsTheLobbyStateAndLaterChangesOnce) {
    Create("aNNA");
    ASSERT_TRUE(RunUntil([&] { return seen.created == 1; }));
    // Selecting again must not leave a second set of observers behind.
    for (int round = 0; round < 2; ++round) {
        RunUntil([] { return false; }, 100);
        seen.calls.clear();
        SelectCharCommand select;
        select.charName = "Anna";
        App::Client()->Send(select);
        ASSERT_TRUE(RunUntil([&] { return seen.Count("SetSkillsInfo") > 0; }));
    }
    EXPECT_EQ(seen.At("LoggedChar"), 0);
    EXPECT_LT(seen.At("LoggedChar"), seen.At("UnlockContent"));
    EXPECT_LT(seen.At("UnlockContent"), seen.At("SetCurrencies"));
    EXPECT_LT(seen.At("SetCurrencies"), seen.At("SetAttribute"));
    EXPECT_LT(seen.At("SetAttribute"), seen.At("SetSkillsInfo"));

    RunUntil([] { return false; }, 100);
    seen.calls.clear();
    SwapSkillsCommand swap;
    swap.Skill1 = 65;
    swap.Skill2 = 40;
    App::Client()->Send(swap);
    ASSERT_TRUE(RunUntil([&] { return seen.Count("SetSkillsInfo") > 0; }));
    RunUntil([] { return false; }, 100);
    EXPECT_EQ(seen.Count("SetSkillsInfo"), 1);
    auto slots = Rows("SELECT skill_id, slot FROM character_characterskills ORDER BY skill_id");
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(IntOf(slots[0], "skill_id"), 40);
    EXPECT_EQ(IntOf(slots[0], "slot"), 1);
    EXPECT_EQ(IntOf(slots[2], "skill_id"), 65);
    EXPECT_EQ(IntOf(slots[2], "slot"), 2);
}

TEST_F(HostCharactersTest, LogoutDropsTheInventoryStatisticsAndMapHoldersOfTheCharacter) {
    Create("aNNA");
    ASSERT_TRUE(RunUntil([&] { return seen.created == 1; }));
    auto rows = Rows("SELECT id FROM character_character");
    ASSERT_EQ(rows.size(), 1u);
    const int characterId = static_cast<int>(IntOf(rows[0], "id"));
    auto* players = App::Manager<Managers::Players>();
    const int accountId = players->GetAccountByCharacter(characterId);
    auto* inventories = App::Manager<Managers::Properties>();
    auto* statistics = App::Manager<Managers::Statistics>();
    auto* pve = App::Manager<Managers::PvE>();
    ASSERT_TRUE(RunUntil([&] { return inventories->GetHolder(accountId, characterId) && !pve->holders.empty(); }));
    ASSERT_TRUE(statistics->holders.count({accountId, characterId}));

    LogoutCommand logout;
    App::Client()->Send(logout);
    ASSERT_TRUE(RunUntil([&] { return seen.Count("Logout") == 1; }));
    EXPECT_EQ(inventories->GetHolder(accountId, characterId), nullptr);
    EXPECT_FALSE(statistics->holders.count({accountId, characterId}));
    EXPECT_TRUE(pve->holders.empty());
    // The rows stay; the next selection loads them again.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM item_item"), 4);
}
