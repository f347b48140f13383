/*
 * Shows one category of achievements as a sortable list of reusable rows. A tab click goes through
 * OnGetCategory to GetCategory, which marks the tab and asks the server; the answer reaches
 * SetContent, at once or through the view's delayed Fill, and Reorder then sorts the rows.
 * SetContentSingle refreshes one row that was made earlier. The click handlers find the controller
 * through the static current, which Start sets, so a click before Start or after destruction does
 * nothing.
 */
#include "client/windows/achievements_window_controller.h"

#include "client/shell/dict_correction.h"
#include "client/shell/fader_widget_controller.h"
#include "client/shell/gui.h"
#include "client/shell/shell_widgets.h"
#include "client/widgets/achievements_elements_sub_widget_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "diagnostics/messages/operator_requests.h"
#include "economy/messages/achievements.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/render.h"
#include "platform/scene/templates.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Windows {

namespace {

// Drops the command silently while there is no client.
template <class C>
void Send(const C& command) {
    if (auto* client = App::Client()) client->Send(command);
}

void Shown(const Scene::Ref<UI::Image>& image, bool shown) {
    if (auto* i = image.Get()) i->GetNode()->SetActive(shown);
}

Scene::Node* RowNode(const std::shared_ptr<AchievementsWindowController::Row>& row) {
    return row ? row->ViewNode() : nullptr;
}

// The statistic an achievement counts; one the answer lacks counts as 0.
Models::CharacterStatistic StatisticOf(const Definitions::Achievement& achievement,
                                       const AchievementsWindowView::Stats& stats) {
    // Null entries and entries without a Statitic are passed over, and the first matching key
    // wins.
    for (const auto& s : stats)
        if (s && s->Statitic && s->Statitic->Key == achievement.Parameter) return *s;
    // The stand-alone result still carries the achievement's key, so the row is filled from a
    // complete statistic and not from a null Statitic.
    Models::CharacterStatistic none;
    none.Statitic = std::make_shared<Definitions::Statistic>();
    none.Statitic->Key = achievement.Parameter;
    return none;
}

// Needs a non-null entry.achievement, which both callers check first. The flag same is false for a
// full list and true when one shown row is refreshed.
void Fill(AchievementsWindowController::Row& row, const Models::AchievementProgress& entry,
          const Models::CharacterStatistic& statistic, bool same) {
    const auto& a = *entry.achievement;
    row.SetContents(a, a.Name(), std::to_string(a.Level), a.Description(), entry.LastLevelRewardTaken, statistic, same);
}

}  // namespace

// ---- a tab ----

void AchievementsTypeSelectorTab::RegisterType() {
    // Makes repeated calls harmless: the type is registered once per name.
    if (Scene::ComponentTypes::Has("Windows.AchievementsTypeSelectorTab")) return;
    Scene::ComponentTypes::Register("Windows.AchievementsTypeSelectorTab", [](Scene::Node& node, const nlohmann::json& fields) {
        auto* tab = node.AddComponent<AchievementsTypeSelectorTab>();
        const int type = fields.value("category", 0);
        // A category outside 0 to 2 is ignored, and the tab keeps its default, battle.
        if (type >= 0 && type <= 2) tab->type = static_cast<AchievementType>(type);
    });
}

// Fills in what the scene left unset; references that are already bound are kept.
void AchievementsTypeSelectorTab::Awake() {
    Scene::Node* node = GetNode();
    if (!button) button = node->GetComponent<UI::Button>();
    auto image = [node](Scene::Ref<UI::Image>& ref, const char* path) {
        // A bound reference yields null here, so the search by name is skipped for it.
        if (Scene::Node* child = ref ? nullptr : node->Find(path)) ref = child->GetComponent<UI::Image>();
    };
    image(isActive, "isActive");
    image(New, "New");
    image(isActiveNew, "isActiveNew");
}

void AchievementsTypeSelectorTab::Start() {
    if (!button) return;
    // The type is copied now, so the handler needs no pointer to the tab. A change of type after
    // Start does not reach the handler.
    const AchievementType mine = type;
    button->onClick.AddListener([mine] {
        // The window is looked up at the click, not at registration, so the tab may exist before
        // the window does.
        auto* window = AchievementsWindowController::current;
        if (window && window->OnGetCategory) window->OnGetCategory(mine);
    });
}

// Changes the selection mark alone; the second argument is ignored, and the marks for news change
// through ChangeNewStatus.
void AchievementsTypeSelectorTab::ChangeStatus(bool isSelected, bool) { Shown(isActive, isSelected); }

void AchievementsTypeSelectorTab::ChangeNewStatus(bool isNew) {
    Shown(isActiveNew, isNew);
    Shown(New, isNew);
}

// ---- the view ----

void AchievementsWindowView::Bind() {
    WindowView::Bind();
    BindChild(contentContainer, "Scroll");
    // The scroll view's references name its children, which a template builds after it.
    if (auto* scroll = contentContainer.Get()) {
        if (!scroll->viewport) scroll->viewport = UI::RectTransform::Of(scroll->GetNode()->Find("Viewport"));
        if (!scroll->content) scroll->content = UI::RectTransform::Of(scroll->GetNode()->Find("Viewport/Content"));
    }
    BindChild(DebugSetNull, "DebugSetNull");
    BindChild(Caption, "Caption");
    BindChild(TotalAchievements, "TotalAchievements");
    BindChild(Hint, "Hint");
    // Tabs are collected in child order unless some were bound already. The order matters: the
    // controller's Start marks tabs[0] as selected.
    if (tabs.empty())
        if (Scene::Node* row = GetNode()->Find("Tabs"))
            for (std::size_t i = 0; i < row->ChildCount(); ++i)
                if (auto* tab = row->Child(i)->GetComponent<AchievementsTypeSelectorTab>()) tabs.emplace_back(tab);
}

void AchievementsWindowView::Update() {
    // Counts down from the value ResetTimer sets and runs on below zero; zero or less means the
    // pause is over.
    timeClickLeft -= Engine::Instance().DeltaTime();
    auto* gui = App::GUI();
    // The backdrop stays under the window whatever else closed it.
    if (gui && gui->FaderWidget && !gui->FaderWidget->IsShown()) gui->FaderWidget->Show();
}

void AchievementsWindowView::UnlockAfter(UI::Button* button) {
    toUnlock = button;
    // The delay is fixed at this call. With 0.4 seconds left the button unlocks 0.4 seconds later,
    // even if ResetTimer runs meanwhile.
    AppController::Run(Unlock(Scene::Ref<AchievementsWindowView>(this), timeClickLeft));
}

void AchievementsWindowView::SetDelayedContent(const Progress& progress, const Stats& statistics) {
    // The lists are kept in the view and read when the wait ends, so of two calls within one pause
    // the later lists are the ones shown.
    progres = progress;
    stats = statistics;
    AppController::Run(Fill(Scene::Ref<AchievementsWindowView>(this), timeClickLeft));
}

// Static, with the reference passed by value into the coroutine's frame: the view may be destroyed
// during the wait, so it is resolved again afterwards.
Task AchievementsWindowView::Unlock(Scene::Ref<AchievementsWindowView> self, float after) {
    co_await Seconds(after);
    if (auto* view = self.Get())
        if (auto* button = view->toUnlock.Get()) button->interactable = true;
}

Task AchievementsWindowView::Fill(Scene::Ref<AchievementsWindowView> self, float after) {
    co_await Seconds(after);
    auto* view = self.Get();
    auto* gui = App::GUI();
    if (view && gui && gui->AchievementsWindow) gui->AchievementsWindow->SetContent(view->progres, view->stats);
}

// ---- the controller ----

AchievementsWindowController::~AchievementsWindowController() {
    // A later window may have taken over current already; its pointer must survive the end of this
    // one.
    if (current == this) current = nullptr;
}

void AchievementsWindowController::Start() {
    OnGetCategory = [this](AchievementType type) { GetCategory(type); };
    current = this;
    // Takes a copy of the definitions, so later changes to the holder do not show here.
    if (const auto* definitions = App::Definitions()) achievementsAll = definitions->Achievements;
    auto* view = View.Get();
    if (!view) return;
    if (view->DebugSetNull)
        view->DebugSetNull->onClick.AddListener([] {
            if (!current) return;
            // Resets the category open at the time of the click.
            AchievementsDebugResetCommand reset;
            reset.type = current->currentCategory;
            Send(reset);
        });
    if (!view->tabs.empty())
        if (auto* first = view->tabs[0].Get()) first->ChangeStatus(true, false);
    if (view->Hint)
        view->Hint->onClick.AddListener([] {
            if (current) current->ShowHint(DictCorrection::GetStr("progress_achievements_popup"));
        });
}

void AchievementsWindowController::GetCategory(AchievementType type) {
    currentCategory = type;
    auto* view = View.Get();
    // Any other type gives null and leaves the old caption standing.
    const char* caption = type == AchievementType::battle     ? "hard_achievements_header_134"
                          : type == AchievementType::peaceful ? "hard_achievements_header_135"
                          : type == AchievementType::epic     ? "hard_achievements_header_136"
                                                              : nullptr;
    if (view && view->Caption && caption) view->Caption->text = DictCorrection::GetStr(caption);
    GetAchievementsCommand ask;
    ask.type = type;
    // Only asks: the rows of the previous category stay visible until SetContent runs.
    Send(ask);
    if (!view) return;
    // The scroll offset lives in the viewport's position, the same one ClampPosition limits.
    // Without this reset a new category would open where the last one was left.
    if (auto* scroll = view->contentContainer.Get(); scroll && scroll->viewport)
        scroll->viewport->GetNode()->SetLocalPosition({0, 0, 0});
    for (auto& ref : view->tabs) {
        auto* tab = ref.Get();
        if (!tab) continue;
        const bool selected = tab->type == type;
        Log::Info(tab->GetNode()->Name() + ":    " + (selected ? "True" : "False") + ";    ");
        tab->ChangeStatus(selected, false);
    }
}

void AchievementsWindowController::SetContent(const Progress& progress, const Stats& stats) {
    // Rows are reused, so all are hidden first. With 12 rows made and 5 entries arriving, the
    // other 7 stay hidden.
    for (auto& row : grantedAchievements)
        if (Scene::Node* node = RowNode(row)) node->SetActive(false);
    auto* view = View.Get();
    auto* scroll = view ? view->contentContainer.Get() : nullptr;
    Scene::Node* content = scroll && scroll->content ? scroll->content->GetNode() : nullptr;
    // The index n counts entries and reusable rows alike, so a skipped entry leaves its row
    // hidden; past the end of the rows a new one is appended.
    for (std::size_t n = 0; n < progress.size(); ++n) {
        const auto& entry = progress[n];
        if (!entry || !entry->achievement) continue;
        const Models::CharacterStatistic statistic = StatisticOf(*entry->achievement, stats);
        // A hidden achievement stays out of the list until its statistic rises above 0.
        if (statistic.Value <= 0 && entry->achievement->isHidden) continue;
        std::shared_ptr<Row> row;
        if (n < grantedAchievements.size()) {
            row = grantedAchievements[n];
        } else {
            row = Managers::GUI::Create<Row>("Subwidget/AchievementWindowElement", content, true);
            grantedAchievements.push_back(row);
        }
        if (Scene::Node* node = RowNode(row)) node->SetActive(true);
        if (row) Fill(*row, *entry, statistic, false);
    }
    Reorder();
}

// Refreshes a row in place from the first entry and first statistic; any others in the lists are
// ignored.
void AchievementsWindowController::SetContentSingle(const Progress& progress, const Stats& stats) {
    if (progress.empty() || stats.empty() || !progress[0] || !progress[0]->achievement || !stats[0]) return;
    const auto& entry = *progress[0];
    const int id = entry.achievement->ID;
    Log::Info("Single come: " + std::to_string(id));
    std::shared_ptr<Row> shown;
    for (const auto& row : grantedAchievements)
        if (row && row->View && row->View->achi == id) shown = row;
    // An achievement that has no row yet is not added; it needs a full SetContent.
    if (!shown) return;
    Fill(*shown, entry, *stats[0], true);
    Reorder();
}

void AchievementsWindowController::Reorder() {
    // Highest progress first, with a null row counting as 0. The sort is stable, so rows with
    // equal progress do not swap places on a refresh.
    std::stable_sort(grantedAchievements.begin(), grantedAchievements.end(),
                     [](const std::shared_ptr<Row>& a, const std::shared_ptr<Row>& b) {
                         return (a ? a->progressValue : 0) > (b ? b->progressValue : 0);
                     });
    // Sibling indices repeat the vector's order, so hidden rows take up indices too.
    for (std::size_t i = 0; i < grantedAchievements.size(); ++i)
        if (Scene::Node* node = RowNode(grantedAchievements[i])) node->SetSiblingIndex(static_cast<int>(i));
}

void AchievementsWindowController::ShowHint(const std::string& hint) {
    auto* gui = App::GUI();
    if (gui && gui->HintWidget) gui->HintWidget->SetContent(hint, 5);
}

void AchievementsWindowController::ClampPosition() {
    auto* view = View.Get();
    auto* scroll = view ? view->contentContainer.Get() : nullptr;
    if (!scroll || !scroll->viewport) return;
    const int h = Scene::Screen::height / 2;
    float yLast = 0;
    // Finds the lowest visible row, from the end down to index 1. The size check keeps the
    // unsigned size() - 1 from wrapping on an empty list.
    if (grantedAchievements.size() >= 2)
        for (std::size_t i = grantedAchievements.size() - 1; i >= 1; --i)
            if (Scene::Node* node = RowNode(grantedAchievements[i]); node && node->ActiveSelf()) {
                yLast = node->LocalPosition().y;
                break;
            }
    const float lower = static_cast<float>(h - 40);
    // With height 1080, h is 540 and lower 500. If the last visible row sits at y -1200, upper is
    // 1740 and an offset of 2000 comes back to 1740. With fewer than five rows made, both limits
    // are 500 and the list cannot be scrolled.
    const float upper = grantedAchievements.size() >= 5 ? static_cast<float>(h) - yLast : lower;
    Scene::Node* port = scroll->viewport->GetNode();
    Scene::Vec3 at = port->LocalPosition();
    if (at.y < lower) {
        at.y = lower;
    } else if (at.y > upper) {
        at.y = upper;
    }
    port->SetLocalPosition(at);
}

}  // namespace Windows
