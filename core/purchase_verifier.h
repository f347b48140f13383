#pragma once
// Checks a store's in-app purchase receipt for one product before the
// server grants what it paid for. The store verifier asks the verification
// endpoint the setting PurchaseVerifyUrl names; without one every receipt
// is refused. The development setting PurchaseTestReceipts switches to the
// test verifier.

#include <functional>
#include <memory>
#include <string>

class IPurchaseVerifier {
public:
    virtual ~IPurchaseVerifier() = default;
    // product names what was bought: "vip0" to "vip2", "product" + a VIP
    // product ID. done is called once, in a later frame or at once.
    virtual void Verify(const std::string& product, const std::string& receipt, std::function<void(bool)> done) = 0;
};

class RefusingPurchaseVerifier : public IPurchaseVerifier {
public:
    void Verify(const std::string&, const std::string&, std::function<void(bool)> done) override {
        if (done) done(false);
    }
};

// Accepts "test:" + the product + ":" + a nonce of at least 8 characters.
class TestPurchaseVerifier : public IPurchaseVerifier {
public:
    static constexpr std::size_t MinNonce = 8;
    static bool Accepts(const std::string& product, const std::string& receipt);
    void Verify(const std::string& product, const std::string& receipt, std::function<void(bool)> done) override {
        if (done) done(Accepts(product, receipt));
    }
};

// Posts the form fields "product" and "receipt" to the store's endpoint.
// Accepted only for an answer of status 200 whose JSON object has an empty
// "error" and "data" {"valid": true, "product": the product}; a refusal, an
// error, no answer in time or any other answer refuses.
class StorePurchaseVerifier : public IPurchaseVerifier {
public:
    explicit StorePurchaseVerifier(std::string url, double timeoutSeconds = 15.0)
        : url(std::move(url)), timeoutSeconds(timeoutSeconds) {}
    void Verify(const std::string& product, const std::string& receipt, std::function<void(bool)> done) override;
    // Whether the endpoint's answer body accepts the product.
    static bool Accepted(const std::string& body, const std::string& product);

private:
    std::string url;
    double timeoutSeconds;
};

namespace Purchases {
// The verifier in use: the refusing one unless replaced.
IPurchaseVerifier& Verifier();
void SetVerifier(std::unique_ptr<IPurchaseVerifier> verifier);
// The receipt's SHA-256 as lower-case hex: what is kept of a used receipt.
std::string ReceiptHash(const std::string& receipt);
}  // namespace Purchases
