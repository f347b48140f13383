#include "core/purchase_verifier.h"

#include <fmt/format.h>
#include <openssl/evp.h>

namespace {
std::unique_ptr<IPurchaseVerifier>& Current() {
    static std::unique_ptr<IPurchaseVerifier> verifier = std::make_unique<RefusingPurchaseVerifier>();
    return verifier;
}
}  // namespace

bool TestPurchaseVerifier::Verify(const std::string& product, const std::string& receipt) {
    if (product.empty()) return false;
    const std::string prefix = "test:" + product + ":";
    return receipt.size() >= prefix.size() + MinNonce && receipt.compare(0, prefix.size(), prefix) == 0;
}

namespace Purchases {

IPurchaseVerifier& Verifier() { return *Current(); }

void SetVerifier(std::unique_ptr<IPurchaseVerifier> verifier) {
    Current() = verifier ? std::move(verifier) : std::make_unique<RefusingPurchaseVerifier>();
}

std::string ReceiptHash(const std::string& receipt) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(receipt.data(), receipt.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) hex += fmt::format("{:02x}", digest[i]);
    return hex;
}

}  // namespace Purchases
