/*
 * Checks that an operating system set by the test is reported back, and that opened links and quit
 * requests are recorded. The alias keeps DeviceTest as the suite name while DeviceFixture does the
 * setup.
 */
#include "platform/device/platform_info.h"

#include "tests/platform/device/device_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using DeviceTest = DeviceFixture;

}  // namespace

TEST_F(DeviceTest, PlatformRecordsLinksAndQuit) {
    Device::Platform::os = Device::OperatingSystem::IPhone;
    EXPECT_TRUE(Device::Platform::isMobile());
    EXPECT_STREQ(Device::Platform::OsName(), "iOS");
    Device::Platform::OpenURL("https://example.invalid/store");
    EXPECT_EQ(Device::Platform::OpenedUrls(), std::vector<std::string>{"https://example.invalid/store"});
    Device::Platform::Quit();
    EXPECT_EQ(Device::Platform::QuitRequests(), 1);
    EXPECT_TRUE(Engine::Instance().QuitRequested());
}
