/*
 * Checks the scripted sign-in, push and review services, whose answers are set up before the
 * request is made. Sign-in and review results are read after one engine frame, while a push token
 * reaches its subscriber inside DeliverToken.
 */
#include "platform/device/services.h"

#include "tests/platform/device/device_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using DeviceTest = DeviceFixture;

}  // namespace

TEST_F(DeviceTest, SignInAnswersWhatWasScriptedOnTheNextFrame) {
    Device::SocialSignIn::Script(Device::SignInProvider::Facebook, {true, false, "fb42", "token", ""});
    std::vector<std::string> answers;
    // Success and failure go into one list, so a single comparison covers both the answers and
    // their order.
    auto record = [&](const Device::SignInResult& r) { answers.push_back(r.success ? r.userId : "error: " + r.error); };
    Device::SocialSignIn::SignIn(Device::SignInProvider::Facebook, record);
    Device::SocialSignIn::SignIn(Device::SignInProvider::Apple, record);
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
    // The starting value differs from the scripted "quota", so a callback that never ran would
    // show as "unset".
    std::string error = "unset";
    Device::StoreReview::RequestReviewFlow([&](const std::string& e) { error = e; });
    Frames(1);
    EXPECT_EQ(error, "quota");
    EXPECT_EQ(Device::StoreReview::Requests(), 1);
}
