// A player's way to the world map and its story-chapter bar through the real
// client against the real server over TCP: only taps and frames.

#include "tests/app/town_journey.h"

#include <string>

namespace {

using namespace TownSteps;

constexpr const char* Bar = "AppController/Canvas/Widgets/RewardsBar";

class MapJourney : public TownJourney {
protected:
    // A new character that has played the tutorial's first chapter and won
    // the first four goal levels of story chapter 1, back in its town.
    void ReachTheTown() {
        CreateCharacter("Map");
        if (HasFatalFailure()) return;
        std::string why;
        auto sql = TestDb::GameServerDatabase(&why);
        ASSERT_TRUE(sql) << why;
        for (int level : {1, 2, 3, 4})
            ASSERT_TRUE(sql->Execute("INSERT INTO user_levels (char_name, level_name) VALUES (?, ?)",
                                     {Db::Value{name}, Db::Value{std::int64_t{level}}})
                            .Ok);
        EnterTheTown();
    }
    // The lobby's map button: the map window's root bears the same name
    // in the same container, so the path alone finds the window.
    bool TapMapButton() {
        Scene::Node* button = nullptr;
        auto find = [&] {
            auto* widgets = UI::Driver::Find("AppController/Canvas/Widgets");
            for (std::size_t i = 0; widgets && i < widgets->ChildCount(); ++i)
                if (widgets->Child(i)->Name() == "Map")
                    if (auto* b = widgets->Child(i)->Find("MapButton"); b && b->ActiveInHierarchy()) button = b;
            return button != nullptr;
        };
        return WaitUntil(find, "the lobby's map button") && UI::Driver::Tap(button);
    }
};

}  // namespace

TEST_F(MapJourney, TheMapButtonOpensTheChapterBarAndTakingChapterOnePaysItsReward) {
    ReachTheTown();
    if (HasFatalFailure()) return;
    const std::int64_t goldBefore = StoredGold(name);
    ASSERT_TRUE(TapMapButton());
    ASSERT_TRUE(WaitFor(At(Bar, "Bars/Bar0/ready"))) << "chapter 1's goal levels are won";
    EXPECT_EQ(Text(At(Bar, "Bars/Bar0/ready/Text")).empty(), false);
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(At(Bar, "Bars/Bar0/ready")));
    ASSERT_TRUE(WaitFor(At(Bar, "Video")));
    EXPECT_FALSE(sent.Contains("TakeChapterRewardCommand")) << "the video plays first";
    ASSERT_TRUE(Tap(At(Bar, "Video/Skip")));
    EXPECT_EQ(sent.Fields("TakeChapterRewardCommand"), R"({"chapter":1,"prot":89,"amount":2000})");
    ASSERT_TRUE(WaitFor("AppController/Canvas/Widgets/ShopReward"));
    EXPECT_EQ(Text("AppController/Canvas/Widgets/ShopReward/Amount"), "2000");
    EXPECT_TRUE(WaitUntil([&] { return StoredGold(name) == goldBefore + 2000; }, "the chapter's 2000 gold stored", 20));
    // Nothing else is open: the bar offers the story watched so far.
    EXPECT_TRUE(WaitText(At(Bar, "Bars/Bar0/passive/Endo"), "СМОТРЕТЬ ПРОЙДЕННУЮ ИСТОРИЮ", 10));
    EXPECT_FALSE(Active(At(Bar, "Bars/Bar0/ready")));
}
