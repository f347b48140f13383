/*
 * Drives the character creation panel, from its buttons to the record sent to the server. Bind
 * collects the widgets, and Show, which needs them, wires the listeners and rolls a random start.
 * Clicks change `prefs` or `selectedClass` and end in FillFromPrefs, which refreshes the captions
 * and the preview unit. `shouldRecreate` tells it whether the unit must be rebuilt or only dressed
 * anew, so it has to be set before that call. The name takes its own path through NameChanged and
 * FilterName into `charName`, and CreateChar sends it all as one record.
 */
#include "client/shell/char_creation_controller.h"

#include "client/battle/visualizers.h"
#include "client/shell/dict_correction.h"
#include "client/shell/extended_button.h"
#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/client.h"
#include "core/messages/characters.h"
#include "diagnostics/analytics_controller.h"
#include "platform/random/random.h"
#include "platform/scene/resources.h"

#include <fmt/format.h>

#include <type_traits>

#include <memory>

namespace {

// Callers use the result as an array index or option number, so it must stay below n.
int RandomBelow(int n) { return Random::Shared().Range(0, n); }

// Code points of a UTF-8 text; a broken sequence counts byte by byte.
std::u32string Decode(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 110xxxxx is two bytes, 1110xxxx three, 11110xxx four.
        // Anything else above 0x7F, such as a stray continuation byte, gives 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // An unknown lead byte or a sequence cut off by the end of the text becomes U+FFFD, and
        // only one byte is skipped, so decoding picks up again at the next. Filtered later drops
        // that mark.
        if (len == 0 || i + len > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask strips the length bits from the lead byte, and each further byte adds six bits.
        // For "я", bytes D1 8F, D1 & 1F is 11 hex; shifted by six it is 440, and with 0F added it
        // is 44F.
        char32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

// Three bytes reach up to U+FFFF, which is more than enough here: Filtered passes on only allowed
// characters, and the highest of them, U+044F, takes two.
void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// "ё" and "Ё" lie outside the two Cyrillic ranges, so they are not allowed. The space is the only
// character accepted besides letters and digits.
bool Allowed(char32_t c) {
    return (c >= U'а' && c <= U'я') || (c >= U'А' && c <= U'Я') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') || c == ' ';
}

}  // namespace

void CharCreationController::Bind(Scene::Node* root) {
    panel = root;
    if (!root) return;
    // The second argument is a null pointer that only carries the component type. A missing node
    // or component gives an empty reference, which is why later code tests each widget before use.
    auto part = [root](const std::string& path, auto* kind) {
        using C = std::remove_pointer_t<decltype(kind)>;
        Scene::Node* node = root->Find(path);
        return Scene::Ref<C>(node ? node->GetComponent<C>() : nullptr);
    };
    input = part("InputField", static_cast<UI::InputField*>(nullptr));
    createButton = part("Create", static_cast<UI::Button*>(nullptr));
    backButton = part("Back", static_cast<UI::Button*>(nullptr));
    randomNameButton = part("RandomName", static_cast<UI::Button*>(nullptr));
    randomizePrefButton = part("Randomize", static_cast<UI::Button*>(nullptr));
    charClass = part("ClassName", static_cast<UI::Text*>(nullptr));
    charDescription = part("Description", static_cast<UI::Text*>(nullptr));
    charIcon = part("Icon", static_cast<UI::Image*>(nullptr));
    charDiag = part("Diag", static_cast<UI::Image*>(nullptr));
    hintObj = root->Find("Hint");
    for (std::size_t i = 0; i < charClassButtons.size(); ++i)
        charClassButtons[i] = part(fmt::format("Classes/Class{}", i), static_cast<UI::Button*>(nullptr));
    for (std::size_t i = 0; i < prefTexts.size(); ++i) {
        changeButtonNext[i] = part(fmt::format("Options/Option{}/Next", i), static_cast<UI::Button*>(nullptr));
        changeButtonPrev[i] = part(fmt::format("Options/Option{}/Prev", i), static_cast<UI::Button*>(nullptr));
        prefTexts[i] = part(fmt::format("Options/Option{}/Text", i), static_cast<UI::Text*>(nullptr));
    }
}

void CharCreationController::Show(bool val) {
    shown = val;
    if (auto* node = panel.Get()) node->SetActive(val);
    if (auto* node = backButton.Get()) node->GetNode()->SetActive(BackButtonShown);
    if (!val) return;
    AnalyticsController::JustSend("\xD0\xA1reature_character_open");
    if (auto* field = input.Get()) {
        charName = field->text();
        // Counted in UTF-16 units by the field, as by the server's check.
        field->characterLimit = NameLimit;
        // Show can run many times on the same widgets. Without clearing first, each opening would
        // add another listener and one click would act several times.
        field->onValueChanged.RemoveAllListeners();
        field->onValueChanged.AddListener([this](const std::string& nm) {
            // NameChanged comes first, as it records that the player typed; FilterName then
            // replaces the raw name with the filtered one.
            NameChanged(nm);
            FilterName();
        });
    }
    if (auto* button = randomNameButton.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { RandomizeName(); });
    }
    if (auto* button = createButton.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { CreateChar(); });
    }
    for (std::size_t i = 0; i < prefTexts.size(); ++i) {
        const int index = static_cast<int>(i);
        if (auto* button = changeButtonNext[i].Get()) {
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([this, index] { ClickNext(index); });
        }
        if (auto* button = changeButtonPrev[i].Get()) {
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([this, index] { ClickPrev(index); });
        }
    }
    if (auto* button = randomizePrefButton.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { RandomizePrefs(false); });
    }
    UnlockChars();
    for (std::size_t i = 0; i < charClassButtons.size(); ++i) {
        auto* button = charClassButtons[i].Get();
        if (!button) continue;
        const int index = static_cast<int>(i);
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this, index] { ClickClass(index); });
        // The locked classes answer on press and keep their hint while held.
        if (auto* extended = dynamic_cast<ExtendedButton*>(button)) {
            // Classes below `maxSelected` behave as plain buttons. For the others, closing the
            // press takes the hint away.
            extended->UseAsBaseButton = index < maxSelected;
            if (index >= maxSelected) extended->onClose = [this] { CloseHint(); };
        }
    }
    // UnlockChars has just selected class 0. Resetting the selection keeps ClickClass from
    // returning early when the random pick is 0 as well.
    selectedClass = -1;
    ClickClass(RandomBelow(2));
    prefs = {0, 1, 1, 1, 1};
    // Forced, so the preview is rebuilt even if the gender comes out the same.
    RandomizePrefs(true);
}

void CharCreationController::SetClassState(int t, int index) {
    if (t < 0 || static_cast<std::size_t>(t) >= charClassButtons.size()) return;
    auto* button = charClassButtons[static_cast<std::size_t>(t)].Get();
    if (!button) return;
    Scene::Node* node = button->GetNode();
    // Exactly one child of a class button is active at a time: 0 for selected, 1 for available, 2
    // for locked. An index past the last child hides them all.
    for (std::size_t i = 0; i < node->ChildCount(); ++i) node->Child(i)->SetActive(static_cast<int>(i) == index);
}

void CharCreationController::UnlockChars() {
    for (int i = 0; i < maxChars; ++i) SetClassState(i, i < maxSelected ? 1 : 2);
    ClickClass(0);
}

void CharCreationController::ClearClasses() {
    // Stops at `maxSelected`, so the locked buttons keep their locked look.
    for (int i = 0; i < maxSelected; ++i) SetClassState(i, 1);
}

void CharCreationController::ClickClass(int index) {
    if (index < 0 || index >= maxChars) return;
    // A locked class only shows its hint for five seconds; the current selection stays as it is.
    if (index >= maxSelected) {
        SetContent(DictCorrection::GetStr(hintDescr[static_cast<std::size_t>(index)]), 5.0f);
        return;
    }
    // Clicking the selected class again must not rebuild the preview.
    if (index == selectedClass) return;
    ClearClasses();
    shouldRecreate = true;
    selectedClass = index;
    SetClassState(index, 0);
    const auto i = static_cast<std::size_t>(index);
    if (auto* text = charDescription.Get()) text->text = DictCorrection::GetStr(dictDescr[i]);
    if (auto* text = charClass.Get()) text->text = DictCorrection::GetStr(dictNames[i]);
    auto& resources = Scene::Resources::Instance();
    if (auto* image = charIcon.Get()) image->sprite = resources.LoadSprite(classIcons[i]);
    if (auto* image = charDiag.Get()) image->sprite = resources.LoadSprite(classDiagr[i]);
    FillFromPrefs();
}

void CharCreationController::ClickNext(int index) {
    if (index < 0 || index >= 5) return;
    const int m = maxPrefs[static_cast<std::size_t>(index)];
    int& value = prefs[static_cast<std::size_t>(index)];
    value = (value + 1) % m;
    // Only gender, option 0, may be 0; the others count from 1. With m = 4, a value of 3 wraps to
    // 0 and is lifted to 1, while gender with m = 2 goes from 1 back to 0.
    if (index > 0 && value == 0) value = 1;
    if (index == 0) shouldRecreate = true;
    FillFromPrefs();
}

void CharCreationController::ClickPrev(int index) {
    if (index < 0 || index >= 5) return;
    const int m = maxPrefs[static_cast<std::size_t>(index)];
    int& value = prefs[static_cast<std::size_t>(index)];
    // Adding m first keeps the remainder from going negative. With m = 4, a gender-like 0 would
    // become 3; for the other options 1 becomes 0, which the next step turns into 3.
    value = (value + m - 1) % m;
    if (index > 0 && value == 0) value = m - 1;
    if (index == 0) shouldRecreate = true;
    FillFromPrefs();
}

void CharCreationController::RandomizePrefs(bool force) {
    const int gender = prefs[0];
    for (std::size_t i = 0; i < prefs.size(); ++i) {
        prefs[i] = RandomBelow(maxPrefs[i]);
        // Zero is no valid value for these options. Folding it into 1 makes 1 twice as likely as
        // any other value.
        if (i > 0 && prefs[i] == 0) prefs[i] = 1;
    }
    // Gender is the only preference that needs a new unit; the rest is applied to the existing
    // one.
    if (force || prefs[0] != gender) shouldRecreate = true;
    FillFromPrefs();
}

void CharCreationController::RandomizeName() {
    charName = rndNames[static_cast<std::size_t>(RandomBelow(static_cast<int>(rndNames.size())))];
    // Set without notifying, so a random name neither counts as typed by the player nor sends the
    // analytics event.
    if (auto* field = input.Get()) field->SetTextWithoutNotify(charName);
}

void CharCreationController::NameChanged(const std::string& nm) {
    // The event is sent only for the first edit, as `nameCh` stays set afterwards.
    if (!nameCh) AnalyticsController::JustSend("\xD0\xA1reature_character_name");
    nameCh = true;
    charName = nm;
}

std::string CharCreationController::Filtered(const std::string& text) {
    std::string out;
    for (char32_t c : Decode(text))
        if (Allowed(c)) Append(out, c);
    return out;
}

void CharCreationController::FilterName() {
    // The field's text wins; without a field the stored name is filtered instead.
    charName = Filtered(input ? input->text() : charName);
    // Written back only when filtering removed something, and silently, since a notification would
    // call this method again.
    if (auto* field = input.Get(); field && field->text() != charName) field->SetTextWithoutNotify(charName);
}

Models::Character CharCreationController::Record() const {
    Models::Character chr;
    chr.Level = 1;
    chr.Name = charName;
    chr.Power = 100;
    chr.Tatoo = 0;
    chr.Beardtype = 0;
    chr.Gender = prefs[0];
    chr.Facetype = prefs[1];
    chr.Facecolor = prefs[2];
    chr.Hairtype = prefs[3];
    chr.Haircolor = prefs[4];
    // Only the first two classes can be recorded; no selection or a higher index falls back to the
    // first.
    chr.CharacterClass = selectedClass >= 0 && selectedClass < 2 ? charTypes[static_cast<std::size_t>(selectedClass)]
                                                                  : charTypes[0];
    return chr;
}

void CharCreationController::CreateChar() {
    AddCharCommand command;
    command.chr = std::make_shared<Models::Character>(Record());
    if (auto* client = App::Client()) client->Send(command);
}

// An unknown name gives the first class, because `at` starts at 0.
int CharCreationController::GetClassByName(const std::string& nm) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < charTypes.size(); ++i)
        if (nm == charTypes[i]) at = i;
    return charClasses[at];
}

std::string CharCreationController::DictKey(int index) const {
    const auto i = static_cast<std::size_t>(index);
    // Gender is stored from 0 but its keys count from 1, so gender 0 ends in "1". The other
    // options use their value as it is, and gender 1 takes its prefixes from `addPrefNames`.
    if (index == 0) return std::string(prefNames[0]) + std::to_string(prefs[0] + 1);
    const char* prefix = prefs[0] == 1 ? addPrefNames[i] : prefNames[i];
    return prefix + std::to_string(prefs[i]);
}

std::string CharCreationController::GetDictValue(int index) const { return DictCorrection::GetStr(DictKey(index)); }

void CharCreationController::FillFromPrefs() {
    for (std::size_t i = 0; i < captions.size(); ++i) {
        captions[i] = GetDictValue(static_cast<int>(i));
        if (auto* text = prefTexts[i].Get()) text->text = captions[i];
    }
    auto* visualizers = App::Manager<Managers::Visualizers>();
    if (shouldRecreate) {
        // Cleared at once, so later changes of face or hair only restyle the unit.
        shouldRecreate = false;
        ++previewBuilds;
        // The old unit in slot 0 has to go before ShowUnit puts the new one there.
        if (visualizers) visualizers->RemoveCharacter(0, false);
        if (auto* lobby = App::Manager<Managers::Lobby>()) {
            const int cls = charClasses[static_cast<std::size_t>(selectedClass >= 0 ? selectedClass : 0)];
            lobby->ShowUnit(prefs[0], 0, -2.9f, cls, prefs[0] == 0 ? 1.28f : 1.15f, false);
        }
    }
    if (!visualizers) return;
    // The preview always wears the showcase outfit and weapon glow.
    Entites::UnitViewSettings look;
    look.RightSet = look.LeftSet = look.BootsSet = look.PantsSet = look.BodySet = look.HandsSet = 3;
    look.Gender = static_cast<std::uint8_t>(prefs[0]);
    look.FaceType = static_cast<std::uint8_t>(prefs[1]);
    look.FaceColor = static_cast<std::uint8_t>(prefs[2]);
    look.HairType = static_cast<std::uint8_t>(prefs[3]);
    look.HairColor = static_cast<std::uint8_t>(prefs[4]);
    look.Tatoo = 3;
    look.BeardType = 3;
    look.WeaponImprovmentType = static_cast<Entites::ImprovmentType>(0);
    look.WeaponImprovmentTier = 50;
    look.showGlow = 1;
    // Applied on every call and after any rebuild, since a freshly shown unit still needs the
    // chosen face and hair.
    visualizers->SetCharacterView(0, look);
}

void CharCreationController::SetContent(const std::string& hint, float showTime) {
    // A new hint replaces the one on display and restarts its time. The text and the shown state
    // are kept even without a hint node.
    hintText = hint;
    hintShown = true;
    hintLeft = showTime;
    if (auto* node = hintObj.Get()) {
        node->SetActive(true);
        if (auto* text = node->GetComponentInChildren<UI::Text>(true)) text->text = hint;
    }
}

void CharCreationController::CloseHint() {
    hintShown = false;
    hintLeft = 0;
    if (auto* node = hintObj.Get()) node->SetActive(false);
}

void CharCreationController::Update(float dt) {
    if (!hintShown) return;
    // Once the time is used up, CloseHint clears the flag, and later updates return at the top
    // until the next hint.
    hintLeft -= dt;
    if (hintLeft <= 0) CloseHint();
}
