// A player's way through the achievements window through the real client
// against the real server over TCP: only taps and frames.

#include "tests/app/town_journey.h"

#include "client/widgets/achievements_elements_sub_widget_controller.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using TownSteps::At;

constexpr const char* Button = "AppController/Canvas/Widgets/Achievements/AchievementsButton";
constexpr const char* Window = "AppController/Canvas/Windows/Achievements";

// The sample game data's achievements of a category ("battle", "peaceful",
// "epic") that a new character sees: every one that is not hidden.
std::set<int> Visible(const char* type) {
    std::ifstream in(std::string(std::getenv("GAME_SOURCE_DIR")) + "/data/definitions.json");
    const auto document = nlohmann::json::parse(in, nullptr, false);
    std::set<int> out;
    if (document.is_discarded()) return out;
    for (const auto& a : document["Achievements"])
        if (a.value("Type", "") == type && !a.value("isHidden", false)) out.insert(a.value("ID", 0));
    return out;
}

class AchievementsJourney : public TownJourney {
protected:
    static Scene::Node* Content() { return UI::Driver::Find(At(Window, "Scroll/Viewport/Content")); }
    // The achievements the active rows show, in display order.
    static std::vector<int> Rows() {
        std::vector<int> out;
        Scene::Node* content = Content();
        for (std::size_t i = 0; content && i < content->ChildCount(); ++i) {
            auto* row = content->Child(i);
            if (!row->ActiveSelf()) continue;
            if (auto* view = row->GetComponent<Widgets::AchievementsElementsSubWidgetView>()) out.push_back(view->achi);
        }
        return out;
    }
    static std::set<int> AsSet(const std::vector<int>& rows) { return {rows.begin(), rows.end()}; }
};

}  // namespace

TEST_F(AchievementsJourney, TheFirstOpeningAsksForBattleAndTheTabsReuseTheRows) {
    CreateCharacter("Achi");
    if (HasFatalFailure()) return;
    EnterTheTown();
    if (HasFatalFailure()) return;
    const std::set<int> battle = Visible("battle"), peaceful = Visible("peaceful");
    ASSERT_FALSE(battle.empty());
    ASSERT_FALSE(peaceful.empty());

    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(Button));
    ASSERT_TRUE(WaitFor(Window));
    EXPECT_EQ(sent.Fields("GetAchievementsCommand"), R"({"type":0})");
    EXPECT_TRUE(Active(At(Window, "Tabs/Battle/isActive")));
    ASSERT_TRUE(WaitUntil([&] { return AsSet(Rows()) == battle; }, "the server's battle rows"));
    std::vector<Scene::Node*> made;
    for (std::size_t i = 0; i < Content()->ChildCount(); ++i) made.push_back(Content()->Child(i));

    ASSERT_TRUE(Tap(At(Window, "Tabs/Peaceful")));
    ASSERT_TRUE(WaitUntil([&] { return sent.Fields("GetAchievementsCommand") == R"({"type":1})"; }, "the peaceful request"));
    ASSERT_TRUE(WaitUntil([&] { return AsSet(Rows()) == peaceful; }, "the server's peaceful rows"));
    EXPECT_TRUE(Active(At(Window, "Tabs/Peaceful/isActive")));
    EXPECT_FALSE(Active(At(Window, "Tabs/Battle/isActive")));
    // The same rows, none made anew: each shows in its place of the new order.
    std::set<Scene::Node*> now;
    for (std::size_t i = 0; i < Content()->ChildCount(); ++i) now.insert(Content()->Child(i));
    EXPECT_EQ(now, std::set<Scene::Node*>(made.begin(), made.end()));
    for (std::size_t i = 0; i < Content()->ChildCount(); ++i)
        EXPECT_EQ(Content()->Child(i)->SiblingIndex(), static_cast<int>(i));

    // Epic holds only hidden achievements, none of them begun.
    ASSERT_TRUE(Tap(At(Window, "Tabs/Epic")));
    ASSERT_TRUE(WaitUntil([&] { return sent.Fields("GetAchievementsCommand") == R"({"type":2})"; }, "the epic request"));
    EXPECT_TRUE(WaitUntil([&] { return Rows().empty(); }, "no epic row"));
    Run(2);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Content()->ChildCount(), made.size());
}
