/*
 * Fills a character card from either a full character record or a compact board entry. Bind has to
 * run first to look up the parts. The fill methods then write only to parts that were found, so a
 * card template may leave some out.
 */
#include "client/shell/one_char_select.h"

#include "client/shell/dict_correction.h"
#include "client/shell/text_case.h"
#include "platform/scene/resources.h"

namespace {

// Gives an empty Ref when the path or the component is missing, which the null checks in the fill
// methods rely on.
template <class C>
Scene::Ref<C> Part(Scene::Node* card, const char* path) {
    Scene::Node* node = card->Find(path);
    return Scene::Ref<C>(node ? node->GetComponent<C>() : nullptr);
}

}  // namespace

void OneCharSelect::Bind() {
    Scene::Node* card = GetNode();
    activePortret = card->Find("ActivePortret");
    activeName = card->Find("ActiveName");
    nonactiveName = card->Find("NonactiveName");
    portret = Part<UI::Image>(card, "Portret");
    charName = Part<UI::Text>(card, "Name");
    charClass = Part<UI::Text>(card, "Class");
    lvl = Part<UI::Text>(card, "Level");
    power = Part<UI::Text>(card, "Power");
    place = Part<UI::Text>(card, "Place");
    gloryPower = Part<UI::Text>(card, "GloryPower");
    delta = Part<UI::Text>(card, "Delta");
    click = card->GetComponent<UI::Button>();
    delete_ = Part<UI::Button>(card, "Delete");
    deleteButton = delete_;
}

void OneCharSelect::Fill(const Models::Character& record, int pl, int gp) {
    // The card keeps its own copy, so later changes to the caller's record do not reach it.
    chr = std::make_shared<Models::Character>(record);
    // Splits the name into an upper-cased start and a lower-cased rest: with n = 1, "aNNA" shows
    // as "Anna". n must not exceed the name's size, because substr throws past the end.
    const std::size_t n = TextCase::FirstLength(record.Name);
    if (charName) charName->text = TextCase::Upper(record.Name.substr(0, n)) + TextCase::Lower(record.Name.substr(n));
    if (charClass) charClass->text = ParseClass(record.CharacterClass);
    if (lvl) lvl->text = std::to_string(record.Level);
    // Zero is shown; a negative number leaves the old text in place rather than clearing it.
    if (place && pl >= 0) place->text = std::to_string(pl);
    if (gloryPower && gp >= 0) gloryPower->text = std::to_string(gp);
    // Any other gender value ends the fill here, so both the portrait and the power stay as they
    // were.
    if (record.Gender != 0 && record.Gender != 1) return;
    if (portret)
        portret->sprite = Scene::Resources::Instance().LoadSprite(record.Gender == 0 ? "Icons/Avatars/ava_male01"
                                                                                     : "Icons/Avatars/ava_female01");
    if (power) power->text = std::to_string(record.Strength + record.Intelligence + record.Constitution + 300);
}

// Does not touch chr, the portrait or the power, so a reused card keeps those from its previous
// fill.
void OneCharSelect::Fill(const CompactEquip& entry, int pl, int value, int change) {
    const std::size_t n = TextCase::FirstLength(entry.name);
    if (charName) charName->text = TextCase::Upper(entry.name.substr(0, n)) + TextCase::Lower(entry.name.substr(n));
    if (charClass) charClass->text = DictCorrection::GetStr(entry.Class == 10 ? "create_warrior_name" : "create_rogue_name");
    if (lvl) lvl->text = std::to_string(entry.level);
    if (place && pl >= 0) place->text = std::to_string(pl);
    if (gloryPower && value >= 0) gloryPower->text = std::to_string(value);
    if (delta && change >= 0) delta->text = std::to_string(change);
}

void OneCharSelect::FillPower(const Models::Character& record, const CompactEquip& cq) {
    // Overwrites the sum written by Fill, so it has to come after it. Attributes of 10, 12 and 8
    // with an equipment power of 45 show 375.
    if (power) power->text = std::to_string(record.Strength + record.Constitution + record.Intelligence + cq.power + 300);
}

void OneCharSelect::Show(bool val) {
    if (auto* node = activePortret.Get()) node->SetActive(val);
    if (auto* node = activeName.Get()) node->SetActive(val);
    if (auto* node = nonactiveName.Get()) node->SetActive(!val);
}

std::string OneCharSelect::ParseClass(const std::string& what) {
    // The comparison ignores case, and any text other than "warlock", even an empty one, gives the
    // warrior name.
    return DictCorrection::GetStr(TextCase::Lower(what) == "warlock" ? "create_rogue_name" : "create_warrior_name");
}
