/*
 * Turns attribute updates into the texts, buttons and hints of the character screen's first tab,
 * and turns presses into commands for the server. UpdateContent writes a received attribute into
 * the model; the model's change events then call the handlers that Setup subscribed, and those
 * write the view. Spend and Reset only send commands and leave the model alone, so the numbers
 * change when UpdateContent is called again. Setup has to run before model changes can reach the
 * view, and Start holds it back until the lobby manager exists.
 */
#include "client/widgets/base_attributes_widget_controller.h"

#include "client/battle/music_control.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/reset_window_controller.h"
#include "client/shell/shell_widgets.h"
#include "client/widgets/lobby_widgets.h"
#include "client/widgets/widget_parts.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/messages/progression.h"
#include "diagnostics/analytics_controller.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/routine/routines.h"
#include "platform/scene/resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>

namespace Widgets {

namespace {

using Code = Definitions::AttributeCode;

Managers::Lobby* Lobby() { return App::Manager<Managers::Lobby>(); }

// A reference that resolves to nothing is skipped, so the handlers can write parts a template does
// not have.
void Write(const Scene::Ref<UI::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->text = value;
}

void Hint(const std::string& text) {
    auto* gui = App::GUI();
    if (!gui || !gui->HintWidget) return;
    gui->HintWidget->SetContent(text, 5);
}

// Gives an empty string while the definitions are absent or when they have no entry for the key.
std::string LangText(const char* key) {
    const auto* definitions = App::Definitions();
    const auto* lang = definitions ? definitions->FindLang(key) : nullptr;
    return lang ? lang->GetText() : std::string();
}

// Holds the controller weakly through the wait, so one destroyed in that second is simply not
// started. Start launches a new retry if the lobby is still absent, which makes the chain repeat.
Task RetryStart(std::weak_ptr<UIControllerBase> self) {
    co_await Seconds(1);
    if (auto locked = self.lock()) locked->Start();
}

}  // namespace

// Reads the lobby's copy and not the model, so it works without an instance of the controller;
// without a lobby it gives 0.
int BaseAttributesWidgetController::GetPoints() {
    auto* lobby = Lobby();
    return lobby ? lobby->Attribute(Code::Points) : 0;
}

// Replaces each "{0}": with 12, "a{0}b{0}" becomes "a12b12".
std::string BaseAttributesWidgetController::Fill(const std::string& format, int value) {
    // A plain replacement: a name or a broken template can never make it fail.
    std::string out = format;
    const std::string number = std::to_string(value);
    // The search resumes behind the inserted digits, so the loop moves forward with each
    // replacement and ends.
    for (auto at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at + number.size()))
        out.replace(at, 3, number);
    return out;
}

// 300 of 2000 ends in "/2k", while 300 of 1500 ends in "/1500". Zero needs its own care only in
// the sign test: it prints "0k", and so does a small negative such as -500, because the integer
// division gives 0.
std::string BaseAttributesWidgetController::ExperienceLine(int progress, int needed) {
    const std::string part = (needed <= 0 || needed % 1000 == 0) ? std::to_string(needed / 1000) + "k" : std::to_string(needed);
    return "<color=#323232FF>" + std::to_string(progress) + "</color>/" + part;
}

// Both sprites are loaded once here, and UsedChanged later only swaps between them. A template
// that names no sprite gets the default path given as the second argument.
void BaseAttributesWidgetView::Read(const nlohmann::json& fields) {
    UIView::Read(fields);
    auto& resources = Scene::Resources::Instance();
    ActiveButtonSprite = resources.LoadSprite(fields.value("ActiveButtonSprite", "Buttons/reset_active"));
    InactiveButtonSprite = resources.LoadSprite(fields.value("InactiveButtonSprite", "Buttons/reset_inactive"));
}

// Each string is the name of a node looked up below the root, so renaming a node in the template
// means changing it here too. The lambda takes auto& because the references point to texts,
// buttons and plain nodes.
void BaseAttributesWidgetView::Bind() {
    UIView::Bind();
    Scene::Node* root = GetNode();
    auto part = [root](auto& ref, std::string_view name) { BindBelow(root, ref, name); };
    part(LevelText, "LevelText");
    part(PowerText, "PowerText");
    part(ExperienceText, "ExperienceText");
    part(StrengthText, "StrengthText");
    part(IntelligenceText, "IntelligenceText");
    part(ConstitutionText, "ConstitutionText");
    part(StrengthDescriptionText, "StrengthDescriptionText");
    part(IntelligenceDescriptionText, "IntelligenceDescriptionText");
    part(ConstitutionDescriptionText, "ConstitutionDescriptionText");
    part(StrengthOneButton, "StrengthOneButton");
    part(IntelligenceOneButton, "IntelligenceOneButton");
    part(ConstitutionOneButton, "ConstitutionOneButton");
    part(StrengthTenButton, "StrengthTenButton");
    part(IntelligenceTenButton, "IntelligenceTenButton");
    part(ConstitutionTenButton, "ConstitutionTenButton");
    part(StrengthHintButton, "StrengthHintButton");
    part(IntelligenceHintButton, "IntelligenceHintButton");
    part(ConstitutionHintButton, "ConstitutionHintButton");
    part(TenInactiveImage, "TenInactiveImage");
    part(TenActiveImage, "TenActiveImage");
    part(UsedPointsText, "UsedPointsText");
    part(ResetButton, "ResetButton");
    part(TenButton, "TenButton");
    part(PointsText, "PointsText");
    part(LevelButton, "LevelButton");
    part(PowerButton, "PowerButton");
}

// started_ is set only once the lobby exists, so the retry gets past the first check. After that a
// repeated call does nothing, which keeps Setup from adding its listeners twice.
void BaseAttributesWidgetController::Start() {
    if (started_) return;
    if (!Lobby()) {
        AppController::Run(RetryStart(weak_from_this()));
        return;
    }
    started_ = true;
    Setup();
}

// Binds the view before anything else, because the button references used below are filled by
// Bind.
void BaseAttributesWidgetController::Setup() {
    auto* view = View.Get();
    if (!view || !Model) return;
    view->Bind();
    // The listeners keep a weak pointer and lock it for each call. A strong one stored in the
    // model's events would keep the controller alive through its own model.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    auto me = [self]() -> BaseAttributesWidgetController* {
        auto locked = self.lock();
        return locked ? static_cast<BaseAttributesWidgetController*>(locked.get()) : nullptr;
    };
    auto bind = [](const Scene::Ref<UI::Button>& button, std::function<void()> action) {
        if (auto* b = button.Get()) b->onClick.AddListener(std::move(action));
    };
    bind(view->TenButton, [me] { if (auto* c = me()) c->ToggleTen(); });
    bind(view->ResetButton, [me] { if (auto* c = me()) c->Reset(); });
    const std::pair<Code, std::pair<Scene::Ref<UI::Button>*, Scene::Ref<UI::Button>*>> spends[] = {
        {Code::Strength, {&view->StrengthOneButton, &view->StrengthTenButton}},
        {Code::Intelligence, {&view->IntelligenceOneButton, &view->IntelligenceTenButton}},
        {Code::Constitution, {&view->ConstitutionOneButton, &view->ConstitutionTenButton}}};
    for (const auto& [code, buttons] : spends) {
        // The listener outlives this array, so it captures its own copy of the code and not a
        // reference into the table.
        const Code attribute = code;
        bind(*buttons.first, [me, attribute] { if (auto* c = me()) c->Spend(attribute, 1); });
        bind(*buttons.second, [me, attribute] { if (auto* c = me()) c->Spend(attribute, 10); });
    }
    bind(view->StrengthHintButton, [] { Hint(DictCorrection::GetStr("hard_profile_popup_19")); });
    bind(view->IntelligenceHintButton, [] { Hint(DictCorrection::GetStr("hard_profile_popup_20")); });
    bind(view->ConstitutionHintButton, [] { Hint(DictCorrection::GetStr("hard_profile_popup_21")); });
    bind(view->LevelButton, [] { Hint(LangText("level_popup")); });
    bind(view->PowerButton, [] { Hint(LangText("power_popup")); });
    // AttributeChanged shows these texts under an attribute that has no item part, so they are
    // filled before the handlers are subscribed.
    hints[Code::Strength] = DictCorrection::GetStr("hard_profile_text_11");
    hints[Code::Intelligence] = DictCorrection::GetStr("hard_profile_text_12");
    hints[Code::Constitution] = DictCorrection::GetStr("hard_profile_text_13");

    // Level and experience share a handler because the experience line depends on both.
    Model->Level.OnChange.Add([me](const int&) { if (auto* c = me()) c->LevelChanged(); });
    Model->Experience.OnChange.Add([me](const int&) { if (auto* c = me()) c->LevelChanged(); });
    Model->Used.OnChange.Add([me](const int& v) { if (auto* c = me()) c->UsedChanged(v); });
    // This event passes the outgoing value, which PowerBefore needs; the others pass the new one
    // or ignore it.
    Model->Power.OnChangeBef.Add([me](const int& old) { if (auto* c = me()) c->PowerBefore(old); });
    Model->Strength.OnChange.Add([me](const int& v) { if (auto* c = me()) c->AttributeChanged(Code::Strength, v); });
    Model->Intelligence.OnChange.Add([me](const int& v) { if (auto* c = me()) c->AttributeChanged(Code::Intelligence, v); });
    Model->Constitution.OnChange.Add([me](const int& v) { if (auto* c = me()) c->AttributeChanged(Code::Constitution, v); });
    Model->Points.OnChange.Add([me](const int& v) { if (auto* c = me()) c->PointsChanged(v); });
}

// Sorts one attribute into the model field of its code. The range check relies on the enum order,
// with Level as the lowest accepted code and Constitution as the highest. Without a lobby,
// definitions or a known class the update is dropped whole, even for codes that do not use the
// class.
void BaseAttributesWidgetController::UpdateContent(const Models::Attribute& attribute) {
    const auto code = attribute.Code;
    if (!Model || static_cast<int>(code) < static_cast<int>(Code::Level) ||
        static_cast<int>(code) > static_cast<int>(Code::Constitution))
        return;
    auto* lobby = Lobby();
    const auto* definitions = App::Definitions();
    const auto* cls = lobby && definitions ? definitions->Classes.Get(lobby->Class) : nullptr;
    if (!cls) return;
    const int value = attribute.Value.Value();
    // The class's own share of the three attributes, which was never distributed by the player and
    // so must not count as used.
    const int base = cls->Strength + cls->Intelligence + cls->Constitution;
    switch (code) {
        case Code::Level: Model->Level = value; break;
        case Code::Points: Model->Points = value; break;
        case Code::Experience: Model->Experience = value; break;
        case Code::Strength: Model->Strength = value; break;
        case Code::Intelligence: Model->Intelligence = value; break;
        case Code::Constitution: Model->Constitution = value; break;
        case Code::Power: {
            Model->Power = value;
            // The used points are not received but derived: power 130 with 20 from items and a
            // class base of 90 leaves 20 distributed points.
            const int used = value - lobby->Attribute(Code::FromItems, true) - base;
            // A negative result can come up while only one of power and item part has been
            // updated. It is ignored, and the previous count stays.
            if (used >= 0) Model->Used = used;
            break;
        }
        // The same sum seen from the other side, with the power read from the lobby. Because both
        // cases recompute it, the two attributes may arrive in either order.
        case Code::FromItems: {
            const int used = lobby->Attribute(Code::Power, true) - value - base;
            if (used >= 0) Model->Used = used;
            break;
        }
        default: break;
    }
}

// None of the listeners in Setup writes PowerText. The number shown is the one passed in here, and
// it may differ from the model's power.
void BaseAttributesWidgetController::PowerChangeHandler(int value) {
    if (auto* view = View.Get()) Write(view->PowerText, std::to_string(value));
}

// The definitions hold total experience per level, so both numbers are differences. With the
// current level at 1000, the next at 3000 and a total of 1450, the line reads 450 of 2k.
void BaseAttributesWidgetController::LevelChanged() {
    auto* view = View.Get();
    const auto* definitions = App::Definitions();
    auto* lobby = Lobby();
    if (!view || !Model) return;
    const int level = Model->Level.Value();
    Write(view->LevelText, std::to_string(level));
    const auto* current = definitions ? definitions->Levels.Get(level) : nullptr;
    // A level without a definition still updates the level text but leaves the experience line as
    // it was.
    if (!current) return;
    const auto* next = definitions->Levels.Get(level + 1);
    // No definition for the next level means the last one is reached.
    if (!next) {
        Write(view->ExperienceText, "MAX");
        return;
    }
    const int needed = next->Experience - current->Experience;
    // The subtraction is done in 64 bits and then clamped, so a total still below the level's
    // threshold shows as 0 and not as a negative number.
    const long long raw = static_cast<long long>(lobby ? lobby->Attribute(Code::Experience) : 0) - current->Experience;
    const int progress = static_cast<int>(std::clamp<long long>(raw, 0, INT_MAX));
    Write(view->ExperienceText, ExperienceLine(progress, needed));
}

// Strength is the preset, and the other two codes replace all three choices together: value text,
// description text and the code of the item part.
void BaseAttributesWidgetController::AttributeChanged(Code code, int value) {
    auto* view = View.Get();
    auto* lobby = Lobby();
    if (!view) return;
    Scene::Ref<UI::Text>* valueText = &view->StrengthText;
    Scene::Ref<UI::Text>* description = &view->StrengthDescriptionText;
    Code itemCode = Code::_strength;
    if (code == Code::Intelligence) {
        valueText = &view->IntelligenceText, description = &view->IntelligenceDescriptionText, itemCode = Code::_intelligence;
    } else if (code == Code::Constitution) {
        valueText = &view->ConstitutionText, description = &view->ConstitutionDescriptionText, itemCode = Code::_constitution;
    }
    Write(*valueText, std::to_string(value));
    // The received value already contains the item part. A value of 25 with 5 from items is
    // described as "20 +5", the addition in green; without items the hint text stands there.
    const int items = lobby ? lobby->Attribute(itemCode, true) : 0;
    if (items != 0)
        Write(*description, std::to_string(value - items) + " <color=#66C31BFF>+" + std::to_string(items) + "</color>");
    else
        Write(*description, hints[code]);
}

void BaseAttributesWidgetController::UsedChanged(int used) {
    auto* view = View.Get();
    // Kept before the view is checked, because Reset decides by this number and not by what is
    // drawn.
    lv = used;
    if (!view) return;
    Write(view->UsedPointsText, Fill(view->UsedPointsFormat, used));
    auto* reset = view->ResetButton.Get();
    auto* image = reset && reset->GetNode()->Find("Image") ? reset->GetNode()->Find("Image")->GetComponent<UI::Image>() : nullptr;
    if (!image) return;
    // With nothing distributed the button only looks inactive: this changes sprite and opacity,
    // and the refusal itself is in Reset.
    if (used < 1) {
        image->sprite = view->InactiveButtonSprite;
        image->color = Scene::Color(1, 1, 1, 0.5f);
    } else {
        image->sprite = view->ActiveButtonSprite;
        image->color = Scene::Color::White();
    }
}

// Spending ten at a time needs at least ten points, so a drop below that switches the mode off and
// hides both marks. This comes before UpdateSpendButtons, which picks the button set by tenMode.
void BaseAttributesWidgetController::PointsChanged(int points) {
    auto* view = View.Get();
    if (view) {
        if (points < 10) {
            tenMode = false;
            SetShown(view->TenActiveImage, false);
            SetShown(view->TenInactiveImage, false);
        } else {
            SetShown(view->TenActiveImage, tenMode);
            SetShown(view->TenInactiveImage, !tenMode);
        }
        Write(view->PointsText, std::to_string(points));
    }
    UpdateSpendButtons();
    // Raised even without a view, so listeners elsewhere do not depend on this tab being built.
    OnPointsChanged.Invoke(points);
}

void BaseAttributesWidgetController::UpdateSpendButtons() {
    const int points = Model ? Model->Points.Value() : 0;
    Log::Info("points updated {} {}", points, tenMode ? "True" : "False");
    auto* view = View.Get();
    if (!view) return;
    // At most one of the two sets is visible, and neither is when no points are left.
    const bool one = points > 0 && !tenMode, ten = points > 0 && tenMode;
    for (auto* button : {&view->StrengthOneButton, &view->IntelligenceOneButton, &view->ConstitutionOneButton}) SetShown(*button, one);
    for (auto* button : {&view->StrengthTenButton, &view->IntelligenceTenButton, &view->ConstitutionTenButton}) SetShown(*button, ten);
}

void BaseAttributesWidgetController::ToggleTen() {
    // The same limit as in PointsChanged: 9 points cannot turn the mode on, 10 can.
    if (!Model || Model->Points.Value() <= 9) return;
    tenMode = !tenMode;
    if (auto* view = View.Get()) {
        SetShown(view->TenActiveImage, tenMode);
        SetShown(view->TenInactiveImage, !tenMode);
    }
    UpdateSpendButtons();
}

// Only asks for the points. The free points and the attribute on screen stay as they are until new
// values pass through UpdateContent.
void BaseAttributesWidgetController::Spend(Code code, int points) {
    MusicControl::ClickImprovement();
    PumpAttributeCommand command;
    command.AttributeName = code;
    command.Points = points;
    if (auto* client = App::Client()) client->Send(command);
    AnalyticsController::CharacteristicUp(code == Code::Strength       ? "strength"
                                          : code == Code::Intelligence ? "intelligence"
                                                                       : "constitution",
                                          points);
}

void BaseAttributesWidgetController::Reset() {
    // lv is the used count stored by UsedChanged; with nothing distributed the window does not
    // open.
    if (lv <= 0) return;
    auto* gui = App::GUI();
    if (!gui || !gui->ResetWindow) return;
    // The callback captures nothing, so it stays valid even if this controller is gone when the
    // player confirms.
    gui->ResetWindow->SetContent(
        [] {
            if (auto* client = App::Client()) client->Send(ResetAttributeCommand());
        },
        "", "", -1, 0);
    gui->ResetWindow->Show();
}

// Runs before the model takes the new power. If the outgoing value equals the lobby's
// lastPowerValue there is no sound and no notice; otherwise the notice carries lastPowerValue, not
// the old number.
void BaseAttributesWidgetController::PowerBefore(int old) {
    auto* lobby = Lobby();
    if (!lobby || old == lobby->lastPowerValue) return;
    MusicControl::PowerCountClick();
    auto* gui = App::GUI();
    if (gui && gui->AchievementLevel) gui->AchievementLevel->ReceiveLevel("Боевая мощь", 1, -1, 99, lobby->lastPowerValue, "");
}

}  // namespace Widgets
