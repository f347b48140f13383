/*
 * Exercises preferences, platform, sign-in, push and review services through one fixture that
 * gives each test its own folder and resets the static services. Stored values are checked by
 * opening the same folder a second time, so they have to come through that Open. Sign-in and
 * review answers arrive in callbacks, and the tests run Frames(1) before they look at them.
 */
#include "platform/device/platform_info.h"
#include "platform/device/preferences.h"
#include "platform/device/services.h"
#include "platform/log/log.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using Device::Preferences;

namespace {

class DeviceTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("prefs_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left this folder behind, and a stored "lang" in it
        // would make the first HasKey check fail.
        std::filesystem::remove_all(folder);
        // The services keep static state that outlives a test; PlatformRecordsLinksAndQuit, for
        // one, expects exactly one quit request.
        Device::Platform::Reset();
        Device::SocialSignIn::Reset();
        Device::Push::Reset();
        Device::StoreReview::Reset();
    }
    void TearDown() override {
        // Shared() is one object for all tests, so it is opened anew before this test's folder
        // goes.
        Preferences::Shared().Open("");
        std::filesystem::remove_all(folder);
        EngineFixture::TearDown();
    }
    std::filesystem::path folder;
};

TEST_F(DeviceTest, PreferencesSurviveARestart) {
    auto& prefs = Preferences::Shared();
    prefs.Open(folder.string());
    EXPECT_FALSE(prefs.HasKey("lang"));
    EXPECT_EQ(prefs.GetString("lang", "ru"), "ru");
    prefs.SetString("lang", "en");
    // Zero is stored on purpose: read back with a default of 1, a result of 0 shows that the key
    // was found.
    prefs.SetInt("music", 0);
    prefs.SetFloat("lobby_time", 1.5f);
    prefs.SetString("auth", "Гость \"1\"\n");
    prefs.SetInt("sound", 1);
    prefs.DeleteKey("sound");

    prefs.Open(folder.string());  // as a new run would
    EXPECT_EQ(prefs.GetString("lang"), "en");
    EXPECT_TRUE(prefs.HasKey("music"));
    EXPECT_EQ(prefs.GetInt("music", 1), 0);
    // 1.5 has an exact binary form, so plain equality is enough here.
    EXPECT_EQ(prefs.GetFloat("lobby_time"), 1.5f);
    EXPECT_EQ(prefs.GetString("auth"), "Гость \"1\"\n");
    EXPECT_FALSE(prefs.HasKey("sound"));
    EXPECT_EQ(prefs.GetInt("lang", 7), 7);  // a text is not an integer
    prefs.DeleteAll();
    prefs.Open(folder.string());
    EXPECT_FALSE(prefs.HasKey("lang"));
}

TEST_F(DeviceTest, DamagedPreferenceFileStartsEmptyAndIsKept) {
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the broken text is on disk
    // before Open reads it.
    std::ofstream(folder / "prefs.json") << "{not json";
    Log::Capture capture;
    auto& prefs = Preferences::Shared();
    prefs.Open(folder.string());
    EXPECT_FALSE(prefs.HasKey("lang"));
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder / "prefs.json.bad"));
    prefs.SetInt("auto", 1);
    prefs.Open(folder.string());
    EXPECT_EQ(prefs.GetInt("auto"), 1);
}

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

TEST_F(DeviceTest, SignInAnswersWhatWasScriptedOnTheNextFrame) {
    // Only Facebook gets an answer; Apple stays unscripted to show the failure a caller then
    // receives.
    Device::SocialSignIn::Script(Device::SignInProvider::Facebook, {true, false, "fb42", "token", ""});
    std::vector<std::string> answers;
    auto record = [&](const Device::SignInResult& r) { answers.push_back(r.success ? r.userId : "error: " + r.error); };
    Device::SocialSignIn::SignIn(Device::SignInProvider::Facebook, record);
    Device::SocialSignIn::SignIn(Device::SignInProvider::Apple, record);
    // Neither callback may run inside SignIn itself; both come with the next frame, in the order
    // of the calls.
    EXPECT_TRUE(answers.empty());
    Frames(1);
    EXPECT_EQ(answers, (std::vector<std::string>{"fb42", "error: no provider available"}));
    EXPECT_TRUE(Device::SocialSignIn::IsLoggedIn(Device::SignInProvider::Facebook));
    EXPECT_FALSE(Device::SocialSignIn::IsLoggedIn(Device::SignInProvider::Apple));
}

TEST_F(DeviceTest, PushAndReview) {
    std::string token;
    Device::Push::OnTokenReceived.Add([&](const std::string& t) { token = t; });
    Device::Push::DeliverToken("abc");
    EXPECT_EQ(token, "abc");
    Device::Push::ScheduleLocal({"Chest", "ready", 3600});
    EXPECT_EQ(Device::Push::Scheduled().size(), 1u);
    Device::Push::CancelAllLocal();
    EXPECT_TRUE(Device::Push::Scheduled().empty());

    Device::StoreReview::scriptedError = "quota";
    std::string error = "unset";
    Device::StoreReview::RequestReviewFlow([&](const std::string& e) { error = e; });
    Frames(1);
    EXPECT_EQ(error, "quota");
    EXPECT_EQ(Device::StoreReview::Requests(), 1);
}

}  // namespace
