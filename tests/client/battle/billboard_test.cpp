/*
 * Tests a unit's billboard panel: rising numbers and messages, the cast bar, target and rank
 * marks, and the bubble for room events. The fixture builds one figure, steps the scene and then
 * takes the panel from it. The tests call the panel, or the figure that passes requests on to it,
 * move time on and read the interface back as text or by component. The joke test edits the shared
 * language definitions instead.
 */
#include "client/battle/billboard.h"

#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/ui/driver.h"
#include "tests/support/battle_scene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Type = Billboard::Type;

class BillboardTest : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        figure = Character(1);
        Step();
        panel = figure->BillboardController.Get();
        ASSERT_NE(panel, nullptr);
    }
    Scene::Node* Damages() const { return panel->DamagesContainer.Get(); }
    std::string Numbers() const { return UI::Driver::Dump(Damages()); }
    static void SetLang(const std::string& key, const std::string& text) {
        for (auto& lang : App::Definitions()->Lang)
            if (lang.Key == key) lang.Text = text;
    }

    std::shared_ptr<Entites::UnitVisualizer> figure;
    Billboard* panel = nullptr;
};

}  // namespace

TEST_F(BillboardTest, NumbersAndMessagesRiseForFiveSeconds) {
    struct Case {
        int value;
        Type type;
        std::string dump;  // the copy under the container, "" for none
    };
    // A plain number above zero gets a plus sign, one below keeps its minus and 0 has neither. For
    // SimpleMessage the value picks the text: 0, 1 and 2 give three different messages. Type None
    // and a type cast from 13 add nothing under the container.
    const std::vector<Case> cases{
        {25, Type::SimpleGreen, "  SimpleGreen\n    Text text=\"+25\"\n"},
        {-25, Type::SimpleRed, "  SimpleRed\n    Text text=\"-25\"\n"},
        {0, Type::SmallBlue, "  SmallBlue\n    Text text=\"0\"\n"},
        {-66666, Type::SmallRed, "  SmallRed\n    Text text=\"BREAK!\"\n"},
        {2, Type::SimpleMessage, "  SimpleMessage\n    Text text=\"Второе дыхание!\"\n"},
        {0, Type::SimpleMessage, "  SimpleMessage\n    Text text=\"промах\"\n"},
        {1, Type::SimpleMessage, "  SimpleMessage\n    Text text=\"уклонение\"\n"},
        {500, Type::None, ""},
        {5, static_cast<Type>(13), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        panel->ShowText(c.value, c.type);
        EXPECT_EQ(Numbers(), "Damages\n" + c.dump);
        if (c.value == -66666) {
            EXPECT_EQ(Damages()->Child(0)->Find("Text")->GetComponent<UI::Text>()->fontSize, 84);
        }
        // 4.9 s and 0.2 s bracket the five seconds: the copy is there at 4.9 and gone at 5.1,
        // which also leaves the container empty for the next case.
        Run(4.9f);
        EXPECT_EQ(Damages()->ChildCount(), c.dump.empty() ? 0u : 1u);
        Run(0.2f);
        EXPECT_EQ(Damages()->ChildCount(), 0u);
    }
}

TEST_F(BillboardTest, TheVisualPicksTheMessageAndTheCriticalStart) {
    // Towards an enemy a miss; towards anyone else a dodge; a second wind stays.
    const std::vector<std::pair<std::uint8_t, std::string>> relations{{2, "промах"}, {0, "уклонение"}, {1, "уклонение"}};
    // The value 7 plays no part in the expected text; the relation decides. Each copy is destroyed
    // by hand, so that the next lookup of Text cannot find the old one.
    for (const auto& [relation, text] : relations) {
        figure->Relation = relation;
        figure->ShowBillboardText(Type::SimpleMessage, 7, 0);
        EXPECT_EQ(Line(Damages(), "Text"), "Text text=\"" + text + "\"");
        Scene::DestroyImmediate(Damages()->Child(0));
    }
    figure->ShowBillboardText(Type::SimpleMessage, 2, 0);
    EXPECT_EQ(Line(Damages(), "Text"), "Text text=\"Второе дыхание!\"");
    Scene::DestroyImmediate(Damages()->Child(0));
    // A critical hit of -100 counts up from -80.
    figure->ShowBillboardText(Type::CriticalRed, -100, 0);
    std::vector<std::string> shown{Line(Damages(), "Text")};
    // Counted in about 0.38 s, then shown for 5 s more.
    for (int i = 0; i < 12; ++i) {
        Step();
        // Keeps a text just when it differs from the last one, so frames that repeat a number do
        // not matter. From 80 percent of the hit, -80, the list reaches -100 in four moves of 5.
        if (Line(Damages(), "Text") != shown.back()) shown.push_back(Line(Damages(), "Text"));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Text text=\"-80\"", "Text text=\"-85\"", "Text text=\"-90\"",
                                               "Text text=\"-95\"", "Text text=\"-100\""}));
    Run(4.9f);
    EXPECT_EQ(Damages()->ChildCount(), 1u);
    Run(0.2f);
    EXPECT_EQ(Damages()->ChildCount(), 0u);
    // A hidden unit shows no number.
    figure->Root->SetActive(false);
    figure->ShowBillboardText(Type::SimpleRed, -5, 0);
    EXPECT_EQ(Damages()->ChildCount(), 0u);
}

TEST_F(BillboardTest, TheCastBarFillsOverItsTimeOrHidesAtOnce) {
    Scene::Node* frame = panel->CastBar->GetNode()->Parent();
    // One second into a two-second cast the bar is half full, with 0.02 allowed for frame steps.
    // At 2.1 s the frame around it is hidden and the bar itself stays at 1.
    panel->StartCastBar(2.0f);
    EXPECT_TRUE(frame->ActiveSelf());
    Run(1.0f);
    EXPECT_NEAR(panel->CastBar->fillAmount, 0.5f, 0.02f);
    Run(1.1f);
    EXPECT_FALSE(frame->ActiveSelf());
    EXPECT_FLOAT_EQ(panel->CastBar->fillAmount, 1.0f);
    // A new cast is cut short by a cancel.
    panel->StartCastBar(2.0f);
    Run(0.5f);
    // A time as short as 0.05 hides the frame and fills the bar inside the call, before another
    // frame runs. The half second afterwards shows that the two-second cast it replaced does not
    // bring the frame back.
    panel->StartCastBar(0.05f);
    EXPECT_FALSE(frame->ActiveSelf());
    EXPECT_FLOAT_EQ(panel->CastBar->fillAmount, 1.0f);
    Run(0.5f);
    EXPECT_FALSE(frame->ActiveSelf());
}

TEST_F(BillboardTest, MarksShowTargetsAndRanks) {
    const std::vector<std::pair<std::uint8_t, std::string>> tints{
        {0, "color=(0.47,0.97,0.48,1.00)"}, {1, "color=(0.47,0.97,0.48,1.00)"},
        {2, "color=(1.00,0.31,0.13,1.00)"}, {7, "color=(0.00,1.00,0.00,1.00)"}};
    for (const auto& [rel, tint] : tints) {
        panel->ShowTarget(true, rel, 0);
        EXPECT_EQ(Line(panel->GetNode(), "Target1"), "Target1");
        EXPECT_NE(Line(panel->Target1.Get(), "Mark").find(tint), std::string::npos) << int(rel);
    }
    panel->ShowTarget(false, 2, 0);
    EXPECT_EQ(Line(panel->GetNode(), "Target1"), "Target1 (inactive)");
    // The tier boss has no mark of its own here, so the parent goes off along with both children.
    const std::vector<std::pair<std::string, std::vector<std::string>>> tiers{
        {"officer", {"Tiers", "officer", "general (inactive)"}},
        {"general", {"Tiers", "officer (inactive)", "general"}},
        {"boss", {"Tiers (inactive)", "officer (inactive)", "general (inactive)"}},
    };
    for (const auto& [tier, lines] : tiers) {
        panel->ShowTier(tier);
        EXPECT_EQ(Line(panel->GetNode(), "Tiers"), lines[0]) << tier;
        EXPECT_EQ(Line(panel->GetNode(), "officer"), lines[1]) << tier;
        EXPECT_EQ(Line(panel->GetNode(), "general"), lines[2]) << tier;
    }
    panel->ShowSkull(true);
    EXPECT_EQ(Line(panel->GetNode(), "Skull"), "Skull");
}

TEST_F(BillboardTest, TheRoomEventBubbleFadesInStaysAndGoes) {
    Log::Capture log;
    panel->ShowInterrupt(2, 0);
    // Under the room view's canvas.
    Scene::Node* bubble = UI::Driver::Find("Room/Canvas/bubble");
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(log.Contains("====================DOING======================="));
    EXPECT_EQ(Line(bubble, "Text3"), "Text3 text=\"<color=#f64831>Ранение!</color>\"");
    EXPECT_EQ(Line(bubble, "ImageRed").substr(0, 8), "ImageRed");
    // The position counts the name and one space: ImageGreen has 10 letters, so "(inactive)"
    // starts at 11, and Text1 gives 6. This ties the mark to the node's own name.
    EXPECT_EQ(Line(bubble, "ImageGreen").find("(inactive)"), 11u);
    EXPECT_EQ(Line(bubble, "Text1").find("(inactive)"), 6u);
    // Timeline since the call: about half faded in at 0.1 s, fully at 0.3 s, still there at 1.3 s,
    // gone at 1.5 s.
    Run(0.1f);
    EXPECT_NEAR(bubble->GetComponent<UI::CanvasGroup>()->alpha, 0.5f, 0.2f);
    Run(0.2f);
    EXPECT_EQ(bubble->GetComponent<UI::CanvasGroup>()->alpha, 1.0f);
    Run(1.0f);
    EXPECT_NE(UI::Driver::Find("Room/Canvas/bubble"), nullptr);
    Run(0.2f);
    EXPECT_EQ(UI::Driver::Find("Room/Canvas/bubble"), nullptr);
    // A power bonus names its share; a good and a bad outcome a joke.
    panel->ShowInterrupt(1, 15);
    bubble = UI::Driver::Find("Room/Canvas/bubble");
    EXPECT_EQ(Line(bubble, "Text1"), "Text1 text=\"<color=#faec58>Боевая мощь</color> \"");
    EXPECT_EQ(Line(bubble, "Text2"), "Text2 text=\"<color=#faec58>+15%</color>\"");
    Scene::DestroyImmediate(bubble);
    const std::set<std::string> good{"Отличный удар!", "Так держать!", "Великолепно!"};
    panel->ShowInterrupt(3, 0);
    bubble = UI::Driver::Find("Room/Canvas/bubble");
    const std::string text = bubble->Find("Layout/Text3")->GetComponent<UI::Text>()->text;
    // Cuts off 13 characters of opening color tag and 8 of the closing one. The count is in bytes,
    // so the Cyrillic text between them does not shift it, but an opening tag of another length
    // would.
    EXPECT_TRUE(good.count(text.substr(13, text.size() - 13 - 8))) << text;
    Scene::DestroyImmediate(bubble);
}

TEST_F(BillboardTest, AJokeListWithoutPiecesGivesTheEmptyText) {
    std::set<std::string> bad;
    // The joke is drawn at random; if the three are equally likely, 40 draws miss one of them with
    // a chance below one in a million.
    for (int i = 0; i < 40; ++i) bad.insert(Billboard::GetBadJoke());
    EXPECT_EQ(bad, (std::set<std::string>{"Ой!", "Больно!", "Держись!"}));
    // The list is split at semicolons and empty pieces do not count: two bare separators leave
    // nothing to draw, while "Only;" leaves one piece, which makes the draw certain.
    SetLang("obituary_good", ";;");
    EXPECT_EQ(Billboard::GetGoodJoke(), "");
    SetLang("obituary_bad", "Only;");
    EXPECT_EQ(Billboard::GetBadJoke(), "Only");
    for (auto& lang : App::Definitions()->Lang)
        if (lang.Key == "obituary_bad") lang.Key = "gone";
    EXPECT_EQ(Billboard::GetBadJoke(), "");
}
