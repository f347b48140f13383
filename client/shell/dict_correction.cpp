#include "client/shell/dict_correction.h"

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/text_case.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/scene/input.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string_view>

namespace {

bool ClientIsEnglish() {
    auto* lobby = App::Manager<Managers::Lobby>();
    return lobby && lobby->Language() == "en";
}

// The game data and the client's managers the captions need.
bool CaptionsReady() {
    auto* definitions = App::Definitions();
    return App::GUI() && definitions && !definitions->Lang.empty() && App::Manager<Managers::Lobby>();
}

// The text element at a path under root: on that object, else the first
// below it. Null when the template lacks it.
UI::Text* TextAt(Scene::Node* root, std::string_view path) {
    Scene::Node* node = root ? (path.empty() ? root : root->Find(path)) : nullptr;
    if (!node) return nullptr;
    if (auto* text = node->GetComponent<UI::Text>()) return text;
    return node->GetComponentInChildren<UI::Text>(true);
}

template <class C>
Scene::Node* ViewOf(const std::shared_ptr<C>& row) {
    return row ? row->ViewNode() : nullptr;
}

// One pass over the fixed captions: places them, or only lists their keys.
class Captions {
public:
    explicit Captions(std::vector<std::string>* keys = nullptr) : keys_(keys), english_(!keys && ClientIsEnglish()) {}

    template <class C>
    void At(const std::shared_ptr<C>& row, std::string_view path, const char* key) {
        At(ViewOf(row), path, key);
    }
    void At(Scene::Node* root, std::string_view path, const char* key) {
        if (keys_) {
            keys_->emplace_back(key);
        } else if (auto* text = TextAt(root, path)) {
            text->text = DictCorrection::GetStr(key);
        }
    }
    void Into(std::string* field, const char* key) {
        if (keys_) {
            keys_->emplace_back(key);
        } else if (field) {
            *field = DictCorrection::GetStr(key);
        }
    }
    // A fixed English text, in the English client only.
    void EnglishLiteral(Scene::Node* root, std::string_view path, const char* text) {
        if (!english_) return;
        if (auto* element = TextAt(root, path)) element->text = text;
    }
    bool English() const { return english_; }
    bool Listing() const { return keys_ != nullptr; }

private:
    std::vector<std::string>* keys_;
    bool english_;
};

std::string CaptionPath(std::string_view key) {
    // "hard_profile_header_26" -> "Header26"; a button's caption is its "Text".
    const auto lastUnderscore = key.rfind('_');
    const auto kindStart = key.rfind('_', lastUnderscore - 1) + 1;
    std::string kind(key.substr(kindStart, lastUnderscore - kindStart));
    kind[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(kind[0])));
    std::string path = kind + std::string(key.substr(lastUnderscore + 1));
    return kind == "Button" ? path + "/Text" : path;
}

Scene::Node* Under(Scene::Node* root, std::string_view path) { return root ? root->Find(path) : nullptr; }

Scene::Node* ChildAt(Scene::Node* node, std::size_t index) { return node ? node->Child(index) : nullptr; }

void PlaceCaptions(Managers::GUI& g, Captions& c) {
    // The arena window.
    c.At(g.ArenaWindow, "Header66", "hard_arena_header_66");
    c.At(g.ArenaWindow, "Text68", "hard_arena_text_68");
    auto* arena = g.ArenaWindow->View.Get();
    c.At(arena && arena->tournBtn ? arena->tournBtn->GetNode() : nullptr, "Text", "hard_arena_button_114");
    Scene::Node* noFound = Under(ChildAt(ChildAt(arena ? arena->enemyCont.Get() : nullptr, 0), 0), "NoFound");
    c.At(ChildAt(noFound, 1), "", "hard_arena_button_115");
    c.At(ChildAt(noFound, 2), "", "hard_arena_button_117");
    c.At(arena && arena->commentGloryText ? arena->commentGloryText->GetNode() : nullptr, "", "hard_arena_text_116");
    c.At(g.ArenaWindow, "DuelFailText", "duel_fail_text");
    c.At(g.ArenaWindow, "DuelFailHeader", "duel_fail_header");
    c.At(g.ArenaWindow, "Leave/leaver", "hard_duel_button_171");
    c.At(g.ArenaWindow, "Header193", "hard_labyrinth_header_193");

    c.At(g.PartyWindow, "Text64", "hard_arena_text_64");
    c.At(g.PartyWindow, "Text65", "hard_arena_text_65");
    c.At(g.PartyWindow, "Search/Placeholder", "hard_allies_search_placeholders_180");
    c.At(g.PartyWindow, "Button181/Text", "hard_allies_search_button_181");

    c.At(g.ReplaceWindow, "Button44/Text", "hard_object_button_44");
    c.At(g.ReplaceWindow, "Text47", "hard_object_text_47");
    c.At(g.ReplaceWindow, "Text48", "hard_object_text_48");
    c.At(g.ReplaceWindow, "Button46/Text", "hard_object_button_46");
    c.At(g.ReplaceWindow, "Button45/Text", "hard_object_button_45");

    c.At(g.BackpackWindow, "Header/Caption", "hard_profile_header_25");

    c.At(g.BlacksmithWindow, "Button73/Text", "hard_blacksmith_button_73");
    c.At(g.BlacksmithWindow, "Text70", "hard_blacksmith_text_70");
    c.At(g.BlacksmithWindow, "Header69", "hard_blacksmith_header_69");
    c.At(g.BlacksmithWindow, "Button72/Text", "hard_blacksmith_button_72");
    c.At(g.BlacksmithWindow, "BlacksmithText", "blacksmith_text");
    if (c.Listing()) {
        c.At(nullptr, "", "hard_skills_button_55");
    } else if (Scene::Node* smith = ViewOf(g.BlacksmithWindow)) {
        // The stone list fills later; its first entry gets the labels.
        const std::string stone = "Content/StoneContainer/StoneProperty(Clone)";
        DictCorrection::PlaceTextFind(smith, stone, stone + "/Upgrade/Image/NA/Text (1)", "hard_skills_button_55");
        DictCorrection::PlaceTextFind(smith, stone, stone + "/Upgrade/Image/Blue/Text", "hard_skills_button_55");
    }

    c.At(g.SintezWindow, "Text71", "hard_blacksmith_text_71");
    c.At(g.SintezWindow, "Name110", "hard_lobby_build_name_110");
    c.At(g.SintezWindow, "Text78", "hard_shop_text_78");
    c.At(g.SintezWindow, "Button72/Text", "hard_blacksmith_button_72");
    c.At(g.SintezWindow, "Button72 (1)/Text", "hard_blacksmith_button_72");
    c.At(g.SintezWindow, "Text129", "hard_synthesis_text_129");
    c.At(g.SintezWindow, "Button128/Text", "hard_synthesis_button_128");

    c.At(g.ShopWindow, "Header4", "hard_shop_header_4");
    c.At(g.ShopWindow, "Text74", "hard_shop_text_74");
    c.At(g.ShopWindow, "Button75/Text", "hard_shop_button_75");
    c.At(g.ShopWindow, "Button75 (1)/Text", "hard_shop_button_75");
    for (const char* product : {"Content/Product01/Sold", "Content/Product02/Sold", "Content/Product03/Sold",
                                "Content/Product04/Sold", "Content/Product05/Sold", "Content/Product06/Sold",
                                "Content/Product07/Sold"}) {
        c.At(g.ShopWindow, product, "hard_shop_text_80");
    }
    Scene::Node* shopReward = g.ShopWindow->rewardWindow.Get();
    c.At(shopReward, "Button76/Text", "hard_shop_button_76");
    c.At(shopReward, "Button77/Text", "hard_shop_button_77");
    c.At(shopReward, "Text78", "hard_shop_text_78");
    c.At(shopReward, "Text79", "hard_shop_text_79");

    c.At(g.ChestsWidget, "Image/Text", "hard_lobby_name_39");
    c.At(g.AchievementsWidget, "Image/Text", "hard_lobby_name_38");
    c.At(g.MapWidget, "Image/Text", "hard_lobby_name_40");

    c.At(g.AbilitiesWindow, "Header50", "hard_skills_header_50");
    c.At(g.AbilitiesWindow, "Text51", "hard_skills_text_51");
    c.At(g.AbilitiesWindow, "Text52", "hard_skills_text_52");

    auto* skill = g.SkillDescriptionWindow->View.Get();
    c.At(g.SkillDescriptionWindow, "Button53/Text", "hard_skills_button_53");
    c.At(g.SkillDescriptionWindow, "Button54/Text", "hard_skills_button_54");
    c.At(g.SkillDescriptionWindow, "Upgrade/Label", "hard_skills_button_55");
    c.At(g.SkillDescriptionWindow, "Upgrade/Label (1)", "hard_skills_button_55");
    c.At(g.SkillDescriptionWindow, "Button56/Text", "hard_skills_button_56");
    c.At(g.SkillDescriptionWindow, "Button57/Text", "hard_skills_button_57");
    c.Into(skill ? &skill->RequiredLevelFormat : nullptr, "hard_skills_text_62");
    c.Into(skill ? &skill->DependencyFormat : nullptr, "hard_skills_text_210");

    c.At(g.OptionsWindow, "Text3", "hard_options_text_3");
    c.At(g.OptionsWindow, "Text3 (1)", "hard_options_text_3");
    c.At(g.OptionsWindow, "Header96", "hard_options_header_96");
    c.At(g.OptionsWindow, "Text97", "hard_options_text_97");
    c.At(g.OptionsWindow, "Text97 (1)", "hard_options_text_97");
    c.At(g.OptionsWindow, "Text97 (2)", "hard_options_text_97");
    c.At(g.OptionsWindow, "Button98/Text", "hard_options_button_98");
    c.At(g.OptionsWindow, "Button99/Text", "hard_options_button_99");
    c.At(g.OptionsWindow, "Button100/Text", "hard_options_button_100");
    c.At(g.OptionsWindow, "Header101", "hard_options_header_101");
    c.At(g.OptionsWindow, "Text102", "hard_options_text_102");
    c.At(g.OptionsWindow, "Button103/Text", "hard_options_button_103");
    c.At(g.OptionsWindow, "Button104/Text", "hard_options_button_104");

    c.At(g.BattleFinishRoundWindow, "HeaderLose/Text", "hard_battle_finish_text_59");
    c.At(g.BattleFinishRoundWindow, "HeaderWin/Text", "hard_battle_finish_text_58");

    c.At(g.BattleAttributesWidget, "Header/Caption", "hard_profile_header_9");
    c.At(g.EquipmentWidget, "Header/Caption", "hard_profile_header_17");

    for (const char* key : {"hard_profile_header_26", "hard_profile_button_16", "hard_profile_popup_19",
                            "hard_profile_popup_20", "hard_profile_popup_21", "hard_profile_text_11",
                            "hard_profile_text_12", "hard_profile_text_13", "hard_profile_text_10",
                            "hard_profile_text_14", "hard_profile_text_15"}) {
        // Each caption is named after its key's kind and number ("Header26").
        c.At(g.BaseAttributesWidget, CaptionPath(key), key);
    }
    auto* attributes = g.BaseAttributesWidget->View.Get();
    c.Into(attributes ? &attributes->UsedPointsFormat : nullptr, "hard_profile_text_14");

    c.At(g.ResetWindow, "Header22", "hard_profile_header_22");
    c.EnglishLiteral(ViewOf(g.ResetWindow), "Bottom/Button/Image/ToShop/Buy", "Buy");

    c.At(g.StatsAnimWindow, "Header6", "hard_rating_header_6");

    c.At(g.RatingsWindow, "Header7", "hard_rating_header_7");
    c.At(g.RatingsWindow, "Button49/Text", "hard_rating_button_49");
    c.At(g.RatingsWindow, "Button49 (1)/Text", "hard_rating_button_49");
    c.At(g.RatingsWindow, "Button49 (2)/Text", "hard_rating_button_49");
    c.At(g.RatingsWindow, "Header111", "hard_rating_header_111");
    c.At(g.RatingsWindow, "Header6", "hard_rating_header_6");
    auto* ratings = g.RatingsWindow->View.Get();
    c.Into(ratings ? &ratings->DescFormat : nullptr, "hard_rating_text_28");

    auto* chat = g.BattleChatPanelWidget->View.Get();
    const char* headers[] = {"hard_chat_header_289", "hard_chat_header_288", "hard_chat_header_287",
                             "hard_chat_header_290"};
    for (std::size_t i = 0; i < 4; ++i) {
        UI::Text* header = chat && i < chat->headers.size() ? chat->headers[i].Get() : nullptr;
        c.At(header ? header->GetNode() : nullptr, "", headers[i]);
    }
    c.At(g.BattleChatPanelWidget, "Send/Text", "hard_chat_button_32");
    c.At(chat && chat->placeholder ? chat->placeholder->GetNode() : nullptr, "", "chat_hint_personal");

    c.At(g.ChestsWindow, "Header82", "hard_chest_header_82");
    c.At(g.AchievementsWindow, "Text95", "hard_achievements_text_95");

    if (c.English() || c.Listing()) {
        Scene::Node* left = Under(ViewOf(g.BattleFinishWindow), "LeftButtons");
        const char* types[] = {"hard_battle_text_153", "hard_battle_text_154", "hard_battle_text_155"};
        for (std::size_t i = 0; i < 3; ++i) {
            Scene::Node* button = ChildAt(left, i);
            c.EnglishLiteral(button, "Image/Text", "Best ");
            c.At(button, "Image/TypeText", types[i]);
        }
    }

    c.At(g.BattleStatsWindow, "EndBattleButtonText", "hard_battle_button_156");
    c.At(g.BattleStatsWindow, "Attack/Caption", "hard_battle_text_153");
    c.At(g.BattleStatsWindow, "Protection/Caption", "hard_battle_text_154");
    c.At(g.BattleStatsWindow, "Healing/Caption", "hard_battle_text_155");
    for (const char* record : {"Attack/NewRecord", "Protection/NewRecord", "Healing/NewRecord"}) {
        c.At(g.BattleStatsWindow, record, "hard_battle_text_164");
    }

    c.At(g.Rematch, "prepare", "hard_battle_text_162");

    c.At(g.PopupWindow, "Duel/Text167", "hard_duel_text_167");
    c.At(g.PopupWindow, "Duel/Text168", "hard_duel_text_168");
    c.At(g.PopupWindow, "Duel/Header166", "hard_duel_header_166");

    c.At(g.RewardEffectsWindow, "Button174/Text", "hard_battle_button_174");
}

Task PlaceWhenReady(Scene::Ref<UI::Text> txt, std::string key) {
    while (!CaptionsReady()) co_await NextFrame{};
    if (auto* text = txt.Get()) DictCorrection::PlaceText(text, key);
}

Task PlaceWhenFound(Scene::Ref<Scene::Node> root, std::string check, std::string full, std::string key) {
    for (;;) {
        Scene::Node* node = root.Get();
        if (!node) co_return;
        if (node->Find(check)) break;
        co_await NextFrame{};
    }
    if (auto* text = TextAt(root.Get(), full)) text->text = DictCorrection::GetStr(key);
}

// UTF-8 Cyrillic letters: U+0401, U+0410..U+044F, U+0451.
bool HasCyrillicLetter(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = static_cast<unsigned char>(text[i + 1]);
        if (a == 0xD0 && (b == 0x81 || (b >= 0x90 && b <= 0xBF))) return true;
        if (a == 0xD1 && (b == 0x91 || (b >= 0x80 && b <= 0x8F))) return true;
    }
    return false;
}

std::string ReportLine(const UI::Text& text) {
    std::string line = text.text + "  -  ";
    for (const Scene::Node* node = text.GetNode(); node; node = node->Parent()) line += node->Name() + "/";
    return line;
}

}  // namespace

std::string DictCorrection::GetStr(const std::string& key) {
    auto* definitions = App::Definitions();
    if (!definitions) return key;
    for (const auto& lang : definitions->Lang) {
        if (lang.Key == key) return ClientIsEnglish() ? lang.EnText : lang.Text;
    }
    return key;
}

void DictCorrection::PlaceText(UI::Text* txt, const std::string& key) {
    if (txt) txt->text = GetStr(key);
}

void DictCorrection::PlaceTextCor(Scene::Ref<UI::Text> txt, std::string key) {
    AppController::Run(PlaceWhenReady(std::move(txt), std::move(key)));
}

void DictCorrection::PlaceTextFind(Scene::Ref<Scene::Node> root, std::string check, std::string full,
                                   std::string key) {
    AppController::Run(PlaceWhenFound(std::move(root), std::move(check), std::move(full), std::move(key)));
}

void DictCorrection::Backsy() {
    auto* gui = App::GUI();
    if (!gui) return;
    const auto& chests = gui->ChestsWindow;
    Scene::Node* reward = chests->rewardWindow.Get();
    PlaceText(TextAt(reward, "Content/Header/Text"), "hard_shop_text_78");
    PlaceText(TextAt(reward, "Content/Text1/Name"), "hard_shop_text_79");
    PlaceText(TextAt(reward, "Footer/ButtonOk/Image/Text"), "hard_shop_button_77");
    if (!ClientIsEnglish() || !chests->View) return;
    struct Price {
        Scene::Ref<UI::Text> cost;
        const char* russian;
        const char* key;
    };
    auto* view = chests->View.Get();
    for (const Price& price : {Price{view->BuyChestCost1, "кристальный сундук", "hard_chest_text_142"},
                               Price{view->BuyChestCost2, "5 кристальных сундуков", "hard_chest_text_143"},
                               Price{view->BuyChestCost3, "25 кристальных сундуков", "hard_chest_text_144"}}) {
        Scene::Node* cost = price.cost ? price.cost->GetNode() : nullptr;
        UI::Text* caption = cost && cost->Parent() ? TextAt(cost->Parent(), "Caption") : nullptr;
        if (caption && TextCase::Lower(caption->text).find(price.russian) != std::string::npos) caption->text = GetStr(price.key);
    }
}

const std::vector<std::string>& DictCorrection::Keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> all;
        Managers::GUI empty;
        Captions listing(&all);
        PlaceCaptions(empty, listing);
        // The chat hint, the chests' captions and the system dialogs.
        for (const char* key :
             {"chat_hint_personal", "chat_hint_general", "chat_no_posts_popup", "hard_shop_text_78",
              "hard_shop_text_79", "hard_shop_button_77", "hard_chest_text_142", "hard_chest_text_143",
              "hard_chest_text_144", "hard_options_button_103", "hard_options_button_104", "hard_profile_button_24",
              "hard_skills_button_57", "hard_synthesis_button_127", "hard_profile_text_popup_23",
              "hard_part_text_124", "hard_allies_search_popup_188", "hard_chat_popup_2", "hard_chat_popup_3",
              "hard_chat_popup_145", "hard_chat_popup_292", "hard_chat_popup_291", "hard_battle_popup_293",
              "hard_battle_popup_332", "hard_tasks_popup_329"}) {
            all.emplace_back(key);
        }
        std::vector<std::string> unique;
        for (auto& key : all)
            if (std::find(unique.begin(), unique.end(), key) == unique.end()) unique.push_back(key);
        return unique;
    }();
    return keys;
}

void DictCorrection::PlaceAll() {
    auto* gui = App::GUI();
    if (!gui) return;
    Captions placing;
    PlaceCaptions(*gui, placing);
}

void DictCorrection::ChatHint() {
    auto* gui = App::GUI();
    auto* chat = gui ? gui->BattleChatPanelWidget->View.Get() : nullptr;
    if (!chat || !chat->placeholder) return;
    PlaceText(chat->placeholder.Get(),
              gui->BattleChatPanelWidget->curSelected == 1 ? "chat_hint_personal" : "chat_hint_general");
}

void DictCorrection::Update() {
    if (!App::GUI()) return;
    if (!done && CaptionsReady()) {
        done = true;
        PlaceAll();
    }
    if (done) ChatHint();
}

void DictGetter::Start() {
    auto* definitions = App::Definitions();
    if (!txt || !definitions) return;
    if (const auto* lang = definitions->FindLang(from)) txt->text = lang->GetText();
}

std::vector<std::string> ParseDict::Report() {
    std::vector<std::string> lines;
    auto visit = [&](Scene::Node& node) {
        for (auto* text : node.GetComponents<UI::Text>())
            if (HasCyrillicLetter(text->text)) lines.push_back(ReportLine(*text));
    };
    Scene::World::Instance().WalkAll(visit, true);
    for (Scene::Node* loaded : Scene::Resources::Instance().LoadedTemplates()) loaded->Walk(visit, true);
    return lines;
}

void ParseDict::Update() {
    if (!Scene::Input::Instance().GetKeyDown("h")) return;
    auto* app = AppController::Instance;
    if (app && !app->IsDevelopment()) return;
    std::ofstream out("gagaga.txt", std::ios::trunc | std::ios::binary);
    for (const auto& line : Report()) out << line << '\n';
}
