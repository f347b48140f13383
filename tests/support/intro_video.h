/*
 * Prepares a test of the intro on top of ShellFixture: it registers a client, builds a tagged
 * camera with two sound triggers and clears what earlier tests may have left.
 */
#pragma once
// A signed-out client with a main camera whose town and cutscene sound
// triggers record their calls, and no video or subtitle playing.

#include "client/battle/sound_triggers.h"
#include "client/shell/stream_video.h"
#include "client/widgets/lobby_widgets.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "diagnostics/analytics_controller.h"
#include "platform/scene/render.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <memory>

class IntroVideoFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        auto* cameraNode = Scene::Node::Create("Main Camera");
        cameraNode->SetTag("MainCamera");
        cameraNode->AddComponent<Scene::Camera>();
        // Both triggers sit on one node, so the event name is what tells them apart.
        town = cameraNode->AddComponent<TestSoundTrigger>();
        town->eventName = "town";
        cutscene = cameraNode->AddComponent<TestSoundTrigger>();
        cutscene->eventName = "cutscene";
        ClientFrames(1);
        // These resets follow the client frame, so whatever that frame records is cleared too.
        Device::ProductAnalytics::Reset();
        Widgets::RewardsBarWidgetController::lastSubtitle.clear();
        StreamVideo::playing = false;
    }
    // The camera node owns both triggers; these pointers only observe.
    TestSoundTrigger* town = nullptr;
    TestSoundTrigger* cutscene = nullptr;
};
