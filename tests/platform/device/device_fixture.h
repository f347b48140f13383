/*
 * Gives each test a clean start: the engine base comes up first, then leftovers in the folder go
 * and the static device services are reset. On the way out Preferences is reopened before the
 * folder is deleted, and the base goes down last.
 */
#pragma once
// Fresh scripted device services for each test, and a preferences folder of
// the test's own.

#include "platform/device/platform_info.h"
#include "platform/device/preferences.h"
#include "platform/device/services.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class DeviceFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Seed 5 and test PushAndReview give prefs_test_5_PushAndReview; the suite name plays no
        // part.
        folder = std::filesystem::temp_directory_path() /
                 ("prefs_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        Device::Platform::Reset();
        Device::SocialSignIn::Reset();
        Device::Push::Reset();
        Device::StoreReview::Reset();
    }
    void TearDown() override {
        Device::Preferences::Shared().Open("");
        std::filesystem::remove_all(folder);
        EngineFixture::TearDown();
    }
    std::filesystem::path folder;
};
