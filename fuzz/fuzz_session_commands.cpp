// Random sequences of the economy, chat, party and PvE commands, with any
// field values the reflection lists, from three signed-in sessions and one
// connection without a session, on the server's managers in one process.
// With GAME_FUZZ_DB_ENV naming a database settings file (scripts/fuzz
// starts one) the characters are stored and their inventories load, and a
// reward claim may find the system notice it asks for. Nothing may crash,
// and no balance or stack may leave its range.

#include "core/app.h"
#include "core/app_controller.h"
#include "core/characters.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/entities/player.h"
#include "core/managers_container.h"
#include "core/messages/message.h"
#include "core/models/character.h"
#include "core/players.h"
#include "economy/messages/items.h"
#include "fuzz/fuzz_server.h"
#include "economy/properties.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "persistence/models/chat_message.h"
#include "platform/loop/engine.h"
#include "platform/reflect/reflect.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The commands of the economy, the chat, parties, friends and the PvE campaign.
const char* const CommandNames[] = {
    "GetAchievementsCommand", "TakeRewardCommand", "GetAchievementsPickupCommand", "RequestBattlepassCommand",
    "SetBattlepassCommand", "OpenChestCommand", "BuyChestsCommand", "AskFreeChestCommand", "GetFreeChestsCommand",
    "BuyFreeChestCommand", "ShankItemCommand", "MakeSintezCommand", "GetDailyGiftCommand", "GetRewardInfoCommand",
    "EquipCommand", "UnequipCommand", "UseItemCommand", "BreakCommand", "AddItemsCommand", "BuyStuffCommand",
    "AddPromoCommand", "BuyPromoCommand", "AskRatingsCommand", "RatingRewardCommand", "BuyShopProductCommand",
    "UpdateShopCommand", "GetStatisticCommand", "SetStatisticCommand", "GetCategoriesCommand", "BuyVipCommand",
    "BuyVipProductCommand", "BuyCardCommand", "SendChatCommand", "RequestChatCommand", "RequestChatNextCommand",
    "RequestPrivateNextCommand", "RequestChatLastIDCommand", "SaveChatLastIDCommand", "DeleteChatCommand",
    "MessagesTimeCommand", "CheckAccExistsCommand", "InviteCommand", "AcceptInviteCommand", "DeclineInviteCommand",
    "KickFromPartyCommand", "LeaveFromPartyCommand", "FetchPartyCommand", "RegisterBattleCommand",
    "InviteBattleCommand", "AcceptBattleInviteCommand", "RequestPlayersCommand", "FriendsCommand",
    "ListFriendsCommand", "UseBattleDialogCommand", "UseDialogCommand", "DialogueFinishBattle",
    "CutsceneFlowersCommand", "UnlockLocationCommand", "GetFullChapterCommand", "TakeChapterRewardCommand",
    "StartQuestCommand", "CompleteQuestCommand", "UpdateMapCommand", "SelectRewardEffectCommand",
    "GetNextRoomInfoCommand", "NextRoomCommand", "ContinueBattleCommand", "StartLevelForceCommand",
    "StartBossCommand", "SceneLoadedCommand", "ShturmCommand", "CompleteMercCommand", "TowerRewardCommand",
    "FullTownsCommand",
};

// The server's managers, in the order the server's graph registers them;
// without a database the web API client and the scheduler stay out too.
const char* const ManagerNames[] = {
    "Managers.Server", "Managers.Players", "Managers.LoginInfoManager", "Managers.Properties",
    "Managers.Statistics", "Managers.AchievementsManager", "Managers.Shop", "Managers.Promo", "Managers.Battlepass",
    "Managers.Ratings", "Managers.Power", "Managers.Bots", "Managers.Combat", "Managers.Skills", "Managers.Effects",
    "Managers.Units", "Managers.Battles", "Managers.PvE", "Managers.Parties", "Managers.MatchLobby",
    "Managers.TournamentLobby", "Managers.Characters", "Managers.Matchmaker",
};

// Built once before the first input and kept for the whole process, so each input meets the
// balances, parties and inventories that earlier inputs left behind. accounts[i] is the session on
// connections[i] for i from 0 to 2; NoticeFor relies on that pairing.
struct World {
    FuzzServer server;
    std::vector<Net::ConnectionPtr> connections;  // the server's side; the last has no session
    std::vector<std::shared_ptr<Entites::Account>> accounts;
    // In the order of CommandNames. An input byte picks an entry by modulo, so adding, removing or
    // moving a name changes which command a saved input runs.
    std::vector<const Reflect::ClassInfo*> commands;
    // Set when ConfigureDatabase found a socket; Hero reads it to choose between a stored
    // character and one held only in memory.
    bool database = false;
};

// Set first thing in LLVMFuzzerInitialize. The helpers below dereference it without a check, so
// none of them may run earlier.
World* world = nullptr;

using Bytes = FuzzBytes;

// IDs the commands name: the sessions' characters and accounts, the items
// they hold, and the item codes of currencies and common goods.
std::vector<std::int64_t> KnownIds() {
    // The fixed entries keep the list from ever being empty, which the modulo in Integer needs.
    std::vector<std::int64_t> ids = {89, 91, 43, 38, 403, 404, 431, 1, 2, 5, 7, 10};
    // Looked up afresh on each call, because commands change what the holders contain. A missing
    // manager or holder only leaves the item indexes out.
    auto* inventories = App::Manager<Managers::Properties>();
    for (const auto& account : world->accounts) {
        ids.push_back(account->ID);
        auto character = account->CurrentCharacter();
        if (!character) continue;
        ids.push_back(character->ID);
        if (auto holder = inventories ? inventories->GetHolder(account->ID, character->ID) : nullptr)
            for (const auto& item : holder->properties)
                if (item) ids.push_back(item->Index);
    }
    return ids;
}

// The first byte chooses the kind of number: three in eight are 0 to 15, one is -1 to 1, one is an
// edge, two are known IDs and one is any 32-bit value. For example 11 then 5 gives case 3, then 5
// % 3 - 1 = 1. Once the input has run out the result is 0.
std::int64_t Integer(Bytes& in) {
    switch (in.Byte() % 8) {
        case 0:
        case 1:
        case 2: return in.Byte() % 16;
        case 3: return static_cast<std::int64_t>(in.Byte() % 3) - 1;
        case 4: {
            // Bounds of the narrower types. The halved one is 1073741824, whose double is one past
            // the 32-bit maximum, so a price or count multiplied by two wraps there.
            const std::int64_t edges[] = {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(),
                                          std::numeric_limits<std::int16_t>::max(), std::numeric_limits<std::int16_t>::min(),
                                          std::numeric_limits<std::int32_t>::max() / 2 + 1, 1000000};
            return edges[in.Byte() % (sizeof edges / sizeof edges[0])];
        }
        case 5:
        case 6: {
            auto ids = KnownIds();
            return ids[in.Byte() % ids.size()];
        }
        // The cast to a signed 32-bit value comes before widening, so four 0xff bytes give -1 and
        // not 4294967295.
        default: return static_cast<std::int32_t>(in.Raw32());
    }
}

// Two of the six cases fall to the default. With the input used up the choice is 0, which gives
// the first account's character name, or its account name when it has no current character.
std::string Text(Bytes& in) {
    switch (in.Byte() % 6) {
        case 0: {
            const auto& account = world->accounts[in.Byte() % world->accounts.size()];
            auto character = account->CurrentCharacter();
            return character ? character->Name : account->Name;
        }
        case 1: return "";
        // The same layout NoticeFor writes for a claim with one entry, so a chat command can carry
        // text of that form too.
        case 2: return "#reward," + std::to_string(Integer(in)) + "," + std::to_string(Integer(in));
        // 300 to 555 characters, to go past length limits.
        case 3: return std::string(300 + in.Byte(), 'x');
        default: {
            std::string text;
            // Up to 23 raw bytes, which may hold zeros, control bytes or broken UTF-8.
            for (int n = in.Byte() % 24; n > 0; --n) text += static_cast<char>(in.Byte());
            return text;
        }
    }
}

// Writes through an untyped field address, so T must be the field's exact width or its neighbours
// are overwritten.
template <class T>
void Store(void* at, std::int64_t value) {
    // Narrowing keeps the low bits: 1000000 stored as a 16-bit value becomes 16960.
    const T v = static_cast<T>(value);
    std::memcpy(at, &v, sizeof v);
}

// Declared ahead because FillValue and FillObject call each other for nested classes.
void FillObject(const Reflect::ClassInfo& info, void* object, Bytes& in, int depth);

// Writes one value of the reflected type at the given address, which must already hold a
// constructed object of that type. Depth grows by one for each nested object, held value or list
// element and stops at 3, so a class that refers to itself still ends.
void FillValue(const Reflect::TypeInfo& type, void* at, Bytes& in, int depth) {
    using Reflect::Kind;
    switch (type.kind) {
        case Kind::Bool: *static_cast<bool*>(at) = in.Bool(); break;
        case Kind::Char: Store<char16_t>(at, Integer(in)); break;
        case Kind::SByte: Store<std::int8_t>(at, Integer(in)); break;
        case Kind::Byte: Store<std::uint8_t>(at, Integer(in)); break;
        case Kind::Int16: Store<std::int16_t>(at, Integer(in)); break;
        case Kind::UInt16: Store<std::uint16_t>(at, Integer(in)); break;
        case Kind::Int32: Store<std::int32_t>(at, Integer(in)); break;
        case Kind::UInt32: Store<std::uint32_t>(at, Integer(in)); break;
        case Kind::Int64: Store<std::int64_t>(at, Integer(in)); break;
        case Kind::UInt64: Store<std::uint64_t>(at, Integer(in)); break;
        // Quarters give fractions, such as 3 becoming 0.75, and the value is always finite: no NaN
        // or infinity comes from here.
        case Kind::Single: *static_cast<float*>(at) = static_cast<float>(Integer(in)) / 4.0f; break;
        case Kind::Double: *static_cast<double*>(at) = static_cast<double>(Integer(in)) / 4.0; break;
        case Kind::String: *static_cast<std::string*>(at) = Text(in); break;
        case Kind::Enum:
            // Offers 0 to 7 whatever enumerators the type declares. A type without a setter keeps
            // its default and uses up no byte.
            if (type.setEnum) type.setEnum(at, in.Byte() % 8);
            break;
        case Kind::Object:
            // At the depth limit the object keeps the values it was constructed with, and no input
            // is read for it.
            if (depth < 3 && type.Class()) FillObject(*type.Class(), at, in, depth + 1);
            break;
        case Kind::Pointer:
        case Kind::Nullable:
            // The depth test comes first, so at the limit no byte is spent. Otherwise the low bit
            // of one byte decides between an empty value and a filled one.
            if (depth >= 3 || !in.Bool()) {
                if (type.reset) type.reset(at);
            } else if (void* held = type.emplace ? type.emplace(at) : nullptr) {
                FillValue(*type.element, held, in, depth + 1);
            }
            break;
        case Kind::List:
        case Kind::Array: {
            // At most four elements, and none at the depth limit, which bounds how far nested
            // lists can multiply.
            const std::size_t n = depth < 3 ? in.Byte() % 5 : 0;
            type.resize(at, n);
            for (std::size_t i = 0; i < n; ++i) FillValue(*type.element, type.at(at, i), in, depth + 1);
            break;
        }
        default: break;  // dictionaries, dates and decimals keep their defaults
    }
}

// Fills inherited fields before the class's own. The field order therefore decides which input
// bytes reach which field, and a new field shifts the bytes of those after it.
void FillObject(const Reflect::ClassInfo& info, void* object, Bytes& in, int depth) {
    // A base can lie at another address inside the object, so toBase has to convert the pointer
    // before the base's fields are located. The depth stays the same, as a base is not a nested
    // object.
    if (const auto* base = info.Base(); base && info.toBase) FillObject(*base, info.toBase(object), in, depth);
    for (const auto& field : info.fields)
        if (!field.constant) FillValue(field.Type(), field.Get(object), in, depth);
}

// A system notice for the claim's own entries, so the claim goes past its
// notice to the sums.
void NoticeFor(const AddItemsCommand& claim, int sender) {
    // The sender must be an index into accounts, which the caller ensures by testing for a session
    // first. Without a database, a current character or any entries there is nothing to store.
    auto* db = App::Manager<Managers::Database>();
    auto character = world->accounts[static_cast<std::size_t>(sender)]->CurrentCharacter();
    if (!db || !character || claim.items.empty()) return;
    std::string text = "#reward";
    for (const auto& entry : claim.items) {
        // An entry without both numbers drops the whole notice, not just that pair.
        if (entry.size() < 2) return;
        // Entries {5, 3} and {7, 1} give "#reward,5,3,7,1".
        text += "," + std::to_string(entry[0]) + "," + std::to_string(entry[1]);
    }
    Models::ChatMessage note(text, "System", 0, character->Name, false, false, 0, 0, 0);
    note.FromSystem = true;
    db->LogChatMessage(note);
}

// Looks at the current character of each session. Zero is allowed; a sum that wrapped past its
// maximum shows up here as a negative number. Aborting makes the fuzzer keep the input.
void Check() {
    auto* inventories = App::Manager<Managers::Properties>();
    for (const auto& account : world->accounts) {
        auto character = account->CurrentCharacter();
        if (!character) continue;
        if (character->Gold.Value() < 0 || character->Crystal.Value() < 0) std::abort();
        if (auto holder = inventories ? inventories->GetHolder(account->ID, character->ID) : nullptr)
            for (const auto& item : holder->properties)
                if (item && item->Amount < 0) std::abort();
    }
}

// Returns what follows "key=" on the first line that starts with it, exactly as written, quotes
// and spaces included. The "=" in the comparison stops a key from matching a longer one that
// begins alike. An absent key gives an empty string.
std::string EnvValue(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return {};
}

// An unset or empty variable, a file that can't be read and a file without a socket all end in
// false, and the run goes on without a database.
bool ConfigureDatabase(Config& config) {
    const char* path = std::getenv("GAME_FUZZ_DB_ENV");
    if (!path || !*path) return false;
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    config.DatabaseAddress = EnvValue(text.str(), "GAME_DB_SOCKET");
    config.DatabaseBase = EnvValue(text.str(), "GAME_DB_NAME");
    config.DatabaseUsername = EnvValue(text.str(), "GAME_DB_USER");
    config.DatabasePassword = EnvValue(text.str(), "GAME_DB_PASSWORD");
    return !config.DatabaseAddress.empty();
}

// Gives the account a current character, stored when the database takes it and otherwise built in
// memory. The name joins the index and the process ID's last five digits: index 0 in process
// 412345 gives "F012345".
std::shared_ptr<Entites::Character> Hero(const Net::ConnectionPtr& connection,
                                         const std::shared_ptr<Entites::Account>& account, int index) {
    auto record = std::make_shared<Models::Character>();
    // Unique per run, so a database kept from an earlier run takes them too.
    record->Name = "F" + std::to_string(index) + std::to_string(::getpid() % 100000);
    record->CharacterClass = "Knight";
    record->Level = 1;
    record->StrengthCoefficient = 25;
    record->Power = 100;
    auto* characters = App::Manager<Managers::Characters>();
    // A positive result counts as created, and the character is then read back from the account.
    // Any other result falls through to the memory-only path.
    if (world->database && characters && characters->CreateCharacter(connection, record, account, {}) > 0)
        return account->CurrentCharacter();
    // Nothing assigns an ID on this path, so the three sessions get 100, 101 and 102.
    record->ID = 100 + index;
    auto hero = std::make_shared<Entites::Character>(record, false);
    account->Characters.push_back(hero);
    account->SetCurrentCharacter(hero);
    return hero;
}

}  // namespace

// Called by libFuzzer once, before any input. The order matters: settings come before the managers
// that may read them, and every manager is registered before Connect starts the server.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    world = new World();
    auto& config = world->server.root->Config;
    config.SettlementSeconds = 2;
    world->database = ConfigureDatabase(config);
    if (world->database) ManagersContainer::RegisterManager(std::make_shared<Managers::Database>());
    FuzzServer::LoadDefinitions();
    for (const char* name : ManagerNames) {
        // A null result means that the name isn't registered or the class isn't a manager;
        // stopping here beats fuzzing with a manager absent.
        auto manager = std::dynamic_pointer_cast<IManager>(Reflect::Create(name));
        if (!manager) std::abort();
        ManagersContainer::RegisterManager(manager);
    }
    for (const char* name : CommandNames) {
        const Reflect::ClassInfo* found = nullptr;
        for (const auto* info : Reflect::AllClasses())
            if (info->ShortName() == name && (info->tags & ICommand::ReflectTags)) found = info;
        // Each step builds its command through createShared, so a class without it is refused at
        // start.
        if (!found || !found->createShared) std::abort();  // a command was renamed
        world->commands.push_back(found);
    }
    // One peer more than the sessions made below; the fourth never gets a player.
    world->connections = world->server.Connect(4);
    auto* players = App::Manager<Managers::Players>();
    auto* statistics = App::Manager<Managers::Statistics>();
    for (int i = 0; i < 3; ++i) {
        const auto& connection = world->connections[static_cast<std::size_t>(i)];
        auto record = std::make_shared<Models::Account>();
        record->ID = 10 + i;
        record->Name = "fuzz" + std::to_string(i);
        auto account = std::make_shared<Entites::Account>(record);
        world->accounts.push_back(account);
        players->players.push_back(std::make_shared<Entites::Player>(connection, account));
        connection->MarkSignedIn();
        auto hero = Hero(connection, account, i);
        // Parties open after this step of the tutorial.
        if (statistics) statistics->SetStatistic(account->ID, hero->ID, "G3", 1);
    }
    // Two seconds of engine time, 20 steps of 0.1, for work queued during sign-in to run before
    // the first input.
    for (int i = 0; i < 20; ++i) Engine::Instance().Step(0.1f);
    return 0;
}

// Runs up to 32 commands. Each step reads a sender byte, a command byte, the bytes of the fields,
// one more byte for a claim from a session, and a byte for the frames that follow.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    for (int step = 0; step < 32 && !in.Empty(); ++step) {
        // With four connections, byte 7 gives 3, the peer without a session.
        const std::size_t from = in.Byte() % world->connections.size();
        const auto* info = world->commands[in.Byte() % world->commands.size()];
        auto command = std::dynamic_pointer_cast<ICommand>(info->createShared());
        if (!command) std::abort();
        // The reflected fields are located from the address of the class itself, which may differ
        // from that of its ICommand base.
        void* object = info->fromObject ? info->fromObject(command.get()) : nullptr;
        if (object) FillObject(*info, object, in, 0);
        // The test on the sender keeps NoticeFor inside accounts, and the last byte is read only
        // for such claims. Claims go both with and without a matching notice.
        if (auto* claim = dynamic_cast<AddItemsCommand*>(command.get()); claim && from < 3 && in.Bool())
            NoticeFor(*claim, static_cast<int>(from));
        // Called directly, so no framing or serialising stands between the filled fields and the
        // handler.
        command->Execute(world->connections[from]);
        // One to four frames: even a zero byte lets the engine step once, so work the command put
        // off gets to run before the check.
        for (int frames = in.Byte() % 4; frames >= 0; --frames) Engine::Instance().Step(0.1f);
        Check();
    }
    return 0;
}
