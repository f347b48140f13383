#pragma once
// A fresh frame loop, routine scheduler and wall clock for each test.

#include "platform/loop/engine.h"
#include "platform/loop/wall_clock.h"
#include "platform/routine/routines.h"

#include <gtest/gtest.h>

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override { ResetEngine(); }

    static void ResetEngine();

    // Steps `frames` frames of dt seconds.
    static void Frames(int frames, float dt = 0.1f);
    static Engine& engine() { return Engine::Instance(); }
};
