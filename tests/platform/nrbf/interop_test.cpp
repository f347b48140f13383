// Both directions against the framework's own formatter (Mono), over the
// sample graphs of samples.h and the C# peer in fixtures/Game.cs.

#include "platform/nrbf/nrbf.h"
#include "tests/platform/nrbf/mono_peer.h"
#include "tests/platform/nrbf/samples.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Gives a test its own empty directory. The process id keeps parallel test processes apart, the
// name keeps the tests of one process apart, and clearing what was left there first stops an old
// .bin file from being taken for a new one.
fs::path TempDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("nrbf_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Reading "shapes" needs this, because its Self member refers back to the root, which the reader
// refuses by default.
Nrbf::Settings CyclesAllowed() {
    Nrbf::Settings settings;
    settings.allowCycles = true;
    return settings;
}

Bytes Encode(const Reflect::Object& object) {
    Bytes out;
    std::string error;
    EXPECT_TRUE(Nrbf::Write(object, out, error)) << error;
    return out;
}

Bytes EncodeSample(const std::string& name) {
    auto object = Samples::Build(name);
    // The bytes are taken before Unlink clears Self; the other way round, "shapes" would be
    // written without its cycle.
    Bytes out = Encode(*object);
    Samples::Unlink(object);
    return out;
}

std::string Difference(const Bytes& ours, const Bytes& theirs) { return MonoPeer::ByteDifference(ours, theirs); }

struct Peer {
    std::string exe;
    fs::path dir;
};

Peer MonoWritesSamples(const std::string& name) {
    Peer peer{MonoPeer::Executable(), TempDir(name)};
    if (peer.exe.empty()) return peer;
    std::string output;
    const int rc = MonoPeer::Run(peer.exe, "write " + MonoPeer::Quote(peer.dir.string()), output);
    if (rc != 0) {
        ADD_FAILURE() << "the peer could not write its samples:\n" << output;
        // ADD_FAILURE records the failure but does not stop the test, so the empty exe tells the
        // caller, whose ASSERT on it then ends the test before it looks for files that were not
        // written.
        peer.exe.clear();
    }
    return peer;
}

}  // namespace

TEST(NrbfInterop, OurBytesEqualTheFrameworksForTheSameGraph) {
    Peer peer = MonoWritesSamples("identical");
    ASSERT_FALSE(peer.exe.empty());
    for (const std::string& name : Samples::Names()) {
        const Bytes theirs = MonoPeer::ReadBytes(peer.dir / (name + ".bin"));
        const Bytes ours = EncodeSample(name);
        EXPECT_EQ(Difference(ours, theirs), "") << name;
    }
    fs::remove_all(peer.dir);
}

TEST(NrbfInterop, WhatTheFrameworkWritesReadsToTheSameValues) {
    Peer peer = MonoWritesSamples("read");
    ASSERT_FALSE(peer.exe.empty());
    for (const std::string& name : Samples::Names()) {
        const Bytes theirs = MonoPeer::ReadBytes(peer.dir / (name + ".bin"));
        std::string error;
        auto read = Nrbf::Read(theirs, error, CyclesAllowed());
        ASSERT_TRUE(read) << name << ": " << error;
        auto expected = Samples::Build(name);
        // The writer is deterministic, so equal graphs give equal bytes.
        EXPECT_EQ(Difference(Encode(*read), Encode(*expected)), "") << name;

        if (name == "shapes") {
            auto& s = dynamic_cast<Samples::Shapes&>(*read);
            EXPECT_EQ(s.First, s.Second) << "a shared record stays shared";
            EXPECT_EQ(s.Self.get(), &s) << "a cycle closes on the same object";
            auto poly = std::dynamic_pointer_cast<Samples::Derived>(s.Poly);
            ASSERT_TRUE(poly);
            EXPECT_EQ(poly->Nick, "poly");
            EXPECT_EQ(s.Battle, Samples::Battles::BattleType::Duel);
            EXPECT_FALSE(s.NullName.has_value());
        }
        if (name == "derived") {
            auto& d = dynamic_cast<Samples::Derived&>(*read);
            EXPECT_EQ(d.Secret(), 42);
            EXPECT_EQ(d.Hidden(), 7);
            EXPECT_EQ(d.Title, "Knight");
        }
        if (name == "primitives") {
            auto& p = dynamic_cast<Samples::Primitives&>(*read);
            EXPECT_EQ(p.Text, "Привет, мир");
            EXPECT_EQ(p.Letter, u'Ж');
            // The trailing zeros matter: -12.5 is the same number, but a decimal also carries its
            // scale, and that must survive the trip.
            EXPECT_EQ(p.Money.ToString(), "-12.500");
            EXPECT_EQ(p.WhenLocal.Kind, Sys::DateTimeKind::Local);
        }
        if (name == "small") {
            EXPECT_EQ(dynamic_cast<Samples::SampleCommand&>(*read).Tries(), 3);
        }
        // Unlink comes last for both graphs: the comparison above needs their cycles whole, and a
        // "shapes" graph left linked owns itself and is not freed.
        Samples::Unlink(read);
        Samples::Unlink(expected);
    }
    fs::remove_all(peer.dir);
}

TEST(NrbfInterop, TheFrameworkReadsWhatWeWriteToTheSameValues) {
    const std::string exe = MonoPeer::Executable();
    ASSERT_FALSE(exe.empty());
    const fs::path dir = TempDir("check");
    std::string names;
    for (const std::string& name : Samples::Names()) {
        MonoPeer::WriteBytes(dir / (name + ".bin"), EncodeSample(name));
        // The leading space sets each name off from the quoted directory or from the name before
        // it, so the arguments end in "primitives containers shapes" and so on.
        names += " " + name;
    }
    std::string output;
    // The peer does the comparing here. Its exit code is the verdict, and its output is shown only
    // when that code is not 0.
    EXPECT_EQ(MonoPeer::Run(exe, "check " + MonoPeer::Quote(dir.string()) + names, output), 0) << output;
    fs::remove_all(dir);
}
