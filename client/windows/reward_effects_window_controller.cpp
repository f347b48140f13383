/*
 * Offers up to three effects as cards and passes on the ID of the one tapped. Start builds the
 * cards once, and SetContent, which fills only cards that exist, must come after it. A tap runs
 * from the button through Call and OnClick to CardHandler, which records the choice, hands it to
 * the stored callback or sends it to the server, and closes the window. Show and Close also put
 * away and bring back the battle stats tab.
 */
#include "client/windows/reward_effects_window_controller.h"

#include "client/battle/battle_side_panels.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "core/app.h"
#include "core/client.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/library.h"
#include "platform/log/log.h"
#include "pve/messages/room_events.h"

#include <string>

namespace Windows {

namespace {

constexpr float CardSpacing = 20;

// A Node is wrapped directly, while other types are looked up as a component on the found node. A
// null card or an unmatched path gives an empty Ref.
template <class T>
Scene::Ref<T> Below(Scene::Node* card, const char* path) {
    Scene::Node* node = card ? card->Find(path) : nullptr;
    if (!node) return {};
    if constexpr (std::is_same_v<T, Scene::Node>) {
        return Scene::Ref<T>(node);
    } else {
        return Scene::Ref<T>(node->GetComponent<T>());
    }
}

// The value goes in as text; the description is never a format string.
std::string WithValue(std::string text, const std::string& value) {
    static const std::string marker = "{value}";
    // The search resumes after the inserted text, so a value that itself held the marker would not
    // be expanded again and the loop ends. With value 5, "{value}% or {value}" becomes "5% or 5".
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
        text.replace(at, marker.size(), value);
    return text;
}

}  // namespace

void RewardEffectsWindowView::Bind() {
    WindowView::Bind();
    BindChild(RewardEffectElementPrefab, "RewardEffectElementPrefab");
    BindChild(Container, "Container");
    BindChild(AcceptButton, "Button174");
    BindChild(header, "Header");
}

RewardEffectsWindowController::RewardElement::RewardElement(Scene::Node* card) : root(card) {
    greyBackground = Below<Scene::Node>(card, "Image/GreyBackground");
    yellowBackground = Below<Scene::Node>(card, "Image/YellowBackground");
    yellowGlow = Below<Scene::Node>(card, "Image/YellowGlow");
    bigIcon = Below<UI::Image>(card, "Image/BigIcon");
    simpleIcon = Below<UI::Image>(card, "Image/SimpleIcon");
    yellowLabel = Below<UI::Text>(card, "Image/YellowLabel");
    yellowValue = Below<UI::Text>(card, "Image/YellowValue");
    greyLabel = Below<UI::Text>(card, "Image/GreyLabel");
    greyValue = Below<UI::Text>(card, "Image/GreyValue");
    if (card) button = card->GetComponent<UI::Button>();
}

// A null effect hides the card and empties Definition, which makes Call and SetActive ignore it
// until it is filled again.
void RewardEffectsWindowController::RewardElement::SetContent(const Definitions::RoomEffect* effect, int level) {
    Definition = effect;
    if (!effect) {
        SetShown(root, false);
        return;
    }
    SetShown(root, true);
    if (auto* library = App::Manager<Managers::Library>()) {
        if (bigIcon) library->SetImageSprite(bigIcon.Get(), effect->IconBig);
        if (simpleIcon) library->SetImageSprite(simpleIcon.Get(), effect->IconBig);
    }
    const Definitions::SkillLevels* row = nullptr;
    if (auto* defs = App::Definitions())
        for (const auto& candidate : defs->MapLevelEffectLevels)
            if (candidate.Skill == effect->ID && candidate.Level == level) {
                row = &candidate;
                break;
            }
    // A missing level row is logged but does not hide the card; its label then shows 0 as the
    // value.
    if (!row) Log::Warning("No level {0} of the room effect {1}", level, effect->ID);
    const std::string label = WithValue(effect->Description, std::to_string(row ? row->Value : 0));
    if (greyLabel) greyLabel->text = label;
    if (yellowLabel) yellowLabel->text = label;
    // 0 means no choice, as in AcceptRewardHandler, so a newly filled card starts in its grey
    // look.
    SetActive(0);
}

// The yellow and grey parts are switched as opposites, so one look shows at a time. With id 7, the
// card whose effect has ID 7 turns yellow and the others turn grey.
void RewardEffectsWindowController::RewardElement::SetActive(int id) {
    SetShown(root, Definition != nullptr);
    if (!Definition) return;
    const bool chosen = Definition->ID == id;
    SetShown(yellowBackground, chosen);
    SetShown(yellowGlow, chosen);
    SetShown(bigIcon, chosen);
    SetShown(yellowLabel, chosen);
    SetShown(yellowValue, chosen);
    SetShown(greyBackground, !chosen);
    SetShown(simpleIcon, !chosen);
    SetShown(greyLabel, !chosen);
    SetShown(greyValue, !chosen);
}

void RewardEffectsWindowController::RewardElement::Call() {
    if (OnClick && Definition) OnClick(Definition->ID);
}

void RewardEffectsWindowController::Start() {
    auto* view = View.Get();
    if (!view) return;
    // The listeners hold weak references, so a button does not keep the window or its card object
    // alive, and a tap after they are gone does nothing.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    if (view->RewardEffectElementPrefab && view->Container) {
        for (int i = 0; i < 3; ++i) {
            Scene::Node* card = Scene::Instantiate(view->RewardEffectElementPrefab.Get(), view->Container.Get());
            card->SetActive(true);
            // Side by side, the middle one centred.
            if (auto* rect = card->GetComponent<UI::RectTransform>()) {
                // The index 0, 1, 2 becomes -1, 0, 1 steps: cards 200 wide sit at -220, 0 and 220.
                const float step = rect->rect().Size().x + CardSpacing;
                rect->SetAnchoredPosition({(i - 1) * step, 0});
            }
            auto element = std::make_shared<RewardElement>(card);
            std::weak_ptr<RewardElement> weakElement = element;
            if (element->button)
                element->button->onClick.AddListener([weakElement] {
                    if (auto e = weakElement.lock()) e->Call();
                });
            element->OnClick = [this, self](int id) {
                if (self.lock()) CardHandler(id);
            };
            elements.push_back(std::move(element));
        }
    }
    if (view->AcceptButton)
        view->AcceptButton->onClick.AddListener([this, self] {
            if (self.lock()) Close();
        });
    // The new cards have no effect yet, so this hides them until SetContent fills them.
    Clear();
}

void RewardEffectsWindowController::Show() {
    if (auto* gui = App::GUI(); gui && gui->BattleStatsTabWidget) gui->BattleStatsTabWidget->Close();
    WindowController::Show();
}

// The stats tab returns only on the battle screen; closing the window on another screen leaves the
// tab alone.
void RewardEffectsWindowController::Close() {
    if (CanvasController::Screen == "Battle")
        if (auto* gui = App::GUI(); gui && gui->BattleStatsTabWidget) gui->BattleStatsTabWidget->Show();
    WindowController::Close();
}

void RewardEffectsWindowController::Clear() {
    for (auto& element : elements) element->SetContent(nullptr, 0);
}

// Effects beyond the number of cards are dropped, and cards beyond the number of effects are
// hidden: two effects on three cards hide the third. An effect with no definition hides its card
// too.
void RewardEffectsWindowController::SetContent(const Offer& effects, std::function<void(int)> after) {
    alto = std::move(after);
    auto* defs = App::Definitions();
    std::size_t index = 0;
    for (const auto& [id, level] : effects) {
        if (index >= elements.size()) break;
        elements[index++]->SetContent(defs ? defs->MapLevelEffects.Get(id) : nullptr, level);
    }
    for (; index < elements.size(); ++index) SetShown(elements[index]->root, false);
}

void RewardEffectsWindowController::CardHandler(int id) {
    // Must be set before the next call, which reads the choice from this field.
    selected = id;
    AcceptRewardHandler();
    for (auto& element : elements) element->SetActive(id);
}

// With no choice made, nothing is sent and the window stays open. A stored callback takes the
// place of the server command, so a choice goes one way or the other, and the callback runs before
// the window closes.
void RewardEffectsWindowController::AcceptRewardHandler() {
    if (selected == 0) return;
    if (!alto) {
        SelectRewardEffectCommand command;
        command.Effect = selected;
        if (auto* client = App::Client()) client->Send(command);
    } else {
        alto(selected);
    }
    Close();
}

}  // namespace Windows
