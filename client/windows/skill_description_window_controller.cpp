/*
 * Fills a pop-up card for one skill and turns its buttons into requests. SetContent is the main
 * path: it stores the skill, the variant list and the swap candidates, writes the texts to the
 * model, whose change handlers from Start copy them into the view, and then picks the buttons from
 * level, price and balance. Levels and swaps go by the source ID that CheckOriginal returns, while
 * name, icon and description come from the skill shown. Start has to run before content is set,
 * since it binds the widgets and handlers. Click handlers act on what the last SetContent stored.
 */
#include "client/windows/skill_description_window_controller.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/tut_control.h"
#include "client/widgets/small_behaviours.h"
#include "client/windows/abilities_window_controller.h"
#include "client/windows/select_skill_window_controller.h"
#include "client/windows/skill_changes.h"
#include "client/windows/skill_placeholders.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/messages/progression.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/library.h"
#include "platform/log/log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace Windows {

namespace {

using SkillPlaceholders::ReplaceAll;
using SkillPlaceholders::Round;
using Code = Definitions::AttributeCode;

const Models::DefinitionsHolder* Defs() { return App::Definitions(); }
Managers::Lobby* Lobby() { return App::Manager<Managers::Lobby>(); }

void Write(const Scene::Ref<UI::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->text = value;
}

// A text's frame is its parent.
void ShowFrame(const Scene::Ref<UI::Text>& text, bool shown) {
    if (auto* t = text.Get())
        if (auto* frame = t->GetNode()->Parent()) frame->SetActive(shown);
}

UI::Image* ImageUnder(const Scene::Ref<UI::Button>& button, std::string_view path) {
    Scene::Node* node = button ? button->GetNode()->Find(path) : nullptr;
    return node ? node->GetComponent<UI::Image>() : nullptr;
}

// Rows are found by the pair of skill and level, so asking for a level past the table gives null;
// Expand uses that to detect that there is no next level.
const Definitions::SkillLevels* LevelRow(int skill, int level) {
    const auto* definitions = Defs();
    return definitions ? definitions->SkillLevels.Find([skill, level](const Definitions::SkillLevels& row) {
        return row.Skill == skill && row.Level == level;
    })
                       : nullptr;
}

// Finds the character's own record by source ID, null when the skill is absent from the lobby's
// list. The pointer belongs to that list, so it is used within the call and not stored.
const Models::SkillInfo* InfoOf(int id) {
    auto* lobby = Lobby();
    if (!lobby) return nullptr;
    for (const auto& info : lobby->Skills)
        if (info && info->Skill == id) return info.get();
    return nullptr;
}

// Up to 7 significant digits, no trailing zeros, "." whatever the device.
std::string DurationText(float duration) {
    std::string text = fmt::format("{:.7g}", duration);
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

// The amount the character holds of a skill's currency.
int CurrencyHeld(int currency) {
    auto* lobby = Lobby();
    if (!lobby) return 0;
    if (currency == 89) return lobby->Gold;
    if (currency == 91) return lobby->Crystal;
    // A property without a Character counts for whichever character is active, one with a
    // Character only for its owner. The first match is returned, amounts are not summed, and no
    // match means 0.
    for (const auto& p : lobby->Properties)
        if (p.Prototype == currency && (!p.Character || *p.Character == lobby->Character)) return p.Amount;
    return 0;
}

const char* CurrencyIcon(int currency) {
    switch (currency) {
        case 89: return "/media/images/Item010_1.png";
        case 91: return "/media/images/Item032_1.png";
        case 38: return "/media/images/Item031_1.png";
        default: return nullptr;
    }
}

// Reads an optional minus and the digits after it, stopping at the first other character: "120 g"
// gives 120, and empty text gives 0. SetContent uses it to get the last price back out of the
// label.
int LeadingNumber(const std::string& text) {
    int value = 0;
    bool negative = false;
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-') negative = true, ++at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) value = value * 10 + (text[at] - '0');
    return negative ? -value : value;
}

}  // namespace

// ---- view ----

void SkillDescriptionWindowView::Read(const nlohmann::json& fields) {
    WindowView::Read(fields);
    auto& resources = Scene::Resources::Instance();
    ActiveButtonSprite = resources.LoadSprite(fields.value("ActiveButtonSprite", "Buttons/btn_green"));
    InactiveButtonSprite = resources.LoadSprite(fields.value("InactiveButtonSprite", "Buttons/btn_gray"));
    animating = fields.value("animating", false);
}

void SkillDescriptionWindowView::Bind() {
    WindowView::Bind();
    BindChild(Fader, "Fader");
    BindChild(TitleText, "Image/Title/Text");
    BindChild(SkillImage, "Image/Skill/Icon");
    BindChild(ActiveBorder, "Image/Skill/ActiveBorder");
    BindChild(PassiveBorder, "Image/Skill/PassiveBorder");
    BindChild(DescriptionText, "Image/Description/Text");
    BindChild(NextLevelDescriptionText, "Image/NextLevel/Text");
    BindChild(NextLevelDescriptionValueText, "Image/NextLevel/Value");
    BindChild(DependencyText, "Image/Dependency/Text");
    BindChild(RequiredLevelText, "Image/RequiredLevel/Text");
    BindChild(RequiredSkillLevel1Text, "Image/RequiredSkill1/Text");
    BindChild(RequiredSkillLevel2Text, "Image/RequiredSkill2/Text");
    BindChild(RequiredSkillLevel3Text, "Image/RequiredSkill3/Text");
    BindChild(upgradeLock, "Image/upgradeLock");
    // The same node is bound twice, once for its Image and once for its CDAnimate, because Animate
    // and Stop switch both components.
    BindChild(animaImage, "Image/anima");
    BindChild(anima, "Image/anima");
    BindChild(EquipButton, "Image/Bottom/ButtonEquip");
    BindChild(UnequipButton, "Image/Bottom/ButtonUnequip");
    BindChild(UpgradeButton, "Image/Bottom/ButtonUpgrade");
    BindChild(TeachButton, "Image/Bottom/ButtonTeach");
    BindChild(ToshopButton, "Image/Bottom/ButtonShop");
    BindChild(UpgradePriceText, "Image/Bottom/ButtonUpgrade/Price/Text");
    BindChild(UpgradePriceImage, "Image/Bottom/ButtonUpgrade/Image_currency");
    BindChild(TeachPriceText, "Image/Bottom/ButtonTeach/Price/Text");
    BindChild(TeachPriceImage, "Image/Bottom/ButtonTeach/Image_currency");
    BindChild(ShopPriceText, "Image/Bottom/ButtonShop/Price/Text");
}

void SkillDescriptionWindowView::UpgradeCatchesTouches(bool catches) {
    if (auto* image = ImageUnder(UpgradeButton, "Image")) image->raycastTarget = catches;
}

namespace {

Task StopLater(Scene::Ref<SkillDescriptionWindowView> view) {
    co_await Seconds(0.45);
    if (view) view->Stop();
}

}  // namespace

// Shows the lock and the effect, takes touches off the upgrade button's image and schedules Stop,
// which ends all this 0.45 seconds later.
void SkillDescriptionWindowView::Animate() {
    Log::Info("upgraded --- skill");
    SetShown(upgradeLock, true);
    if (auto* a = anima.Get()) {
        a->GetNode()->SetActive(true);
        a->SetEnabled(true);
    }
    if (auto* image = animaImage.Get()) image->SetEnabled(true);
    UpgradeCatchesTouches(false);
    // An earlier timer is cancelled first; otherwise it would end this newer animation before its
    // own 0.45 seconds were up.
    if (stop_) AppController::Stop(stop_);
    stop_ = AppController::Run(StopLater(Scene::Ref<SkillDescriptionWindowView>(this)));
}

// Reached from the timer and from OnDisable, so it has to work with no animation running; it
// merely sets the idle state again. The node of the effect stays active, and its components are
// what is switched off.
void SkillDescriptionWindowView::Stop() {
    if (auto* a = anima.Get()) a->SetEnabled(false);
    if (auto* image = animaImage.Get()) image->SetEnabled(false);
    animating = false;
    UpgradeCatchesTouches(true);
    SetShown(upgradeLock, false);
}

// Drops the marks that Expand puts round numbers: "Deals @60$ damage" becomes "Deals 60 damage".
// Any other "@" or "$" in the text goes too, so descriptions can't show these characters here.
void SkillDescriptionWindowView::AnimateText(const std::string& s) {
    std::string shown;
    shown.reserve(s.size());
    for (char c : s)
        if (c != '@' && c != '$') shown += c;
    Write(DescriptionText, shown);
}

// ---- controller ----

void SkillDescriptionWindowController::Start() {
    auto* view = View.Get();
    if (!view) return;
    // Binding comes first because the listeners below copy the widget Refs, and a Ref copied while
    // empty would stay empty.
    view->Bind();
    if (Model) {
        auto bind = [](ExtendedValue<std::string>& value, std::vector<Scene::Ref<UI::Text>> texts) {
            value.OnChange.Add([texts](const std::string& s) {
                for (const auto& text : texts) Write(text, s);
            });
        };
        bind(Model->Title, {view->TitleText});
        bind(Model->Description, {view->DescriptionText});
        bind(Model->UpgradeDescription, {view->NextLevelDescriptionText});
        bind(Model->UpgradeDescriptionValue, {view->NextLevelDescriptionValueText});
        bind(Model->DependencyDescription, {view->DependencyText});
        bind(Model->RequiredLevelText, {view->RequiredLevelText});
        bind(Model->TeachPriceText, {view->TeachPriceText});
        bind(Model->UpgradePriceText, {view->UpgradePriceText, view->ShopPriceText});
        Model->UpgradePriceText.OnChange.Add([](const std::string& s) { Log::Info(">>>> " + s); });
    }
    // Listeners hold a weak pointer so that the view's buttons don't keep the controller alive; a
    // click after the controller is gone does nothing.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    auto wire = [self](const auto& button, void (SkillDescriptionWindowController::*handler)()) {
        if (!button) return;
        button->onClick.AddListener([self, handler] {
            auto locked = self.lock();
            if (auto* card = static_cast<SkillDescriptionWindowController*>(locked.get())) (card->*handler)();
        });
    };
    wire(view->ButtonClose, &SkillDescriptionWindowController::CloseClickedHandler);
    wire(view->TeachButton, &SkillDescriptionWindowController::UpgradeClickHandler);
    wire(view->UpgradeButton, &SkillDescriptionWindowController::UpgradeClickHandler);
    wire(view->EquipButton, &SkillDescriptionWindowController::EquipClickHandler);
    wire(view->UnequipButton, &SkillDescriptionWindowController::EquipClickHandler);
    wire(view->ToshopButton, &SkillDescriptionWindowController::ToShopHandler);
    wire(view->Fader, &SkillDescriptionWindowController::FaderClickedHandler);
}

// Hides the button row as well as four of its buttons and puts the upgrade button in its inactive
// look, so the last skill's offer is gone until SetContent decides again.
void SkillDescriptionWindowController::Clear() {
    auto* view = View.Get();
    if (!view) return;
    if (auto* row = view->EquipButton ? view->EquipButton->GetNode()->Parent() : nullptr) row->SetActive(false);
    for (auto* button : {&view->EquipButton, &view->UnequipButton, &view->TeachButton, &view->UpgradeButton})
        SetShown(*button, false);
    if (auto* image = ImageUnder(view->UpgradeButton, "Image")) image->sprite = view->InactiveButtonSprite;
    if (view->UpgradeButton) view->UpgradeButton->interactable = false;
}

int SkillDescriptionWindowController::CheckOriginal(int id) const { return SkillChanges::CheckOriginal(replaces, id); }

// Turns table values, which are percentages of an attribute, into numbers for the text. With an
// attribute of 40 and a table value of 150 the scaled value is 60, so "{value*2}" gives 120 and
// "{value/4}" gives 15. An unknown characteristic returns the text with its placeholders
// untouched.
std::string SkillDescriptionWindowController::Expand(std::string text, const Definitions::Skill& skill, bool marked,
                                                     bool raw) const {
    const auto* definitions = Defs();
    auto* lobby = Lobby();
    const auto* attribute = definitions ? definitions->Attributes.Get(skill.Characteristic) : nullptr;
    if (!attribute) {
        Log::Error(fmt::format("Not found definition attribute: {}", skill.Characteristic));
        return text;
    }
    int a = lobby ? lobby->Attribute(attribute->Key, true) : 0;
    // Power enters at a third, in integer division: 100 counts as 33.
    if (attribute->Key == Code::Power) a /= 3;

    const int source = CheckOriginal(skill.ID);
    const int level = lobby ? lobby->GetSkillLevel(source) : 0;
    // An unlearnt skill is described with its level 1 row. The next row is then level 1 too, so
    // "{value}" and "{nextvalue}" agree at level 0; at the top level, where no next row is found,
    // the next values repeat the current ones.
    const auto* current = LevelRow(source, std::clamp(level, 1, 999));
    const auto* next = LevelRow(source, level + 1);
    const int v = current ? current->Value : 0;
    const int nv = next ? next->Value : v;
    const int s = current ? current->SecondValue : 0;
    const int ns = next ? next->SecondValue : s;

    if (current) text = ReplaceAll(std::move(text), "{duration}", DurationText(current->Duration));
    const float af = static_cast<float>(a);
    auto scaled = [af](int rawValue) { return Round(static_cast<float>(rawValue) / 100.0f * af); };
    auto number = [marked](int n) { return marked ? fmt::format("@{}$", n) : std::to_string(n); };
    const std::pair<const char*, int> columns[] = {{"value", v}, {"nextvalue", nv}, {"secondvalue", s},
                                                   {"nextsecondvalue", ns}};
    for (const auto& [name, rawValue] : columns) {
        // Multiples and fractions start from this rounded number, so they agree with the value the
        // player reads: if 2.6 rounds to 3, "{value*2}" is 6 and not 5.
        const int f = scaled(rawValue);
        const float ff = static_cast<float>(f);
        const std::pair<std::string, int> forms[] = {
            {fmt::format("{{{}}}", name), f},
            {fmt::format("{{{}*2}}", name), 2 * f},
            {fmt::format("{{{}*3}}", name), 3 * f},
            {fmt::format("{{{}*4}}", name), 4 * f},
            {fmt::format("{{{}*5}}", name), 5 * f},
            {fmt::format("{{{}/2}}", name), Round(ff * 0.5f)},
            {fmt::format("{{{}/3}}", name), Round(ff / 3.0f)},
            {fmt::format("{{{}/4}}", name), Round(ff * 0.25f)},
            {fmt::format("{{{}/5}}", name), Round(ff / 5.0f)},
        };
        for (const auto& [form, n] : forms) text = ReplaceAll(std::move(text), form, number(n));
        // The raw table value goes in without scaling or marks. The braces are part of the search,
        // so "{xvalue}" is not touched by the replacement of "{value}".
        if (raw) text = ReplaceAll(std::move(text), fmt::format("{{x{}}}", name), std::to_string(rawValue));
    }
    return text;
}

void SkillDescriptionWindowController::SetDescription(const Definitions::Skill& shown) {
    auto* view = View.Get();
    const bool marked = view && view->animating;
    const std::string text = Expand(shown.Description(), shown, marked, true);
    if (Model) Model->Description = text;
    // The model's change handler writes the marked text to the same widget, so the stripped
    // version has to come second.
    if (marked) view->AnimateText(text);
}

void SkillDescriptionWindowController::SetUpgradeDescription(const Definitions::Skill& shown, int max) {
    auto* view = View.Get();
    auto* lobby = Lobby();
    const int level = lobby ? lobby->GetSkillLevel(CheckOriginal(shown.ID)) : 0;
    const std::string text = shown.UpgradeDescription();
    // The text up to the colon is the label and the rest the value: "Damage: {nextvalue}" splits
    // into "Damage:" and " {nextvalue}". With no colon, a leading colon, an unlearnt skill or one
    // at max, the line is hidden and the model keeps its old text.
    const auto colon = text.find(':');
    const bool show = colon != std::string::npos && colon != 0 && level > 0 && level < max;
    if (view) ShowFrame(view->NextLevelDescriptionText, show);
    if (!show || !Model) return;
    Model->UpgradeDescription = text.substr(0, colon + 1);
    Model->UpgradeDescriptionValue = Expand(text.substr(colon + 1), shown, false, false);
}

// One of up to three prerequisite skills at its needed level is enough, and a skill with none is
// open. The character level is a separate condition, and both must hold for a true result. With
// prerequisites at levels 3 and 5 and own levels 1 and 5, the second one unlocks the skill.
bool SkillDescriptionWindowController::CheckRequires(const Definitions::Skill& shown) {
    const auto* definitions = Defs();
    auto* lobby = Lobby();
    auto* view = View.Get();
    bool anyExists = false, anyMet = false;
    const std::pair<int, int> pairs[] = {{shown.UnlockSkill1, shown.UnlockSkillLevel1},
                                         {shown.UnlockSkill2, shown.UnlockSkillLevel2},
                                         {shown.UnlockSkill3, shown.UnlockSkillLevel3}};
    for (const auto& [id, needed] : pairs) {
        if (!definitions || !definitions->Skills.Get(id)) continue;
        anyExists = true;
        if (lobby && lobby->GetSkillLevel(id) >= needed) anyMet = true;
    }
    const bool locked = anyExists && !anyMet;
    if (view) {
        ShowFrame(view->RequiredSkillLevel1Text, locked);
        if (locked) Write(view->RequiredSkillLevel1Text, DictCorrection::GetStr("hard_skills_text_63"));
    }
    const int characterLevel = lobby ? lobby->Attribute(Code::Level, true) : 0;
    const bool belowLevel = characterLevel < shown.RequiredLevel;
    if (view) ShowFrame(view->RequiredLevelText, belowLevel);
    if (Model && view)
        Model->RequiredLevelText = ReplaceAll(view->RequiredLevelFormat, "{0}", std::to_string(shown.RequiredLevel));
    return !belowLevel && !locked;
}

// Order matters throughout: replaces is stored before CheckOriginal reads it, the old price is
// read from the model before the new one is written, and the buttons are set by the general rules
// first, then by a shortage of money, then by hide.
void SkillDescriptionWindowController::SetContent(const Definitions::Skill& shown,
                                                  const std::vector<Definitions::SkillChange>& changes, int max,
                                                  bool wasShow, bool hide) {
    auto* view = View.Get();
    auto* lobby = Lobby();
    const auto* definitions = Defs();
    if (!view || !Model) return;
    // The openers may pass the card's own copy back.
    const Definitions::Skill skillCopy = shown;
    maxLevel = max;
    replaces = changes;
    possibleSkills.clear();
    const int id = CheckOriginal(skillCopy.ID);
    const Models::SkillInfo* info = InfoOf(id);
    const bool equipped = info && info->Slot > 0;

    if (info && definitions) {
        // Collects the skills this one can trade places with: owned, equally active or passive, in
        // the opposite equipped state, and of the same class unless this skill's class is 0. The
        // pointers lead into the definitions, not to copies.
        for (const auto& candidate : definitions->Skills) {
            const Definitions::Skill* s = &candidate;
            // A variant counts as its source skill. With a change from 10 to 20, both 10 and 20
            // resolve to 10, and the search for duplicates keeps it to one entry.
            for (const auto& change : replaces)
                if (change.ToSkill == s->ID) {
                    s = definitions->Skills.Get(change.FromSkill);
                    break;
                }
            if (!s || std::find(possibleSkills.begin(), possibleSkills.end(), s) != possibleSkills.end()) continue;
            const Models::SkillInfo* own = InfoOf(s->ID);
            if (!own || s->Passive != skillCopy.Passive || (own->Slot > 0) == equipped) continue;
            if (skillCopy.Class != 0 && s->Class != skillCopy.Class) continue;
            possibleSkills.push_back(s);
        }
    }

    skill = skillCopy;
    const int level = lobby ? lobby->GetSkillLevel(id) : 0;
    Model->Title = fmt::format(TitleFormat, skillCopy.Name(), level, maxLevel);
    if (auto* library = App::Manager<Managers::Library>(); library && view->SkillImage)
        library->SetImageSprite(view->SkillImage.Get(), skillCopy.Icon);
    SetShown(view->ActiveBorder, !skillCopy.Passive);
    SetShown(view->PassiveBorder, skillCopy.Passive);

    SetDescription(skillCopy);
    SetUpgradeDescription(skillCopy, maxLevel);
    Model->DependencyDescription =
        ReplaceAll(view->DependencyFormat, "{0}", GetDescription(skillCopy.Characteristic));
    const bool ok = CheckRequires(skillCopy);

    const int cost = lobby ? lobby->GetSkillUpgradeCost(id) : 0;
    // When wasShow is set, the price still in the model is taken off below: 500 held and "120" in
    // the label leave 380 to compare with the new cost.
    int have = CurrencyHeld(skillCopy.Currency);
    Log::Info(fmt::format(">>>> {} = {}", skillCopy.Currency, have));
    // The upgrade just asked for is not paid yet in the client copy.
    if (wasShow) have -= LeadingNumber(Model->UpgradePriceText.Value());

    const bool canUpgrade = info && info->Level < maxLevel;
    Log::Info(fmt::format("Seeing upgrade:      {}", canUpgrade ? "True" : "False"));
    SetShown(view->UpgradeButton, canUpgrade);
    // A visible upgrade button is not yet a usable one: it also takes enough money and a learnt
    // level.
    const bool active = canUpgrade && cost <= have && level > 0;
    if (auto* image = ImageUnder(view->UpgradeButton, "Image"))
        image->sprite = active ? view->ActiveButtonSprite : view->InactiveButtonSprite;
    if (view->UpgradeButton) view->UpgradeButton->interactable = active;

    if (const char* icon = CurrencyIcon(skillCopy.Currency))
        if (auto* library = App::Manager<Managers::Library>()) {
            for (auto* button : {&view->UpgradeButton, &view->TeachButton, &view->ToshopButton})
                if (auto* image = ImageUnder(*button, "Image_currency")) library->SetImageSprite(image, icon);
            if (auto* image = ImageUnder(view->ToshopButton, "Image_currency/Image_currency_1"))
                library->SetImageSprite(image, icon);
        }
    Model->UpgradePriceText = std::to_string(cost);
    Model->TeachPriceText = std::to_string(cost);

    // Unequipping is done as a swap, so it is offered only when a candidate can take the slot.
    const bool unequip = equipped && level > 0 && !possibleSkills.empty();
    const bool equip = level > 0 && !equipped;
    SetShown(view->UnequipButton, unequip);
    SetShown(view->EquipButton, equip);
    SetShown(view->TeachButton, level < 1 && cost <= have);
    Scene::Node* row = view->EquipButton ? view->EquipButton->GetNode()->Parent() : nullptr;
    if (row) row->SetActive(ok && (unequip || level < 1 || equip || canUpgrade));

    // When money is what is missing, the shop button replaces the upgrade button: a cost of 300
    // with 120 held leads to the shop.
    if (have < cost && ((ok && level < 1) || canUpgrade)) {
        SetShown(view->UpgradeButton, false);
        SetShown(view->ToshopButton, true);
        if (row) row->SetActive(true);
    } else {
        SetShown(view->ToshopButton, false);
    }
    // Comes last because the steps above may have turned these buttons on.
    if (hide)
        for (auto* button : {&view->TeachButton, &view->EquipButton, &view->UpgradeButton, &view->ToshopButton})
            SetShown(*button, false);
}

// Leaves skill, replaces and possibleSkills as the last SetContent set them. The level given goes
// into the title, while Expand looks up the own character's level for the numbers.
void SkillDescriptionWindowController::SetContentNotMine(const Definitions::Skill& shown, int level, int max) {
    auto* view = View.Get();
    if (!view || !Model) return;
    const Definitions::Skill skillCopy = shown;
    Model->Title = fmt::format(TitleFormat, skillCopy.Name(), level, max);
    SetShown(view->ActiveBorder, !skillCopy.Passive);
    SetShown(view->PassiveBorder, skillCopy.Passive);
    if (auto* library = App::Manager<Managers::Library>(); library && view->SkillImage)
        library->SetImageSprite(view->SkillImage.Get(), skillCopy.Icon);
    SetDescription(skillCopy);
    if (auto* row = view->EquipButton ? view->EquipButton->GetNode()->Parent() : nullptr) row->SetActive(false);
    ShowFrame(view->NextLevelDescriptionText, false);
    ShowFrame(view->RequiredLevelText, false);
    ShowFrame(view->RequiredSkillLevel1Text, false);
}

void SkillDescriptionWindowController::UpdateContent(const std::vector<Definitions::SkillChange>& changes) {
    if (!skill) return;
    // SetContent assigns skill while it runs, so it gets a copy rather than a reference to that
    // member.
    const Definitions::Skill held = *skill;
    SetContent(held, changes, maxLevel, IsShown(), false);
}

// Opens the picker with the candidates SetContent collected and does nothing when there are none.
// The command goes out when a pick is made; the callback holds the source ID by value, so it does
// not depend on the card still showing this skill.
void SkillDescriptionWindowController::SwapSkills(const Definitions::Skill& from) {
    if (possibleSkills.empty()) return;
    auto* gui = App::GUI();
    if (!gui || !gui->SelectSkillWindow) return;
    const int first = CheckOriginal(from.ID);
    gui->SelectSkillWindow->SetContent(possibleSkills, replaces, [first](int picked) {
        SwapSkillsCommand command;
        command.Skill1 = first;
        command.Skill2 = picked;
        if (auto* client = App::Client()) client->Send(command);
    });
}

// Takes its choices from the slots of the abilities window rather than from possibleSkills,
// skipping empty slots, and leaves the result to the caller's function instead of sending a
// command.
void SkillDescriptionWindowController::SwapActives(const Definitions::Skill& from, std::function<void(int, int)> swaps) {
    auto* gui = App::GUI();
    if (!gui || !gui->SelectSkillWindow || !gui->AbilitiesWindow) return;
    std::vector<const Definitions::Skill*> actives;
    for (const auto& slot : gui->AbilitiesWindow->activeSkills)
        if (slot && slot->Skill) actives.push_back(slot->Skill);
    if (actives.empty()) return;
    const int first = CheckOriginal(from.ID);
    gui->SelectSkillWindow->SetContent(actives, replaces, [first, swaps = std::move(swaps)](int picked) {
        if (swaps) swaps(first, picked);
    });
}

std::string SkillDescriptionWindowController::GetDescription(int characteristic) {
    auto* lobby = Lobby();
    const bool en = lobby && lobby->Language() == "en";
    // Other codes fall to constitution, and without a lobby the text is Russian.
    switch (characteristic) {
        case 1: return en ? "strength" : "силы";
        case 2: return en ? "intelligence" : "интеллекта";
        case 35: return en ? "battle power" : "боевой мощи";
        case 37: return en ? "improvement" : "улучшения";
        default: return en ? "constitution" : "телосложения";
    }
}

void SkillDescriptionWindowController::UpgradeClickHandler() {
    TutControl::rns_global = 1;
    auto* view = View.Get();
    if (!view || view->animating || !skill) return;
    if (OnUpgradeClicked) OnUpgradeClicked();
    if (auto* gui = App::GUI(); gui && gui->AbilitiesWindow) gui->AbilitiesWindow->UpgradeSkill(*skill);
    view->Animate();
}

// Closing the card does not end the swap: the picker opened by SwapSkills is a window of its own
// and reports through its own callback.
void SkillDescriptionWindowController::EquipClickHandler() {
    if (OnEquipClicked) OnEquipClicked();
    Log::Info(fmt::format("possible count {}", possibleSkills.size()));
    if (skill) SwapSkills(*skill);
    Close();
}

void SkillDescriptionWindowController::UnequipClickHandler() {
    if (OnEquipClicked) OnEquipClicked();
    if (skill) SwapSkills(*skill);
    Close();
}

// Deactivates the view's node directly instead of calling Close; a running upgrade animation ends
// through OnDisable.
void SkillDescriptionWindowController::TeachClickHandler() {
    if (OnTeachClicked) OnTeachClicked();
    if (auto* node = ViewNode()) node->SetActive(false);
}

void SkillDescriptionWindowController::ToShopHandler() { CanvasController::SetScreen("Vipshop"); }

void SkillDescriptionWindowController::FaderClickedHandler() {
    if (OnFaderClicked) OnFaderClicked();
    Close();
}

// Unlike the fader, this runs the callback alone; closing is up to whoever set it.
void SkillDescriptionWindowController::CloseClickedHandler() {
    if (OnCloseClicked) OnCloseClicked();
}

}  // namespace Windows
