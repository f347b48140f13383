#pragma once
// Checks a store's in-app purchase receipt for one product before the
// server grants what it paid for. No store is reachable from here, so the
// shipped verifier refuses every receipt; the development setting
// PurchaseTestReceipts switches to the test verifier.

#include <memory>
#include <string>

class IPurchaseVerifier {
public:
    virtual ~IPurchaseVerifier() = default;
    // product names what was bought: "vip0" to "vip2", "product" + a VIP product ID.
    virtual bool Verify(const std::string& product, const std::string& receipt) = 0;
};

class RefusingPurchaseVerifier : public IPurchaseVerifier {
public:
    bool Verify(const std::string&, const std::string&) override { return false; }
};

// Accepts "test:" + the product + ":" + a nonce of at least 8 characters.
class TestPurchaseVerifier : public IPurchaseVerifier {
public:
    static constexpr std::size_t MinNonce = 8;
    bool Verify(const std::string& product, const std::string& receipt) override;
};

namespace Purchases {
// The verifier in use: the refusing one unless replaced.
IPurchaseVerifier& Verifier();
void SetVerifier(std::unique_ptr<IPurchaseVerifier> verifier);
// The receipt's SHA-256 as lower-case hex: what is kept of a used receipt.
std::string ReceiptHash(const std::string& receipt);
}  // namespace Purchases
