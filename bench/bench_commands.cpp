// What a hostile payload costs the server's reader: about 250 KB in which
// 50,000 list items name one 3,000-byte string (150 MB if built), once with
// a root that is not a command and once with a command root, both under the
// server's settings, and once under the reader's general limits (64 MiB),
// where summing the array's strings before building them refuses it too.

#include "core/config.h"
#include "core/messages/message.h"
#include "core/serialize_provider.h"
#include "core/server.h"

#include <benchmark/benchmark.h>

#include <string>

namespace BenchCommands {

class Names : public Reflect::Object {
public:
    std::vector<std::string> Items;
    REFLECT(Names, "Bench.Names", FIELD(Items))
};
REFLECT_DEFINE(Names)

class NamesCommand : public ICommand {
public:
    std::vector<std::string> Items;
    void Execute(const Net::ConnectionPtr&) override {}
    REFLECT(NamesCommand, "BenchNamesCommand", FIELD(Items))
};
REFLECT_DEFINE(NamesCommand)

template <class T>
std::vector<std::uint8_t> Amplifying() {
    T root;
    root.Items.assign(50000, std::string(3000, 'x'));
    std::vector<std::uint8_t> bytes;
    std::string error;
    Nrbf::Write(root, bytes, error);  // equal strings are written once
    return bytes;
}

template <class T>
void Refuse(benchmark::State& state, const Nrbf::Settings& settings) {
    const auto bytes = Amplifying<T>();
    SerializeProviderBinaryFormatter reader(settings);
    for (auto _ : state) {
        std::string reason;
        auto object = reader.TryDeserialize(bytes, reason);
        if (object) state.SkipWithError("an amplifying payload was read");
        benchmark::DoNotOptimize(reason);
    }
    state.counters["payload_bytes"] = static_cast<double>(bytes.size());
}

void BM_RefuseAmplifyingNonCommand(benchmark::State& state) { Refuse<Names>(state, CommandReadSettings(Config())); }
void BM_RefuseAmplifyingCommand(benchmark::State& state) { Refuse<NamesCommand>(state, CommandReadSettings(Config())); }
void BM_RefuseAmplifyingUnderGeneralLimits(benchmark::State& state) { Refuse<Names>(state, Nrbf::Settings()); }

BENCHMARK(BM_RefuseAmplifyingNonCommand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefuseAmplifyingCommand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefuseAmplifyingUnderGeneralLimits)->Unit(benchmark::kMicrosecond);

}  // namespace BenchCommands

BENCHMARK_MAIN();
