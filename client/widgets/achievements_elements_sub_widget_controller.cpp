/*
 * Fills one achievement row from its definition, the player's statistic and the number of rewards
 * taken. SetContents collects and sorts the achievement's levels, then ends in one of three
 * states: finished, in progress or reward waiting. The three Show methods share DrawRewards for
 * the two reward slots, then switch the button, the progress bar and the ready mark, and leave a
 * number for the state in progressValue. Start has to run first, since it binds the view's parts
 * and creates the reward elements.
 */
#include "client/widgets/achievements_elements_sub_widget_controller.h"

#include "client/battle/music_control.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/widgets/property_widget_controller.h"
#include "client/widgets/widget_parts.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/models/character_statistic.h"
#include "economy/messages/achievements.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/library.h"
#include "platform/log/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

namespace Widgets {

namespace {

void Write(const Scene::Ref<UI::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->text = value;
}

// Accepts a node or a component; for a component it switches the node that carries it. An empty
// reference is skipped.
template <class T>
void Shown(const Scene::Ref<T>& ref, bool shown) {
    if (auto* part = ref.Get()) {
        // Has to be if constexpr: the branch not taken isn't instantiated, so T needs only the
        // calls of its own branch.
        if constexpr (std::is_same_v<T, Scene::Node>) {
            part->SetActive(shown);
        } else {
            part->GetNode()->SetActive(shown);
        }
    }
}

// The search goes on behind the inserted text, so a replacement that contains the placeholder
// isn't expanded again. The placeholder must not be empty, or the loop would not end.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// A target of 0 or less counts as reached, so no fraction divides by it.
float Fraction(int value, int target) {
    if (target <= 0) return 1.0f;
    // Not capped above: 30 of 20 gives 1.5.
    return static_cast<float>(value) / static_cast<float>(target);
}

constexpr Scene::Color Settled{0.207f, 0.231f, 0.258f, 1.0f};
constexpr Scene::Color Claimable{0.26f, 0.294f, 0.325f, 1.0f};

}  // namespace

// Binds its own parts on each call, so it needs no earlier setup. The minimum is just stored; the
// fill is measured from 0.
void AchievementProgressBar::SetPosition(float minimum, float maximum, float current) {
    min = minimum;
    max = maximum;
    value = current;
    Scene::Node* root = GetNode();
    BindBelow(root, status, "Status");
    BindBelow(root, caption, "Caption");
    BindBelow(root, progressBar, "Fill");
    parentRect = UI::RectTransform::Of(root);
    realScale = parentRect ? parentRect->rect().width : 0.0f;
    // Shows the raw numbers without their fractions, so 25 of 20 reads "25/20" while the fill
    // stops at full width.
    Write(status, fmt::format("{}/{}", static_cast<long long>(value), static_cast<long long>(max)));
    auto* fill = progressBar.Get();
    if (!fill) return;
    // A target of 0 or less shows as full; the fill is never NaN.
    const float fraction = max > 0 ? std::clamp(value / max, 0.0f, 1.0f) : 1.0f;
    // Below a tenth of the target the fill is hidden altogether: with a target of 50, a value of 4
    // shows no fill and 5 shows a tenth.
    if (max > 0 && value < max / 10) {
        fill->GetNode()->SetActive(false);
        return;
    }
    fill->GetNode()->SetActive(true);
    // On a bar 200 wide, 15 of 50 gives 0.3 and a right offset of 60; the vertical offset is kept.
    fill->SetOffsetMax({fraction * realScale, fill->OffsetMax().y});
}

void AchievementsElementsSubWidgetView::Bind() {
    UIView::Bind();
    Scene::Node* root = GetNode();
    auto part = [root](auto& ref, std::string_view name) { BindBelow(root, ref, name); };
    part(LeftRewardButton, "LeftRewardButton");
    part(RightRewardButton, "RightRewardButton");
    part(textCaption1, "Caption1");
    part(textCaption2, "Caption2");
    part(textDesctiption, "Description");
    part(image, "Icon");
    part(progressImage, "ProgressImage");
    part(reward1, "Reward1");
    part(reward2, "Reward2");
    part(button, "Button");
    part(progress, "Progress");
    part(BackGround, "BackGround");
    part(ready, "Ready");
    part(readyStats, "ReadyStats");
}

void AchievementsElementsSubWidgetController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    // The check on elementA lets Start run again without adding a second element to the slot.
    if (view->reward1 && !elementA)
        elementA = Managers::GUI::Create<PropertyWidgetController>("Widgets/Property", view->reward1.Get(), false);
    if (view->reward2 && !elementB)
        elementB = Managers::GUI::Create<PropertyWidgetController>("Widgets/Property", view->reward2.Get(), false);
}

// The second caption is ignored. taken is compared both with the count of levels and with their
// Level, so levels are expected to be numbered from 1 without gaps.
void AchievementsElementsSubWidgetController::SetContents(const Definitions::Achievement& achievement,
                                                          const std::string& caption1, const std::string&,
                                                          const std::string& description, int taken,
                                                          const Models::CharacterStatistic& statistic, bool same) {
    auto* view = View.Get();
    if (!view) return;
    Scene::Node* root = view->GetNode();
    for (auto [path, key] : {std::pair{"Some/Button/Image/Text", "hard_achievements_button_93"},
                             std::pair{"Some/Progress/Image/Text1", "hard_achievements_text_94"}})
        if (auto* node = root->Find(path))
            if (auto* text = node->GetComponent<UI::Text>()) DictCorrection::PlaceText(text, key);
    Write(view->textCaption1, caption1);
    view->achi = achievement.ID;
    // Set before any of the Show methods runs, because ShowReward copies it into the button's
    // listener.
    AchievementID = achievement.ID;
    if (auto* library = App::Manager<Managers::Library>(); library && view->image)
        library->SetImageSprite(view->image.Get(), achievement.Icon);

    std::vector<const Definitions::AchievementLevel*> levels;
    if (const auto* definitions = App::Definitions())
        for (const auto& level : definitions->AchievementLevels)
            if (level.Achievement == achievement.ID) levels.push_back(&level);
    // The code below relies on this order for the first, last and next level; the order in the
    // definitions isn't assumed.
    std::stable_sort(levels.begin(), levels.end(), [](auto* a, auto* b) { return a->Level < b->Level; });

    Write(view->textCaption2, taken > 0 ? std::to_string(taken) : std::string());
    Shown(view->progressImage, taken > 0);

    const int value = statistic.Value;
    if (achievement.isHidden && value <= 0) {
        root->SetActive(false);
        return;
    }
    // front and back below need at least one level. The row keeps its caption and icon here, but
    // its state is left as it was.
    if (levels.empty()) {
        Log::Info("achievement {} has no levels in the game data", achievement.ID);
        return;
    }
    const std::string shown = std::to_string(value);
    if (levels.size() > 1) {
        // This text, with the current value in it, stays only for a finished row; otherwise it is
        // overwritten further down.
        Write(view->textDesctiption, ReplaceAll(description, "{target}", shown));
        if (taken >= static_cast<int>(levels.size())) {
            const auto& last = *levels.back();
            Log::Info("<color=red> полученны все награды </color>{} stat: {}", last.Level, last.StatAmount);
            // The last stage alone is shown: with thresholds 10, 50 and 100 the row reads 50/50.
            // Index size - 2 is valid because there are at least two levels here.
            ShowFinished(last, last.StatAmount - levels[levels.size() - 2]->StatAmount);
            return;
        }
        // Ends on the last level whose threshold the value meets, which is the highest one as long
        // as thresholds rise with Level.
        const Definitions::AchievementLevel* reached = nullptr;
        for (const auto* level : levels)
            if (value >= level->StatAmount) reached = level;
        // The next reward to claim, whether or not its threshold is met yet.
        const Definitions::AchievementLevel* next = nullptr;
        for (const auto* level : levels)
            if (level->Level > taken) {
                next = level;
                break;
            }
        // Needed when numbering doesn't start at 1: with levels 0 and 1 and taken at 1, no Level
        // is greater.
        if (!next) next = levels.back();
        std::string text = ReplaceAll(description, "{target}", std::to_string(next->StatAmount));
        text = ReplaceAll(text, "{STATAMOUNT}", std::to_string(next->StatAmount));
        text = ReplaceAll(text, "{value}", std::to_string((reached ? reached : levels.front())->StatAmount));
        Write(view->textDesctiption, text);
        // With thresholds 10, 50 and 100 and a value of 60, taken at 1 leaves level 2 to claim,
        // while taken at 2 goes on to a bar of 60/100.
        if (reached && reached->Level > taken) {
            Log::Info("<color=red>последняя доступная награда НЕ получена </color> след.нагр.{} Level:{} stat: {}",
                      next->Level, taken, value);
            // Passes next, not reached, so rewards are claimed in order: at a value of 120 with
            // nothing taken, level 1 is offered first.
            ShowReward(*next, same);
        } else if (reached) {
            Log::Info("<color=red>достигнутые собраны, в прогрессе </color> Level:{} stat: {}", taken, value);
            ShowInProgress(*levels.front(), next->StatAmount, value);
        } else {
            Log::Info("<color=red>последний достигнутый уровень</color> Level:{} stat: {}", taken, value);
            ShowInProgress(*levels.front(), levels.front()->StatAmount, value);
        }
        return;
    }
    const auto& only = *levels.front();
    // With a single level, {value} stands for the threshold and not for the player's statistic.
    Write(view->textDesctiption, ReplaceAll(description, "{value}", std::to_string(only.StatAmount)));
    const bool reached = value >= only.StatAmount;
    if (reached && taken < only.Level) {
        Log::Info("<color=red>достижение одно и оно доступно</color> Level:{} stat: {}", taken, value);
        ShowReward(only, false);
    } else if (reached) {
        Log::Info("<color=red>награда получена</color>");
        // No earlier threshold to subtract, so the full amount is shown.
        ShowFinished(only, only.StatAmount);
    } else {
        Log::Info("<color=red>достижение одно, и оно не достигнуто</color> Level:{} stat: {}", taken, value);
        ShowInProgress(only, only.StatAmount, value);
    }
}

// Uses the view without a check, as do the three Show methods; SetContents has already returned if
// there is none.
void AchievementsElementsSubWidgetController::DrawRewards(const Definitions::AchievementLevel& level) {
    auto* view = View.Get();
    Shown(view->reward1, true);
    Shown(view->reward2, true);
    if (elementA) {
        elementA->SetContent(level.Reward1, level.Amount1, 0);
        elementA->ShowAsTransparent(1);
    }
    if (elementB) {
        elementB->SetContent(level.Reward2, level.Amount2, 0);
        elementB->ShowAsTransparent(1);
    }
    auto bind = [](const Scene::Ref<UI::Button>& button, int item, int amount) {
        auto* b = button.Get();
        if (!b) return;
        // The row can be filled again, and old listeners would open the window for earlier rewards
        // too.
        b->onClick.RemoveAllListeners();
        // Copies the item and amount, since the listener outlives the level reference.
        b->onClick.AddListener([item, amount] {
            auto* gui = App::GUI();
            if (!gui || !gui->PropertyWindow) return;
            gui->PropertyWindow->SetItem(item, amount);
            gui->PropertyWindow->Show(true);
        });
    };
    bind(view->LeftRewardButton, level.Reward1, level.Amount1);
    bind(view->RightRewardButton, level.Reward2, level.Amount2);
}

void AchievementsElementsSubWidgetController::ShowFinished(const Definitions::AchievementLevel& level,
                                                           int finalProgress) {
    auto* view = View.Get();
    // Level 3 gives -997, which keeps finished rows below the 0 and up of the other two states
    // while levels stay under 1000.
    progressValue = static_cast<float>(level.Level - 1000);
    DrawRewards(level);
    if (auto* back = view->BackGround.Get()) back->color = Settled;
    Shown(view->button, false);
    Shown(view->progress, false);
    Shown(view->ready, true);
    Write(view->readyStats, fmt::format("{}<color=#ADB3C8>/{}</color>", finalProgress, finalProgress));
}

// The level supplies only the rewards; the bar and progressValue come from target and value, so 60
// of 100 leaves 0.6.
void AchievementsElementsSubWidgetController::ShowInProgress(const Definitions::AchievementLevel& level, int target,
                                                             int value) {
    auto* view = View.Get();
    progressValue = Fraction(value, target);
    DrawRewards(level);
    if (auto* back = view->BackGround.Get()) back->color = Settled;
    Shown(view->button, false);
    Shown(view->ready, false);
    Shown(view->progress, true);
    if (auto* bar = view->progress.Get()) bar->SetPosition(0, static_cast<float>(target), static_cast<float>(value));
}

void AchievementsElementsSubWidgetController::ShowReward(const Definitions::AchievementLevel& level, bool same) {
    auto* view = View.Get();
    progressValue = static_cast<float>(level.Level);
    DrawRewards(level);
    if (auto* back = view->BackGround.Get()) back->color = Claimable;
    Shown(view->progress, false);
    Shown(view->ready, false);
    // With same set, the button keeps its present visibility and listener.
    if (same) return;
    Shown(view->button, true);
    if (auto* b = view->button.Get()) {
        // Otherwise a row filled twice would send the claim twice on one click.
        b->onClick.RemoveAllListeners();
        // A local copy, so the listener captures the id and not this controller.
        const int id = AchievementID;
        b->onClick.AddListener([id] {
            MusicControl::ClickImprovement();
            auto* client = App::Client();
            if (!client) return;
            TakeRewardCommand take;
            take.AchievementID = id;
            auto* gui = App::GUI();
            // Without the achievements window, type keeps the command's own default.
            if (gui && gui->AchievementsWindow)
                take.type = gui->AchievementsWindow->currentCategory;
            client->Send(take);
            client->Send(GetAchievementsPickupCommand());
        });
    }
}

}  // namespace Widgets
