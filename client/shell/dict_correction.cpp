/*
 * Fills the client's fixed captions in English or Russian. A constant table pairs each caption's
 * element, given as a root function and a path below it, with a text key. DictCorrection::Update
 * waits until the game data and managers are there, then has PlaceCaptions walk the table once.
 * GetStr turns a key into text from the definitions' Lang list, and DictCorrection's placers go
 * through it, some at once and some as tasks that wait for the data or for a node. Keys gathers
 * the table's keys with further ones, and ParseDict reports loaded texts that still hold Cyrillic
 * letters.
 */
#include "client/shell/dict_correction.h"

#include "client/shell/gui.h"
#include "client/shell/gui_row_types.h"
#include "client/shell/lobby.h"
#include "client/shell/text_case.h"
#include "client/windows/chest_reward_window_controller.h"
#include "client/windows/chests_window_controller.h"
#include "client/windows/shop_reward_window_controller.h"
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

// False also while there is no lobby manager, which makes GetStr choose Russian. CaptionsReady
// therefore tests for the lobby too: without that, an English client could get Russian captions
// from the single placing.
bool ClientIsEnglish() {
    auto* lobby = App::Manager<Managers::Lobby>();
    return lobby && lobby->Language() == "en";
}

// The game data and the client's managers the captions need.
bool CaptionsReady() {
    auto* definitions = App::Definitions();
    // An empty Lang list counts as not ready, since GetStr would find no entry and the captions
    // would be filled with bare keys.
    return App::GUI() && definitions && !definitions->Lang.empty() && App::Manager<Managers::Lobby>();
}

// The text element at a path under root: on that object, else the first
// below it. Null when the template lacks it.
UI::Text* TextAt(Scene::Node* root, std::string_view path) {
    // An empty path stands for root itself, for table rows whose root function already returns the
    // element, such as ArenaNoFound<1>. A null root gives a null result, so callers can pass on
    // whatever a root function returned.
    Scene::Node* node = root ? (path.empty() ? root : root->Find(path)) : nullptr;
    if (!node) return nullptr;
    if (auto* text = node->GetComponent<UI::Text>()) return text;
    return node->GetComponentInChildren<UI::Text>(true);
}

// ViewOf, Under, ChildAt and NodeOf all answer null for a missing input, so they can be nested in
// one expression that comes out null at the first missing link.
template <class C>
Scene::Node* ViewOf(const std::shared_ptr<C>& row) {
    return row ? row->ViewNode() : nullptr;
}

Scene::Node* Under(Scene::Node* root, std::string_view path) { return root ? root->Find(path) : nullptr; }

Scene::Node* ChildAt(Scene::Node* node, std::size_t index) { return node ? node->Child(index) : nullptr; }

template <class T>
Scene::Node* NodeOf(const Scene::Ref<T>& ref) {
    return ref ? ref->GetNode() : nullptr;
}

// The roots the captions sit under: a row's view, or an element of one.
using Root = Scene::Node* (*)(Managers::GUI&);
using Field = std::string* (*)(Managers::GUI&);

// The row is a template argument, so each window gets a plain function whose address fits the Root
// type. A lambda that captured the row could not be converted to that type.
template <auto Row>
Scene::Node* ViewRoot(Managers::GUI& g) {
    return ViewOf(g.*Row);
}

// The row itself is dereferenced without a test, so it must exist when a caption is placed. Only
// the view may be null, and the callers check for that.
template <auto Row>
auto* ViewFields(Managers::GUI& g) {
    return (g.*Row)->View.Get();
}

Scene::Node* ArenaTournButton(Managers::GUI& g) {
    auto* arena = ViewFields<&Managers::GUI::ArenaWindow>(g);
    return arena ? NodeOf(arena->tournBtn) : nullptr;
}

template <std::size_t I>
Scene::Node* ArenaNoFound(Managers::GUI& g) {
    auto* arena = ViewFields<&Managers::GUI::ArenaWindow>(g);
    return ChildAt(Under(ChildAt(ChildAt(arena ? arena->enemyCont.Get() : nullptr, 0), 0), "NoFound"), I);
}

Scene::Node* ArenaCommentGlory(Managers::GUI& g) {
    auto* arena = ViewFields<&Managers::GUI::ArenaWindow>(g);
    return arena ? NodeOf(arena->commentGloryText) : nullptr;
}

Scene::Node* ShopReward(Managers::GUI& g) {
    return g.ShopWindow && g.ShopWindow->rewardWindow ? g.ShopWindow->rewardWindow->ViewNode() : nullptr;
}

// The size test must come before headers[I]: with three headers, ChatHeader<3> gives null and its
// caption is skipped. The key numbers don't follow I, as header 0 takes 289, header 2 takes 287
// and header 3 takes 290.
template <std::size_t I>
Scene::Node* ChatHeader(Managers::GUI& g) {
    auto* chat = ViewFields<&Managers::GUI::BattleChatPanelWidget>(g);
    return chat && I < chat->headers.size() ? NodeOf(chat->headers[I]) : nullptr;
}

Scene::Node* ChatPlaceholder(Managers::GUI& g) {
    auto* chat = ViewFields<&Managers::GUI::BattleChatPanelWidget>(g);
    return chat ? NodeOf(chat->placeholder) : nullptr;
}

template <std::size_t I>
Scene::Node* FinishTypeButton(Managers::GUI& g) {
    return ChildAt(Under(ViewOf(g.BattleFinishWindow), "LeftButtons"), I);
}

// Fills the root column of the Format rows, whose target is a string field. PlaceCaptions doesn't
// call root for that kind.
Scene::Node* NoRoot(Managers::GUI&) { return nullptr; }

// This and the three functions below return the address of a string inside the live view, to be
// overwritten in place. The pointer is good only as long as the view is, so it is used at once and
// not stored.
std::string* SkillRequiredLevelFormat(Managers::GUI& g) {
    auto* view = ViewFields<&Managers::GUI::SkillDescriptionWindow>(g);
    return view ? &view->RequiredLevelFormat : nullptr;
}
std::string* SkillDependencyFormat(Managers::GUI& g) {
    auto* view = ViewFields<&Managers::GUI::SkillDescriptionWindow>(g);
    return view ? &view->DependencyFormat : nullptr;
}
std::string* UsedPointsFormat(Managers::GUI& g) {
    auto* view = ViewFields<&Managers::GUI::BaseAttributesWidget>(g);
    return view ? &view->UsedPointsFormat : nullptr;
}
std::string* RatingsDescFormat(Managers::GUI& g) {
    auto* view = ViewFields<&Managers::GUI::RatingsWindow>(g);
    return view ? &view->DescFormat : nullptr;
}

// A new kind needs its own case in PlaceCaptions. ListCaptionKeys takes every kind except
// EnglishLiteral to hold a real key.
enum class Kind {
    Text,            // the key's text at path under the root
    Format,          // the key's text into a view's format string
    EnglishText,     // as Text, in the English client only
    EnglishLiteral,  // a fixed English text (the "key" column), in the English client only
    Later,           // the key's text at path once the root holds StoneEntry (a list that fills later)
};

// Root and field are functions rather than nodes, so the table can exist before the windows do and
// finds its targets anew at each placing. A Format row must set field, because PlaceCaptions calls
// it without a test; the other kinds leave it null.
struct Caption {
    Kind kind;
    Root root;
    const char* path;
    const char* key;
    Field field = nullptr;
};

using G = Managers::GUI;
// Its presence tells that the stone list has an entry. Both Later paths in the table begin with
// this path and go on below it.
constexpr const char* StoneEntry = "Content/StoneContainer/StoneProperty(Clone)";

// Every fixed caption of the windows and widgets, in placing order.
const Caption Captions[] = {
    {Kind::Text, ViewRoot<&G::ArenaWindow>, "Header66", "hard_arena_header_66"},
    {Kind::Text, ViewRoot<&G::ArenaWindow>, "Text68", "hard_arena_text_68"},
    {Kind::Text, ArenaTournButton, "Text", "hard_arena_button_114"},
    {Kind::Text, ArenaNoFound<1>, "", "hard_arena_button_115"},
    {Kind::Text, ArenaNoFound<2>, "", "hard_arena_button_117"},
    {Kind::Text, ArenaCommentGlory, "", "hard_arena_text_116"},
    {Kind::Text, ViewRoot<&G::ArenaWindow>, "DuelFailText", "duel_fail_text"},
    {Kind::Text, ViewRoot<&G::ArenaWindow>, "DuelFailHeader", "duel_fail_header"},
    {Kind::Text, ViewRoot<&G::ArenaWindow>, "Leave/leaver", "hard_duel_button_171"},
    {Kind::Text, ViewRoot<&G::ArenaWindow>, "Header193", "hard_labyrinth_header_193"},

    {Kind::Text, ViewRoot<&G::PartyWindow>, "Text64", "hard_arena_text_64"},
    {Kind::Text, ViewRoot<&G::PartyWindow>, "Text65", "hard_arena_text_65"},
    {Kind::Text, ViewRoot<&G::PartyWindow>, "Search/Placeholder", "hard_allies_search_placeholders_180"},
    {Kind::Text, ViewRoot<&G::PartyWindow>, "Button181/Text", "hard_allies_search_button_181"},

    {Kind::Text, ViewRoot<&G::ReplaceWindow>, "Button44/Text", "hard_object_button_44"},
    {Kind::Text, ViewRoot<&G::ReplaceWindow>, "Text47", "hard_object_text_47"},
    {Kind::Text, ViewRoot<&G::ReplaceWindow>, "Text48", "hard_object_text_48"},
    {Kind::Text, ViewRoot<&G::ReplaceWindow>, "Button46/Text", "hard_object_button_46"},
    {Kind::Text, ViewRoot<&G::ReplaceWindow>, "Button45/Text", "hard_object_button_45"},

    {Kind::Text, ViewRoot<&G::BackpackWindow>, "Header/Caption", "hard_profile_header_25"},

    {Kind::Text, ViewRoot<&G::BlacksmithWindow>, "Button73/Text", "hard_blacksmith_button_73"},
    {Kind::Text, ViewRoot<&G::BlacksmithWindow>, "Text70", "hard_blacksmith_text_70"},
    {Kind::Text, ViewRoot<&G::BlacksmithWindow>, "Header69", "hard_blacksmith_header_69"},
    {Kind::Text, ViewRoot<&G::BlacksmithWindow>, "Button72/Text", "hard_blacksmith_button_72"},
    {Kind::Text, ViewRoot<&G::BlacksmithWindow>, "BlacksmithText", "blacksmith_text"},
    // The stone list fills later; its first entry gets the labels.
    {Kind::Later, ViewRoot<&G::BlacksmithWindow>, "Content/StoneContainer/StoneProperty(Clone)/Upgrade/Image/NA/Text (1)",
     "hard_skills_button_55"},
    {Kind::Later, ViewRoot<&G::BlacksmithWindow>, "Content/StoneContainer/StoneProperty(Clone)/Upgrade/Image/Blue/Text",
     "hard_skills_button_55"},

    {Kind::Text, ViewRoot<&G::SintezWindow>, "Text71", "hard_blacksmith_text_71"},
    {Kind::Text, ViewRoot<&G::SintezWindow>, "Name110", "hard_lobby_build_name_110"},
    {Kind::Text, ViewRoot<&G::SintezWindow>, "Content/Header/Text", "hard_shop_text_78"},
    {Kind::Text, ViewRoot<&G::SintezWindow>, "Button72/Text", "hard_blacksmith_button_72"},
    {Kind::Text, ViewRoot<&G::SintezWindow>, "Button72 (1)/Text", "hard_blacksmith_button_72"},
    {Kind::Text, ViewRoot<&G::SintezWindow>, "Text129", "hard_synthesis_text_129"},
    {Kind::Text, ViewRoot<&G::SintezWindow>, "Button128/Text", "hard_synthesis_button_128"},

    {Kind::Text, ViewRoot<&G::ShopWindow>, "Header/Title", "hard_shop_header_4"},
    {Kind::Text, ViewRoot<&G::ShopWindow>, "Footer/TImer/Description", "hard_shop_text_74"},
    {Kind::Text, ViewRoot<&G::ShopWindow>, "Footer/ButtonSoft/Image/Text", "hard_shop_button_75"},
    {Kind::Text, ViewRoot<&G::ShopWindow>, "Footer/ButtonLucky/Image/Text", "hard_shop_button_75"},
    {Kind::Text, ViewRoot<&G::ShopWindow>, "Content/Product01/Image/Sold/Name", "hard_shop_text_80"},
    {Kind::Text, ViewRoot<&G::ShopWindow>, "Content/Product02/Image/Sold/Name", "hard_shop_text_80"},
    {Kind::Text, ViewRoot<&G::ShopWindow>, "Content/Product03/Image/Sold/Name", "hard_shop_text_80"},
    {Kind::Text, ViewRoot<&G::ShopWindow>, "Content/Product04/Image/Sold/Name", "hard_shop_text_80"},
    {Kind::Text, ViewRoot<&G::ShopWindow>, "Content/Product05/Image/Sold/Name", "hard_shop_text_80"},
    {Kind::Text, ViewRoot<&G::ShopWindow>, "Content/Product06/Image/Sold/Name", "hard_shop_text_80"},
    {Kind::Text, ViewRoot<&G::ShopWindow>, "Content/Product07/Image/Sold/Name", "hard_shop_text_80"},
    {Kind::Text, ShopReward, "Footer/ButtonOneMore/Image/Text", "hard_shop_button_76"},
    {Kind::Text, ShopReward, "Footer/ButtonOk/Image/Text", "hard_shop_button_77"},
    {Kind::Text, ShopReward, "Content/Header/Text", "hard_shop_text_78"},
    {Kind::Text, ShopReward, "Content/Text1/Name", "hard_shop_text_79"},

    {Kind::Text, ViewRoot<&G::ChestsWidget>, "Image/Text", "hard_lobby_name_39"},
    {Kind::Text, ViewRoot<&G::AchievementsWidget>, "Image/Text", "hard_lobby_name_38"},
    {Kind::Text, ViewRoot<&G::MapWidget>, "Image/Text", "hard_lobby_name_40"},

    {Kind::Text, ViewRoot<&G::AbilitiesWindow>, "Top/Title", "hard_skills_header_50"},
    {Kind::Text, ViewRoot<&G::AbilitiesWindow>, "Right/Image/Caption1/Title", "hard_skills_text_51"},
    {Kind::Text, ViewRoot<&G::AbilitiesWindow>, "Right/Image/Caption2/Title", "hard_skills_text_52"},

    {Kind::Text, ViewRoot<&G::SkillDescriptionWindow>, "Image/Bottom/ButtonEquip/Image/Text", "hard_skills_button_53"},
    {Kind::Text, ViewRoot<&G::SkillDescriptionWindow>, "Image/Bottom/ButtonUnequip/Image/Text", "hard_skills_button_54"},
    {Kind::Text, ViewRoot<&G::SkillDescriptionWindow>, "Image/Bottom/ButtonUpgrade/Image/Text", "hard_skills_button_55"},
    {Kind::Text, ViewRoot<&G::SkillDescriptionWindow>, "Image/Bottom/ButtonUpgrade/Image/NA/Text (1)", "hard_skills_button_55"},
    {Kind::Text, ViewRoot<&G::SkillDescriptionWindow>, "Image/Bottom/ButtonTeach/Image/Text", "hard_skills_button_56"},
    {Kind::Text, ViewRoot<&G::SkillDescriptionWindow>, "Image/Bottom/ButtonShop/Image/Text", "hard_skills_button_57"},
    {Kind::Format, NoRoot, "", "hard_skills_text_62", SkillRequiredLevelFormat},
    {Kind::Format, NoRoot, "", "hard_skills_text_210", SkillDependencyFormat},

    {Kind::Text, ViewRoot<&G::OptionsWindow>, "Text3", "hard_options_text_3"},
    {Kind::Text, ViewRoot<&G::OptionsWindow>, "Text3 (1)", "hard_options_text_3"},
    {Kind::Text, ViewRoot<&G::OptionsWindow>, "Header96", "hard_options_header_96"},
    {Kind::Text, ViewRoot<&G::OptionsWindow>, "Text97", "hard_options_text_97"},
    {Kind::Text, ViewRoot<&G::OptionsWindow>, "Text97 (1)", "hard_options_text_97"},
    {Kind::Text, ViewRoot<&G::OptionsWindow>, "Text97 (2)", "hard_options_text_97"},
    {Kind::Text, ViewRoot<&G::OptionsWindow>, "Button98/Text", "hard_options_button_98"},
    {Kind::Text, ViewRoot<&G::OptionsWindow>, "Button99/Text", "hard_options_button_99"},
    {Kind::Text, ViewRoot<&G::OptionsWindow>, "Button100/Text", "hard_options_button_100"},
    {Kind::Text, ViewRoot<&G::OptionsWindow>, "Header101", "hard_options_header_101"},
    {Kind::Text, ViewRoot<&G::OptionsWindow>, "Text102", "hard_options_text_102"},
    {Kind::Text, ViewRoot<&G::OptionsWindow>, "Button103/Text", "hard_options_button_103"},
    {Kind::Text, ViewRoot<&G::OptionsWindow>, "Button104/Text", "hard_options_button_104"},

    {Kind::Text, ViewRoot<&G::BattleFinishRoundWindow>, "HeaderLose/Text", "hard_battle_finish_text_59"},
    {Kind::Text, ViewRoot<&G::BattleFinishRoundWindow>, "HeaderWin/Text", "hard_battle_finish_text_58"},

    {Kind::Text, ViewRoot<&G::BattleAttributesWidget>, "Header/Caption", "hard_profile_header_9"},
    {Kind::Text, ViewRoot<&G::EquipmentWidget>, "Header/Caption", "hard_profile_header_17"},

    // Each caption is named after its key's kind and number; a button's is its "Text".
    {Kind::Text, ViewRoot<&G::BaseAttributesWidget>, "Header26", "hard_profile_header_26"},
    {Kind::Text, ViewRoot<&G::BaseAttributesWidget>, "Button16/Text", "hard_profile_button_16"},
    {Kind::Text, ViewRoot<&G::BaseAttributesWidget>, "Popup19", "hard_profile_popup_19"},
    {Kind::Text, ViewRoot<&G::BaseAttributesWidget>, "Popup20", "hard_profile_popup_20"},
    {Kind::Text, ViewRoot<&G::BaseAttributesWidget>, "Popup21", "hard_profile_popup_21"},
    {Kind::Text, ViewRoot<&G::BaseAttributesWidget>, "Text11", "hard_profile_text_11"},
    {Kind::Text, ViewRoot<&G::BaseAttributesWidget>, "Text12", "hard_profile_text_12"},
    {Kind::Text, ViewRoot<&G::BaseAttributesWidget>, "Text13", "hard_profile_text_13"},
    {Kind::Text, ViewRoot<&G::BaseAttributesWidget>, "Text10", "hard_profile_text_10"},
    {Kind::Text, ViewRoot<&G::BaseAttributesWidget>, "Text14", "hard_profile_text_14"},
    {Kind::Text, ViewRoot<&G::BaseAttributesWidget>, "Text15", "hard_profile_text_15"},
    {Kind::Format, NoRoot, "", "hard_profile_text_14", UsedPointsFormat},

    {Kind::Text, ViewRoot<&G::ResetWindow>, "Header22", "hard_profile_header_22"},
    {Kind::EnglishLiteral, ViewRoot<&G::ResetWindow>, "Bottom/Button/Image/ToShop/Buy", "Buy"},

    {Kind::Text, ViewRoot<&G::StatsAnimWindow>, "Header6", "hard_rating_header_6"},

    {Kind::Text, ViewRoot<&G::RatingsWindow>, "Header7", "hard_rating_header_7"},
    {Kind::Text, ViewRoot<&G::RatingsWindow>, "Button49/Text", "hard_rating_button_49"},
    {Kind::Text, ViewRoot<&G::RatingsWindow>, "Button49 (1)/Text", "hard_rating_button_49"},
    {Kind::Text, ViewRoot<&G::RatingsWindow>, "Button49 (2)/Text", "hard_rating_button_49"},
    {Kind::Text, ViewRoot<&G::RatingsWindow>, "Header111", "hard_rating_header_111"},
    {Kind::Text, ViewRoot<&G::RatingsWindow>, "Header6", "hard_rating_header_6"},
    {Kind::Format, NoRoot, "", "hard_rating_text_28", RatingsDescFormat},

    {Kind::Text, ChatHeader<0>, "", "hard_chat_header_289"},
    {Kind::Text, ChatHeader<1>, "", "hard_chat_header_288"},
    {Kind::Text, ChatHeader<2>, "", "hard_chat_header_287"},
    {Kind::Text, ChatHeader<3>, "", "hard_chat_header_290"},
    {Kind::Text, ViewRoot<&G::BattleChatPanelWidget>, "Send/Text", "hard_chat_button_32"},
    {Kind::Text, ChatPlaceholder, "", "chat_hint_personal"},

    {Kind::Text, ViewRoot<&G::ChestsWindow>, "Header82", "hard_chest_header_82"},
    {Kind::Text, ViewRoot<&G::AchievementsWindow>, "Text95", "hard_achievements_text_95"},

    {Kind::EnglishLiteral, FinishTypeButton<0>, "Image/Text", "Best "},
    {Kind::EnglishText, FinishTypeButton<0>, "Image/TypeText", "hard_battle_text_153"},
    {Kind::EnglishLiteral, FinishTypeButton<1>, "Image/Text", "Best "},
    {Kind::EnglishText, FinishTypeButton<1>, "Image/TypeText", "hard_battle_text_154"},
    {Kind::EnglishLiteral, FinishTypeButton<2>, "Image/Text", "Best "},
    {Kind::EnglishText, FinishTypeButton<2>, "Image/TypeText", "hard_battle_text_155"},

    {Kind::Text, ViewRoot<&G::BattleStatsWindow>, "EndBattleButtonText", "hard_battle_button_156"},
    {Kind::Text, ViewRoot<&G::BattleStatsWindow>, "Attack/Caption", "hard_battle_text_153"},
    {Kind::Text, ViewRoot<&G::BattleStatsWindow>, "Protection/Caption", "hard_battle_text_154"},
    {Kind::Text, ViewRoot<&G::BattleStatsWindow>, "Healing/Caption", "hard_battle_text_155"},
    {Kind::Text, ViewRoot<&G::BattleStatsWindow>, "Attack/NewRecord", "hard_battle_text_164"},
    {Kind::Text, ViewRoot<&G::BattleStatsWindow>, "Protection/NewRecord", "hard_battle_text_164"},
    {Kind::Text, ViewRoot<&G::BattleStatsWindow>, "Healing/NewRecord", "hard_battle_text_164"},

    {Kind::Text, ViewRoot<&G::Rematch>, "prepare", "hard_battle_text_162"},

    {Kind::Text, ViewRoot<&G::PopupWindow>, "Duel/Text167", "hard_duel_text_167"},
    {Kind::Text, ViewRoot<&G::PopupWindow>, "Duel/Text168", "hard_duel_text_168"},
    {Kind::Text, ViewRoot<&G::PopupWindow>, "Duel/Header166", "hard_duel_header_166"},

    {Kind::Text, ViewRoot<&G::RewardEffectsWindow>, "Button174/Text", "hard_battle_button_174"},
};

// The keys of the captions, in placing order (literals are no keys).
void ListCaptionKeys(std::vector<std::string>& keys) {
    // Repeated keys are kept here and dropped in Keys. The language plays no part, so the
    // EnglishText keys are listed for a Russian client as well.
    for (const Caption& caption : Captions)
        if (caption.kind != Kind::EnglishLiteral) keys.emplace_back(caption.key);
}

void PlaceCaptions(Managers::GUI& g) {
    // Needed only for the two English kinds. GetStr asks for the language itself at each key it
    // finds.
    const bool english = ClientIsEnglish();
    for (const Caption& caption : Captions) {
        switch (caption.kind) {
            case Kind::EnglishText:
                // Leaves the switch, not the loop: a client in another language keeps the
                // template's own text here and goes on to the next row.
                if (!english) break;
                // From here an English client treats the row as plain Text, and GetStr returns the
                // entry's EnText.
                [[fallthrough]];
            case Kind::Text:
                if (auto* text = TextAt(caption.root(g), caption.path)) text->text = DictCorrection::GetStr(caption.key);
                break;
            case Kind::Format:
                // Replaces the whole format string. One key may serve two rows:
                // hard_profile_text_14 is the text of "Text14" and also the UsedPointsFormat of
                // the same widget.
                if (auto* field = caption.field(g)) *field = DictCorrection::GetStr(caption.key);
                break;
            case Kind::EnglishLiteral:
                if (!english) break;
                // The key column is written as it stands, without a lookup, so the trailing space
                // in "Best " reaches the element.
                if (auto* text = TextAt(caption.root(g), caption.path)) text->text = caption.key;
                break;
            case Kind::Later:
                // Only the root has to exist now. The wait runs as a task of its own for each
                // Later row, so the loop isn't held up by a list that is still empty.
                if (Scene::Node* root = caption.root(g))
                    DictCorrection::PlaceTextFind(root, StoneEntry, caption.path, caption.key);
                break;
        }
    }
}

// Both parameters are taken by value, because the task may outlive the caller by many frames and a
// reference could dangle by then. The element is fetched again after the wait and skipped if it is
// gone.
Task PlaceWhenReady(Scene::Ref<UI::Text> txt, std::string key) {
    while (!CaptionsReady()) co_await NextFrame{};
    if (auto* text = txt.Get()) DictCorrection::PlaceText(text, key);
}

// Looks before it waits, so a node that is already there gets its text without a frame's delay.
// Otherwise it looks again once a frame for as long as root lives.
Task PlaceWhenFound(Scene::Ref<Scene::Node> root, std::string check, std::string full, std::string key) {
    for (;;) {
        Scene::Node* node = root.Get();
        // Ends the task when root has gone away, for instance with its window; otherwise the next
        // line would use a null node.
        if (!node) co_return;
        if (node->Find(check)) break;
        co_await NextFrame{};
    }
    // Tried once only: if check was found but full has no text, nothing is written and the task
    // ends.
    if (auto* text = TextAt(root.Get(), full)) text->text = DictCorrection::GetStr(key);
}

// UTF-8 Cyrillic letters: U+0401, U+0410..U+044F, U+0451.
bool HasCyrillicLetter(std::string_view text) {
    // Comparing i + 1 keeps text[i + 1] in range and skips the loop for texts of zero or one byte.
    // With size() - 1 the bound would wrap around to a huge number for an empty text.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        // Where char is signed, 0xD0 would read as a negative number and never equal the constants
        // below, hence the casts.
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = static_cast<unsigned char>(text[i + 1]);
        // The alphabet is split over two lead bytes: 0xD0 with 0x90..0xBF is U+0410..U+043F, and
        // 0xD1 with 0x80..0x8F is U+0440..U+044F. The two letters outside that run are 0xD0 0x81
        // and 0xD1 0x91. In valid UTF-8 neither lead byte can be a continuation byte, so stepping
        // one byte at a time can't match in the middle of another character.
        if (a == 0xD0 && (b == 0x81 || (b >= 0x90 && b <= 0xBF))) return true;
        if (a == 0xD1 && (b == 0x91 || (b >= 0x80 && b <= 0x8F))) return true;
    }
    return false;
}

// Climbs from the element to the topmost parent, so the path reads the other way round from those
// in Captions. A text "X" on node "Text" under "Button44" gives "X  -  Text/Button44/", followed
// by the names of the parents above.
std::string ReportLine(const UI::Text& text) {
    std::string line = text.text + "  -  ";
    for (const Scene::Node* node = text.GetNode(); node; node = node->Parent()) line += node->Name() + "/";
    return line;
}

}  // namespace

// Compares the keys one by one from the front, so a call costs more the longer the list is. A
// found entry's text is returned as it stands, even when empty; the key comes back only when no
// entry matches or there are no definitions.
std::string DictCorrection::GetStr(const std::string& key) {
    auto* definitions = App::Definitions();
    if (!definitions) return key;
    for (const auto& lang : definitions->Lang) {
        if (lang.Key == key) return ClientIsEnglish() ? lang.EnText : lang.Text;
    }
    return key;
}

void DictCorrection::PlaceText(UI::Text* txt, const std::string& key) {
    // A null element is ignored, which lets callers hand in the result of TextAt unchecked.
    if (txt) txt->text = GetStr(key);
}

void DictCorrection::PlaceTextCor(Scene::Ref<UI::Text> txt, std::string key) {
    // The arguments are moved into the task, which then owns them for as long as it waits.
    AppController::Run(PlaceWhenReady(std::move(txt), std::move(key)));
}

void DictCorrection::PlaceTextFind(Scene::Ref<Scene::Node> root, std::string check, std::string full,
                                   std::string key) {
    AppController::Run(PlaceWhenFound(std::move(root), std::move(check), std::move(full), std::move(key)));
}

// Unlike the table's captions these are placed at each call. The reward panel is optional: without
// it TextAt gets a null root and the three texts are skipped.
void DictCorrection::Backsy() {
    auto* gui = App::GUI();
    if (!gui) return;
    const auto& chests = gui->ChestsWindow;
    Scene::Node* reward = chests->rewardWindow ? chests->rewardWindow->ViewNode() : nullptr;
    PlaceText(TextAt(reward, "Content/Header/Text"), "hard_shop_text_78");
    PlaceText(TextAt(reward, "Content/Text1/Name"), "hard_shop_text_79");
    PlaceText(TextAt(reward, "Footer/ButtonOk/Image/Text"), "hard_shop_button_77");
    // The price captions are changed only for English and only while the window has a view, as the
    // cost elements are fields of that view.
    if (!ClientIsEnglish() || !chests->View) return;
    // Ties a cost element to the Russian words expected in the caption beside it and to the key of
    // the text that replaces them.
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
        // The caption is looked up from the cost element's parent, so cost and caption must sit
        // under the same node.
        UI::Text* caption = cost && cost->Parent() ? TextAt(cost->Parent(), "Caption") : nullptr;
        // Replaces a caption only while it holds the expected Russian words, so one that is
        // already English stays as it is. The words are in lower case because the caption is
        // lowered before the search. They alone don't tell the prices apart, since "25 кристальных
        // сундуков" also contains "5 кристальных сундуков"; the right key comes from the cost
        // element each caption belongs to.
        if (caption && TextCase::Lower(caption->text).find(price.russian) != std::string::npos) caption->text = GetStr(price.key);
    }
}

const std::vector<std::string>& DictCorrection::Keys() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> all;
        ListCaptionKeys(all);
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
        // Keeps the first occurrence of each key and so the placing order, which sorting would
        // lose. For example, hard_shop_text_80 stands in seven table rows but is listed once, and
        // hard_shop_text_78 appears both in the table and in the list above.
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
    PlaceCaptions(*gui);
}

// Category 1 gets the personal hint and any other the general one. The text is written again at
// each call, so a change of category or language shows without a signal.
void DictCorrection::ChatHint() {
    auto* gui = App::GUI();
    auto* chat = gui ? gui->BattleChatPanelWidget->View.Get() : nullptr;
    if (!chat || !chat->placeholder) return;
    PlaceText(chat->placeholder.Get(),
              gui->BattleChatPanelWidget->curSelected == 1 ? "chat_hint_personal" : "chat_hint_general");
}

void DictCorrection::Update() {
    if (!App::GUI()) return;
    // The flag limits the table to one placing. Placing it every frame would also start new
    // waiting tasks for the Later rows each time.
    if (!done && CaptionsReady()) {
        done = true;
        PlaceAll();
    }
    // Runs after PlaceAll in the same frame, because the table puts the personal hint into the
    // placeholder whatever the category is. Before done is set, the hint could come out as a bare
    // key.
    if (done) ChatHint();
}

void DictGetter::Start() {
    auto* definitions = App::Definitions();
    if (!txt || !definitions) return;
    // An unknown key leaves the element's own text standing, whereas GetStr would put the key
    // there.
    if (const auto* lang = definitions->FindLang(from)) txt->text = lang->GetText();
}

std::vector<std::string> ParseDict::Report() {
    std::vector<std::string> lines;
    // Shared by both walks below. A node may carry several text components, and each one with a
    // Cyrillic letter adds its own line.
    auto visit = [&](Scene::Node& node) {
        for (auto* text : node.GetComponents<UI::Text>())
            if (HasCyrillicLetter(text->text)) lines.push_back(ReportLine(*text));
    };
    // Live scenes come first, then the loaded templates, which hold texts of windows that may not
    // have been opened yet. A text found in a template and in its live copy is listed twice.
    Scene::World::Instance().WalkAll(visit, true);
    for (Scene::Node* loaded : Scene::Resources::Instance().LoadedTemplates()) loaded->Walk(visit, true);
    return lines;
}

void ParseDict::Update() {
    if (!Scene::Input::Instance().GetKeyDown("h")) return;
    auto* app = AppController::Instance;
    // An AppController that reports no development build stops the report here, before the file is
    // touched.
    if (app && !app->IsDevelopment()) return;
    // Each press replaces the previous report. Binary mode keeps line ends as a single '\n' on
    // Windows too.
    std::ofstream out("gagaga.txt", std::ios::trunc | std::ios::binary);
    for (const auto& line : Report()) out << line << '\n';
}
