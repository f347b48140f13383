#pragma once
// Stand-ins for the device's outside services: social sign-in, push
// messaging with local notifications, and the store's review prompt. No
// provider is reachable from here: each answers what a test or a setting
// scripted, on the next frame, as a real provider answers later.

#include "platform/event/multicast.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Device {

enum class SignInProvider { Facebook, Google, Apple };

struct SignInResult {
    bool success = false;
    bool cancelled = false;
    std::string userId;
    std::string token;
    std::string error;
};

class SocialSignIn {
public:
    static void Script(SignInProvider provider, SignInResult result);
    static bool IsLoggedIn(SignInProvider provider);
    static void SignIn(SignInProvider provider, std::function<void(const SignInResult&)> done);
    static void SignOut(SignInProvider provider);
    static int Attempts(SignInProvider provider);
    static void Reset();
};

struct LocalNotification {
    std::string title;
    std::string body;
    double fireAfterSeconds = 0;
};

class Push {
public:
    static std::string token;  // the device's push token; empty until known
    static Multicast<const std::string&> OnTokenReceived;
    static Multicast<const std::map<std::string, std::string>&> OnMessageReceived;
    // A test delivers a token or a message as the service would.
    static void DeliverToken(const std::string& value);
    static void DeliverMessage(const std::map<std::string, std::string>& message);
    static void ScheduleLocal(LocalNotification notification);
    static void CancelAllLocal();
    static const std::vector<LocalNotification>& Scheduled();
    static void Reset();
};

class StoreReview {
public:
    // The error the review request answers ("" for none).
    static std::string scriptedError;
    // Requests the flow; done gets the error text ("" on success).
    static void RequestReviewFlow(std::function<void(const std::string& error)> done);
    static void LaunchReviewFlow();
    static int Requests();
    static int Launches();
    static void Reset();
};

}  // namespace Device
