// The analytics record on the wire against the framework (Mono), with the
// record declared by hand from its published table, not from our field list:
// a name, a type, a default or the field count that drifted shows here.

#include "diagnostics/messages/global_message.h"
#include "platform/nrbf/nrbf.h"
#include "tests/platform/nrbf/mono_peer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class GlobalMessageWire : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(MonoPeer::Env("GAME_BINARY_DIR", ".")) / ("global_message_peer-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const fs::path source = fs::path(MonoPeer::Env("GAME_SOURCE_DIR", ".")) /
                                "tests/diagnostics/messages/fixtures/GlobalMessage.cs";
        std::string output;
        ASSERT_EQ(MonoPeer::Compile(dir / "Game.exe", {source}, output), 0) << output;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Mono(const std::string& verb, const fs::path& file = {}) {
        std::string output;
        const int code = MonoPeer::Shell("mono " + MonoPeer::Quote((dir / "Game.exe").string()) + " " + verb + " " +
                                             MonoPeer::Quote(file.string()),
                                         output);
        EXPECT_EQ(code, 0) << output;
        return output;
    }
    fs::path dir;
};

// What the framework prints of a record: "name=value;" per field in order.
std::string Printed(const GlobalMessage& g) {
    std::string s = fmt::format("eventName={};accID={};charID={};charClass={};charLevel={};battleType={};level={};"
                                "power={};skillName={};skillType={};completeTime={};levelName={};",
                                g.eventName, g.accID, g.charID, g.charClass, g.charLevel, g.battleType, g.level,
                                g.power, g.skillName, g.skillType, g.completeTime, g.levelName);
    const std::string* skills[] = {&g.skill1, &g.skill2, &g.skill3, &g.skill4,  &g.skill5,  &g.skill6,
                                   &g.skill7, &g.skill8, &g.skill9, &g.skill10, &g.skill11, &g.skill12};
    for (int i = 0; i < 12; ++i) s += fmt::format("skill{}={};", i + 1, *skills[i]);
    s += fmt::format("gold={};crystals={};consUse={};league={};", g.gold, g.crystals, g.consUse, g.league);
    return s;
}

TEST_F(GlobalMessageWire, BothSidesReadWhatTheOtherWrites) {
    // Defaults: the same on both sides.
    EXPECT_EQ(Mono("fresh"), Printed(GlobalMessage()));

    // The framework's record, read by us.
    Mono("write", dir / "mono.bin");
    std::ifstream in(dir / "mono.bin", std::ios::binary);
    const std::vector<std::uint8_t> theirs{std::istreambuf_iterator<char>(in), {}};
    GlobalMessage read;
    std::string error;
    ASSERT_TRUE(Nrbf::Read(theirs, &read, GlobalMessage::StaticClass(), error)) << error;
    EXPECT_EQ(Printed(read),
              "eventName=level_attempt;accID=Guest_ab12;charID=41;charClass=10;charLevel=7;battleType=2;level=L;"
              "power=1299;skillName=S;skillType=3;completeTime=95;levelName=G1L1;skill1=s1;skill2=s2;skill3=s3;"
              "skill4=s4;skill5=s5;skill6=s6;skill7=s7;skill8=s8;skill9=s9;skill10=s10;skill11=s11;skill12=s12;"
              "gold=500;crystals=20;consUse=2;league=4;");

    // Ours, read by the framework: every one of the 28 fields arrives.
    read.eventName = "level_success";
    read.completeTime = 12;
    read.skill12 = "potion";
    read.league = 5;
    std::vector<std::uint8_t> ours;
    ASSERT_TRUE(Nrbf::Write(&read, GlobalMessage::StaticClass(), ours, error)) << error;
    std::ofstream(dir / "ours.bin", std::ios::binary).write(reinterpret_cast<const char*>(ours.data()),
                                                            static_cast<std::streamsize>(ours.size()));
    EXPECT_EQ(Mono("read", dir / "ours.bin"), Printed(read));
}

}  // namespace
