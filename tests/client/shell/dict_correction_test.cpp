#include "client/shell/dict_correction.h"
#include "client/shell/lobby.h"
#include "core/app.h"
#include "tests/support/sample_document.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DictCorrectionTest : public ShellFixture {
protected:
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
    document->Lang.push_back(Text("hard_shop_header_4", "Лавка", "Store"));
    SampleDocument::Register(document);
    struct Case {
        std::string language;
        std::string key;
        std::string text;
    };
    const std::vector<Case> cases{
        {"en", "hard_shop_header_4", "Shop"},
        {"ru", "hard_shop_header_4", "Магазин"},
        {"de", "hard_shop_header_4", "Магазин"},
        {"en", "chat_hint_general", "chat_hint_general"},
        {"ru", "", ""},
    };
    for (const auto& c : cases) {
        App::Manager<Managers::Lobby>()->SetLanguage(c.language);
        EXPECT_EQ(DictCorrection::GetStr(c.key), c.text) << c.language << " " << c.key;
    }
}

}  // namespace
