// The PvE messages whose forms are easy to get wrong, against the
// framework's own formatter (Mono): an ordered integer dictionary,
// properties beside plain fields, a byte property, the two-float scene
// vectors, a UTC date, a null member whose type still travels, and a quest
// start with its line-up. Each instance is built on both sides; each side
// reads the other's bytes, and both write the same bytes.

#include "core/config.h"
#include "core/serialize_provider.h"
#include "core/server.h"
#include "pve/messages/dialogues.h"
#include "pve/messages/quests.h"
#include "pve/messages/room_events.h"
#include "pve/messages/towns.h"
#include "pve/models/t_battle.h"
#include "tests/platform/nrbf/mono_peer.h"
#include "tests/support/nrbf_conformance.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// One line-up serves both the assault and the quest start, so the same nested object is written
// inside two different messages.
std::shared_ptr<TBattle> LineUp() {
    auto line = std::make_shared<TBattle>();
    line->townName = "silverTower1";
    line->allies = {14, 15};
    line->enemies = {21, 22, 23};
    line->alliesNames = {"#Rhea", "#Ilya"};
    // The Cyrillic name has three letters but six bytes in UTF-8. The format prefixes a string
    // with its length in bytes, so counting letters would break everything after it.
    line->enemyNames = {"Bran", "Ода", "Kel"};
    line->openLoc = 7;
    return line;
}

// The name given to each variant is its key on both sides: the built program is asked for it, and
// the table of expected type names in the test looks it up.
std::vector<Conformance::Variant> Variants() {
    std::vector<Conformance::Variant> all;
    {
        // Not in key order: the order a client enumerates is the sent one.
        auto e = std::make_shared<SelectRewardEffectsEvent>();
        e->Effects[9] = 2;
        e->Effects[7] = 1;
        e->Effects[10] = 3;
        all.push_back(Conformance::VariantOf("pve:offer", e));
    }
    {
        auto e = std::make_shared<SetNextRoomInfoEvent>();
        e->RoomDef = 42;
        e->RoomBg = "cave_01";
        e->Direction = 3;
        e->UsesLeft = 1;
        e->HasObject = true;
        e->bgnum = 0;
        e->mn = true;
        e->roomName = "Логово";
        all.push_back(Conformance::VariantOf("pve:next-room", e));
    }
    {
        auto c = std::make_shared<GetNextRoomInfoCommand>();
        // The largest value of a byte. Read as a signed byte it would come back as -1.
        c->Direction = 255;
        all.push_back(Conformance::VariantOf("pve:next-room-info", c));
    }
    {
        auto c = std::make_shared<CutsceneFlowersCommand>();
        c->state = 1;
        c->destination = {0.0f, 1.0f};
        // The floats in this message are exact in binary, so equal bytes do not depend on
        // rounding.
        c->currentPosition = {4.0f, -1.5f};
        c->moveTime = 2.0f;
        c->endMoveTime = 12.25f;
        all.push_back(Conformance::VariantOf("pve:flowers", c));
    }
    {
        CompactEquip holder;
        holder.name = "Bran";
        holder.power = 300;
        holder.level = 9;
        // The list holds a filled entry followed by a null one. The date's kind is packed into the
        // same 64 bits as its ticks, so a wrong kind would change the bytes as well.
        auto e = std::make_shared<ReceiveTownEvent>(
            std::vector<std::shared_ptr<CompactEquip>>{std::make_shared<CompactEquip>(holder), nullptr},
            "bronzeTower2", Sys::DateTime::FromUnixSeconds(1798416000.0, Sys::DateTimeKind::Utc));
        all.push_back(Conformance::VariantOf("pve:town", e));
    }
    {
        auto c = std::make_shared<ShturmCommand>();
        c->btl = LineUp();
        c->curChar = nullptr;
        all.push_back(Conformance::VariantOf("pve:assault", c));
    }
    {
        auto c = std::make_shared<StartQuestCommand>();
        c->Location = 6;
        c->Quest = 7;
        // A negative number shows that the sign survives the trip.
        c->level = -1;
        c->over = LineUp();
        all.push_back(Conformance::VariantOf("pve:quest-start", c));
    }
    return all;
}

TEST(PvEMessagesWithTheFramework, EachChosenInstanceTravelsBothWaysAsTheFrameworkWritesIt) {
    const auto variants = Variants();
    std::string error;
    // One program is built for all variants. An empty path means the build failed, and the error
    // then holds the reason.
    const std::string exe = Conformance::BuildProgram(error, variants);
    ASSERT_FALSE(exe.empty()) << error;
    // These names are searched for in the framework's own bytes. A variant without an entry here
    // is checked by the round trip alone.
    const std::map<std::string, std::string> mustName = {
        {"pve:flowers", "Vector2"},
        {"pve:assault", "Entites.Character"},
        {"pve:offer", "System.Collections.Generic.Dictionary`2[[System.Int32"},
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        std::vector<std::uint8_t> theirs;
        // An empty result means no difference in either direction. The call also hands back the
        // bytes the framework wrote, which are searched below.
        EXPECT_EQ(Conformance::RoundTrip(exe, v.name, *v.cls, v.record.get(), &theirs), "");
        const std::string text(theirs.begin(), theirs.end());
        // The framework's names for what travels: the vector struct, the
        // null member's class, the dictionary of integers.
        if (auto named = mustName.find(v.name); named != mustName.end()) {
            EXPECT_NE(text.find(named->second), std::string::npos) << named->second;
        }
    }
}

// A peer whose engine defines the vector in a library of its own: the
// names are settings, and with them our bytes are the peer's.
TEST(PvEMessagesWithTheFramework, TheVectorTravelsUnderTheTypeAndLibraryTheSettingsName) {
    EXPECT_TRUE(MessageSettings(Config()).classNames.empty()) << "by default the game's own Vector2";

    namespace fs = std::filesystem;
    // The process ID keeps test processes that run side by side out of each other's directory.
    // What an earlier process with the same ID left there is removed first.
    const fs::path dir = fs::temp_directory_path() / fmt::format("engine_vector_{}", getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the source is complete on disk
    // before the compiler reads it.
    std::ofstream(dir / "EngineMath.cs") << R"cs(
namespace Engine { [System.Serializable] public struct Vector2 { public float x; public float y; } }
)cs";
    // The peer's class repeats the message's class name, field names, field types and field order.
    // All of these show in the bytes, so a change to the message has to be made here too.
    std::ofstream(dir / "Walk.cs") << R"cs(
using System;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
[Serializable] public class CutsceneFlowersCommand {
    public short state; public Engine.Vector2 destination; public Engine.Vector2 currentPosition;
    public float moveTime; public float endMoveTime;
}
public static class Walk {
    public static void Main(string[] args) {
        var f = new BinaryFormatter();
        var c = new CutsceneFlowersCommand();
        c.state = 1; c.destination.x = 0f; c.destination.y = 1f; c.currentPosition.x = 4f; c.currentPosition.y = 1f;
        c.moveTime = 2f; c.endMoveTime = 7.5f;
        using (var s = File.Create(args[0] + "/theirs.bin")) f.Serialize(s, c);
        using (var s = File.OpenRead(args[0] + "/ours.bin")) {
            var r = (CutsceneFlowersCommand)f.Deserialize(s);
            Console.WriteLine("read " + r.currentPosition.x + " " + r.currentPosition.y + " -> " + r.destination.x + " " +
                              r.destination.y + " in " + r.moveTime);
        }
    }
}
)cs";
    std::string output;
    // The library is compiled first because the program refers to it. The vector then belongs to
    // another assembly than the message, which is the case the two settings are for.
    ASSERT_EQ(MonoPeer::Shell("cd " + MonoPeer::Quote(dir.string()) +
                                  " && mcs -nologo -target:library -out:EngineMath.dll EngineMath.cs && "
                                  "mcs -nologo -r:EngineMath.dll -out:Game.exe Walk.cs",
                              output),
              0)
        << output;

    Config config;
    config.VectorTypeName = "Engine.Vector2";
    // The full display name of an assembly built without a version, culture or key. It is written
    // into the stream as it stands, so it must match what the compiler gave the library.
    config.VectorLibraryName = "EngineMath, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    SerializeProviderBinaryFormatter provider(MessageSettings(config));
    CutsceneFlowersCommand ours;
    // The same values as in the peer's Main. The byte comparison below holds just while both sides
    // agree.
    ours.state = 1;
    ours.destination = {0.0f, 1.0f};
    ours.currentPosition = {4.0f, 1.0f};
    ours.moveTime = 2.0f;
    ours.endMoveTime = 7.5f;
    const auto bytes = provider.Serialize(ours);
    // Our bytes must be on disk before the program runs, since it reads them right after writing
    // its own.
    MonoPeer::WriteBytes(dir / "ours.bin", bytes);
    ASSERT_EQ(MonoPeer::Run((dir / "Game.exe").string(), MonoPeer::Quote(dir.string()), output), 0) << output;
    EXPECT_NE(output.find("read 4 1 -> 0 1 in 2"), std::string::npos) << output;
    const auto theirs = MonoPeer::ReadBytes(dir / "theirs.bin");
    EXPECT_EQ(MonoPeer::ByteDifference(bytes, theirs), "");
    // The way back: the same names must also lead the reader from the peer's type to our own
    // vector.
    const auto read = provider.DeserializeAs<CutsceneFlowersCommand>(theirs);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->currentPosition.x, 4.0f);
    EXPECT_EQ(read->destination.y, 1.0f);
    EXPECT_EQ(read->endMoveTime, 7.5f);
    // A failed ASSERT returns before this line, which leaves the sources and both byte files in
    // place for a look.
    fs::remove_all(dir);
}

}  // namespace
