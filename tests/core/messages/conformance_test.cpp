// Every class that travels in an envelope, against the framework's own
// formatter (Mono): the classes, their C# declarations and their sample
// values all come from the field lists, so a class added later is covered
// as soon as it is registered.
//
// GAME_NRBF_CORPUS=DIR also copies each payload Mono writes to DIR, the
// seed corpus of the reader's fuzz target.

#include "platform/nrbf/nrbf.h"
#include "tests/platform/nrbf/mono_peer.h"
#include "tests/support/nrbf_conformance.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class NrbfConformance : public testing::TestWithParam<const Reflect::ClassInfo*> {};

TEST_P(NrbfConformance, ReadsAndWritesLikeTheFramework) {
    const Reflect::ClassInfo& cls = *GetParam();
    std::string error;
    const std::string exe = Conformance::BuildProgram(error);
    ASSERT_FALSE(exe.empty()) << error;

    const std::shared_ptr<void> expected = Conformance::Filled(cls);
    Bytes ours;
    ASSERT_TRUE(Nrbf::Write(expected.get(), cls, ours, error)) << error;
    const fs::path dir = fs::temp_directory_path() / fmt::format("nrbf_conformance_{}_{}", getpid(), Conformance::TestName(cls));
    fs::remove_all(dir);
    fs::create_directories(dir);
    MonoPeer::WriteBytes(dir / "ours.bin", ours);

    std::string output;
    const int rc = MonoPeer::Run(exe, MonoPeer::Quote(cls.fullName) + " " + MonoPeer::Quote(dir.string()), output);
    EXPECT_EQ(rc, 0) << output;

    // What the framework wrote from its own instance, and what it wrote
    // back after reading ours, both read to the instance we wrote.
    for (const char* file : {"mono.bin", "back.bin"}) {
        if (!fs::exists(dir / file)) {
            ADD_FAILURE() << "the framework wrote no " << file;
            continue;
        }
        const Bytes theirs = MonoPeer::ReadBytes(dir / file);
        const std::shared_ptr<void> read(cls.Type().create(), cls.Type().destroy);
        if (!Nrbf::Read(theirs, read.get(), cls, error)) {
            ADD_FAILURE() << file << ": " << error;
            continue;
        }
        EXPECT_EQ(Conformance::Difference(cls, expected.get(), read.get()), "") << file;
    }
    // The same instance is the same bytes.
    if (fs::exists(dir / "mono.bin")) {
        const Bytes theirs = MonoPeer::ReadBytes(dir / "mono.bin");
        EXPECT_EQ(MonoPeer::ByteDifference(ours, theirs), "");
        if (const char* corpus = std::getenv("GAME_NRBF_CORPUS")) MonoPeer::WriteBytes(fs::path(corpus) / Conformance::TestName(cls), theirs);
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Messages, NrbfConformance, testing::ValuesIn(Conformance::TravellingClasses()),
                         [](const testing::TestParamInfo<const Reflect::ClassInfo*>& info) {
                             return Conformance::TestName(*info.param);
                         });

}  // namespace
