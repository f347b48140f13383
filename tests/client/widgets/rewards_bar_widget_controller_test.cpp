// The chapter bar as the map shows it: filled by the server's chapter
// overview, worked by taps, stepped at the client's 30 frames per second.

#include "client/widgets/rewards_bar_widget_controller.h"

#include "client/shell/gui.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/shop_reward_window_controller.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "pve/messages/map.h"
#include "platform/log/log.h"
#include "platform/scene/render.h"
#include "platform/ui/driver.h"
#include "tests/support/sample_document.h"
#include "tests/support/shell_fixture.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "persistence/library.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// One row of a chapter answer in brace order: chapter ID, reward taken (0 or 1), goals completed,
// available flag. So {1, 0, 2, 1} is chapter 1, reward not taken, 2 goals done, open.
struct Progress {
    int id, taken, goals, available;
};

// A test starts with five chapters registered and the bar shown for one frame, but with no chapter
// answer delivered. It then feeds rows through Answer() and reads the result back from the scene
// nodes by path.
class RewardsBarTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        ManagersContainer::RegisterManager(std::make_shared<Managers::Library>());
        document = SampleDocument::Make();
        // Five chapters as the sample has them; Sorting against the list
        // order puts chapter 2 first on the bar.
        const int rewards[][2] = {{89, 2000}, {91, 20}, {448, 1}, {447, 1}, {446, 1}};
        // IDs run from 1 while rewards is indexed from 0, so chapter 1 gets item 89 with amount
        // 2000 and chapter 2 gets item 91 with amount 20.
        for (int id = 1; id <= 5; ++id) {
            Definitions::MapCharacter chapter;
            chapter.ID = id;
            chapter.Name = "Глава " + std::to_string(id);
            chapter.GoalTextShort = chapter.Name;
            chapter.GoalTextFull = "Пройдите уровни главы " + std::to_string(id);
            chapter.GoalTextCompleted = chapter.Name + " пройдена";
            // Only the first two values are swapped, so the sorted list is 2, 1, 3, 4, 5. The
            // tests below depend on this to tell a list index from a chapter ID.
            chapter.Sorting = id == 1 ? 2 : id == 2 ? 1 : id;
            chapter.Icon = "chapter_" + std::to_string(id);
            // The denominator in captions such as "2/4". A row with 4 goals has therefore reached
            // its goal.
            chapter.GoalAmount = 4;
            chapter.RewardItem = rewards[id - 1][0];
            chapter.RewardAmount = rewards[id - 1][1];
            // Chapter 2 gets a clip name as well, so a name alone doesn't make a video play: the
            // claim test expects a clip for chapter 1 and none for chapter 2.
            chapter.Video = "chapter_" + std::to_string(id) + ".mp4";
            document->MapChapter.push_back(chapter);
        }
        Definitions::ItemType gold;
        gold.ID = 89;
        gold.Rarity = "common";
        document->ItemTypes.push_back(gold);
        SampleDocument::Register(document);
        bar = gui->RewardsBarWidget.get();
        // A fatal failure here makes gtest skip the test body, so the tests use bar and its View
        // without checking them again.
        ASSERT_TRUE(bar && bar->View);
        bar->Show();
        ClientFrames(1);
    }
    // Stands in for the server: builds the event by hand, executes it, then runs one frame. Rows
    // keep the order given, and a chapter without a row is simply absent from smalls, which is how
    // chapters 4 and 5 stay out of the tests.
    void Answer(const std::vector<Progress>& rows) {
        ReceiveFullChapterEvent event;
        event.ans = std::make_shared<Models::ChapterAnswer>();
        for (const auto& row : rows) {
            auto one = std::make_shared<Models::OneChapter>();
            one->id = row.id;
            one->takenReward = row.taken;
            one->completedGoals = row.goals;
            one->available = row.available;
            event.ans->smalls.push_back(one);
        }
        event.Execute();
        ClientFrames(1);
    }
    Scene::Node* Root() const { return bar->ViewNode(); }
    Scene::Node* At(const std::string& path) const { return Root()->Find(path); }
    // Checks the whole parent chain, so an active child of a hidden bar counts as not shown. A
    // path that doesn't exist gives false as well, the same as a hidden node.
    bool Shown(const std::string& path) const {
        auto* node = At(path);
        return node && node->ActiveInHierarchy();
    }
    std::string Text(const std::string& path) const {
        auto* node = At(path);
        auto* text = node ? node->GetComponent<UI::Text>() : nullptr;
        // The marker keeps a missing node or text component apart from a caption that is present
        // but empty; one test expects exactly "".
        return text ? text->text : "<none>";
    }
    // Shown segments, and how many of them use the completed sprite.
    std::pair<int, int> Segments(const std::string& path) const {
        int shown = 0, done = 0;
        auto* holder = At(path);
        // Inactive children are skipped, so the first number is the segments in use and not the
        // number of children. A missing holder gives {0, 0}.
        for (std::size_t k = 0; holder && k < holder->ChildCount(); ++k) {
            auto* segment = holder->Child(k);
            if (!segment->ActiveSelf()) continue;
            ++shown;
            auto* image = segment->GetComponent<UI::Image>();
            if (image && image->sprite == bar->View->barCom) ++done;
        }
        return {shown, done};
    }
    std::shared_ptr<Models::DefinitionsHolder> document;
    Widgets::RewardsBarWidgetController* bar = nullptr;
};

}  // namespace

TEST_F(RewardsBarTest, ShowAsksForTheOverviewAndTheBarsFollowIt) {
    {
        // SetUp has already shown the bar once; this second Show() runs with the recorder alive.
        // No answer follows by itself, which is why the cases below deliver their own.
        UI::Driver::Commands sent;
        bar->Show();
        EXPECT_EQ(sent.Fields("GetFullChapterCommand"), R"({"who":0})");
    }

    // An empty caption or a zero segment count means that the case doesn't check it, not that the
    // bar must be blank.
    struct Case {
        const char* name;
        std::vector<Progress> rows;
        std::vector<bool> bars;  // which bars show
        const char* state;       // the child bar 0 shows
        std::string caption;
        std::pair<int, int> segments;
    };
    // Bars are filled in sorted order, not in row order, and only with open chapters whose reward
    // isn't taken. In "in progress" chapter 2 is taken and chapter 3 is locked, leaving one bar.
    // In "two open" chapter 2 takes bar 0 with 1 of 4 goals, ahead of chapter 1.
    const std::vector<Case> cases = {
        {"in progress", {{1, 0, 2, 1}, {2, 1, 4, 1}, {3, 0, 0, 0}}, {true, false, false}, "progress", "Глава 1 2/4", {4, 2}},
        {"goal reached", {{1, 0, 4, 1}, {2, 1, 4, 1}}, {true, false, false}, "ready", "", {0, 0}},
        {"two open", {{2, 0, 1, 1}, {1, 0, 0, 1}}, {true, true, false}, "progress", "Глава 2 1/4", {4, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the current chapter so the case chooses its own. "goal reached" has chapter 1 in
        // bar 0, while "two open" expects chapter 2 there.
        bar->cur = -1;
        Answer(c.rows);
        for (std::size_t i = 0; i < c.bars.size(); ++i)
            EXPECT_EQ(Shown("Bars/Bar" + std::to_string(i)), c.bars[i]) << "bar " << i;
        // Exactly one of the three state children may show, so a state left over from the case
        // before fails here too.
        for (const char* state : {"ready", "passive", "progress"})
            EXPECT_EQ(Shown(std::string("Bars/Bar0/") + state), std::string(state) == c.state) << state;
        if (!c.caption.empty()) {
            EXPECT_EQ(Text("Bars/Bar0/Main/MissionText"), c.caption);
        }
        if (c.segments.first > 0) {
            EXPECT_EQ(Segments("Bars/Bar0/Main/Segments"), c.segments);
        }
    }
    // Sorted: chapter 2 is index 0, chapter 1 index 1, the game data unchanged.
    ASSERT_EQ(bar->chapters.size(), 5u);
    EXPECT_EQ(bar->chapters[0].ID, 2);
    EXPECT_EQ(App::Definitions()->MapChapter.front().ID, 1);
    // The second bar is passive and drawn under the current one.
    EXPECT_TRUE(Shown("Bars/Bar1/passive"));
    EXPECT_GT(At("Bars/Bar0")->SiblingIndex(), At("Bars/Bar1")->SiblingIndex());

    // Its arrow makes its chapter the current one.
    ASSERT_TRUE(Tap(At("Bars/Bar1/ArR")));
    // cur is an index into the sorted list, not an ID: 1 means chapter 1 only because chapter 2
    // sorts before it. The bars keep their chapters; the tap swaps their states and their drawing
    // order.
    EXPECT_EQ(bar->cur, 1);
    EXPECT_TRUE(Shown("Bars/Bar1/progress"));
    EXPECT_TRUE(Shown("Bars/Bar0/passive"));
    EXPECT_GT(At("Bars/Bar1")->SiblingIndex(), At("Bars/Bar0")->SiblingIndex());
}

TEST_F(RewardsBarTest, EveryOpenChapterRewardedLeavesOneBarToWatchTheStory) {
    Answer({{1, 1, 4, 1}, {2, 1, 4, 1}, {3, 0, 0, 0}});
    EXPECT_TRUE(Shown("Bars/Bar0"));
    EXPECT_FALSE(Shown("Bars/Bar1"));
    EXPECT_FALSE(Shown("Bars/Bar2"));
    EXPECT_TRUE(Shown("Bars/Bar0/passive"));
    EXPECT_FALSE(Shown("Bars/Bar0/ready"));
    EXPECT_FALSE(Shown("Bars/Bar0/progress"));
    EXPECT_EQ(Text("Bars/Bar0/passive/Endo"), "СМОТРЕТЬ ПРОЙДЕННУЮ ИСТОРИЮ");
    EXPECT_EQ(Text("Bars/Bar0/Main/MissionText"), "");
    EXPECT_FALSE(Shown("Bars/Bar0/Main/Segments"));
    // With no reward left to take, the current chapter is the last open one in sorted order.
    // Chapter 2 is index 0, chapter 1 is index 1, and chapter 3 at index 2 is locked.
    EXPECT_EQ(bar->cur, 1);
    EXPECT_EQ(bar->View->missions[0]->indx, 1);
    // Its panel opens on index 1 of the sorted list: chapter 1.
    ASSERT_TRUE(Tap(At("Bars/Bar0/Main")));
    // Paths start at the widget's root, so this "Main" is the large panel and not the "Main" child
    // of Bar0 that was just tapped.
    EXPECT_TRUE(Shown("Main"));
    EXPECT_EQ(Text("Main/Chaps/Centre/FullMissionText"), "Глава 1 пройдена");
    EXPECT_TRUE(Shown("Main/Chaps/Centre/Ok"));
}

TEST_F(RewardsBarTest, ThePanelPagesToTheLockedChapterAndIgnoresArrowsMidSlide) {
    // Sorted: 0 chapter 2 (taken), 1 chapter 1 (open), 2 chapter 3 (locked).
    Answer({{1, 0, 1, 1}, {2, 1, 4, 1}, {3, 0, 0, 0}});
    ASSERT_TRUE(Tap(At("Bars/Bar0/Main")));
    ASSERT_TRUE(Shown("Main"));
    // The panel pages with its own index, mainCur. It opens on the tapped bar's chapter, with the
    // sorted neighbours in the Left and Right slots.
    EXPECT_EQ(bar->mainCur, 1);
    EXPECT_EQ(Text("Main/Chaps/Centre/MissionText"), "Глава 1 1/4");
    EXPECT_EQ(Text("Main/Chaps/Left/FullMissionText"), "Глава 2 пройдена");
    // A locked chapter doesn't show its own name or goal: the slot gets a general header and text
    // and the view's locked sprite, though the definitions hold "Глава 3".
    EXPECT_EQ(Text("Main/Chaps/Right/MissionText"), "closed_chapter_header");
    EXPECT_EQ(Text("Main/Chaps/Right/FullMissionText"), "closed_chapter_text");
    EXPECT_EQ(At("Main/Chaps/Right/Image")->GetComponent<UI::Image>()->sprite, bar->View->locked);
    EXPECT_TRUE(Shown("Main/ArL"));
    EXPECT_TRUE(Shown("Main/ArR"));

    // Kept for the end of the slide. The slots move, then return to their places with new
    // contents, so Centre must finish at exactly this x while showing the next chapter.
    const auto centre = At("Main/Chaps/Centre")->LocalPosition();
    ASSERT_TRUE(Tap(At("Main/ArR")));
    EXPECT_TRUE(bar->isMoving);
    // Already true when Tap() returns, so the slide is under way for the second press below.
    EXPECT_LT(At("Main/Chaps/Centre")->LocalPosition().x, centre.x) << "the slots slide left";
    const float dark = At("Main/Black")->GetComponent<UI::Image>()->color.a;
    EXPECT_GT(dark, 0.0f);
    EXPECT_LE(dark, 0.75f);
    // The press has to land for the check to mean anything. Were it obeyed, the panel would page
    // back from index 2 instead of resting there.
    ASSERT_TRUE(Tap(At("Main/ArL"))) << "a press mid-slide";
    Seconds(2);
    EXPECT_FALSE(bar->isMoving);
    EXPECT_EQ(At("Main/Black")->GetComponent<UI::Image>()->color.a, 0.0f);
    EXPECT_EQ(At("Main/Chaps/Centre")->LocalPosition().x, centre.x);
    EXPECT_EQ(bar->mainCur, 2) << "the press mid-slide did nothing";
    EXPECT_EQ(Text("Main/Chaps/Centre/MissionText"), "closed_chapter_header");
    // The definitions go on to chapters 4 and 5, but paging ends at the first locked chapter,
    // index 2, so the right slot is hidden together with its arrow.
    EXPECT_FALSE(Shown("Main/ArR")) << "nothing past a locked chapter";
    EXPECT_FALSE(Shown("Main/Chaps/Right"));
    EXPECT_TRUE(Shown("Main/ArL"));
    EXPECT_EQ(Text("Main/Chaps/Left/MissionText"), "Глава 1 1/4");
    ASSERT_TRUE(Tap(At("Main/Close")));
    EXPECT_FALSE(Shown("Main"));
}

TEST_F(RewardsBarTest, TheVideoFitsSixteenByNine) {
    using Bar = Widgets::RewardsBarWidgetController;
    struct Case {
        int width, height;
        Scene::Vec2 min, max;
    };
    // The anchors are fractions of the screen. At 2400x1080 a 16:9 picture is 1920 wide, 0.8 of
    // the width, leaving 0.1 at each side. At 1024x768 it is 576 high, 0.75 of the height, leaving
    // 0.125 above and below. A 0x0 screen gives the full area instead of dividing by zero.
    for (const auto& c : {Case{2400, 1080, {0.1f, 0}, {0.9f, 1}}, Case{1024, 768, {0, 0.125f}, {1, 0.875f}},
                          Case{1920, 1080, {0, 0}, {1, 1}}, Case{0, 0, {0, 0}, {1, 1}}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto [min, max] = Bar::VideoAnchors(c.width, c.height);
        EXPECT_NEAR(min.x, c.min.x, 1e-5);
        EXPECT_NEAR(min.y, c.min.y, 1e-5);
        EXPECT_NEAR(max.x, c.max.x, 1e-5);
        EXPECT_NEAR(max.y, c.max.y, 1e-5);
    }
}

TEST_F(RewardsBarTest, TakingARewardPlaysTheVideoThenClaimsByTheChapterID) {
    Answer({{1, 0, 4, 1}, {2, 1, 4, 1}});
    ASSERT_TRUE(Shown("Bars/Bar0/ready"));
    EXPECT_EQ(bar->cur, 1);
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(At("Bars/Bar0/ready")));
    ASSERT_TRUE(Shown("Video")) << "chapter 1 has a clip";
    EXPECT_EQ(bar->lastPlay, "chapter_1.mp4");
    EXPECT_EQ(Widgets::RewardsBarWidgetController::lastSubtitle, "chapter_1.mp4_");
    // The claim is held back until the clip is finished or skipped; the tap on Skip below is what
    // releases it.
    EXPECT_FALSE(sent.Contains("TakeChapterRewardCommand")) << "not before the video ends";
    ASSERT_TRUE(Tap(At("Video/Skip")));
    EXPECT_FALSE(Shown("Video"));
    EXPECT_EQ(sent.Fields("TakeChapterRewardCommand"), R"({"chapter":1,"prot":89,"amount":2000})");
    // The answer had two entries. The claimed one is removed on the client at once, with no new
    // answer delivered, and that is also why the ready state disappears.
    EXPECT_TRUE(bar->curChapters->smalls.size() == 1u) << "the claimed entry is gone";
    EXPECT_FALSE(Shown("Bars/Bar0/ready"));
    ASSERT_TRUE(bar->rewardWindow && bar->rewardWindow->View);
    // The reward window opens with the claim itself: no server event is executed between the tap
    // and this check. Its amount and item come from the chapter's definition.
    EXPECT_TRUE(bar->rewardWindow->IsShown());
    EXPECT_EQ(bar->rewardWindow->View->Amount->text, "2000");
    ASSERT_NE(bar->rewardWindow->property, nullptr);
    EXPECT_EQ(bar->rewardWindow->property->ID, 89);
    // Nothing may stay pending after the claim has gone out, or it could run again after a later
    // clip.
    EXPECT_FALSE(bar->afterFilm);

    // Chapter 2 has no clip: the claim goes at once.
    bar->cur = -1;
    Answer({{2, 0, 4, 1}});
    ASSERT_TRUE(Tap(At("Bars/Bar0/ready")));
    EXPECT_FALSE(Shown("Video"));
    // Chapter 2 sits at sorted index 0, so the 2 in this command can only be the chapter's ID. The
    // same recorder also holds the first claim, and Fields() gives the later one.
    EXPECT_EQ(sent.Fields("TakeChapterRewardCommand"), R"({"chapter":2,"prot":91,"amount":20})");
}
