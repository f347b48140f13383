// The client's fixed captions: the lookups in the client's language; and on
// the GUI manager's real rows the fixed captions, the waiting placements,
// the chests' captions, the chat hint and the Russian-text report.

#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/options_window_controller.h"
#include "client/shell/reset_window_controller.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/chest_reward_window_controller.h"
#include "client/windows/chests_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "platform/scene/input.h"
#include "platform/scene/resources.h"
#include "tests/support/sample_document.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class DictCorrectionTest : public ShellFixture {
protected:
    // Text holds the Russian wording and EnText the English one, so the argument order is key,
    // Russian, English.
    static Definitions::Lang Text(std::string key, std::string ru, std::string en) {
        Definitions::Lang lang;
        lang.Key = std::move(key);
        lang.Text = std::move(ru);
        lang.EnText = std::move(en);
        return lang;
    }
};

TEST_F(DictCorrectionTest, LooksUpTheFirstEntryInTheClientsLanguageAndFallsBackToTheKey) {
    EXPECT_EQ(DictCorrection::GetStr("hard_shop_header_4"), "hard_shop_header_4") << "before the game data";
    auto document = SampleDocument::Make();
    document->Lang.push_back(Text("hard_shop_header_4", "Магазин", "Shop"));
    // A second row with the same key: the first match wins, so neither "Лавка" nor "Store" may
    // come back.
    document->Lang.push_back(Text("hard_shop_header_4", "Лавка", "Store"));
    SampleDocument::Register(document);
    struct Case {
        std::string language;
        std::string key;
        std::string text;
    };
    // Only "en" selects EnText; "de" has no wording of its own and gets the Russian text. The key
    // "chat_hint_general" has no row here and comes back as it is.
    const std::vector<Case> cases{
        {"en", "hard_shop_header_4", "Shop"},
        {"ru", "hard_shop_header_4", "Магазин"},
        {"de", "hard_shop_header_4", "Магазин"},
        {"en", "chat_hint_general", "chat_hint_general"},
        {"ru", "", ""},
    };
    for (const auto& c : cases) {
        // The lookup takes its language from the lobby manager at the time of the call, so
        // switching needs no reload of the data.
        App::Manager<Managers::Lobby>()->SetLanguage(c.language);
        EXPECT_EQ(DictCorrection::GetStr(c.key), c.text) << c.language << " " << c.key;
    }
}

}  // namespace

namespace {

// Base for the tests that run the real views frame by frame. A test picks the language, lets the
// game data arrive and then runs client frames, in which the placer on the canvas node does its
// work.
class CaptionsTest : public ShellFixture {
protected:
    // Appends to the end of the list. Since a lookup takes the first match, a row that the sample
    // document already had under the same key would win over the one added here.
    static void AddText(Models::DefinitionsHolder& d, std::string key, std::string ru, std::string en) {
        Definitions::Lang lang;
        lang.Key = std::move(key);
        lang.Text = std::move(ru);
        lang.EnText = std::move(en);
        d.Lang.push_back(std::move(lang));
    }
    // The game data arrives with a few captions' texts.
    static void GameDataArrives() {
        // The document is filled completely before it is registered, because the first frame that
        // finds the data places the fixed captions, and does so only once.
        auto document = SampleDocument::Make();
        AddText(*document, "hard_arena_header_66", "Арена", "Arena");
        AddText(*document, "hard_arena_button_117", "Повторить", "Retry");
        AddText(*document, "hard_arena_button_114", "Турнир", "Tournament");
        AddText(*document, "hard_options_text_97", "Звук", "Sound");
        AddText(*document, "hard_shop_text_80", "Продано", "Sold");
        AddText(*document, "hard_profile_text_14", "Очки: {0}", "Points: {0}");
        AddText(*document, "hard_skills_text_62", "Уровень {0}", "Level {0}");
        AddText(*document, "hard_chat_header_289", "Личные", "Personal");
        AddText(*document, "chat_hint_personal", "Кому?", "To whom?");
        AddText(*document, "chat_hint_general", "Всем", "To all");
        AddText(*document, "hard_chest_text_143", "5 кристальных сундуков", "5 crystal chests");
        AddText(*document, "hard_shop_text_79", "Награда", "Reward");
        AddText(*document, "chat_no_posts_popup", "Нет сообщений", "No posts");
        SampleDocument::Register(document);
    }
    // Gives null for a null root, for a path that does not exist and for a node without a text
    // component. Tests that dereference the result directly rely on the path being there.
    static UI::Text* TextOf(Scene::Node* root, const char* path) {
        Scene::Node* node = root ? root->Find(path) : nullptr;
        return node ? node->GetComponent<UI::Text>() : nullptr;
    }
    // The placer sits on the same node as the canvas controller and is dereferenced unchecked, so
    // both must exist before this is called.
    static DictCorrection& Placer() { return *CanvasController::Instance->GetNode()->GetComponent<DictCorrection>(); }
    void Language(const char* language) { App::Manager<Managers::Lobby>()->SetLanguage(language); }
};

TEST_F(CaptionsTest, TheFixedCaptionsArePlacedOnceWhenTheGameDataArrives) {
    // The language has to be chosen before the data arrives, since the captions are not placed
    // again afterwards.
    Language("en");
    auto* header = TextOf(gui->ArenaWindow->ViewNode(), "Header66");
    ASSERT_TRUE(header);
    // Kept as a copy, because the label itself is overwritten later in the test.
    const std::string templateText = header->text;
    ClientFrames(2);
    EXPECT_EQ(header->text, templateText) << "views keep their template texts until the game data is there";
    // The flag is a one-time latch: it stays false while the data is missing, so that later frames
    // try again, and turns true in the frame that places the captions.
    EXPECT_FALSE(Placer().done);

    GameDataArrives();
    ClientFrames(1);
    EXPECT_TRUE(Placer().done);
    EXPECT_EQ(header->text, "Arena");
    // Children by position: the third child of the first opponent row's "NoFound".
    EXPECT_EQ(TextOf(gui->ArenaWindow->ViewNode(), "EnemyCont/Row/Cell/NoFound/Retry")->text, "Retry");
    EXPECT_EQ(TextOf(gui->ArenaWindow->ViewNode(), "TournBtn/Text")->text, "Tournament");
    // Three labels share one key; seven products share another.
    for (const char* path : {"Text97", "Text97 (1)", "Text97 (2)"}) {
        EXPECT_EQ(TextOf(gui->OptionsWindow->ViewNode(), path)->text, "Sound") << path;
    }
    // Only the first and the last of the seven products are checked.
    for (const char* path : {"Content/Product01/Image/Sold/Name", "Content/Product07/Image/Sold/Name"}) {
        EXPECT_EQ(TextOf(gui->ShopWindow->ViewNode(), path)->text, "Sold") << path;
    }
    // Patterns are stored in the view with {0} still in place, not as finished text.
    EXPECT_EQ(gui->BaseAttributesWidget->View->UsedPointsFormat, "Points: {0}");
    EXPECT_EQ(gui->SkillDescriptionWindow->View->RequiredLevelFormat, "Level {0}");
    ASSERT_FALSE(gui->BattleChatPanelWidget->View->headers.empty());
    EXPECT_EQ(gui->BattleChatPanelWidget->View->headers[0]->text, "Personal");

    // A change of language later in the run does not place them again.
    Language("ru");
    // The latch is already set, so these frames leave the label alone; a second placement would
    // have turned it into "Арена".
    ClientFrames(2);
    EXPECT_EQ(header->text, "Arena");
}

TEST_F(CaptionsTest, TheBuyLabelIsEnglishOnly) {
    auto* buy = TextOf(gui->ResetWindow->ViewNode(), "Bottom/Button/Image/ToShop/Buy");
    ASSERT_TRUE(buy);
    const std::string templateText = buy->text;
    GameDataArrives();
    struct Case {
        const char* language;
        std::string expected;
    };
    for (const auto& c : std::vector<Case>{{"ru", templateText}, {"en", "Buy"}}) {
        // Each case starts afresh. Without clearing the latch the second case would place nothing,
        // and without restoring the template text a result from the first could carry over.
        buy->text = templateText;
        Placer().done = false;
        Language(c.language);
        ClientFrames(1);
        EXPECT_EQ(buy->text, c.expected) << c.language;
    }
}

TEST_F(CaptionsTest, WaitingPlacementsLandOnTheFirstFrameTheirConditionHolds) {
    Language("en");
    Scene::Node* node = Scene::Node::Create("Label");
    auto* early = node->AddComponent<UI::Text>();
    // This placement waits for the game data: three frames without it leave the label empty, and
    // the first frame with it fills the label.
    DictCorrection::PlaceTextCor(early, "hard_arena_header_66");
    ClientFrames(3);
    EXPECT_EQ(early->text, "");
    GameDataArrives();
    ClientFrames(1);
    EXPECT_EQ(early->text, "Arena");

    Scene::Node* list = Scene::Node::Create("Stones");
    // Here the data is already present and the missing part is the node. The second argument is
    // the path that is waited for, the third the path of the label that receives the text.
    DictCorrection::PlaceTextFind(list, "Content/Stone", "Content/Stone/Label", "hard_shop_text_80");
    ClientFrames(2);
    // The whole branch is built between two frames, so the frame that finds "Stone" finds its
    // label as well.
    Scene::Node* content = Scene::Node::Create("Content", list);
    Scene::Node* stone = Scene::Node::Create("Stone", content);
    auto* label = Scene::Node::Create("Label", stone)->AddComponent<UI::Text>();
    ClientFrames(1);
    EXPECT_EQ(label->text, "Sold");
    // A root gone before its child came ends the wait without a fault.
    Scene::Node* gone = Scene::Node::Create("Gone");
    DictCorrection::PlaceTextFind(gone, "Never", "Never/Label", "hard_shop_text_80");
    // The node is destroyed at once and not at the end of a frame, so the next frame meets a wait
    // whose root no longer exists. There is nothing to compare; the frames only have to run
    // through.
    Scene::DestroyImmediate(gone);
    ClientFrames(2);
}

TEST_F(CaptionsTest, TheChestsCaptionsChangeOnlyInEnglishAndOnlyWhenTheRussianNameMatches) {
    GameDataArrives();
    Scene::Node* chests = gui->ChestsWindow->ViewNode();
    // The reward label is looked up only after this call, so that the pointer belongs to the
    // reward window the cases below work with.
    gui->ChestsWindow->RecreateReward();
    auto* caption = TextOf(chests, "Prices/Chest2/Caption");
    auto* reward = TextOf(gui->ChestsWindow->rewardWindow->ViewNode(), "Content/Text1/Name");
    ASSERT_TRUE(caption && reward);
    struct Case {
        const char* language;
        std::string before;
        std::string after;
    };
    // The dictionary row reads "5 кристальных сундуков". The first caption differs from it only by
    // a capital К and is still translated, so the match ignores case. The second has no matching
    // row and stays as it is, and in Russian even an exact match is left alone.
    for (const auto& c : std::vector<Case>{{"en", "5 Кристальных сундуков", "5 crystal chests"},
                                           {"en", "Набор сундуков", "Набор сундуков"},
                                           {"ru", "5 кристальных сундуков", "5 кристальных сундуков"}}) {
        Language(c.language);
        caption->text = c.before;
        // The reward label is written in both languages and without any matching. Emptying it
        // first makes each case prove a fresh write.
        reward->text.clear();
        DictCorrection::Backsy();
        EXPECT_EQ(caption->text, c.after) << c.language << " " << c.before;
        // The language is wrapped in a string because comparing two char pointers would compare
        // addresses, not text.
        EXPECT_EQ(reward->text, std::string(c.language) == "en" ? "Reward" : "Награда");
    }
}

TEST_F(CaptionsTest, TheChatHintFollowsTheCategoryEveryFrame) {
    Language("en");
    GameDataArrives();
    auto* placeholder = gui->BattleChatPanelWidget->View->placeholder.Get();
    ASSERT_TRUE(placeholder);
    // Category 1 has its own hint, while 0 and 2 share the general one. Coming back to 1 at the
    // end shows that the hint is chosen anew and does not stick to its last value.
    for (int category : {1, 0, 2, 1}) {
        gui->BattleChatPanelWidget->curSelected = category;
        ClientFrames(1);
        EXPECT_EQ(placeholder->text, category == 1 ? "To whom?" : "To all") << category;
    }
}

TEST_F(CaptionsTest, DictGetterPutsItsTextOnItsFirstFrame) {
    Language("en");
    GameDataArrives();
    Scene::Node* node = Scene::Node::Create("NoPosts");
    auto* text = node->AddComponent<UI::Text>();
    auto* getter = node->AddComponent<DictGetter>();
    // The target must be set before the first frame runs, because that is when the getter writes
    // its text.
    getter->txt = text;
    ClientFrames(1);
    EXPECT_EQ(text->text, "No posts");
}

TEST_F(CaptionsTest, TheReportListsEveryLoadedRussianTextWithItsPath) {
    Scene::Node* panel = Scene::Node::Create("Panel");
    Scene::Node* label = Scene::Node::Create("Label", panel);
    label->AddComponent<UI::Text>()->text = "Ёлка";
    Scene::Node* hidden = Scene::Node::Create("Hidden", panel);
    // Mixed text counts as Russian, and the label is reported although its node is switched off
    // below.
    hidden->AddComponent<UI::Text>()->text = "ПРИВЕТ world";
    hidden->SetActive(false);
    Scene::Node::Create("Latin", panel)->AddComponent<UI::Text>()->text = "hello";
    const auto lines = ParseDict::Report();
    // A report line is the text, a separator and the path from the label up to the root, with a
    // slash after each name. That is the reverse of the paths used with Find: "Panel/Label"
    // appears as "Label/Panel/".
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("Ёлка  -  Label/Panel/"));
    EXPECT_TRUE(has("ПРИВЕТ world  -  Hidden/Panel/"));
    EXPECT_FALSE(has("hello  -  Latin/Panel/"));
    // The templates' texts count too: the arena window's template header.
    const std::string arena = TextOf(Scene::Resources::Instance().Load("Windows/Arena"), "Header66")->text;
    EXPECT_TRUE(has(arena + "  -  Header66/Arena/"));

    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("gagaga-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto previous = std::filesystem::current_path();
    // The report is written to the current directory, so the whole process is moved into the
    // temporary folder for the one frame that handles the key, and moved back before anything is
    // checked.
    std::filesystem::current_path(folder);
    Scene::Input::Instance().TapKey("h");
    ClientFrames(1);
    std::filesystem::current_path(previous);
    // If no report was written the stream fails to open, the loop reads nothing, and the last
    // expectation fails on the empty list.
    std::ifstream file(folder / "gagaga.txt");
    std::vector<std::string> written;
    for (std::string line; std::getline(file, line);) written.push_back(line);
    // The lines are already in memory, so the folder can go before the check and is not left
    // behind when the check fails.
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(std::find(written.begin(), written.end(), "Ёлка  -  Label/Panel/") != written.end());
}

}  // namespace
