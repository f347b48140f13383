#pragma once
// The web API client of both roles: a call names a path under the API root,
// optionally a request record, and a callback that later receives the
// answer on the main thread. Failed tries are repeated by a routine on the
// process root; a call that keeps failing never calls back.
//
//   App::Request<Models::Responce<Models::Account>>("user/get/", &login, OnAccount);
//   App::Request<std::string>("ratings/warm/", OnText);      // raw JSON text

#include "core/app.h"
#include "core/app_controller.h"
#include "core/config.h"
#include "core/manager.h"
#include "platform/http/http.h"
#include "platform/json/json.h"
#include "platform/log/log.h"
#include "platform/routine/task.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace Managers {

class Requests : public IManager {
public:
    // Hands the parsed answer on; false (with the reason) when it does not fit.
    using Deliver = std::function<bool(const Json::Value& answer, std::string* why)>;
    // Told why a call ended without reaching its callback (an "error"
    // answer, a refused or unreadable one, or no answer in time).
    using Failure = std::function<void(const std::string& reason)>;

    Requests();
    ~Requests() override;

    // Re-arms one call that used up its tries; nothing in the game sets it.
    bool Reconnet = false;
    std::optional<::Config> Config;
    Json::WriteOptions Settings;

    // Calls waiting for Reconnet beyond this many drop the oldest.
    std::size_t MaxParked = 1000;
    // A parked call fails after this many seconds (0: it waits for ever).
    double ParkedSeconds = 60.0;
    // How long one try may take.
    double TimeoutSeconds = 30.0;
    std::string HashSalt = "соль";

    void Init() override;
    void Uninit() override;
    bool Ready() override { return Config.has_value(); }

    template <class T, class D>
    void Request(const std::string& path, const D* data, std::function<void(T)> callback, Failure failure = {});
    template <class T>
    void Request(const std::string& path, std::nullptr_t, std::function<void(T)> callback) {
        Request<T, int>(path, static_cast<const int*>(nullptr), std::move(callback));
    }

    template <class T>
    static Task RequestRoutine(std::string url, std::optional<Http::Fields> form, std::function<void(T)> callback,
                               int repeats, Failure failure = {});

    // A plain form posted straight to the API root: one try, no "error"
    // check, the answer bound by exact member names (no callback: not read).
    template <class T>
    void PostForm(const std::string& path, Http::Fields fields, std::function<void(T)> callback);
    void PostForm(const std::string& path, Http::Fields fields) {
        PostForm<std::string>(path, std::move(fields), nullptr);
    }

    std::string GetHash(const std::string& usedString) const;
    bool CheckHash(const std::string& usedString, const std::string& hash) const;

    // The routine of one call, T erased.
    static Task RequestRoutineCore(std::string url, std::optional<Http::Fields> form, Deliver deliver, int repeats,
                                   Failure failure = {});
    static Task PostFormRoutine(std::string url, Http::Fields form, Deliver deliver);

    // Calls parked now (after their tries were used up).
    static std::size_t ParkedCount();

    REFLECT(Requests, "Managers.Requests", FIELD(Reconnet))

private:
    std::string Root() const;
};

namespace RequestsDetail {

template <class T>
Requests::Deliver MakeDeliver(std::function<void(T)> callback, bool ignoreCase) {
    return [callback = std::move(callback), ignoreCase](const Json::Value& answer, std::string* why) {
        if constexpr (std::is_same_v<T, std::string>) {
            if (callback) callback(answer.dump(2));
            return true;
        } else {
            T record{};
            Json::BindError error;
            Json::BindOptions options;
            options.ignoreCase = ignoreCase;
            if (!Json::Bind(answer, record, &error, options)) {
                *why = error.ToString();
                return false;
            }
            if (callback) callback(std::move(record));
            return true;
        }
    };
}

}  // namespace RequestsDetail

template <class T, class D>
void Requests::Request(const std::string& path, const D* data, std::function<void(T)> callback, Failure failure) {
    std::optional<Http::Fields> form;
    if (data) form = Http::Fields{{"data", Json::ToText(*data, Settings)}};
    std::string root = Root();
    Log::Info("---- {}", root);
    AppController::Run(RequestRoutine<T>(root + path, std::move(form), std::move(callback), 5, std::move(failure)));
}

template <class T>
Task Requests::RequestRoutine(std::string url, std::optional<Http::Fields> form, std::function<void(T)> callback,
                              int repeats, Failure failure) {
    return RequestRoutineCore(std::move(url), std::move(form), RequestsDetail::MakeDeliver<T>(std::move(callback), true),
                              repeats, std::move(failure));
}

template <class T>
void Requests::PostForm(const std::string& path, Http::Fields fields, std::function<void(T)> callback) {
    Deliver deliver;
    if (callback) deliver = RequestsDetail::MakeDeliver<T>(std::move(callback), false);
    AppController::Run(PostFormRoutine(Root() + path, std::move(fields), std::move(deliver)));
}

}  // namespace Managers

// The App shortcuts; the text forms are T = std::string.
template <class T>
void App::Request(const std::string& path, std::function<void(T)> callback) {
    if (auto* requests = App::Manager<Managers::Requests>()) requests->Request<T>(path, nullptr, std::move(callback));
}

template <class T, class D>
void App::Request(const std::string& path, const D* data, std::function<void(T)> callback) {
    // The record's text form is its class name, so a body (a password, say)
    // never reaches the log.
    if constexpr (!std::is_same_v<T, std::string>) {
        if constexpr (Reflect::Detail::Reflected<D>) Log::Info("-=-=-=-{}", data ? D::StaticClass().fullName : "");
        else Log::Info("-=-=-=-");
    }
    if (auto* requests = App::Manager<Managers::Requests>()) requests->Request<T>(path, data, std::move(callback));
}

template <class T, class D>
void App::Request(const std::string& path, const D* data, std::function<void(T)> callback,
                  std::function<void(const std::string&)> failure) {
    if constexpr (Reflect::Detail::Reflected<D>) Log::Info("-=-=-=-{}", data ? D::StaticClass().fullName : "");
    else Log::Info("-=-=-=-");
    auto* requests = App::Manager<Managers::Requests>();
    if (!requests) {
        if (failure) failure("no web API client");
        return;
    }
    requests->Request<T>(path, data, std::move(callback), std::move(failure));
}

template <class T>
void App::Request(const std::string& path, std::nullptr_t, std::function<void(T)> callback) {
    if constexpr (!std::is_same_v<T, std::string>) Log::Info("-=-=-=-");
    if (auto* requests = App::Manager<Managers::Requests>()) requests->Request<T>(path, nullptr, std::move(callback));
}
