/*
 * Feeds the battle's side panels from model changes and button clicks. Attributes enter through
 * SetAttribute, which filters and copies them into a model list; the list's events then create,
 * refresh or drop row widgets, and a row passes its texts through its own model to its view. The
 * goal text takes the same route through a model, while the score column writes straight to its
 * nodes and needs SetType before SetNewRecord. The two tabs answer clicks by opening or closing
 * other widgets, and the statistics tab also sends a command through the client. StatsDisabler
 * stands apart and polls shared state on every Update.
 */
#include "client/battle/battle_side_panels.h"

#include "battle/messages/battle_commands.h"
#include "client/battle/stats_disabler.h"
#include "client/battle/usable_element_widget.h"
#include "client/battle/usable_panel_widget.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/shell_widgets.h"
#include "client/windows/battle_result_windows.h"
#include "client/windows/battle_stats_window_controller.h"
#include "core/app.h"
#include "core/client.h"
#include "core/tools.h"
#include "platform/log/log.h"
#include "platform/scene/templates.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Widgets {

namespace {

// Copies channel by channel because the tools' global Color and Scene::Color are separate types.
Scene::Color Hex(const char* hex) {
    const ::Color c = Tools::HexToColor(hex);
    return {c.r, c.g, c.b, c.a};
}

// Does nothing when the row is null, the path finds no child, or the child has no Text component,
// so callers need not check a template's layout first.
void SetText(Scene::Node* row, const char* path, const std::string& text, Scene::Color colour) {
    Scene::Node* node = row ? row->Find(path) : nullptr;
    auto* label = node ? node->GetComponent<UI::Text>() : nullptr;
    if (!label) return;
    label->text = text;
    label->color = colour;
}

void SetEnabled(const Scene::Ref<UI::Image>& image, bool enabled) {
    if (image) image->SetEnabled(enabled);
}

}  // namespace

void BattleAttributeWidgetView::Bind() {
    UIView::Bind();
    BindChild(NameText, "Name");
    BindChild(ValueText, "Value");
    BindChild(HintButton, "Hint");
}

void BattleAttributeWidgetController::Start() {
    // The lambdas hold a raw this. The weak pointer lets them see that the controller is gone and
    // return before touching it, without keeping it alive as a shared pointer would.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    Model->Name.OnChange.Add([this, self](const std::string& name) {
        if (!self.lock()) return;
        if (auto* view = View.Get(); view && view->NameText) view->NameText->text = name;
    });
    Model->Value.OnChange.Add([this, self](const std::string& value) {
        if (!self.lock()) return;
        // A value that isn't fixed is shown as a percentage: "12" stays "12" when fix is set and
        // becomes "12%" otherwise. The flag is read when the event fires, not when the handler is
        // added.
        if (auto* view = View.Get(); view && view->ValueText) view->ValueText->text = fix ? value : value + "%";
    });
    if (auto* view = View.Get(); view && view->HintButton)
        view->HintButton->onClick.AddListener([this, self] {
            // The hint is read at the click, so the button shows the text of the latest
            // SetContent.
            if (!self.lock()) return;
            if (auto* gui = App::GUI()) gui->HintWidget->SetContent(_hint, 5);
        });
}

// Fills the row through the model, whose change handlers write the labels. The fix flag must be
// stored before the value is set, because the value's handler reads it to decide on the percent
// sign.
void BattleAttributeWidgetController::SetContent(const Models::Attribute& attribute) {
    fix = attribute.Fixed;
    _hint = attribute.Hint;
    Model->Name.SetValue(attribute.Name.empty() ? "Максимальное здоровье" : attribute.Name);
    const int value = attribute.Value.Value();
    // A value above a positive cap shows the cap first and the raw value in red brackets: cap 50
    // with value 70 gives "50 (70)". A cap of zero or less counts as no cap, and a value equal to
    // the cap is shown plain.
    if (attribute.MaxValue > 0 && attribute.MaxValue < value) {
        Model->Value.SetValue(fmt::format("{0} <color=#ff0000>({1})</color>", attribute.MaxValue, value));
    } else {
        Model->Value.SetValue(std::to_string(value));
    }
    // A row whose value is zero or negative is hidden but kept, so a later positive value brings
    // it back.
    if (Scene::Node* node = ViewNode()) node->SetActive(value > 0);
}

void BattleAttributesWidgetView::Read(const nlohmann::json& fields) {
    UIView::Read(fields);
    AttributeWidgetPrefab = fields.value("AttributeWidgetPrefab", std::string());
}

void BattleAttributesWidgetView::Bind() {
    UIView::Bind();
    BindChild(ScrollRect, "Scroll");
    BindChild(ContainerTransform, "Scroll/Content");
}

void BattleAttributesWidgetController::Start() {
    auto* view = View.Get();
    // Children already in the container are removed first, so that it holds only rows tracked in
    // subwidgets.
    if (view && view->ContainerTransform) CanvasController::RemoveChildren(view->ContainerTransform.Get());
    subwidgets.clear();
    auto& list = Model->BattleAttributes;
    list.OnAddItem.Add([this](const IndexedEventArgs<int, std::shared_ptr<Models::Attribute>>& e) {
        AddItemHandler(e.Key, *e.Value);
    });
    list.OnElementChange.Add([this](const IndexedEventArgs<int, std::shared_ptr<Models::Attribute>>& e) {
        ElementChangeHandler(e.Key, *e.Value);
    });
    list.OnRemoveItem.Add(
        [this](const IndexedEventArgs<int, std::shared_ptr<Models::Attribute>>& e) { RemoveItemHandler(e.Key); });
    list.OnClear.Add([this](const ItemEventArgs<std::vector<std::shared_ptr<Models::Attribute>>>&) { ClearHandler(); });
}

// Adds or refreshes one attribute. The method touches only the model list; the handlers added in
// Start bring the rows into line with it.
void BattleAttributesWidgetController::SetAttribute(const Models::Attribute& attr) {
    using Code = Definitions::AttributeCode;
    // Health is taken whatever its type. Anything else must be of type Battle, and dophealth is
    // refused even then.
    const bool accepted = attr.Code == Code::Health ||
                          (attr.Code != Code::dophealth && attr.Type == Definitions::Attribute::AttributeType::Battle);
    if (!accepted) return;
    // A snapshot: the list outlives the lobby's own objects.
    auto copy = std::make_shared<Models::Attribute>(attr.Code, attr.Value.Value());
    copy->Name = attr.Name;
    copy->Fixed = attr.Fixed;
    copy->Hint = attr.Hint;
    copy->Type = attr.Type;
    copy->MaxValue = attr.MaxValue;
    auto& list = Model->BattleAttributes;
    // The code is the key. A known code is replaced at its own index, so its row is reused and
    // keeps its place; an unknown one is appended and gets a new row.
    const int index = list.FindIndex([&](const auto& a) { return a && a->Code == attr.Code; });
    if (index >= 0) {
        list.Set(index, copy);
    } else {
        list.Add(copy);
    }
}

void BattleAttributesWidgetController::AddItemHandler(int index, const Models::Attribute& attribute) {
    auto* view = View.Get();
    if (!view || !view->ContainerTransform) return;
    auto row = Managers::GUI::Create<BattleAttributeWidgetController>(view->AttributeWidgetPrefab,
                                                                      view->ContainerTransform.Get(), false);
    subwidgets[index] = row;
    // The new row is filled here because adding an item raises no element-change event of its own
    // to do it.
    row->SetContent(attribute);
    Log::Info("ADDATTRIBUTE: {}, value: {}", static_cast<int>(attribute.Code), attribute.Value.Value());
}

void BattleAttributesWidgetController::ElementChangeHandler(int index, const Models::Attribute& attribute) {
    if (auto it = subwidgets.find(index); it != subwidgets.end()) it->second->SetContent(attribute);
}

// Destroys the widget before its map entry goes, since the entry is what leads to it. An index
// without a row is ignored.
void BattleAttributesWidgetController::RemoveItemHandler(int index) {
    auto it = subwidgets.find(index);
    if (it == subwidgets.end()) return;
    it->second->Destroy();
    subwidgets.erase(it);
}

void BattleAttributesWidgetController::ClearHandler() {
    if (auto* view = View.Get(); view && view->ContainerTransform)
        CanvasController::RemoveChildren(view->ContainerTransform.Get());
    subwidgets.clear();
}

void BattleStatsWidgetView::Read(const nlohmann::json& fields) {
    UIView::Read(fields);
    // A missing key passes a null JSON value together with the colour the field already holds.
    AttackColor = Scene::TemplateFiles::ReadColor(fields.value("AttackColor", nlohmann::json()), AttackColor);
    ProtectionColor = Scene::TemplateFiles::ReadColor(fields.value("ProtectionColor", nlohmann::json()), ProtectionColor);
    HealingColor = Scene::TemplateFiles::ReadColor(fields.value("HealingColor", nlohmann::json()), HealingColor);
}

void BattleStatsWidgetView::Bind() {
    UIView::Bind();
    for (std::size_t i = 0; i < Positions.size(); ++i) BindChild(Positions[i], "Positions/" + std::to_string(i));
    BindChild(TypeIcons, "TypeIcons");
    BindChild(CaptionText, "Caption");
    BindChild(NewRecordText, "NewRecordText");
    // Only a starting value: SetType points this reference at the node for the chosen score type.
    BindChild(NewRecordImage, "Bottom/Attack");
    BindChild(NoRecordImage, "NoRecord");
}

BattleStatsWidgetController::BattleStatsWidgetController()
    : activeTextColor(Hex("FFFFFFFF")),
      unactiveTextColor(Hex("6D7A8BFF")),
      colors{Hex("815B1DFF"), Hex("4B5763FF"), Hex("372525FF"), Hex("212D39FF")} {}

// Sets the column up for one score type. The enum values index both tables, so their order must
// match ScoreType. For Protection (1) the second icon alone is shown, the caption takes
// ProtectionColor, and the record image becomes "Bottom/Protection".
void BattleStatsWidgetController::SetType(ScoreType scoreType) {
    auto* view = View.Get();
    if (!view) return;
    static const char* const names[] = {"Attack", "Protection", "Healing"};
    static const char* const captions[] = {"АТАКА", "ЗАЩИТА", "ЛЕЧЕНИЕ"};
    const int type = static_cast<int>(scoreType);
    if (view->TypeIcons)
        for (int i = 0; i < 3; ++i)
            if (Scene::Node* icon = view->TypeIcons->Find(names[i])) icon->SetActive(i == type);
    // An unknown type has by now switched off all three icons; returning here keeps it from
    // indexing past the tables.
    if (type < 0 || type > 2) return;
    if (view->CaptionText) {
        const Scene::Color colours[] = {view->AttackColor, view->ProtectionColor, view->HealingColor};
        view->CaptionText->color = colours[type];
        view->CaptionText->text = captions[type];
    }
    // SetNewRecord toggles whatever node is stored here, so the type has to be set before the
    // record state.
    view->NewRecordImage = view->GetNode()->Find(std::string("Bottom/") + names[type]);
}

// Fills one place of the column. Positions count from zero and are shown from one; those outside 0
// to 2 are ignored.
void BattleStatsWidgetController::SetPosition(int position, bool isMyCharacter, const std::string& name, int score) {
    auto* view = View.Get();
    if (!view || position < 0 || position > 2) return;
    Scene::Node* row = view->Positions[position].Get();
    if (!row) return;
    // The player's own row takes the colour of its place, any other row the shared fourth one. At
    // position 1 the own row uses colors[1] and shows "2", while another character's row there
    // uses colors[3].
    if (Scene::Node* image = row->Find("Image"))
        if (auto* background = image->GetComponent<UI::Image>()) background->color = colors[isMyCharacter ? position : 3];
    const Scene::Color text = isMyCharacter ? activeTextColor : unactiveTextColor;
    SetText(row, "Image/Place", std::to_string(position + 1), text);
    SetText(row, "Image/Name", name, text);
    SetText(row, "Image/Value", std::to_string(score), text);
}

// The record text and image appear together, and the no-record image is their opposite.
void BattleStatsWidgetController::SetNewRecord(bool isRecord) {
    auto* view = View.Get();
    if (!view) return;
    if (view->NewRecordImage) view->NewRecordImage->SetActive(isRecord);
    if (view->NewRecordText) view->NewRecordText->GetNode()->SetActive(isRecord);
    if (view->NoRecordImage) view->NoRecordImage->SetActive(!isRecord);
}

// Blanks the three rows and gives them the look of another character's row. The caption, type
// icons and record images stay as they were.
void BattleStatsWidgetController::Clear() {
    auto* view = View.Get();
    if (!view) return;
    for (const auto& row : view->Positions) {
        if (!row) continue;
        if (Scene::Node* image = row->Find("Image"))
            if (auto* background = image->GetComponent<UI::Image>()) background->color = colors[3];
        for (const char* path : {"Image/Place", "Image/Name", "Image/Value"}) SetText(row.Get(), path, "", unactiveTextColor);
    }
}

void BattleStatsTabWidgetView::Bind() {
    UIView::Bind();
    BindChild(BattleStatsButton, "Button");
}

void BattleStatsTabWidgetController::Start() {
    auto* view = View.Get();
    if (!view || !view->BattleStatsButton) return;
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    view->BattleStatsButton->onClick.AddListener([this, self] {
        if (self.lock()) BattleStatsClickHandler();
    });
}

// Opens the window first, then requests the statistics. Once IsBattleEnd is set, a click only
// opens the window and sends nothing.
void BattleStatsTabWidgetController::BattleStatsClickHandler() {
    if (auto* gui = App::GUI()) gui->BattleStatsWindow->Show();
    if (IsBattleEnd) return;
    if (auto* client = App::Client()) client->Send(GetBattleStatisticsCommand());
}

void BattleBackpackTabWidgetView::Bind() {
    UIView::Bind();
    BindChild(BackpackButton, "Button");
    BindChild(ActiveImage, "Button/Active");
    BindChild(UnactiveImage, "Button/Unactive");
}

void BattleBackpackTabWidgetController::Start() {
    // The template binds the button; a template without the binding gets it here.
    auto* view = View.Get();
    if (!view || !view->BackpackButton) return;
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    view->BackpackButton->onClick.AddListener([this, self] {
        if (self.lock()) OnButtonClickHandler();
    });
}

void BattleBackpackTabWidgetController::Show() {
    UIController::Show();
    if (auto* view = View.Get()) {
        SetEnabled(view->ActiveImage, true);
        SetEnabled(view->UnactiveImage, false);
    }
}

// Returns the tab to its closed look and state, so the next click opens the backpack. The items
// widget itself is not closed here.
void BattleBackpackTabWidgetController::Clear() {
    isBackpackOpen = false;
    if (auto* view = View.Get()) {
        SetEnabled(view->ActiveImage, false);
        SetEnabled(view->UnactiveImage, true);
    }
}

void BattleBackpackTabWidgetController::OnButtonClickHandler() {
    // The flag flips before anything reads it, so the widget call and both images below follow the
    // new state: from closed, the first click shows the items and the second closes them.
    isBackpackOpen = !isBackpackOpen;
    if (auto* gui = App::GUI()) {
        if (isBackpackOpen) {
            gui->BattleItemsWidget->Show();
        } else {
            gui->BattleItemsWidget->Close();
        }
    }
    if (auto* view = View.Get()) {
        SetEnabled(view->ActiveImage, isBackpackOpen);
        SetEnabled(view->UnactiveImage, !isBackpackOpen);
    }
}

void BattleGoalsWidgetView::Bind() {
    UIView::Bind();
    BindChild(GoalText, "Goal");
}

void BattleGoalsWidgetController::Start() {
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    Model->GoalText.OnChange.Add([this, self](const std::string& goal) {
        if (!self.lock()) return;
        if (auto* view = View.Get(); view && view->GoalText) view->GoalText->text = goal;
    });
}

}  // namespace Widgets

// Looks up its components on the first Update, then sets the button from the shared waiting flag
// on each later one too.
void StatsDisabler::Update() {
    if (!bound_) {
        // Set before the lookups, so a missing button or image is not searched for again; the null
        // checks below cover that case.
        bound_ = true;
        btn = GetNode()->GetComponent<UI::Button>();
        if (GetNode()->ChildCount() > 0) img = GetNode()->Child(0)->GetComponent<UI::Image>();
    }
    auto* lobby = App::Manager<Managers::Lobby>();
    // With noSurr set, the node is hidden unless the lobby exists and has Staff set; a missing
    // lobby counts as not staff.
    if (noSurr && !(lobby && lobby->Staff)) {
        GetNode()->SetActive(false);
        return;
    }
    // The flag is static and shared with the usable elements. While it is set the button can't be
    // pressed and its image is tinted half grey; afterwards the tint returns to white.
    const bool waiting = Widgets::UsableElementWidgetView::WaitingForSrart;
    if (btn) btn->interactable = !waiting;
    if (img) img->color = waiting ? Scene::Color{0.5f, 0.5f, 0.5f, 1} : Scene::Color{1, 1, 1, 1};
}
