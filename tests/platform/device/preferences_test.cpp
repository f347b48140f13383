/*
 * Checks that preferences written by one Open are found by the next one on the same folder, and
 * that an unreadable file does not stop the store from working. No save call stands between the
 * writes and the second Open.
 */
#include "platform/device/preferences.h"

#include "platform/log/log.h"
#include "tests/platform/device/device_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using Device::Preferences;

namespace {

using DeviceTest = DeviceFixture;

TEST_F(DeviceTest, PreferencesSurviveARestart) {
    auto& prefs = Preferences::Shared();
    prefs.Open(folder.string());
    EXPECT_FALSE(prefs.HasKey("lang"));
    EXPECT_EQ(prefs.GetString("lang", "ru"), "ru");
    prefs.SetString("lang", "en");
    prefs.SetInt("music", 0);
    prefs.SetFloat("lobby_time", 1.5f);
    // Non-ASCII letters, quotes and a line break must come back unchanged from the file.
    prefs.SetString("auth", "Гость \"1\"\n");
    prefs.SetInt("sound", 1);
    prefs.DeleteKey("sound");

    prefs.Open(folder.string());  // as a new run would
    EXPECT_EQ(prefs.GetString("lang"), "en");
    EXPECT_TRUE(prefs.HasKey("music"));
    EXPECT_EQ(prefs.GetInt("music", 1), 0);
    EXPECT_EQ(prefs.GetFloat("lobby_time"), 1.5f);
    EXPECT_EQ(prefs.GetString("auth"), "Гость \"1\"\n");
    EXPECT_FALSE(prefs.HasKey("sound"));
    EXPECT_EQ(prefs.GetInt("lang", 7), 7);  // a text is not an integer
    // The deletion has to last as well: after another Open "lang" must still be gone.
    prefs.DeleteAll();
    prefs.Open(folder.string());
    EXPECT_FALSE(prefs.HasKey("lang"));
}

TEST_F(DeviceTest, DamagedPreferenceFileStartsEmptyAndIsKept) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "prefs.json") << "{not json";
    Log::Capture capture;
    auto& prefs = Preferences::Shared();
    prefs.Open(folder.string());
    EXPECT_FALSE(prefs.HasKey("lang"));
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder / "prefs.json.bad"));
    // The store must remain writable after the damage, and the new value must load on the next
    // Open.
    prefs.SetInt("auto", 1);
    prefs.Open(folder.string());
    EXPECT_EQ(prefs.GetInt("auto"), 1);
}

}  // namespace
