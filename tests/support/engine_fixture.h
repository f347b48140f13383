#pragma once
// A fresh frame loop, routine scheduler and wall clock for each test.

#include "platform/loop/engine.h"
#include "platform/loop/wall_clock.h"
#include "platform/routine/routines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override { ResetEngine(); }

    static void ResetEngine();

    // Steps `frames` frames of dt seconds.
    static void Frames(int frames, float dt = 0.1f);
    static Engine& engine() { return Engine::Instance(); }

    // Steps short frames until done holds, pausing between them so services
    // answering on other threads (the stand-in, the database) get their turn.
    template <class P>
    static bool RunUntil(P done, int frames = 1500, float dt = 0.02f) {
        for (int i = 0; i < frames && !done(); ++i) {
            Frames(1, dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
};
