// The in-app purchase verifier: the shipped one refuses everything, the
// test one accepts only its own receipt form, and only a development
// setting turns it on.

#include "core/purchase_verifier.h"

#include "core/app_controller.h"
#include "core/managers_container.h"
#include "core/players.h"

#include <gtest/gtest.h>

namespace {

TEST(PurchaseVerifier, TheTestVerifierAcceptsOnlyItsOwnFormForItsProduct) {
    TestPurchaseVerifier test;
    struct Case {
        const char* product;
        const char* receipt;
        bool accepted;
    };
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
    for (const auto& c : cases) EXPECT_EQ(test.Verify(c.product, c.receipt), c.accepted) << c.receipt;
    RefusingPurchaseVerifier shipped;
    EXPECT_FALSE(shipped.Verify("vip0", "test:vip0:12345678"));
    // What is kept of a receipt is its hash, never the receipt.
    const auto hash = Purchases::ReceiptHash("test:vip0:12345678");
    EXPECT_EQ(hash.size(), 64u);
    EXPECT_EQ(hash.find("test"), std::string::npos);
    EXPECT_NE(hash, Purchases::ReceiptHash("test:vip0:12345679"));
}

TEST(PurchaseTestReceipts, OnlyADevelopmentSettingTurnsThemOn) {
    for (bool production : {false, true}) {
        AppController root;
        root.Config.PurchaseTestReceipts = true;
        root.Config.IsProduction = production;
        ManagersContainer::RegisterManager(std::make_shared<Managers::Players>());
        EXPECT_EQ(Purchases::Verifier().Verify("vip0", "test:vip0:12345678"), !production);
        ManagersContainer::UnregisterAll();
    }
    AppController root;
    ManagersContainer::RegisterManager(std::make_shared<Managers::Players>());
    EXPECT_FALSE(Purchases::Verifier().Verify("vip0", "test:vip0:12345678"));
    ManagersContainer::UnregisterAll();
    Purchases::SetVerifier(nullptr);
}

}  // namespace
