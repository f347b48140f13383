/*
 * Compares the current item with a new one side by side and offers to replace or break. SetContent
 * drives it: it writes both titles to the Model, whose OnChange listeners set the texts, builds a
 * cell for each item and calls FillSide for each. The current item has to be filled first, since
 * its stats go into a map from which the second call prints the differences. Only then are the
 * break price, the buttons, the refusals and the border settled. A click on either button runs its
 * stored action and closes the window. Start must run before SetContent, as it binds the view and
 * adds the listeners.
 */
#include "client/windows/replace_window_controller.h"
#include "client/windows/skill_placeholders.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/property_widget_controller.h"
#include "client/windows/backpack_window_controller.h"
#include "client/windows/chest_reward_window_controller.h"
#include "client/windows/chests_window_controller.h"
#include "client/windows/rematch_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/scene/resources.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace Windows {

namespace {

using SkillPlaceholders::ReplaceAll;
using SkillPlaceholders::Round;
using Code = Definitions::AttributeCode;

const Definitions::Attribute* AttributeByKey(Code key) {
    const auto* definitions = App::Definitions();
    return definitions ? definitions->Attributes.Find([key](const Definitions::Attribute& a) { return a.Key == key; })
                       : nullptr;
}

// This window's own rule: slot 8 alone raises the level by rarity, the scale
// is the attribute whose definition ID is the characteristic, and the
// duration keeps the invariant number format.
std::string Describe(const Definitions::ItemType& type, const Definitions::Skill& skill) {
    int level = 1;
    if (std::find(type.Slots.begin(), type.Slots.end(), 8) != type.Slots.end())
        level = type.Rarity == "legendary" ? 3 : type.Rarity == "rare" ? 2 : 1;
    const auto* definitions = App::Definitions();
    // Without a row for this skill and level, both values and the duration are put into the text
    // as 0.
    const auto* row = definitions ? definitions->SkillLevels.Find([&](const Definitions::SkillLevels& r) {
        return r.Skill == skill.ID && r.Level == level;
    })
                                  : nullptr;
    // A scale of 100 leaves the table values unchanged; it stays when the attribute or the
    // player's value for it is not found.
    int c = 100;
    const auto* attribute = definitions ? definitions->Attributes.Get(skill.Characteristic) : nullptr;
    const auto* lobby = App::Manager<Managers::Lobby>();
    if (attribute && lobby)
        if (const auto* value = lobby->FindAttribute(attribute->Key)) c = value->Value.Value();
    const int bigV = row ? row->Value : 0;
    const int bigS = row ? row->SecondValue : 0;
    // Table values hold for 100 points of the characteristic: 40 at 150 points gives 60.
    int v = Round(static_cast<float>(bigV) / 100.0f * static_cast<float>(c));
    // Divided after rounding, and the remainder is dropped: 50 becomes 16. The second value is not
    // divided.
    if (skill.Characteristic == 35) v /= 3;
    const int s = Round(static_cast<float>(bigS) / 100.0f * static_cast<float>(c));
    std::string out = ReplaceAll(type.Description(), "{duration}", row ? fmt::format("{}", row->Duration) : "0");
    out = SkillPlaceholders::Expand(std::move(out), "value", bigV, v);
    out = SkillPlaceholders::Expand(std::move(out), "secondvalue", bigS, s);
    return out;
}

void SetText(Scene::Node* row, const char* path, const std::string& text) {
    if (Scene::Node* node = row ? row->Find(path) : nullptr)
        if (auto* t = node->GetComponent<UI::Text>()) t->text = text;
}

// The loop ends only because DestroyImmediate takes the child out at once; a deferred destroy
// would leave ChildCount unchanged and loop forever.
void EmptyChildren(Scene::Node* node) {
    if (!node) return;
    while (node->ChildCount() > 0) Scene::DestroyImmediate(node->Child(node->ChildCount() - 1));
}

}  // namespace

// The borders have default paths for absent fields, but a field that is present with another type
// makes value() throw. Stone entries that are not strings are just skipped.
void ReplaceWindowView::Read(const nlohmann::json& fields) {
    WindowView::Read(fields);
    auto& resources = Scene::Resources::Instance();
    RedBorderSprite = resources.LoadSprite(fields.value("RedBorderSprite", "Frames/border_red"));
    GreenBorderSprite = resources.LoadSprite(fields.value("GreenBorderSprite", "Frames/border_green"));
    GrayBorderSprite = resources.LoadSprite(fields.value("GrayBorderSprite", "Frames/border_gray"));
    BreakStoneSprites.clear();
    if (auto it = fields.find("BreakStoneSprites"); it != fields.end() && it->is_array())
        for (const auto& path : *it)
            if (path.is_string()) BreakStoneSprites.push_back(resources.LoadSprite(path.get<std::string>()));
}

void ReplaceWindowView::Bind() {
    WindowView::Bind();
    // These prefabs are nodes inside the window itself. Rows are cloned from them and each clone
    // is switched on, so the originals can stay inactive.
    BindChild(BattleAttributePrefab, "BattleAttributePrefab");
    BindChild(BaseAttributePrefab, "BaseAttributePrefab");
    BindChild(BaseDescriptionPrefab, "BaseDescriptionPrefab");
    BindChild(DownsideDescriptionPrefab, "DownsideDescriptionPrefab");
    BindChild(BorderImage, "BorderImage");
    BindChild(CurrentTitleText, "Current/TitleText");
    BindChild(CurrentPropertyContainer, "Current/PropertyContainer");
    BindChild(CurrentBaseAttributesContainer, "Current/BaseAttributesContainer");
    BindChild(CurrentBattleAttributesContainer, "Current/BattleAttributesContainer");
    BindChild(NewTitleText, "New/TitleText");
    BindChild(NewPropertyContainer, "New/PropertyContainer");
    BindChild(NewBaseAttributesContainer, "New/BaseAttributesContainer");
    BindChild(NewBattleAttributesContainer, "New/BattleAttributesContainer");
    BindChild(ReplaceButton, "Button45");
    BindChild(BreakButton, "Button46");
    BindChild(BreakStoneImage, "Button46/StoneImage");
    BindChild(BreakStoneAmount, "Button46/StoneAmount");
    BindChild(BreakSeparator, "BreakSeparator");
    BindChild(RequiredLevelText, "RequiredLevelText");
    BindChild(fader, "fader");
}

// Keeps the fader active exactly while the rematch window's node is active. It is polled each
// frame, and SetActive is called only on a change.
void ReplaceWindowView::Update() {
    if (!fader) return;
    auto* gui = App::GUI();
    auto* rematch = gui && gui->Rematch ? gui->Rematch->ViewNode() : nullptr;
    const bool open = rematch && rematch->ActiveSelf();
    if (fader->ActiveSelf() != open) fader->SetActive(open);
}

void ReplaceWindowController::Start() {
    auto* view = View.Get();
    if (!view) return;
    // The buttons and texts used below must be bound before listeners can be attached to them.
    view->Bind();
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    // Resolves the controller at the moment of the click and gives null once it is gone, so the
    // handlers hold no owning pointer that would keep it alive.
    auto me = [self]() -> ReplaceWindowController* {
        auto locked = self.lock();
        return locked ? static_cast<ReplaceWindowController*>(locked.get()) : nullptr;
    };
    if (view->ReplaceButton) view->ReplaceButton->onClick.AddListener([me] { if (auto* c = me()) c->YesClickedHandler(); });
    if (view->BreakButton) view->BreakButton->onClick.AddListener([me] { if (auto* c = me()) c->BreakClickHandler(); });
    // Decides whether closing leads back to the backpack. On the "Chests" screen it does not; on
    // "Character" it does; on other screens it does unless a chest reward window exists.
    if (view->ButtonClose)
        view->ButtonClose->onClick.AddListener([] {
            auto* gui = App::GUI();
            if (!gui || !gui->BackpackWindow) return;
            const std::string& screen = CanvasController::Screen;
            if (screen == "Chests") return;
            const bool reward = gui->ChestsWindow && gui->ChestsWindow->rewardWindow;
            if (screen == "Character" || !reward) gui->BackpackWindow->Show();
        });
    if (Model) {
        // The listeners copy the text references instead of capturing the view, and test them at
        // each change.
        Scene::Ref<UI::Text> current = view->CurrentTitleText, next = view->NewTitleText;
        Model->CurrentTitle.OnChange.Add([current](const std::string& t) { if (current) current->text = t; });
        Model->NewTitle.OnChange.Add([next](const std::string& t) { if (next) next->text = t; });
    }
}

// The replace action is dropped before the Model is checked, so it goes even when there is no
// Model.
void ReplaceWindowController::Clear() {
    OnReplaceClicked = nullptr;
    if (!Model) return;
    Model->CurrentTitle = std::string();
    Model->NewTitle = std::string();
}

// The action is copied before it runs, because it may itself clear or replace OnReplaceClicked,
// and the function being executed must outlive that. BreakClickHandler does the same.
void ReplaceWindowController::YesClickedHandler() {
    if (auto action = OnReplaceClicked) action();
    Close();
}

void ReplaceWindowController::BreakClickHandler() {
    if (auto action = OnBreakClicked) action();
    Close();
}

// Reuses the bonus row's prefab for a plain line of text, which is why the "Values" columns are
// hidden. The row goes to the end of the container, so the order of calls is the order on screen.
void ReplaceWindowController::AddInfoRow(Scene::Node* container, const std::string& text) {
    auto* view = View.Get();
    if (!view || !view->BattleAttributePrefab || !container) return;
    Scene::Node* row = Scene::Instantiate(view->BattleAttributePrefab.Get(), container);
    row->SetActive(true);
    rows_.emplace_back(row);
    SetText(row, "Value", text);
    if (auto* values = row->Find("Values")) values->SetActive(false);
}

// Builds one item's stats, skill description and bonuses. `remember` receives the stats by
// attribute name and `against` is read to show differences; each may be null. An item without a
// definition returns before anything is emptied.
void ReplaceWindowController::FillSide(const Models::Property& item, Scene::Node* base, Scene::Node* battle,
                                       std::map<std::string, int>* remember,
                                       const std::map<std::string, int>* against) {
    auto* view = View.Get();
    const auto* type = item.Definition();
    const auto* definitions = App::Definitions();
    if (!view || !type || !definitions) return;
    EmptyChildren(base);
    EmptyChildren(battle);
    bool baseRow = false;
    // The larger of the type's and the item's own value counts: 10 on the type and 14 on the item
    // shows 14.
    const std::pair<Code, int> values[] = {{Code::Strength, std::max(type->Strength, item.Strength())},
                                           {Code::Intelligence, std::max(type->Intelligence, item.Intelligence())},
                                           {Code::Constitution, std::max(type->Constitution, item.Constitution())}};
    for (const auto& [key, value] : values) {
        if (value < 1) continue;
        const auto* attribute = AttributeByKey(key);
        const std::string name = attribute ? attribute->Name() : std::string();
        std::string text = fmt::format("{}: <b><color=#FFFFFFFF>{}</color></b>", name, value);
        // With 14 here and 20 in `against` the text ends in (-6); the minus comes from the number
        // itself, while the plus has to be written out. Equal values, or a stat the other item
        // lacks, get no suffix.
        if (against)
            if (auto it = against->find(name); it != against->end()) {
                const int d = value - it->second;
                if (d > 0) text += fmt::format(" (<color=#66C31BFF>+{}</color>)", d);
                else if (d < 0) text += fmt::format(" (<color=#B11A15FF>{}</color>)", d);
            }
        if (remember) (*remember)[name] = value;
        if (view->BaseAttributePrefab && base) {
            Scene::Node* row = Scene::Instantiate(view->BaseAttributePrefab.Get(), base);
            row->SetActive(true);
            rows_.emplace_back(row);
            SetText(row, "Value", text);
        }
        baseRow = true;
    }
    const auto* skill = definitions->Skills.Get(type->Skill);
    if (skill && !type->Description().empty()) {
        // The description takes the base block when the item has no base stats, and otherwise
        // moves down into the battle block with the other prefab.
        const auto& prefab = baseRow ? view->DownsideDescriptionPrefab : view->BaseDescriptionPrefab;
        Scene::Node* container = baseRow ? battle : base;
        if (prefab && container) {
            Scene::Node* row = Scene::Instantiate(prefab.Get(), container);
            row->SetActive(true);
            rows_.emplace_back(row);
            SetText(row, "Value", Describe(*type, *skill));
        }
    }
    // A bonus is left out when its definition or its attribute is unknown.
    for (int id : item.Bonuses) {
        const auto* bonus = definitions->Bonuses.Get(id);
        const auto* attribute = bonus ? definitions->Attributes.Get(bonus->Attribute) : nullptr;
        if (!attribute || !view->BattleAttributePrefab || !battle) continue;
        Scene::Node* row = Scene::Instantiate(view->BattleAttributePrefab.Get(), battle);
        row->SetActive(true);
        rows_.emplace_back(row);
        SetText(row, "Value", attribute->Name());
        // The strength of the bonus selects the column: "weak" uses Pos1, "normal" Pos2 and any
        // other type Pos3. An amount of 5 shows as "5%", or as "5" when the attribute is Fixed.
        const int pos = bonus->Type == "weak" ? 1 : bonus->Type == "normal" ? 2 : 3;
        if (auto* column = row->Find(fmt::format("Values/Pos{}/Value", pos))) {
            column->SetActive(true);
            if (auto* text = column->GetComponentInChildren<UI::Text>(true))
                text->text = fmt::format("{}{}", bonus->Amount, attribute->Fixed ? "" : "%");
        }
    }
    if (skill)
        AddInfoRow(battle, ReplaceAll("Эффективность зависит от {0}", "{0}",
                                   SkillDescriptionWindowController::GetDescription(skill->Characteristic)));
}

// All checks come before the first write, so a missing item, Model or item type leaves the window
// and its stored action as they were. A later call replaces the content of an earlier one.
void ReplaceWindowController::SetContent(const Models::Property* current, const Models::Property* next,
                                         std::function<void()> yes, bool canReplace) {
    auto* view = View.Get();
    if (!view || !current || !next || !Model) return;
    const auto* currentType = current->Definition();
    const auto* newType = next->Definition();
    // An item whose type the game data lacks has nothing to compare.
    if (!currentType || !newType) return;
    // Only a shank of 1 or more is added to the name, so 3 gives " +3" and 0 gives nothing.
    auto title = [](const Definitions::ItemType& type, int shank) {
        return type.Name() + (shank >= 1 ? fmt::format(" +{}", shank) : std::string());
    };
    Model->CurrentTitle = title(*currentType, current->Shank);
    Model->NewTitle = title(*newType, next->Shank);
    OnReplaceClicked = std::move(yes);
    // Drops only the references; the old row nodes are destroyed when FillSide empties the
    // containers.
    rows_.clear();

    // Puts the widget under the container's "Image" child, or under the container itself when
    // there is none. The place is emptied first, so a repeated SetContent does not stack widgets.
    auto cell = [](const Scene::Ref<Scene::Node>& container, const Models::Property& item) {
        Scene::Node* image = container ? container->Find("Image") : nullptr;
        if (!image) image = container.Get();
        if (!image) return std::shared_ptr<Widgets::PropertyWidgetController>();
        EmptyChildren(image);
        auto widget = Managers::GUI::Create<Widgets::PropertyWidgetController>("Widgets/Property", image, false);
        widget->SetContent(item.Prototype, item.Amount, item.Shank);
        return widget;
    };
    currentCell = cell(view->CurrentPropertyContainer, *current);
    // Filled by the first FillSide call and read by the second, so the two calls must keep this
    // order.
    std::map<std::string, int> worn;
    FillSide(*current, view->CurrentBaseAttributesContainer.Get(), view->CurrentBattleAttributesContainer.Get(), &worn,
             nullptr);
    newCell = cell(view->NewPropertyContainer, *next);
    FillSide(*next, view->NewBaseAttributesContainer.Get(), view->NewBattleAttributesContainer.Get(), nullptr, &worn);

    const bool consumable = newType->Itemtype == "battleConsumables";
    SetShown(view->BreakButton, !consumable);
    SetShown(view->BreakSeparator, !consumable);
    if (auto* amount = view->BreakStoneAmount.Get())
        amount->text = std::to_string(ChestRewardWindowController::CalculatePrice(*next));
    if (auto* image = view->BreakStoneImage.Get())
        image->sprite = view->BreakStoneSprites.size() >= 4 &&
                                static_cast<int>(view->BreakStoneSprites.size()) >= newType->Tier
                            ? view->BreakStoneSprites[3]
                            : nullptr;
    // Puts the button back in its usual place, since a refusal for an earlier item may have moved
    // it to 215.
    if (view->BreakButton) view->BreakButton->GetNode()->SetLocalPosition({-215, 20, 0});

    SetShown(view->ReplaceButton, canReplace);
    const auto* lobby = App::Manager<Managers::Lobby>();
    const auto* definitions = App::Definitions();
    const auto* cls = lobby && definitions ? definitions->Classes.Get(lobby->Class) : nullptr;
    if (!cls) return;
    // Hides the replace button even if canReplace was true and moves the break button to the other
    // side. The reason is appended as a row, so this must come after FillSide, which empties that
    // container.
    auto refuse = [&](const std::string& text) {
        SetShown(view->ReplaceButton, false);
        AddInfoRow(view->NewBattleAttributesContainer.Get(), text);
        if (view->BreakButton) view->BreakButton->GetNode()->SetLocalPosition({215, 20, 0});
    };
    // A level equal to the required one is enough. This check and the class check are independent,
    // so an item failing both shows two reasons.
    if (lobby->Attribute(Code::Level, true) < newType->Level)
        refuse(fmt::format("<color=#B11A15FF>Необходим уровень {}</color>", newType->Level));
    if (std::find(cls->AvalibleItemtypes.begin(), cls->AvalibleItemtypes.end(), newType->Itemtype) ==
        cls->AvalibleItemtypes.end())
        refuse("<color=#B11A15FF>Предмет недоступен вашему классу</color>");
    if (auto* border = view->BorderImage.Get()) {
        // Compares the items' total power, not single stats: going from 120 to 100 gives the red
        // border, from 100 to 120 the green one, and equal power the gray one.
        const int before = current->GetItemPower(), after = next->GetItemPower();
        border->sprite = after < before   ? view->RedBorderSprite
                         : after > before ? view->GreenBorderSprite
                                          : view->GrayBorderSprite;
    }
}

}  // namespace Windows
