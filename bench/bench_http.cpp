// Costs on the web client's path that do not depend on the network: the
// form body of a request and the gzip decoding of a game-data sized answer.

#include "platform/http/gzip.h"
#include "platform/http/http.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Document() {
    const char* source = std::getenv("GAME_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/data/definitions.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string doc = text.str();
    if (doc.empty()) doc.assign(1 << 20, 'x');
    return doc;
}

void BM_GunzipDefinitions(benchmark::State& state) {
    const std::string packed = Http::Gzip(Document());
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = Http::Gunzip(packed);
        bytes += text ? text->size() : 0;
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["packed_bytes"] = static_cast<double>(packed.size());
}
BENCHMARK(BM_GunzipDefinitions);

void BM_EncodeForm(benchmark::State& state) {
    std::string json = R"({"item":{"id":12,"prototype":89,"account":3,"character":7,"bonuses":[1,2,3]},"text":"Привет"})";
    Http::Fields fields{{"data", json}};
    for (auto _ : state) {
        std::string body = Http::EncodeForm(fields);
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BM_EncodeForm);

}  // namespace

BENCHMARK_MAIN();
