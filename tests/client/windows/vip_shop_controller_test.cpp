// The VIP shop screen as its scene file builds it: filled by the server's
// category, cool-down and VIP answers through their handlers, worked by taps,
// stepped at the client's 30 frames per second.

#include "client/windows/vip_shop_controller.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/lobby_widgets.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "economy/messages/chests.h"
#include "economy/messages/vip.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/scene/resources.h"
#include "platform/ui/driver.h"
#include "tests/support/sample_document.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// SetUp fills the game data and the lobby, while Open sets screen and shop, so a test must call
// Open before it uses At, Entry or ShownPage. A test that opens the shop twice destroys the first
// screen before the second Open.
class VipShopTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        auto document = SampleDocument::Make();
        // Game-data order differs from Position order: the pages run
        // Гексы (6), Кристаллы (7), Ресурсы (1), Улучшения (8).
        Category(*document, 1, "Ресурсы", 3, {1, 2});
        Category(*document, 6, "Гексы", 1, {3});
        // The lower-case first letter is deliberate test data: the page must still get its
        // caption, hard_vip_text_88, as the capitalised names do.
        Category(*document, 7, "кристаллы", 2, {4});
        Category(*document, 8, "Улучшения", 4, {5});
        // No answer in these tests offers category 9, so it must get no button although the
        // definitions hold it. It shares product 5 with category 8.
        Category(*document, 9, "Закрытая", 5, {5});
        // Category 1 lists its products as {1, 2}, but their positions are 2 and 1, so the page
        // has to show product 2 first.
        Product(*document, 1, "10 000 золота", 2, "", 89, 10000, 50, false, 0);
        // One of the two free products. Its delay of 14400 seconds is the four-hour wait that
        // starts once it is taken; product 5 waits one hour.
        Product(*document, 2, "500 золота", 1, "", 89, 500, 0, true, 14400);
        Product(*document, 3, "5 билетов", 1, "PROFIT", 385, 5, 80, false, 0);
        Product(*document, 4, "Сундук", 1, "Popular", 448, 1, 120, false, 0);
        Product(*document, 5, "3 бинта", 1, "", 44, 3, 0, true, 3600);
        for (const char* key : {"hard_vip_text_87", "hard_vip_text_88", "hard_vip_text_89", "hard_vip_text_113",
                                "hard_vip_text_90", "hard_vip_button_92", "hard_vip_header_84"}) {
            // Each text is its own key in quotes, so an expected string such as «hard_vip_text_87»
            // proves which key the screen looked up.
            const std::string text = std::string("«") + key + "»";
            SampleDocument::Text(*document, key, text.c_str(), key);
        }
        SampleDocument::Register(document);
        lobby = App::Manager<Managers::Lobby>();
        lobby->Character = 12;
        lobby->Crystal = 60;
    }
    static void Category(Models::DefinitionsHolder& d, int id, const char* name, int position, std::vector<int> products) {
        Definitions::VipCategory c;
        c.ID = id;
        c.Name = name;
        c.Position = position;
        c.Products = std::move(products);
        d.VipCategories.push_back(c);
    }
    static void Product(Models::DefinitionsHolder& d, int id, const char* description, int position, const char* mark,
                        int item, int amount, int cost, bool free, int delay) {
        Definitions::VipProduct p;
        p.ID = id;
        // Both fields get the same text, so a check on an entry's label holds whichever of the two
        // the entry shows.
        p.Name = description;
        p.Description = description;
        p.Position = position;
        p.Mark = mark;
        p.Item = item;
        p.Amount = amount;
        p.Cost = cost;
        p.IsFree = free;
        p.IsFreeDelay = delay;
        d.VipProducts.push_back(p);
    }
    // The screen opens and the server answers its two asks.
    void Open(std::vector<int> cats = {1, 6, 7, 8}) {
        // The recorder has to exist before the prefab is instantiated, because both asks are sent
        // while the screen starts up.
        UI::Driver::Commands sent;
        Scene::Node* prefab = Scene::Resources::Instance().Load("Scenes/Vipshop");
        // A fatal assertion returns from the function it stands in, which is why this helper
        // returns void and gives its results through the members.
        ASSERT_NE(prefab, nullptr);
        screen = Scene::Instantiate(prefab, nullptr);
        ClientFrames(1);
        shop = screen->GetComponent<VipShopController>();
        ASSERT_EQ(VipShopController::Instance, shop);
        EXPECT_TRUE(sent.Contains("GetCategoriesCommand"));
        EXPECT_TRUE(sent.Contains("GetFreeChestsCommand"));
        // Only the categories are answered here. The cool-downs stay unknown until a test calls
        // Lots, which lets the tests look at the screen in between.
        GetCategoriesEvent answer;
        answer.cats = std::move(cats);
        answer.Execute();
        ClientFrames(1);
    }
    // Takes the seconds left by product ID. A free product that is not listed has no wait, so an
    // empty map makes all of them ready.
    void Lots(std::map<int, int> lots) {
        GetFreeChestsEvent event;
        event.cats = std::make_shared<FreeChestResponce>();
        for (auto [product, seconds] : lots) event.cats->lots[product] = seconds;
        event.Execute();
        ClientFrames(1);
    }
    Scene::Node* At(const std::string& path) const { return screen->Find(path); }
    // False both for a missing node and for one hidden by itself or by a parent, so a tab's page
    // counts as shown only when its whole branch is active.
    bool Shown(const std::string& path) const {
        auto* node = At(path);
        return node && node->ActiveInHierarchy();
    }
    std::string TextAt(const std::string& path) const {
        auto* node = At(path);
        auto* text = node ? node->GetComponent<UI::Text>() : nullptr;
        // The marker keeps a missing node or text apart from a text that is present but empty,
        // which the ended VIP status relies on.
        return text ? text->text : "(none)";
    }
    // Entry i of page p.
    Scene::Node* Entry(int page, int i) const { return At("Scroll/Viewport/Content/Page" + std::to_string(page) + "/List")->Child(i); }
    // Gives the first visible category page from 0 to 3, then -2 for the VIP page, and -1 when
    // neither is shown.
    int ShownPage() const {
        for (int p = 0; p < 4; ++p)
            if (Shown("Scroll/Viewport/Content/Page" + std::to_string(p))) return p;
        return Shown("FillPartVip") ? -2 : -1;
    }

    Managers::Lobby* lobby = nullptr;
    Scene::Node* screen = nullptr;
    VipShopController* shop = nullptr;
};

// A stage of -1 means that nothing is remembered. Then the VIP status decides: page 0 with VIP,
// the VIP page without. A remembered stage wins in both cases.
TEST_F(VipShopTest, TheLandingPageFollowsTheRememberedStageAndTheVipStatus) {
    struct Case {
        const char* name;
        bool vip;
        int stage;
        int page;  // -2 the VIP page
    } cases[] = {{"no VIP", false, -1, -2}, {"VIP", true, -1, 0}, {"remembered", false, 2, 2}, {"remembered, VIP", true, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values are set before Open because the landing page is chosen while the screen
        // opens.
        lobby->Vip = c.vip;
        VipShopController::stageClick = c.stage;
        Open();
        EXPECT_EQ(ShownPage(), c.page);
        // Destroyed at once rather than at the end of a frame, since the next line already expects
        // the reset and the next case opens a new screen.
        Scene::DestroyImmediate(screen);
        EXPECT_EQ(VipShopController::stageClick, -1) << "forgotten when the screen goes";
    }
}

TEST_F(VipShopTest, PagesRunByPositionWithTheirCaptionsAndEachButtonOpensItsOwnPage) {
    Open({1, 6, 7, 8});
    EXPECT_EQ(TextAt("Header/name"), "«hard_vip_header_84»");
    const char* captions[] = {"«hard_vip_text_87»", "«hard_vip_text_88»", "«hard_vip_text_113»", "«hard_vip_text_89»"};
    // Positions 1 to 4 belong to the categories 6, 7, 1 and 8. The captions follow the categories,
    // so number 113 goes with category 1 on the third page.
    const int ids[] = {6, 7, 1, 8};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(At("LeftPart/Buttons/Cat" + std::to_string(i))->GetComponent<OneCategory>()->ID, ids[i]);
        ASSERT_TRUE(Tap(At("LeftPart/Buttons/Cat" + std::to_string(i))));
        EXPECT_EQ(ShownPage(), i);
        // The remembered stage is the page index, not the category ID, as the landing test also
        // assumes.
        EXPECT_EQ(VipShopController::stageClick, i);
        EXPECT_EQ(TextAt("Scroll/Viewport/Content/Page" + std::to_string(i) + "/Name"), captions[i]);
    }
    // Products by Position; marks in any letter case; prices.
    ASSERT_TRUE(Tap(At("LeftPart/Buttons/Cat2")));
    ASSERT_EQ(At("Scroll/Viewport/Content/Page2/List")->ChildCount(), 2u);
    EXPECT_EQ(Entry(2, 0)->Find("Name")->GetComponent<UI::Text>()->text, "500 золота");
    // Free and NonFree are alternative parts of an entry: the free product shows the first, a
    // priced one the second with its cost.
    EXPECT_TRUE(Entry(2, 0)->Find("Free")->ActiveSelf());
    EXPECT_FALSE(Entry(2, 0)->Find("NonFree")->ActiveSelf());
    EXPECT_EQ(Entry(2, 1)->Find("NonFree/Price")->GetComponent<UI::Text>()->text, "50");
    ASSERT_TRUE(Tap(At("LeftPart/Buttons/Cat0")));
    EXPECT_FALSE(Entry(0, 0)->Find("Marks/Popular")->ActiveSelf());
    // Product 3 carries the mark PROFIT in capitals and product 4 has Popular, yet both must light
    // the matching node.
    EXPECT_TRUE(Entry(0, 0)->Find("Marks/Profit")->ActiveSelf());
    ASSERT_TRUE(Tap(At("LeftPart/Buttons/Cat1")));
    EXPECT_TRUE(Entry(1, 0)->Find("Marks/Popular")->ActiveSelf());
    // Fewer offered categories hide the spare buttons.
    Scene::DestroyImmediate(screen);
    Open({6, 8});
    EXPECT_TRUE(Shown("LeftPart/Buttons/Cat1"));
    EXPECT_FALSE(Shown("LeftPart/Buttons/Cat2"));
    // Buttons fill from the left without gaps: with only 6 and 8 offered, category 8 moves from
    // the fourth button to the second.
    EXPECT_EQ(At("LeftPart/Buttons/Cat1")->GetComponent<OneCategory>()->ID, 8);
}

TEST_F(VipShopTest, NewMarksSitOnTheButtonsOfReadyCategoriesAndTheLobbyBadgeFollows) {
    Open();
    ClientFrames(1);
    // The definitions already name free products, but nothing may be marked as ready until the
    // server has told the cool-downs.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Shown("LeftPart/Buttons/Cat" + std::to_string(i) + "/new")) << "before the cool-downs";
    Lots({});
    // Ресурсы (button 2) and Улучшения (button 3) hold free products.
    EXPECT_FALSE(Shown("LeftPart/Buttons/Cat0/new"));
    EXPECT_FALSE(Shown("LeftPart/Buttons/Cat1/new"));
    EXPECT_TRUE(Shown("LeftPart/Buttons/Cat2/new"));
    EXPECT_TRUE(Shown("LeftPart/Buttons/Cat3/new"));
    // While some free product is ready there is no wait to run, and the badge's timer stands at
    // -1.
    EXPECT_EQ(gui->VipWidget->timeUpdate, -1);
    Lots({{2, 100}, {5, 40}});
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Shown("LeftPart/Buttons/Cat" + std::to_string(i) + "/new"));
    // With every free product waiting, the timer takes the shortest wait, 40 of 100 and 40. The
    // tolerance covers the frame that Lots steps, about 0.03 seconds.
    EXPECT_NEAR(gui->VipWidget->timeUpdate, 40, 0.2);
    EXPECT_NEAR(shop->minT, 40, 0.2);
}

TEST_F(VipShopTest, CoolDownsShowOnEveryFilledPageAndEndReadyToTake) {
    lobby->Vip = true;
    Open();
    // Page 3 is opened first and then left for page 2, so it is filled but hidden when the
    // cool-downs arrive.
    ASSERT_TRUE(Tap(At("LeftPart/Buttons/Cat3")));
    ASSERT_TRUE(Tap(At("LeftPart/Buttons/Cat2")));
    Lots({{2, 3725}, {5, 1}});
    auto* buy = Entry(2, 0)->Find("Buy");
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. One frame has already passed, so the
    // seconds are left out here and checked exactly through CoolDown below.
    EXPECT_EQ(buy->Find("Text")->GetComponent<UI::Text>()->text.substr(0, 6), "01:02:");
    EXPECT_FALSE(buy->GetComponent<UI::Button>()->interactable);
    EXPECT_FLOAT_EQ(buy->GetComponent<UI::Image>()->color.a, 0.5f);
    EXPECT_EQ(OneProduct::CoolDown(3725), "01:02:05");
    // The page filled before, not shown now, counts down too and ends ready.
    auto* bandage = Entry(3, 0)->Find("Buy");
    // One second less one frame is about 0.97, and the fraction is cut off, so the clock reads
    // zero while the product is still waiting.
    EXPECT_EQ(bandage->Find("Text")->GetComponent<UI::Text>()->text, "00:00:00");
    Seconds(1.1);
    EXPECT_EQ(bandage->Find("Text")->GetComponent<UI::Text>()->text, "Забрать");
    EXPECT_TRUE(bandage->GetComponent<UI::Button>()->interactable);
    EXPECT_FLOAT_EQ(bandage->GetComponent<UI::Image>()->color.a, 1.0f);
    lobby->SetLanguage("en");
    // 0.01 seconds is less than one frame, so the wait ends again in the next step and the caption
    // is written anew in the new language.
    shop->leftTimes[5] = 0.01f;
    ClientFrames(1);
    EXPECT_EQ(bandage->Find("Text")->GetComponent<UI::Text>()->text, "Take");
}

TEST_F(VipShopTest, AFreeProductIsAnnouncedClaimedAndCoolsDownAndAShortPurseBuysNothing) {
    lobby->Vip = true;
    Open();
    ASSERT_TRUE(Tap(At("LeftPart/Buttons/Cat2")));
    auto* buy = Entry(2, 0)->Find("Buy");
    EXPECT_FALSE(buy->GetComponent<UI::Button>()->interactable) << "until the cool-downs arrived";
    Lots({});
    ASSERT_TRUE(buy->GetComponent<UI::Button>()->interactable);
    {
        // The recorder lives only in this block, so its count covers the claim and the second tap
        // but not the purchases after it.
        UI::Driver::Commands sent;
        ASSERT_TRUE(Tap(buy));
        EXPECT_EQ(sent.Fields("BuyFreeChestCommand"), R"({"productID":2})");
        ClientFrames(2);
        const std::string popups = UI::Driver::Dump(gui->AchievementLevel->ViewNode(), false);
        EXPECT_NE(popups.find("Получено"), std::string::npos) << popups;
        EXPECT_FALSE(buy->GetComponent<UI::Button>()->interactable);
        // The wait starts from the product's own delay without an answer from the server: 14400
        // seconds are 04:00:00, and two frames later the clock begins with 03.
        EXPECT_EQ(buy->Find("Text")->GetComponent<UI::Text>()->text.substr(0, 3), "03:");
        // The tap itself still lands on the disabled button, so the proof that nothing happened is
        // the unchanged number of commands.
        ASSERT_TRUE(Tap(buy));
        EXPECT_EQ(sent.Sent().size(), 1u) << "a pressed free product waits for its cool-down";
    }
    // 60 crystals: the 50-crystal gold is bought, the 80-crystal tickets not.
    {
        UI::Driver::Commands sent;
        ASSERT_TRUE(Tap(Entry(2, 1)->Find("Buy")));
        EXPECT_EQ(sent.Fields("BuyVipProductCommand"), R"({"productID":1,"inapp":false,"receipt":""})");
    }
    ASSERT_TRUE(Tap(At("LeftPart/Buttons/Cat0")));
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(Entry(0, 0)->Find("Buy")));
    EXPECT_TRUE(sent.Sent().empty());
}

TEST_F(VipShopTest, TheVipPageShowsTheTimeLeftAndAnEndedVipClearsTheFlag) {
    Open();
    EXPECT_EQ(ShownPage(), -2);
    // Plays the server's VIP answer with tm as the seconds left; a negative value means that the
    // VIP has ended.
    const auto vip = [](int tm) {
        BuyVipEvent event;
        event.tm = tm;
        event.Execute();
    };
    // From a day upwards only whole days are shown, so the five extra seconds vanish. Below a day
    // the text becomes a clock, as 3725 shows.
    vip(3 * 86400 + 5);
    EXPECT_EQ(TextAt("FillPartVip/status/Value"), "АКТИВЕН ЕЩЕ: 3 дня");
    EXPECT_EQ(TextAt("FillPartVip/timer/Text"), "Еще 3 дня");
    EXPECT_TRUE(lobby->Vip);
    vip(3725);
    EXPECT_EQ(TextAt("FillPartVip/status/Value"), "АКТИВЕН ЕЩЕ: 01:02:05");
    EXPECT_EQ(TextAt("FillPartVip/timer/Text"), "01:02:05");
    // Half a second leaves about 3724.5 seconds, which is cut to 01:02:04.
    Seconds(0.5);
    EXPECT_EQ(TextAt("FillPartVip/timer/Text"), "01:02:04") << "counted down every frame";
    // The Russian word changes with the number: 3 дня but 25 дней. The flag switches the unit to
    // days, while the word before the number stays as it is.
    EXPECT_EQ(VipShopController::StatusText(25 * 86400 + 1, false), "АКТИВЕН ЕЩЕ: 25 дней");
    EXPECT_EQ(VipShopController::TimerText(2 * 86400 + 1, true), "Еще 2 days");
    // The flag set by the first answer must be cleared again, the countdown must stop, and the
    // timer falls back to its resting text.
    vip(-1);
    EXPECT_EQ(TextAt("FillPartVip/status/Value"), "");
    EXPECT_EQ(TextAt("FillPartVip/timer/Text"), "«hard_vip_text_90»");
    EXPECT_FALSE(lobby->Vip);
    EXPECT_FALSE(shop->ticking);
}

TEST_F(VipShopTest, TheLobbyButtonAsksOnceForItsCharacterAndShowsItsBadgeWhileAProductWaits) {
    auto& widget = *gui->VipWidget;
    UI::Driver::Commands sent;
    widget.Show();
    // The second Show for the same character must not send the ask again.
    widget.Show();
    EXPECT_EQ(std::count(sent.Sent().begin(), sent.Sent().end(), "AskFreeChestCommand"), 1);
    AskFreeChestEvent due;
    // One frame leaves about 0.47 of the 0.5 seconds, so the badge is still hidden; the 0.6
    // seconds stepped later outlast the wait.
    due.minTime = 0.5f;
    due.Execute();
    ClientFrames(1);
    EXPECT_FALSE(widget.View->newObj->ActiveSelf());
    Seconds(0.6);
    EXPECT_TRUE(widget.View->newObj->ActiveSelf()) << "the wait ran out";
    ASSERT_TRUE(Tap(widget.View->vipButton->GetNode()));
    EXPECT_EQ(CanvasController::ScreenTo, "Vipshop");
}

}  // namespace
