/*
 * Decides whether a receipt pays for a named product, and hashes receipts.
 * StorePurchaseVerifier::Verify posts both to the endpoint and passes the pending response to
 * AwaitVerdict, which waits for it and lets Accepted judge the body; a failure on the way leaves
 * the verdict false. Verifier and SetVerifier share the one instance held in Current, which is
 * never null.
 */
#include "core/purchase_verifier.h"

#include "core/app_controller.h"
#include "platform/http/http.h"
#include "platform/log/log.h"
#include "platform/routine/routines.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

namespace {

std::unique_ptr<IPurchaseVerifier>& Current() {
    static std::unique_ptr<IPurchaseVerifier> verifier = std::make_unique<RefusingPurchaseVerifier>();
    return verifier;
}

// The store's answers are small; anything larger is not one.
constexpr std::size_t MaxAnswerBytes = 64u << 10;

// product and done are taken by value because the coroutine outlives the Verify call that started
// it.
Task AwaitVerdict(Http::ResponsePtr pending, std::string product, std::function<void(bool)> done) {
    co_await Http::Wait(pending);
    const auto& answer = *pending;
    bool accepted = false;
    if (!answer.Succeeded()) Log::Error("Purchase check of {}: no answer ({})", product, answer.Error);
    else if (answer.Status != 200) Log::Error("Purchase check of {}: status {}", product, answer.Status);
    else accepted = StorePurchaseVerifier::Accepted(answer.Body, product);
    if (!accepted) Log::Info("Purchase of {} not accepted by the store", product);
    if (done) done(accepted);
}

}  // namespace

bool TestPurchaseVerifier::Accepts(const std::string& product, const std::string& receipt) {
    if (product.empty()) return false;
    // For "vip1" the prefix "test:vip1:" has 10 characters, so a receipt needs at least 18.
    const std::string prefix = "test:" + product + ":";
    return receipt.size() >= prefix.size() + MinNonce && receipt.compare(0, prefix.size(), prefix) == 0;
}

bool StorePurchaseVerifier::Accepted(const std::string& body, const std::string& product) {
    // With exceptions turned off, malformed text gives a discarded value, which the object check
    // refuses.
    const auto answer = nlohmann::json::parse(body, nullptr, false);
    if (!answer.is_object()) return false;
    const auto error = answer.find("error");
    // The field must be present: an answer without "error" is refused too.
    if (error == answer.end() || !error->is_string() || !error->get<std::string>().empty()) return false;
    const auto data = answer.find("data");
    if (data == answer.end() || !data->is_object()) return false;
    const auto valid = data->find("valid"), named = data->find("product");
    return valid != data->end() && valid->is_boolean() && valid->get<bool>() && named != data->end() &&
           named->is_string() && named->get<std::string>() == product;
}

void StorePurchaseVerifier::Verify(const std::string& product, const std::string& receipt,
                                   std::function<void(bool)> done) {
    // Refused without a request, so done runs before Verify returns.
    if (url.empty() || product.empty() || receipt.empty()) {
        if (done) done(false);
        return;
    }
    Http::Request request;
    request.Url = url;
    request.Form = Http::Fields{{"product", product}, {"receipt", receipt}};
    request.DecodeContent = true;
    request.TimeoutSeconds = timeoutSeconds;
    request.ConnectTimeoutSeconds = timeoutSeconds;
    request.MaxBodyBytes = MaxAnswerBytes;
    AppController::Run(AwaitVerdict(Http::Client::Shared().Send(std::move(request)), product, std::move(done)));
}

namespace Purchases {

IPurchaseVerifier& Verifier() { return *Current(); }

void SetVerifier(std::unique_ptr<IPurchaseVerifier> verifier) {
    // Null brings back the refusing verifier. The previous one is destroyed, so a reference from
    // Verifier must not be kept across this call.
    Current() = verifier ? std::move(verifier) : std::make_unique<RefusingPurchaseVerifier>();
}

std::string ReceiptHash(const std::string& receipt) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // An empty string means the digest failed; otherwise 32 bytes give 64 digits, with 10 written
    // as "0a".
    if (EVP_Digest(receipt.data(), receipt.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) hex += fmt::format("{:02x}", digest[i]);
    return hex;
}

}  // namespace Purchases
