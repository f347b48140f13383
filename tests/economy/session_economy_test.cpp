/*
 * Checks that the session hooks reach the inventory manager once it is registered, and that
 * changes made through the view they return land in the real holder and notify its subscribers.
 */
#include "core/managers_container.h"
#include "core/session_hooks.h"
#include "economy/properties.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

class SessionEconomyTest : public EngineFixture {
protected:
    void TearDown() override {
        // Managers are removed before the base fixture goes down, so none outlives what that
        // fixture provides.
        ManagersContainer::UnregisterAll();
        EngineFixture::TearDown();
    }
};

TEST_F(SessionEconomyTest, TheServerCheckSeesTheInventoriesOfSignedInCharacters) {
    auto& hooks = Sessions::SessionHooks();
    ASSERT_TRUE(hooks.GetHolderByCharacter);
    ASSERT_TRUE(hooks.SetStatistic);
    EXPECT_EQ(hooks.GetHolderByCharacter(7), nullptr);  // no manager yet

    auto inventories = std::make_shared<Managers::Properties>();
    ManagersContainer::RegisterManager(inventories);
    auto holder = std::make_shared<Models::PropertiesHolder>(1, 7);
    inventories->holders.push_back(holder);
    std::vector<int> changed;
    holder->OnChangeItem.Add([&](const Models::PropertiesHolder::Item& item) { changed.push_back(item->ID); });

    EXPECT_EQ(hooks.GetHolderByCharacter(8), nullptr);
    auto* view = hooks.GetHolderByCharacter(7);
    ASSERT_NE(view, nullptr);
    auto item = std::make_shared<Models::Property>();
    item->ID = 55;
    // Items() gives access to the holder's own list, so no copying back is needed; ChangeItem then
    // raises the holder's event.
    view->Items().push_back(item);
    view->ChangeItem(item);
    ASSERT_EQ(holder->properties.size(), 1u);
    EXPECT_EQ(holder->properties[0], item);
    EXPECT_EQ(changed, std::vector<int>{55});
}
