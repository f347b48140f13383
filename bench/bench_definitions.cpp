// Reading the game-data document: the sample as shipped and a synthetic one
// ten times its size (every list repeated), parsed and bound into the holder.

#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "platform/json/json.h"
#include "platform/log/log.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The file is read once, on first use, and kept for the whole run. Without GAME_SOURCE_DIR the
// path is relative to the working directory. A missing file ends the process with status 1, since
// every benchmark here needs the text.
const std::string& Sample() {
    static const std::string text = [] {
        const char* root = std::getenv("GAME_SOURCE_DIR");
        std::string path = std::string(root ? root : ".") + "/data/definitions.json";
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s (set GAME_SOURCE_DIR)\n", path.c_str());
            std::exit(1);
        }
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }();
    return text;
}

// Every list repeated, new copies under new IDs.
std::string Repeated(int times) {
    // The result is dereferenced directly, so the sample has to be valid JSON.
    auto document = *Json::Parse(Sample());
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (!it.value().is_array()) continue;
        // Each round repeats these original records. Walking the list itself while appending to it
        // would invalidate the iterators.
        Json::Value copy = it.value();
        for (int round = 1; round < times; ++round)
            for (auto record : copy) {
                // ID 43 becomes 100043 in round 1 and 200043 in round 2, which stays unique while
                // the sample's own IDs are below 100000. Only the ID field moves; references to
                // other records inside a copy still name the originals.
                if (record.is_object() && record.contains("ID") && record["ID"].is_number_integer())
                    record["ID"] = record["ID"].get<int>() + round * 100000;
                it.value().push_back(std::move(record));
            }
    }
    return document.dump(1);
}

// The first call builds both large texts whichever one is asked for. The benchmarks call this
// before their timed loops, so that cost is not measured.
const std::string& Text(int which) {
    static const std::string tenTimes = Repeated(10);
    static const std::string tenMegabytes = [] {
        // The cast drops the fraction and the added one makes up for it: a sample of 300,000 bytes
        // gives 33.3, then 33, then 34 copies.
        int times = static_cast<int>(10e6 / static_cast<double>(Sample().size())) + 1;
        return Repeated(times);
    }();
    return which == 0 ? Sample() : which == 1 ? tenTimes : tenMegabytes;
}

// Each iteration also destroys the parsed document, so freeing it is part of the measured time.
void Parse(benchmark::State& state) {
    const std::string& text = Text(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Json::Parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

// Parsing is done once up front. An iteration constructs a fresh holder, fills it and destroys it,
// so no records carry over between passes.
void Bind(benchmark::State& state) {
    auto document = *Json::Parse(Text(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        Models::DefinitionsHolder holder;
        if (!Json::Bind(document, holder)) state.SkipWithError("the document does not bind");
        benchmark::DoNotOptimize(holder.Skills.data());
    }
}

// Covers the whole way from text to a finished holder, to be compared with Parse and Bind on the
// same argument.
void Load(benchmark::State& state) {
    const std::string& text = Text(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto holder = Managers::Definitions::Load(text);
        if (!holder) state.SkipWithError("the document does not load");
        benchmark::DoNotOptimize(holder.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

// Per-frame lookups: the first-match linear search over the loaded lists.
void GetById(benchmark::State& state) {
    // The IDs asked for cycle through 1000 to 1899, so i = 950 asks for 1050. Varying them spreads
    // the searches over different depths of the list, while the effect is looked up by the same
    // name every time.
    auto holder = Managers::Definitions::Load(Sample());
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(holder->ItemTypes.Get(1000 + (i % 900)));
        benchmark::DoNotOptimize(holder->EffectByUID("TransformationEffect"));
        ++i;
    }
}

}  // namespace

// 0: the sample; 1: ten times its records; 2: at least 10 MB of text.
BENCHMARK(Parse)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(Bind)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(GetById);

BENCHMARK_MAIN();
