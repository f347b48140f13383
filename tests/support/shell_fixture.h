#pragma once
// A client whose shell is up: a fresh scene with the UI root, an event
// system and the GUI and lobby managers created from the sample templates.
// Frames step at the client's own rate.

#include "tests/support/engine_fixture.h"

namespace Scene {
class Node;
}

namespace Managers {
class GUI;
}

class ShellFixture : public EngineFixture {
protected:
    static constexpr float Frame = 1.0f / 30.0f;

    void SetUp() override;
    void TearDown() override;

    // Client frames for about `seconds` of frame time.
    static void Seconds(double seconds);
    static void ClientFrames(int frames) { Frames(frames, Frame); }
    // Press in one client frame, release in the next, one more frame; false
    // when the node is missing or inactive.
    static bool Tap(Scene::Node* node);

    Managers::GUI* gui = nullptr;
};
