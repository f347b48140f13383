/*
 * Plays the parts of the sign-in, push and store review services from scripted values held in
 * static state. Sign-in and review requests are counted at once, but their answers go through
 * Later and arrive on the next frame. Push deliveries instead reach their subscribers inside the
 * delivering call. Each service has its own Reset.
 */
#include "platform/device/services.h"

#include "platform/log/log.h"
#include "platform/routine/routines.h"

#include <utility>

namespace Device {

namespace {

// Kept in one struct so that Reset can clear all of it by a single assignment.
struct SignInState {
    std::map<SignInProvider, SignInResult> scripted;
    std::map<SignInProvider, bool> loggedIn;
    std::map<SignInProvider, int> attempts;
};
SignInState& signIn() {
    static SignInState state;
    return state;
}

std::vector<LocalNotification> scheduled;
int reviewRequests = 0;
int reviewLaunches = 0;

// Answers on the next frame: callers must not rely on an answer inside their own call.
Task Later(std::function<void()> call) {
    // The callable is a by-value parameter, so the coroutine owns it while suspended; a reference
    // could dangle by the next frame.
    co_await NextFrame{};
    call();
}

}  // namespace

void SocialSignIn::Script(SignInProvider provider, SignInResult result) { signIn().scripted[provider] = std::move(result); }

bool SocialSignIn::IsLoggedIn(SignInProvider provider) { return signIn().loggedIn[provider]; }

void SocialSignIn::SignIn(SignInProvider provider, std::function<void(const SignInResult&)> done) {
    ++signIn().attempts[provider];
    SignInResult result;
    auto it = signIn().scripted.find(provider);
    if (it != signIn().scripted.end()) {
        // Copied now, so scripting another result before the answer arrives does not change this
        // attempt. The script stays in place for later attempts.
        result = it->second;
    } else {
        result.error = "no provider available";
    }
    auto deliver = [provider, result, done = std::move(done)] {
        // Set before done runs, so the callback already sees the new state in IsLoggedIn. A failed
        // attempt also ends an earlier login.
        signIn().loggedIn[provider] = result.success;
        if (done) done(result);
    };
    Routines::Shared().Start(Later(std::move(deliver)));
}

void SocialSignIn::SignOut(SignInProvider provider) { signIn().loggedIn[provider] = false; }

int SocialSignIn::Attempts(SignInProvider provider) { return signIn().attempts[provider]; }

void SocialSignIn::Reset() { signIn() = SignInState{}; }

std::string Push::token;
Multicast<const std::string&> Push::OnTokenReceived;
Multicast<const std::map<std::string, std::string>&> Push::OnMessageReceived;

void Push::DeliverToken(const std::string& value) {
    // Stored before the raise, so subscribers can read Push::token, and those that come too late
    // for the event still find it there.
    token = value;
    OnTokenReceived.Invoke(token);
}

void Push::DeliverMessage(const std::map<std::string, std::string>& message) { OnMessageReceived.Invoke(message); }

// Only listed: nothing here waits for fireAfterSeconds or shows the notification.
void Push::ScheduleLocal(LocalNotification notification) { scheduled.push_back(std::move(notification)); }

void Push::CancelAllLocal() { scheduled.clear(); }

const std::vector<LocalNotification>& Push::Scheduled() { return scheduled; }

void Push::Reset() {
    token.clear();
    OnTokenReceived.Clear();
    OnMessageReceived.Clear();
    scheduled.clear();
}

std::string StoreReview::scriptedError;

void StoreReview::RequestReviewFlow(std::function<void(const std::string& error)> done) {
    ++reviewRequests;
    auto deliver = [error = scriptedError, done = std::move(done)] {
        if (done) done(error);
    };
    Routines::Shared().Start(Later(std::move(deliver)));
}

void StoreReview::LaunchReviewFlow() {
    ++reviewLaunches;
    Log::Info("Store review shown");
}

int StoreReview::Requests() { return reviewRequests; }
int StoreReview::Launches() { return reviewLaunches; }

void StoreReview::Reset() {
    scriptedError.clear();
    reviewRequests = 0;
    reviewLaunches = 0;
}

}  // namespace Device
