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
    Bytes theirs;
    EXPECT_EQ(Conformance::RoundTrip(exe, cls.fullName, cls, expected.get(), &theirs), "");
    if (const char* corpus = std::getenv("GAME_NRBF_CORPUS"); corpus && !theirs.empty())
        MonoPeer::WriteBytes(fs::path(corpus) / Conformance::TestName(cls), theirs);
}

INSTANTIATE_TEST_SUITE_P(Messages, NrbfConformance, testing::ValuesIn(Conformance::TravellingClasses()),
                         [](const testing::TestParamInfo<const Reflect::ClassInfo*>& info) {
                             return Conformance::TestName(*info.param);
                         });

}  // namespace
