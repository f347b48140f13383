#pragma once
// Holds the frame clock while web calls are under way, so a stand-in's
// latency on a loaded machine is no frame time.

#include "platform/http/http.h"

#include <chrono>
#include <thread>

// Polls until no call is in flight or `limit` has passed on the wall clock.
inline void FinishWebCalls(std::chrono::milliseconds limit) {
    auto& http = Http::Client::Shared();
    const auto until = std::chrono::steady_clock::now() + limit;
    while (http.InFlight() > 0 && std::chrono::steady_clock::now() < until) {
        http.PollNow();
        if (http.InFlight() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}
