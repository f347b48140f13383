// The developer console as a developer uses it: the back-quote key shows the
// field, a typed line and the end of the edit send what the grammar says.

#include "client/shell/canvas_controller.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/tools.h"
#include "diagnostics/cheat_console.h"
#include "platform/scene/input.h"
#include "platform/scene/node.h"
#include "platform/ui/controls.h"
#include "platform/ui/driver.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the developer console by simulated keys and typed text, and compares the commands that
// come out with a table. SetUp puts an app root and a console on top of the shell fixture and
// keeps the node of the console's text field. The tests then read two things that must agree: the
// console's own isActive flag and whether that node is active in the hierarchy.
class CheatConsoleTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        root = std::make_unique<AppController>();
        // CanvasController::Instance is dereferenced here, so the base SetUp has to run first.
        root->Canvas = CanvasController::Instance->GetNode();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        Scene::Node* node = Scene::Node::Create("AppController");
        node->AddComponent<CheatConsole>();
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use a
        // null console or field.
        ASSERT_NE(CheatConsole::instance, nullptr);
        ASSERT_TRUE(CheatConsole::instance->cheat);
        field = CheatConsole::instance->cheat->GetNode();
    }
    void TearDown() override {
        root.reset();
        ShellFixture::TearDown();
    }
    void BackQuote() {
        Scene::Input::Instance().TapKey("`");
        ClientFrames(2);
    }

    std::unique_ptr<AppController> root;
    Scene::Node* field = nullptr;
};

TEST_F(CheatConsoleTest, TheBackQuoteTogglesTheField) {
    EXPECT_FALSE(field->ActiveInHierarchy());
    BackQuote();
    EXPECT_TRUE(CheatConsole::instance->isActive);
    EXPECT_TRUE(field->ActiveInHierarchy());
    BackQuote();
    EXPECT_FALSE(CheatConsole::instance->isActive);
    EXPECT_FALSE(field->ActiveInHierarchy());
}

TEST_F(CheatConsoleTest, EachLineSendsWhatTheGrammarSays) {
    struct Case {
        const char* typed;
        std::vector<std::string> sent;
        std::string fields;  // of the one command sent
        bool staysOpen;
    };
    // A line that sends nothing leaves the console open. Names are case-sensitive: "OL=12" is no
    // opening location but a statistic called OL. In "a=1=2" the value is 1, and numbers must be
    // whole and fit 32 bits, so -2147483648 passes while 99999999999 sends nothing.
    const std::vector<Case> cases = {
        {"ol=reset", {"DebugResetOpeningLocations"}, "{}", true},
        {"ol=12", {"DebugSetOpeningLocations"}, R"({"location":12})", true},
        {"ol=x", {}, "", true},
        {"ol= 12", {"DebugSetOpeningLocations"}, R"({"location":12})", true},
        {"OL=12", {"SetStatisticForceCommand"}, R"({"stat":"OL","statValue":12})", false},
        {"totalNumberPvP=3", {"SetStatisticForceCommand"}, R"({"stat":"totalNumberPvP","statValue":3})", false},
        {"get", {}, "", true},
        {"get=1", {"AskAllInfoCommand"}, "{}", true},
        {"lvlid=5", {"StartLevelForceCommand"}, R"({"level":5})", false},
        {"lvlid=5.5", {}, "", true},
        {"battlepass=x", {"RequestBattlepassCommand"}, R"({"state":0})", true},
        {"battlepassset=7", {"SetBattlepassCommand"}, R"({"levelID":7})", true},
        {"a=1=2", {"SetStatisticForceCommand"}, R"({"stat":"a","statValue":1})", false},
        {"lvlid=99999999999", {}, "", true},
        {"x=-2147483648", {"SetStatisticForceCommand"}, R"({"stat":"x","statValue":-2147483648})", false},
    };
    for (const auto& c : cases) {
        // The key toggles, so it is pressed only if the previous row closed the console; pressing
        // it regardless would hide an open field.
        if (!CheatConsole::instance->isActive) BackQuote();
        ASSERT_TRUE(field->ActiveInHierarchy()) << c.typed;
        UI::Driver::Commands sent;
        ASSERT_TRUE(UI::Driver::TypeText(field, c.typed, true)) << c.typed;
        ClientFrames(1);
        EXPECT_EQ(sent.Sent(), c.sent) << c.typed;
        // A row that sends nothing has no first command, and sent[0] on an empty vector would be
        // undefined.
        if (!c.sent.empty()) {
            EXPECT_EQ(sent.Fields(c.sent[0]), c.fields) << c.typed;
        }
        EXPECT_EQ(CheatConsole::instance->isActive, c.staysOpen) << c.typed;
        EXPECT_EQ(field->ActiveInHierarchy(), c.staysOpen) << c.typed;
        auto* input = field->GetComponent<UI::InputField>();
        if (c.staysOpen) {
            // The console stayed open, so the test empties the field itself before the next row is
            // typed.
            input->SetTextWithoutNotify("");
        } else {
            EXPECT_EQ(input->text(), "") << c.typed << ": the field is cleared";
        }
    }
}

TEST_F(CheatConsoleTest, AHeadlessProcessIgnoresTheKey) {
    Tools::Platform().graphicsDevice = false;
    BackQuote();
    EXPECT_FALSE(CheatConsole::instance->isActive);
    // The platform facts outlive this test, so they go back to their defaults. The check above is
    // non-fatal, so this line is reached even when it fails.
    Tools::Platform() = {};
}

}  // namespace
