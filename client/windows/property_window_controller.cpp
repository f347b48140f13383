/*
 * Fills and runs the item card: title with upgrade suffix, picture, base attributes above, bonuses
 * and notes below, and two configurable buttons. The SetItem overloads and SetOwnedItem begin with
 * Clear and then build the card from small setters. Title and descriptions reach the view through
 * the model's change listeners, which Start registers, while rows, prices and buttons are written
 * to the view directly. Animated numbers run as coroutines that check their text after each wait,
 * because the rows can be destroyed meanwhile. Button callbacks are stored in members that the
 * listeners from Start call.
 */
#include "client/windows/property_window_controller.h"
#include "client/windows/skill_placeholders.h"

#include "client/battle/music_control.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/text_case.h"
#include "client/widgets/property_widget_controller.h"
#include "client/windows/blacksmith_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/tools.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/device/platform_info.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/random/random.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Windows {

namespace {

using SkillPlaceholders::ReplaceAll;
using SkillPlaceholders::Round;
using Code = Definitions::AttributeCode;

const Models::DefinitionsHolder* Defs() { return App::Definitions(); }

// Searches by the attribute's code, unlike the bonus rows, which look attributes up by ID.
const Definitions::Attribute* AttributeByKey(Code key) {
    const auto* definitions = Defs();
    return definitions ? definitions->Attributes.Find([key](const Definitions::Attribute& a) { return a.Key == key; })
                       : nullptr;
}

std::string AttributeName(Code key) {
    const auto* attribute = AttributeByKey(key);
    return attribute ? attribute->Name() : std::string();
}

void Enable(const Scene::Ref<UI::Text>& text, bool enabled) {
    if (auto* t = text.Get()) t->SetEnabled(enabled);
}

// A description or amount text sits in a frame object, its parent.
void ShowFrame(const Scene::Ref<UI::Text>& text, bool shown) {
    if (auto* t = text.Get())
        if (auto* frame = t->GetNode()->Parent()) frame->SetActive(shown);
}

void Write(const Scene::Ref<UI::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->text = value;
}

// The slot list holds a skill slot: its skill level follows the rarity or the type.
bool FitsSkillSlot(const Definitions::ItemType& type) {
    return std::find(type.Slots.begin(), type.Slots.end(), 8) != type.Slots.end() ||
           std::find(type.Slots.begin(), type.Slots.end(), 20) != type.Slots.end();
}

// The color comes without its number sign, which is added here: "FFFFFFFF" and 12 give a bold 12
// inside color=#FFFFFFFF.
std::string RowValue(const std::string& color, int value) {
    return fmt::format("<b><color=#{}>{}</color></b>", color, value);
}

// Counts the text from `from` to `target` one step a pulse; -1 jumps straight
// to the target. An empty write leaves the text alone (a chest's suffix).
Task CountTo(Scene::Ref<UI::Text> text, int from, int target, std::function<std::string(int)> write) {
    // Scale units per second: growing from 1.0 to 1.3 takes about 0.1 s and shrinking back as
    // long, so each counted step lasts about 0.2 s.
    constexpr float Rate = 3.0f;
    int shown = from;
    while (shown != target) {
        // From 3 to 5 this shows 4 and then 5; from 6 to 4 it shows 5 and then 4; from -1 to 5 it
        // shows 5 at once, with a single pulse.
        shown = shown == -1 ? target : shown + (target > shown ? 1 : -1);
        // The row may have been destroyed during a wait, so the reference is tested again before
        // each use and the count ends quietly.
        if (!text) co_return;
        if (write) text->text = write(shown);
        while (text && text->GetNode()->LocalScale().x < 1.3f) {
            const float step = Rate * Engine::Instance().DeltaTime();
            const Scene::Vec3 s = text->GetNode()->LocalScale();
            text->GetNode()->SetLocalScale({s.x + step, s.y + step, s.z + step});
            co_await NextFrame();
        }
        while (text && text->GetNode()->LocalScale().x > 1.0f) {
            const float step = Rate * Engine::Instance().DeltaTime();
            const Scene::Vec3 s = text->GetNode()->LocalScale();
            text->GetNode()->SetLocalScale({s.x - step, s.y - step, s.z - step});
            co_await NextFrame();
        }
        if (!text) co_return;
        // The last shrinking step usually lands a little under 1, so the scale is set exactly;
        // otherwise the error would remain on the text.
        text->GetNode()->SetLocalScale({1, 1, 1});
    }
}

// The arguments are taken by value because the coroutine goes on after its caller has returned.
Task AttributeRow(Scene::Ref<UI::Text> value, int from, int target, std::string color) {
    auto write = [color](int shown) { return RowValue(color, shown); };
    co_await CountTo(value, from, target, write);
    // When the old and new values are equal the count makes no step and writes nothing, so this
    // write is what puts the number on the row.
    if (value) value->text = RowValue(color, target);
}

// Level 0 and chests give an empty suffix; level 4 gives " +4" with the leading space that
// separates it from the title.
std::string Suffix(int shank, bool chest) { return shank >= 1 && !chest ? fmt::format(" +{}", shank) : std::string(); }

}  // namespace

void PropertyWindowView::Bind() {
    WindowView::Bind();
    BindChild(TitleText, "TitleText");
    BindChild(ShankText, "ShankText");
    BindChild(LeftButton, "LeftButton");
    BindChild(LeftButtonText, "LeftButton/Text");
    BindChild(RightButton, "RightButton");
    BindChild(RightButtonText, "RightButton/Text");
    BindChild(PropertyButton, "PropertyButton");
    BindChild(LeftButtonCurrencyImage, "LeftButton/Currency/Image");
    BindChild(LeftButtonCurrencyAmount, "LeftButton/Currency/Frame/Amount");
    BindChild(RightButtonCurrencyImage, "RightButton/Currency/Image");
    BindChild(RightButtonCurrencyAmount, "RightButton/Currency/Frame/Amount");
    BindChild(PropertyContainer, "PropertyContainer");
    BindChild(UpsideInfoContainer, "UpsideInfoContainer");
    BindChild(DownsideInfoContainer, "DownsideInfoContainer");
    BindChild(UpsideDescription, "UpsideDescription/Text");
    BindChild(DownsideDescription, "DownsideDescription/Text");
    BindChild(BaseAttributePrefab, "BaseAttributePrefab");
    BindChild(BattleAttributePrefab, "BattleAttributePrefab");
    BindChild(RequiredLevelText, "RequiredLevelText");
    BindChild(upgrade, "upgrade");
    BindChild(upgradeNA, "upgradeNA");
    // The forge's price card names them after its captioned button.
    BindChild(upgrade, "Upgrade");
    BindChild(upgradeNA, "Upgrade/Image/NA");
    BindChild(lefto, "lefto");
    BindChild(righto, "righto");
    // Buttons assigned beforehand take precedence; the group is searched only when the list is
    // empty, and its children without a button component are passed over.
    if (closeButtons.empty())
        if (auto* group = GetNode()->Find("CloseButtons"))
            for (std::size_t i = 0; i < group->ChildCount(); ++i)
                if (auto* button = group->Child(i)->GetComponent<UI::Button>()) closeButtons.emplace_back(button);
}

void PropertyWindowController::Start() {
    auto* view = View.Get();
    if (!view) return;
    // The references have to be bound before the listeners below copy them.
    view->Bind();
    if (Model) {
        // The listeners capture these references by value, so they do not depend on the view
        // object itself.
        Scene::Ref<UI::Text> title = view->TitleText, up = view->UpsideDescription, down = view->DownsideDescription;
        Model->Title.OnChange.Add([title](const std::string& value) { Write(title, value); });
        // An empty description switches its text off; the frame around it is handled separately in
        // SetDescription.
        Model->UpsideDescription.OnChange.Add([up](const std::string& value) {
            Enable(up, !value.empty());
            Write(up, value);
        });
        Model->DownsideDescription.OnChange.Add([down](const std::string& value) {
            Enable(down, !value.empty());
            Write(down, value);
        });
    }
    if (view->PropertyContainer)
        property = Managers::GUI::Create<Widgets::PropertyWidgetController>("Widgets/Property",
                                                                            view->PropertyContainer.Get(), false);
    // The button listeners hold the controller weakly, so the view does not keep it alive, and a
    // click after its end finds null and does nothing.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    auto me = [self]() -> PropertyWindowController* {
        auto locked = self.lock();
        return locked ? static_cast<PropertyWindowController*>(locked.get()) : nullptr;
    };
    if (view->LeftButton) view->LeftButton->onClick.AddListener([me] { if (auto* c = me()) c->LeftButtonClickHandler(); });
    if (view->RightButton)
        view->RightButton->onClick.AddListener([me] { if (auto* c = me()) c->RightButtonClickHandler(); });
    if (view->ButtonClose) view->ButtonClose->onClick.AddListener([me] { if (auto* c = me()) c->CloseClickedHandler(); });
    if (view->PropertyButton)
        view->PropertyButton->onClick.AddListener([me] { if (auto* c = me()) c->PropertyClickedHandler(); });
    // The extra close buttons pass their click on to the main one, so whatever is registered there
    // runs for them too.
    Scene::Ref<UI::Button> close = view->ButtonClose;
    for (auto& button : view->closeButtons)
        if (button) button->onClick.AddListener([close] { if (close) close->onClick.Invoke(); });
    // Runs last, when the model listeners and the property widget are in place, so the window
    // starts blank with its buttons hidden.
    Clear();
}

void PropertyWindowController::Show(bool fader) {
    // Remembered so that Close takes the same route: a window opened without the fader must not go
    // through the closing path that belongs to it.
    withFader = fader;
    if (fader) WindowController::Show();
    else UIControllerBase::Show();
}

// The content is cleared before the callback runs, so a callback that fills and shows this window
// again keeps what it has set.
void PropertyWindowController::Close() {
    if (withFader) WindowController::Close();
    else UIControllerBase::Close();
    Clear();
    if (auto action = std::move(OnCloseClicked)) {
        // The callback serves one closing. A moved-from function has an unspecified state, so the
        // member is emptied explicitly, and this happens before the call so that the action can
        // install a new callback.
        OnCloseClicked = nullptr;
        action();
    }
}

// Returns the card to its blank state, which the filling methods count on before they add rows.
// The button callbacks are deliberately outside its reach: RunButton closes the window, and with
// it calls Clear, before it reads the callback to run.
void PropertyWindowController::Clear() {
    // Comes first because SetTitle reads the kind to decide whether the suffix is written.
    itemKind_.clear();
    SetTitle(std::string(), 0, "FFFFFF", false, 0);
    SetDescription(std::string(), true, nullptr, 0);
    SetDescription(std::string(), false, nullptr, 0);
    SetLeftButtonCurrency(0, nullptr);
    SetRightButtonCurrency(0, nullptr);
    for (auto* rows : {&upsideAttributes, &downsideAttributes}) {
        // Destroying the rows also ends their number animations, which stop when their text
        // reference becomes empty.
        for (auto& row : *rows)
            if (row) Scene::Destroy(row.Get());
        rows->clear();
    }
    auto* view = View.Get();
    if (!view) return;
    SetShown(view->LeftButton, false);
    SetShown(view->RightButton, false);
    if (view->PropertyButton) view->PropertyButton->interactable = false;
}

void PropertyWindowController::SetTitle(const std::string& title, int shank, const std::string& color, bool animated,
                                        int animateFrom) {
    // One title routine runs at a time. Without stopping the old one, a count still in progress
    // would go on writing its suffix over the new title.
    if (title_) {
        AppController::Stop(title_);
        // A count stopped mid-pulse leaves the suffix grown.
        if (auto* view = View.Get(); view && view->ShankText) view->ShankText->GetNode()->SetLocalScale({1, 1, 1});
    }
    // The chest flag is worked out now and handed over by value, so itemKind_ has to be set before
    // this call, and changing it later does not affect a running count.
    title_ = AppController::Run(TitleRoutine(title, shank, color, animated, animateFrom, itemKind_ == "chest"));
}

Task PropertyWindowController::TitleRoutine(std::string title, int shank, std::string color, bool animated,
                                            int animateFrom, bool chest) {
    if (Model) Model->Title = title;
    Scene::Ref<UI::Text> text = View ? View->ShankText : Scene::Ref<UI::Text>();
    if (text) text->color = Tools::HexToColor(color.c_str());
    // At level 0 there is no suffix to count, so an animated title of that level is written at
    // once like a plain one.
    if (animated && shank >= 1) {
        std::function<std::string(int)> write;
        // A chest leaves the writer empty, so its text pulses without showing a number.
        if (!chest) write = [](int shown) { return fmt::format(" +{}", shown); };
        co_await CountTo(text, animateFrom, shank, write);
    }
    // Gives the final text in each case: after a count, without animation, and when the start
    // already equals the target, where CountTo writes nothing.
    if (text) text->text = Suffix(shank, chest);
}

void PropertyWindowController::SetProperty(int itemType, int amount, int shank, bool equipped) {
    // The widget is created in Start and only when the view has a container for it, so a card
    // without one simply goes without the picture.
    if (!property) return;
    property->SetContent(itemType, amount, shank);
    property->MarkAsEquipped(equipped);
}

void PropertyWindowController::SetDescription(const std::string& desc, bool upside, const Definitions::Skill* skill,
                                              int skillLevel) {
    // Placeholders are filled in only for a skill with a positive level; otherwise the text passes
    // unchanged, as with the empty strings from Clear.
    const std::string text = skill && skillLevel > 0 ? SkillDescription(desc, *skill, skillLevel) : desc;
    if (Model) (upside ? Model->UpsideDescription : Model->DownsideDescription) = text;
    // The model listener changes the text, but the frame is its parent node and would stay visible
    // around an empty description if it were not hidden here.
    if (auto* view = View.Get()) ShowFrame(upside ? view->UpsideDescription : view->DownsideDescription, !text.empty());
}

// Adds one row to the upper list and records it in upsideAttributes, through which Clear later
// destroys it. With animation the number counts from animateFrom, where -1 goes straight to the
// value.
void PropertyWindowController::SetUpsideAttributeInfo(const std::string& attrName, int attrValue,
                                                      const std::string& textColor, bool animated, int animateFrom) {
    auto* view = View.Get();
    if (!view || !view->BaseAttributePrefab || !view->UpsideInfoContainer) return;
    Scene::Node* row = Scene::Instantiate(view->BaseAttributePrefab.Get(), view->UpsideInfoContainer.Get());
    // Activated explicitly, so the copy shows even when the template itself is kept inactive.
    row->SetActive(true);
    upsideAttributes.emplace_back(row);
    if (auto* name = row->Find("Name"))
        if (auto* text = name->GetComponent<UI::Text>()) text->text = attrName + ": ";
    Scene::Node* valueNode = row->Find("Value");
    UI::Text* value = valueNode ? valueNode->GetComponent<UI::Text>() : nullptr;
    if (!value) return;
    value->color = Tools::HexToColor(textColor.c_str());
    // The row's coroutine is not stored, unlike the title's: each row has its own text, so counts
    // cannot overlap, and they end once the row is destroyed.
    if (!animated) value->text = RowValue(textColor, attrValue);
    else AppController::Run(AttributeRow(Scene::Ref<UI::Text>(value), animateFrom, attrValue, textColor));
}

// Base of the lower rows. The caption goes into the child "Value", while the numbers live in
// columns under "Values". Null means the view lacks the template or the container, and callers
// then stop.
Scene::Node* PropertyWindowController::AddDownsideRow(const std::string& caption) {
    auto* view = View.Get();
    if (!view || !view->BattleAttributePrefab || !view->DownsideInfoContainer) return nullptr;
    Scene::Node* row = Scene::Instantiate(view->BattleAttributePrefab.Get(), view->DownsideInfoContainer.Get());
    row->SetActive(true);
    downsideAttributes.emplace_back(row);
    if (auto* name = row->Find("Value"))
        if (auto* text = name->GetComponent<UI::Text>()) text->text = caption;
    return row;
}

void PropertyWindowController::SetDownsideAttributeInfo(const std::string& attrName, const std::string& attrValue,
                                                        int pos) {
    Scene::Node* row = AddDownsideRow(attrName);
    if (!row) return;
    // For position 2 the path is "Values/Pos2/Value"; a row without that column keeps just its
    // caption.
    if (auto* column = row->Find(fmt::format("Values/Pos{}/Value", pos))) {
        column->SetActive(true);
        if (auto* text = column->GetComponentInChildren<UI::Text>(true)) text->text = attrValue;
    }
}

void PropertyWindowController::SetDownsideInfo(const std::string& info) {
    Scene::Node* row = AddDownsideRow(info);
    if (!row) return;
    // A plain note has no numbers, so the columns are hidden and only the caption remains.
    if (auto* values = row->Find("Values")) values->SetActive(false);
}

// Values of zero or less get no row. The result tells the caller whether the upper half is
// occupied: with 0, 7, 0 one intelligence row appears and true is returned, and the description
// then goes below.
bool PropertyWindowController::AddBaseRows(int strength, int intelligence, int constitution) {
    bool added = false;
    const std::pair<Code, int> rows[] = {
        {Code::Strength, strength}, {Code::Intelligence, intelligence}, {Code::Constitution, constitution}};
    for (const auto& [key, value] : rows) {
        if (value <= 0) continue;
        SetUpsideAttributeInfo(AttributeName(key), value, "FFFFFFFF", false, 0);
        added = true;
    }
    return added;
}

// Names the characteristic the skill depends on by putting its description in place of {0} in the
// dictionary text. An item without a skill adds nothing.
void PropertyWindowController::AddSkillLine(const Definitions::Skill* skill) {
    if (!skill) return;
    SetDownsideInfo(ReplaceAll(DictCorrection::GetStr("hard_skills_text_210"), "{0}",
                            SkillDescriptionWindowController::GetDescription(skill->Characteristic)));
}

void PropertyWindowController::SetItem(std::shared_ptr<Models::Property> p) {
    Log::Info("! ! ! ! !");
    // Precedes the check of the item, so a null or unknown one leaves a blank card and not the
    // previous item.
    Clear();
    const auto* type = p ? p->Definition() : nullptr;
    // An item whose type the game data lacks has nothing to show.
    if (!type) return;
    // Has to precede SetTitle, which takes the chest rule from it.
    itemKind_ = type->Itemtype;
    SetTitle(type->Name(), p->Shank, "FFFFFF", false, 0);
    SetProperty(type->ID, p->Amount, p->Shank, p->Slot > 0);
    const bool baseRows = AddBaseRows(p->GetActualStrength(), p->GetActualIntelligence(), p->GetActualConstitution());
    const auto* definitions = Defs();
    const auto* skill = definitions ? definitions->Skills.Get(type->Skill) : nullptr;
    // The description takes the upper half when no base attribute row was added, and the lower
    // half otherwise. For an item that fits a skill slot its numbers use the type's own skill
    // level, for others level 1.
    if (const std::string description = type->Description(); !description.empty())
        SetDescription(description, !baseRows, skill, FitsSkillSlot(*type) ? type->SkillLevel : 1);
    std::string ids;
    for (int bonus : p->Bonuses) ids += fmt::format("  {}", bonus);
    Log::Info(ids);
    AddBonusRows(p->Bonuses);
    AddSkillLine(skill);
    const auto* lobby = App::Manager<Managers::Lobby>();
    // Without a lobby the level counts as 0, so an item that requires any level shows the
    // requirement. Equality is enough: at level 10 an item of level 10 gets no red line.
    const int level = lobby ? lobby->Attribute(Code::Level) : 0;
    if (level < type->Level)
        SetDownsideInfo(fmt::format("<color=#B11A15FF>{} {}</color>", DictCorrection::GetStr("hard_object_text_106"),
                                    type->Level));
    // The class note needs a known class; when the lobby or the class definition is absent,
    // nothing is claimed about the item's fit.
    const auto* characterClass = lobby && definitions ? definitions->Classes.Get(lobby->Class) : nullptr;
    if (characterClass && std::find(characterClass->AvalibleItemtypes.begin(), characterClass->AvalibleItemtypes.end(),
                                    type->Itemtype) == characterClass->AvalibleItemtypes.end())
        SetDownsideInfo(fmt::format("<color=#B11A15FF>{}</color>", DictCorrection::GetStr("hard_object_text_277")));
}

void PropertyWindowController::AddBonusRows(const std::vector<int>& bonuses) {
    const auto* definitions = Defs();
    for (int id : bonuses) {
        const auto* bonus = definitions ? definitions->Bonuses.Get(id) : nullptr;
        const auto* attribute = bonus ? definitions->Attributes.Get(bonus->Attribute) : nullptr;
        // A bonus with an unknown ID or attribute is passed over, and the others still get their
        // rows.
        if (!attribute) continue;
        // The strength of the bonus selects its column: "weak" goes to 1, "normal" to 2 and
        // anything else to 3. A weak bonus of 5 on an attribute that is not fixed therefore shows
        // "5%" in Pos1.
        const int column = bonus->Type == "weak" ? 1 : bonus->Type == "normal" ? 2 : 3;
        SetDownsideAttributeInfo(attribute->Name(), fmt::format("{}{}", bonus->Amount, attribute->Fixed ? "" : "%"),
                                 column);
    }
}

// Shows an owned item, optionally next to its earlier state. With animation each number counts
// from the value in previous to the current one; without previous the start is -1 and the number
// appears in one pulse.
void PropertyWindowController::SetOwnedItem(const Models::Property& p, bool animated, const std::string& color,
                                            const Models::Property* previous) {
    Clear();
    const auto* type = p.Definition();
    if (!type) return;
    itemKind_ = type->Itemtype;
    SetProperty(type->ID, p.Amount, p.Shank, p.Slot > 0);
    // With a previous upgrade level of 3 and a current one of 4, the suffix makes one step, to "
    // +4".
    SetTitle(type->Name(), p.Shank, color, animated, previous ? previous->Shank : -1);
    bool baseRows = false;
    const std::pair<Code, std::pair<int, int>> rows[] = {
        {Code::Strength, {p.GetActualStrength(), previous ? previous->GetActualStrength() : -1}},
        {Code::Intelligence, {p.GetActualIntelligence(), previous ? previous->GetActualIntelligence() : -1}},
        {Code::Constitution, {p.GetActualConstitution(), previous ? previous->GetActualConstitution() : -1}}};
    for (const auto& [key, values] : rows) {
        // An attribute that is now zero or less gets no row, even if the previous state had a
        // value.
        if (values.first <= 0) continue;
        SetUpsideAttributeInfo(AttributeName(key), values.first, color, animated, values.second);
        baseRows = true;
    }
    const auto* definitions = Defs();
    const auto* skill = definitions ? definitions->Skills.Get(type->Skill) : nullptr;
    // The rarity stands for the skill level here: legendary 3, rare 2 and any other 1. It is used
    // when the item has slot 8; otherwise the description takes level 1.
    const int n = type->Rarity == "legendary" ? 3 : type->Rarity == "rare" ? 2 : 1;
    const bool skillSlot = std::find(type->Slots.begin(), type->Slots.end(), 8) != type->Slots.end();
    if (const std::string description = type->Description(); !description.empty())
        SetDescription(description, !baseRows, skill, skillSlot ? n : 1);
    AddBonusRows(p.Bonuses);
    AddSkillLine(skill);
}

// Describes a type and not an owned item, so the base values come straight from the definition,
// the upgrade level is 0, and the lower half ends with a single summary line in place of concrete
// bonuses.
void PropertyWindowController::SetItem(const Definitions::ItemType& t, int amount) {
    Clear();
    itemKind_ = t.Itemtype;
    SetTitle(t.Name(), 0, "FFFFFF", false, 0);
    SetProperty(t.ID, amount, 0, false);
    const bool baseRows = AddBaseRows(t.Strength, t.Intelligence, t.Constitution);
    // Serves twice: as skill level for items that fit a skill slot, and as the number printed in
    // the closing line. A rare item gives 2 in both places.
    const int n = t.Rarity == "legendary" ? 3 : t.Rarity == "rare" ? 2 : 1;
    const auto* definitions = Defs();
    const auto* skill = definitions ? definitions->Skills.Get(t.Skill) : nullptr;
    if (const std::string description = t.Description(); !description.empty())
        SetDescription(description, !baseRows, skill, FitsSkillSlot(t) ? n : 1);
    AddSkillLine(skill);
    static const char* const NoBonusKinds[] = {"battleConsumables", "chest", "currency", "trophy", "BossCard",
                                               "nonBattle"};
    // Leaves before the closing line, so anything that has to appear for these kinds as well
    // belongs above this return.
    if (std::find(std::begin(NoBonusKinds), std::end(NoBonusKinds), t.Itemtype) != std::end(NoBonusKinds)) return;
    // The last dictionary text depends on the number, with one wording for 1 and another for 2 and
    // 3.
    SetDownsideInfo(fmt::format("<color=red>{} {} {}</color>", DictCorrection::GetStr("hard_object_text_281"), n,
                                DictCorrection::GetStr(n == 1 ? "hard_object_text_283" : "hard_object_text_282")));
}

// An ID missing from the game data blanks the card, so the item shown before does not stay under a
// wrong request.
void PropertyWindowController::SetItem(int itemType, int amount) {
    const auto* definitions = Defs();
    if (const auto* type = definitions ? definitions->ItemTypes.Get(itemType) : nullptr) SetItem(*type, amount);
    else Clear();
}

// Writes the title on this window but the price on the GUI's PropertyWindow, which can be another
// object. Clear has to come first: when both are the same window, it would otherwise wipe the
// price just set.
void PropertyWindowController::SetItem(std::shared_ptr<Models::Property> p, int amount) {
    Clear();
    SetTitle("ЗАТОЧКА", 0, "FFFFFF", false, 0);
    const auto* type = p ? p->Definition() : nullptr;
    auto* card = App::GUI() ? App::GUI()->PropertyWindow.get() : nullptr;
    // The icon follows the item's tier: tier 2 loads "Icons/Currencies/Stone2". Without a
    // definition there is no tier, and the price is left alone.
    if (card && type)
        card->SetRightButtonCurrency(
            amount, Scene::Resources::Instance().LoadSprite("Icons/Currencies/Stone" + std::to_string(type->Tier)));
}

// Works like the overload above, but has no item to take a tier from and so uses a fixed icon.
void PropertyWindowController::SetGold(int amount) {
    Clear();
    SetTitle("ЗАТОЧКА", 0, "FFFFFF", false, 0);
    if (auto* card = App::GUI() ? App::GUI()->PropertyWindow.get() : nullptr)
        card->SetRightButtonCurrency(amount, Scene::Resources::Instance().LoadSprite("Icons/Currencies/Stone3"));
}

// Writes straight into the node tree by position, bypassing the model and the view's references,
// so it depends on the order of children under "Content" and "Header". Reordering them in the
// layout would send the texts elsewhere.
void PropertyWindowController::ShowMe(const Scene::SpritePtr& sprite, int amount, const std::string& description,
                                      const std::string& header, const std::string& value) {
    auto* root = ViewNode();
    Scene::Node* content = root ? root->Find("Content") : nullptr;
    if (!content) return;
    Scene::Node* picture = content;
    // Follows the first child three levels down from the content node; the picture and its count
    // are searched for there.
    for (int i = 0; i < 3 && picture; ++i) picture = picture->Child(0);
    if (picture) {
        if (auto* image = picture->Find("Image"))
            if (auto* i = image->GetComponent<UI::Image>()) i->sprite = sprite;
        if (auto* count = picture->Find("Value")) {
            // A negative amount means no count and hides it, while 0 is shown as a number.
            count->SetActive(amount >= 0);
            if (auto* text = picture->Find("Value/Text"))
                if (auto* t = text->GetComponent<UI::Text>(); t && amount >= 0) t->text = std::to_string(amount);
        }
    }
    if (Scene::Node* second = content->Child(1); second && second->Child(0)) {
        Scene::Node* line = second->Child(0);
        line->SetActive(true);
        if (Scene::Node* first = line->Child(0))
            if (auto* text = first->GetComponent<UI::Text>()) {
                text->SetEnabled(true);
                // With the value "15", a description "Gives {value} gold" becomes "Gives 15 gold".
                text->text = ReplaceAll(description, "{value}", value);
            }
    }
    if (Scene::Node* head = root->Find("Header"); head && head->Child(0) && head->Child(0)->Child(0))
        if (auto* text = head->Child(0)->Child(0)->GetComponent<UI::Text>()) text->text = header;
}

void PropertyWindowController::SetPropertyButton(bool interactable) {
    if (auto* view = View.Get(); view && view->PropertyButton) view->PropertyButton->interactable = interactable;
}

namespace {

void SetButton(const Scene::Ref<UI::Button>& button, const Scene::Ref<UI::Text>& text, const std::string& title,
               bool interacted) {
    if (!button) return;
    SetShown(button, true);
    if (auto* t = text.Get()) t->text = title;
    button->interactable = interacted;
    // The overlay is the opposite of the clickable state, so both have to change together.
    if (auto* disabled = button->GetNode()->Find("Image/Disabled")) disabled->SetActive(!interacted);
}

}  // namespace

void PropertyWindowController::SetLeftButton(const std::string& title, bool interacted, std::function<void()> onClick,
                                             bool closeOnClick) {
    auto* view = View.Get();
    if (!view || !view->LeftButton) return;
    SetButton(view->LeftButton, view->LeftButtonText, title, interacted);
    // Replaces only the stored callback. The listener from Start stays registered and reads this
    // member on each click, so repeated calls do not pile up handlers.
    onLeftButtonClicked = std::move(onClick);
    closeOnLeftClick = closeOnClick;
}

void PropertyWindowController::SetRightButton(const std::string& title, bool interacted, std::function<void()> onClick,
                                              bool closeOnClick) {
    auto* view = View.Get();
    if (!view || !view->RightButton) return;
    // Compared in upper case, so the spelling "Sell" also counts as a sale and gets the red
    // picture; other captions get the blue one.
    const std::string upper = TextCase::Upper(title);
    const bool sell = upper == "ПРОДАТЬ" || upper == "SELL";
    if (auto* image = view->RightButton->GetNode()->GetComponentInChildren<UI::Image>(true))
        image->sprite = Scene::Resources::Instance().LoadSprite(sell ? "Buttons/btn_red" : "Buttons/btn_blue");
    SetButton(view->RightButton, view->RightButtonText, title, interacted);
    onRightButtonClicked = std::move(onClick);
    closeOnRightClick = closeOnClick;
}

// Amount and icon are controlled separately: the amount and its frame need a price above zero, the
// icon needs a sprite. Zero with a null sprite, as Clear passes, hides them all.
void PropertyWindowController::SetPrice(const Scene::Ref<UI::Text>& amount, const Scene::Ref<UI::Image>& icon,
                                        int price, const Scene::SpritePtr& sprite) {
    Enable(amount, price > 0);
    ShowFrame(amount, price > 0);
    Write(amount, std::to_string(price));
    if (auto* image = icon.Get()) {
        image->SetEnabled(sprite != nullptr);
        image->sprite = sprite;
    }
}

void PropertyWindowController::SetLeftButtonCurrency(int price, const Scene::SpritePtr& sprite) {
    if (auto* view = View.Get()) SetPrice(view->LeftButtonCurrencyAmount, view->LeftButtonCurrencyImage, price, sprite);
}

void PropertyWindowController::SetRightButtonCurrency(int price, const Scene::SpritePtr& sprite) {
    auto* view = View.Get();
    if (!view) return;
    // The left frame follows whether the left button is active, not its price, so a call after
    // SetLeftButtonCurrency overrides the frame state chosen there.
    ShowFrame(view->LeftButtonCurrencyAmount, view->LeftButton && view->LeftButton->GetNode()->ActiveSelf());
    SetPrice(view->RightButtonCurrencyAmount, view->RightButtonCurrencyImage, price, sprite);
}

void PropertyWindowController::SetBottomText(const std::string& text) {
    if (auto* view = View.Get()) {
        Enable(view->RequiredLevelText, !text.empty());
        Write(view->RequiredLevelText, text);
    }
}

// Prepares the upgrade button for one roll. The upgradeNA node doubles as the record that the roll
// was used: it is hidden here, shown by the click, and blocks further clicks until this method
// runs again.
void PropertyWindowController::SetForRolling() {
    auto* view = View.Get();
    if (!view || !view->upgrade) return;
    SetShown(view->upgrade, true);
    SetShown(view->upgradeNA, false);
    // Called anew for further rolls, so the previous listener is removed or one click would start
    // several.
    view->upgrade->onClick.RemoveAllListeners();
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    view->upgrade->onClick.AddListener([self] {
        auto locked = self.lock();
        if (!locked) return;
        auto* card = static_cast<PropertyWindowController*>(locked.get());
        auto* gui = App::GUI();
        auto* forge = gui ? gui->BlacksmithWindow.get() : nullptr;
        auto* cardView = card->View.Get();
        if (!cardView) return;
        // Checked at click time, since the forge may have blocked its buttons after this listener
        // was registered.
        if ((forge && forge->blockButtons) || (cardView->upgradeNA && cardView->upgradeNA->ActiveSelf())) return;
        MusicControl::GearImproveClick();
        if (forge) {
            // The old prize and the spin flags are reset before the new speed is set below, so the
            // roll starts from a clean state.
            forge->HidePrize();
            if (auto* forgeView = forge->View.Get()) {
                forgeView->extraSpined = false;
                forgeView->Rolling = false;
            }
        }
        card->NextSign();
        // The size lies between 0.15 and 0.30 and the sign gives the direction: 0.2 with a sign of
        // -1 becomes -0.2. NextSign has to run before this line, which reads the sign.
        const float speed = Random::Shared().Range(0.15f, 0.30f) * card->sign;
        if (forge)
            if (auto* forgeView = forge->View.Get()) forgeView->diff = speed;
        SetShown(cardView->upgradeNA, true);
    });
}

float PropertyWindowController::RandomSign() {
    return Random::Shared().Range(0.0f, 1.0f) < 0.5f ? 1.0f : -1.0f;
}

// Closing comes first, so the action may open or refill this window without having it closed
// afterwards. This also means that OnCloseClicked runs before the button's own action.
void PropertyWindowController::RunButton(bool close, std::function<void()>& onClick) {
    if (close) Close();
    // A copy is run, because the action may set a new callback for the same button and would
    // otherwise replace the function while it executes.
    auto action = onClick;
    // Emptied before the call, so a callback the action installs survives. A button that does not
    // close keeps its callback for the next click.
    if (close) onClick = nullptr;
    if (action) action();
}

void PropertyWindowController::LeftButtonClickHandler() { RunButton(closeOnLeftClick, onLeftButtonClicked); }

void PropertyWindowController::RightButtonClickHandler() { RunButton(closeOnRightClick, onRightButtonClicked); }

void PropertyWindowController::CloseClickedHandler() {
    // Runs a copy, so the handler may replace OnCloseClicked while it executes; an empty callback
    // is skipped.
    if (auto action = OnCloseClicked) action();
}

void PropertyWindowController::PropertyClickedHandler() {
    if (auto action = OnPropertyClicked) action();
}

// Fills the placeholders of a skill text with numbers for the current character. The skill's
// characteristic selects the attribute that scales the table values, and the table row is found by
// skill and level together.
std::string PropertyWindowController::SkillDescription(const std::string& s, const Definitions::Skill& skill,
                                                       int skillLevel) {
    const Code key = skill.Characteristic == 1    ? Code::Strength
                     : skill.Characteristic == 2  ? Code::Intelligence
                     : skill.Characteristic == 35 ? Code::Power
                                                  : Code::Constitution;
    // The fallback of 100 leaves the table values as they are, which is what a text shows when
    // there is no lobby or the attribute is unknown.
    int a = 100;
    const auto* lobby = App::Manager<Managers::Lobby>();
    if (AttributeByKey(key) && lobby)
        if (const auto* attribute = lobby->FindAttribute(key)) a = attribute->Value.Value();
    const auto* definitions = Defs();
    const auto* row = definitions ? definitions->SkillLevels.Find([&](const Definitions::SkillLevels& r) {
        return r.Skill == skill.ID && r.Level == skillLevel;
    })
                                  : nullptr;
    // A level without a table row shows zeros instead of leaving the placeholders unfilled.
    const int bigV = row ? row->Value : 0;
    const int bigS = row ? row->SecondValue : 0;
    // The table value is a percentage of the attribute: 150 with an attribute of 40 gives 60.
    int v = Round(static_cast<float>(bigV) / 100.0f * static_cast<float>(a));
    // Integer division drops the remainder, so for this characteristic 60 becomes 20 and 61
    // becomes 20 as well.
    if (skill.Characteristic == 35) v /= 3;
    const int sv = Round(static_cast<float>(bigS) / 100.0f * static_cast<float>(a));

    std::string duration = "0";
    // The format drops needless zeros, so 3.0 reads "3" and 2.5 reads "2.5"; the point is then
    // replaced by the platform's separator, giving "2,5" where that is a comma.
    if (row) duration = ReplaceAll(fmt::format("{:.7g}", row->Duration), ".", Device::Platform::decimalSeparator);
    std::string out = ReplaceAll(s, "{duration}", duration);
    // Both the table value and the scaled one are passed on for each placeholder name.
    out = SkillPlaceholders::Expand(std::move(out), "value", bigV, v);
    out = SkillPlaceholders::Expand(std::move(out), "secondvalue", bigS, sv);
    return out;
}

}  // namespace Windows
