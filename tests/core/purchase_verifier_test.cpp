// The in-app purchase verifier: without a store endpoint it refuses
// everything, the test one accepts only its own receipt form, and only a
// development setting turns it on; the store one reads only an answer that
// names the product valid.

#include "core/purchase_verifier.h"

#include "core/app_controller.h"
#include "core/managers_container.h"
#include "core/players.h"

#include <gtest/gtest.h>

namespace {

// What a verifier that answers at once says of the receipt.
bool Verdict(IPurchaseVerifier& verifier, const std::string& product, const std::string& receipt) {
    // The callback writes to these two locals by reference, so Verify must answer before it
    // returns. A verifier that stays silent leaves accepted false and also fails the answered
    // check, so silence is never taken for a plain refusal.
    bool answered = false, accepted = false;
    verifier.Verify(product, receipt, [&](bool ok) {
        answered = true;
        accepted = ok;
    });
    EXPECT_TRUE(answered);
    return accepted;
}

TEST(PurchaseVerifier, TheTestVerifierAcceptsOnlyItsOwnFormForItsProduct) {
    TestPurchaseVerifier test;
    struct Case {
        const char* product;
        const char* receipt;
        bool accepted;
    };
    // Rows differ from an accepted one by a single detail where possible: eight characters after
    // the last colon pass and seven do not. The receipt for product70 begins with "test:product7",
    // so a prefix comparison that left out the closing colon would wrongly accept it for product7.
    const Case cases[] = {
        {"vip0", "test:vip0:12345678", true},
        {"product7", "test:product7:abcdefghij", true},
        {"vip0", "test:vip0:1234567", false},   // nonce too short
        {"vip0", "test:vip1:12345678", false},  // another product
        {"vip0", "vip0:12345678", false},
        {"vip0", "", false},
        {"", "test::12345678", false},
        {"product7", "test:product70:12345678", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Verdict(test, c.product, c.receipt), c.accepted) << c.receipt;
    RefusingPurchaseVerifier shipped;
    EXPECT_FALSE(Verdict(shipped, "vip0", "test:vip0:12345678"));
    // What is kept of a receipt is its hash, never the receipt.
    const auto hash = Purchases::ReceiptHash("test:vip0:12345678");
    EXPECT_EQ(hash.size(), 64u);
    EXPECT_EQ(hash.find("test"), std::string::npos);
    // The two receipts differ only in their last digit, so a hash that ignored the tail would be
    // caught here.
    EXPECT_NE(hash, Purchases::ReceiptHash("test:vip0:12345679"));
}

TEST(PurchaseTestReceipts, OnlyADevelopmentSettingTurnsThemOn) {
    for (bool production : {false, true}) {
        // Each pass builds its own root and fills in Config before Players is registered and the
        // verifier is asked for. The same receipt is then accepted with IsProduction false and
        // refused with it true.
        AppController root;
        root.Config.PurchaseTestReceipts = true;
        root.Config.IsProduction = production;
        ManagersContainer::RegisterManager(std::make_shared<Managers::Players>());
        EXPECT_EQ(Verdict(Purchases::Verifier(), "vip0", "test:vip0:12345678"), !production);
        ManagersContainer::UnregisterAll();
    }
    // This root leaves Config as constructed, which shows that the test receipts are off unless
    // asked for.
    AppController root;
    ManagersContainer::RegisterManager(std::make_shared<Managers::Players>());
    EXPECT_FALSE(Verdict(Purchases::Verifier(), "vip0", "test:vip0:12345678"));
    ManagersContainer::UnregisterAll();
    // Verifier() is reached without an object, so the choice could outlast this test's root;
    // clearing it keeps later tests independent.
    Purchases::SetVerifier(nullptr);
}

TEST(PurchaseVerifyUrl, EmptyItRefusesAndSetItAsksTheStore) {
    for (const std::string url : {"", "http://127.0.0.1:9/store/verify/"}) {
        SCOPED_TRACE(url);
        AppController root;
        root.Config.PurchaseVerifyUrl = url;
        ManagersContainer::RegisterManager(std::make_shared<Managers::Players>());
        // For the set address only the type of the chosen verifier is checked. Verify is not
        // called on it, so nothing has to listen there.
        EXPECT_EQ(dynamic_cast<StorePurchaseVerifier*>(&Purchases::Verifier()) != nullptr, !url.empty());
        if (url.empty()) {
            EXPECT_FALSE(Verdict(Purchases::Verifier(), "vip0", "store:vip0:12345678"));
        }
        ManagersContainer::UnregisterAll();
    }
    Purchases::SetVerifier(nullptr);
}

TEST(StorePurchaseVerifier, OnlyAnAnswerNamingTheProductValidAccepts) {
    // The flag must be the JSON boolean: the string "true" is refused. A matching product does not
    // help when error reads "refused" or the field is absent, and bodies of another shape, or not
    // JSON at all, must come back as false rather than throw.
    const struct {
        const char* body;
        bool accepted;
    } cases[] = {
        {R"({"error":"","data":{"valid":true,"product":"vip0"}})", true},
        {R"({"error":"","data":{"valid":false,"product":"vip0"}})", false},
        {R"({"error":"","data":{"valid":true,"product":"vip1"}})", false},
        {R"({"error":"","data":{"valid":"true","product":"vip0"}})", false},
        {R"({"error":"refused","data":{"valid":true,"product":"vip0"}})", false},
        {R"({"data":{"valid":true,"product":"vip0"}})", false},
        {R"({"error":"","data":[true]})", false},
        {R"([{"valid":true}])", false},
        {"<html>502</html>", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(StorePurchaseVerifier::Accepted(c.body, "vip0"), c.accepted) << c.body;
}

}  // namespace
