// Costs on the web client's path: the form body of a request, the gzip
// decoding of a game-data sized answer, and a loopback round trip.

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

// One GET round trip to a running stand-in (GAME_WEBAPI_ADDRESS=host:port),
// polled without frames; skipped when none is given.
void BM_LoopbackGet(benchmark::State& state) {
    const char* address = std::getenv("GAME_WEBAPI_ADDRESS");
    if (!address) {
        state.SkipWithError("GAME_WEBAPI_ADDRESS not set");
        return;
    }
    Http::Request request;
    request.Url = std::string("http://") + address + "/ratings/warm/";
    request.Headers = {{"ACCEPT-ENCODING", "gzip"}};
    for (auto _ : state) {
        auto response = Http::Client::Shared().Send(request);
        while (!response->Done) Http::Client::Shared().PollNow();
        if (!response->Succeeded()) state.SkipWithError("request failed");
    }
}
BENCHMARK(BM_LoopbackGet)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
