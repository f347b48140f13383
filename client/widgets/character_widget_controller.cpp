/*
 * Drives the lobby's character card from three sources: model values, a daily gift and a ratings
 * answer. Start binds the view and hooks model listeners, so later assignments in SetContent and
 * UpdateAttr reach the texts and the portrait. The rating strip runs as a chain: Show asks for
 * ratings, RatingsAnswer fills the strip, starts the one countdown routine and asks for pending
 * rewards, and RewardsAnswer hands those to the ratings window. The countdown keeps its end times
 * in the ratings window's view, not in the card. SetDailyGift arms the gift, the view's Update
 * counts it down and ClaimGift sends the claim.
 */
#include "client/widgets/character_widget_controller.h"

#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/shell_widgets.h"
#include "client/shell/text_case.h"
#include "client/widgets/widget_parts.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/competitive_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/tools.h"
#include "economy/messages/gifts.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/library.h"
#include "persistence/models/responce.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/media/curves.h"
#include "platform/scene/resources.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Widgets {

namespace {

using Code = Definitions::AttributeCode;

// Looked up anew on each call and null when the GUI or the card is absent. Request callbacks and
// the countdown routine use it instead of holding a pointer, so an answer that arrives without a
// card is dropped.
CharacterWidgetController* Card() {
    auto* gui = App::GUI();
    return gui && gui->CharacterWidget ? gui->CharacterWidget.get() : nullptr;
}

Windows::RatingsWindowView* RatingsView() {
    auto* gui = App::GUI();
    return gui && gui->RatingsWindow ? gui->RatingsWindow->View.Get() : nullptr;
}

void Write(const Scene::Ref<UI::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->text = value;
}

// The badge is the parent node of the text, so hiding it takes the number and its surroundings
// away together.
void SetBadge(const Scene::Ref<UI::Text>& text, bool shown) {
    if (auto* t = text.Get())
        if (auto* badge = t->GetNode()->Parent()) badge->SetActive(shown);
}

// Empty when the definitions or the phrase are not there yet; ClaimGift relies on that to look the
// phrase up again.
std::string RewardHint() {
    const auto* definitions = App::Definitions();
    const auto* hint = definitions ? definitions->FindLang("hour_award_popup") : nullptr;
    return hint ? hint->GetText() : std::string();
}

// Captures nothing and fetches the GUI only after the wait, so it does not matter what happened to
// the card during that second.
Task AskArenaLater() {
    co_await Seconds(1);
    auto* gui = App::GUI();
    if (gui && gui->ArenaWindow) gui->ArenaWindow->RequestRatings();
}

// The three periods run down on the frame clock; while one is over the
// board is asked again about every 5 s, until the back end reports a new one.
Task RankTick() {
    while (true) {
        // Waiting comes first in the loop, so the continue below still gives up the frame; without
        // this the loop would spin whenever the ratings window is missing.
        co_await NextFrame{};
        auto* card = Card();
        auto* view = card ? card->View.Get() : nullptr;
        auto* ratings = RatingsView();
        if (!card || !ratings) continue;
        const float dt = Engine::Instance().UnscaledDeltaTime();
        // Clamping at zero makes the exact comparison with 0 below reliable: 0.01 s left minus a
        // 0.016 s frame gives 0, not a negative remainder.
        ratings->DailyEndTime = std::max(0.0f, ratings->DailyEndTime - dt);
        ratings->CombatEndTime = std::max(0.0f, ratings->CombatEndTime - dt);
        ratings->SeasonEndTime = std::max(0.0f, ratings->SeasonEndTime - dt);
        if (ratings->DailyEndTime == 0 || ratings->CombatEndTime == 0 || ratings->SeasonEndTime == 0) {
            // requestTime is the pause before the next request. It starts at 0, so the first frame
            // after a period ends sets it to 5, later frames count it down, and crossing below
            // zero calls Show, which asks for the ratings. The negative remainder then sets it to
            // 5 again if the period is still over. A remainder left when a new period arrives is
            // kept and used at the next expiry.
            if (card->requestTime > 0) {
                card->requestTime -= dt;
                if (card->requestTime < 0) card->Show();
            } else {
                card->requestTime = 5;
            }
        }
        // Only the daily period is displayed; the other two are counted just to know when to ask
        // again.
        if (view) Write(view->RankTimer, CharacterWidgetView::RankCountdown(ratings->DailyEndTime));
    }
}

}  // namespace

void CharacterWidgetView::Bind() {
    UIView::Bind();
    Scene::Node* root = GetNode();
    // Ties a field to a node name below the card's root. The names are plain strings, so the
    // compiler does not notice when one stops matching the scene.
    auto part = [root](auto& ref, std::string_view name) { BindBelow(root, ref, name); };
    part(Avatar, "Avatar");
    part(FirstText, "FirstText");
    part(SecondText, "SecondText");
    part(Level, "Level");
    part(Level1, "Level1");
    part(Level2, "Level2");
    part(PowerText, "PowerText");
    part(spendAP, "spendAP");
    part(CharacterButton, "CharacterButton");
    part(GiftButton, "GiftButton");
    part(RootContainer, "RootContainer");
    part(TimerContainer, "TimerContainer");
    part(Glow, "Glow");
    part(Item, "Item");
    part(Amount, "Amount");
    part(Timer, "Timer");
    part(RankGiftButton, "RankGiftButton");
    part(RankRootContainer, "RankRootContainer");
    part(RankTimerContainer, "RankTimerContainer");
    part(RankGlow, "RankGlow");
    part(RankItem, "RankItem");
    part(RankAmount, "RankAmount");
    part(RankCompare, "RankCompare");
    part(RankDelta, "RankDelta");
    part(RankTimer, "RankTimer");
    part(spAva, "spAva");
}

void CharacterWidgetView::Start() { AppController::Run(AskArenaLater()); }

// GiftTime is in engine time, so it is compared with RealTime and not with the Unix clock. Once it
// has passed, the glow replaces the countdown, but only while RootContainer is active; Start hides
// that container, so nothing glows until SetDailyGift has shown it.
void CharacterWidgetView::Update() {
    const double now = Engine::Instance().RealTime();
    if (GiftTime > now) {
        Write(Timer, GiftCountdown(GiftTime - now));
        if (NearestGiftTime > 0) Write(RankTimer, GiftCountdown(GiftTime - now));
    } else if (RootContainer && RootContainer->ActiveSelf()) {
        SetShown(Glow, true);
        SetShown(TimerContainer, false);
    }
}

// Fractions are cut off and negative input counts as zero: 125.9 gives 02:05, 3725 gives 01:02:05
// and -3 gives 00:00.
std::string CharacterWidgetView::GiftCountdown(double seconds) {
    const auto total = static_cast<long long>(std::max(0.0, seconds));
    const long long hours = (total / 3600) % 24, minutes = (total / 60) % 60, secs = total % 60;
    if (hours == 0) return fmt::format("{:02}:{:02}", minutes, secs);
    return fmt::format("{:02}:{:02}:{:02}", hours, minutes, secs);
}

// 86399 seconds gives 23:59:59. 90000 seconds is one whole day, so the result is 1 followed by the
// word GetTime returns for 1; the remaining hour is dropped.
std::string CharacterWidgetView::RankCountdown(double seconds) {
    const auto total = static_cast<long long>(std::max(0.0, seconds));
    const long long days = total / 86400;
    if (days == 0) return fmt::format("{:02}:{:02}:{:02}", (total / 3600) % 24, (total / 60) % 60, total % 60);
    return fmt::format("{} {}", days, Windows::RatingsWindowView::GetTime(static_cast<int>(days)));
}

void CharacterWidgetController::Start() {
    auto* view = View.Get();
    if (!view || !Model) return;
    // Must come before the listeners below, which are attached only to buttons that are already
    // bound.
    view->Bind();
    // The button listeners hold a weak reference: they do not keep the controller alive, and a
    // click after its end finds null and does nothing.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    auto me = [self]() -> CharacterWidgetController* {
        auto locked = self.lock();
        return locked ? static_cast<CharacterWidgetController*>(locked.get()) : nullptr;
    };
    if (view->CharacterButton) view->CharacterButton->onClick.AddListener([] { CanvasController::SetScreen("Character"); });
    if (view->GiftButton) view->GiftButton->onClick.AddListener([me] { if (auto* c = me()) c->ClaimGift(); });
    if (view->RankGiftButton) view->RankGiftButton->onClick.AddListener([me] { if (auto* c = me()) c->TakeReward(); });
    SetBadge(view->Amount, false);
    SetShown(view->RootContainer, false);
    SetShown(view->TimerContainer, false);
    SetShown(view->Glow, false);
    rewardHint = RewardHint();

    // Model listeners capture the view by reference handle and check it on each call, since the
    // model may change when the view is gone.
    Scene::Ref<CharacterWidgetView> ref = view;
    Model->Nickname.OnChange.Add([ref](const std::string& name) {
        auto* v = ref.Get();
        if (!v) return;
        // Whole characters: the first upper case, the rest lower case.
        const std::size_t first = TextCase::FirstLength(name);
        // For example, aRTHUR is shown as A in the first text and rthur in the second, which lets
        // the two parts be styled apart.
        Write(v->FirstText, TextCase::Upper(name.substr(0, first)));
        Write(v->SecondText, TextCase::Lower(name.substr(first)));
    });
    Model->Gender.OnChange.Add([ref](const int& gender) {
        auto* v = ref.Get();
        // 0 selects the male portrait and 1 the female one; another value leaves the current
        // sprite in place.
        if (!v || !v->Avatar || (gender != 0 && gender != 1)) return;
        v->Avatar->sprite =
            Scene::Resources::Instance().LoadSprite(gender == 1 ? "Icons/Avatars/ava_female01" : "Icons/Avatars/ava_male01");
    });
    Model->Power.OnChange.Add([](const int&) {});
    Model->Level.OnChange.Add([ref](const int& level) {
        if (auto* v = ref.Get()) {
            const std::string text = std::to_string(level);
            Write(v->Level, text);
            Write(v->Level1, text);
            Write(v->Level2, text);
        }
        // The lobby keeps its own copy of the level, and this listener is what updates it from the
        // card, even when the view is gone.
        if (auto* lobby = App::Manager<Managers::Lobby>()) lobby->level = level;
    });
}

void CharacterWidgetController::Show() {
    UIControllerBase::Show();
    Log::Info("Showing da player rating");
    AskRatings();
}

void CharacterWidgetController::AskRatings() {
    auto* lobby = App::Manager<Managers::Lobby>();
    // Returning before askedFor is set matters: a card shown while the character is still unknown
    // has recorded nothing, so SetContent can ask later.
    if (!lobby || lobby->Character == 0) return;
    askedFor = lobby->Character;
    Models::BaseRequest request(lobby->Character);
    App::Request<Windows::RatingsHolder>("ratings/get/", &request,
                                         std::function<void(Windows::RatingsHolder)>([](Windows::RatingsHolder answer) {
                                             if (auto* card = Card()) card->RatingsAnswer(answer);
                                         }));
}

void CharacterWidgetController::RatingsAnswer(const Windows::RatingsHolder& answer) {
    if (auto* ratings = RatingsView()) {
        ratings->DailyEndTime = static_cast<float>(answer.TopWinsTime);
        ratings->CombatEndTime = static_cast<float>(answer.TopStrengthTime);
        ratings->SeasonEndTime = static_cast<float>(answer.TopRankTime);
    }
    // The handle guards against a second routine. Two of them would each subtract the frame time
    // and the periods would run down twice as fast.
    if (!tick) tick = AppController::Run(RankTick());
    auto* view = View.Get();
    auto* lobby = App::Manager<Managers::Lobby>();
    if (view) {
        // The dash stays when the character is not on the daily-wins board. Both arrows are hidden
        // first because an earlier answer may have left one on.
        Write(view->RankAmount, "-");
        auto* compare = view->RankCompare.Get();
        for (std::size_t i = 0; compare && i < compare->ChildCount() && i < 2; ++i) compare->Child(i)->SetActive(false);
        for (const auto& [place, score] : answer.TopWins) {
            if (!lobby || score.ID != lobby->Character) continue;
            Write(view->RankAmount, std::to_string(place));
            Write(view->RankDelta, std::to_string(std::abs(score.Delta)));
            // The number is shown without its sign and the arrow carries the direction: a delta of
            // -3 writes 3 and shows child 0, +3 writes 3 and shows child 1, and 0 shows neither.
            const std::size_t arrow = score.Delta < 0 ? 0 : 1;
            if (score.Delta != 0 && compare && arrow < compare->ChildCount()) compare->Child(arrow)->SetActive(true);
            break;
        }
    }
    CheckRewards();
}

void CharacterWidgetController::CheckRewards() {
    auto* lobby = App::Manager<Managers::Lobby>();
    if (!lobby || lobby->Character == 0) return;
    using Pending = Models::Responce<std::vector<Windows::RewardItem>>;
    Models::BaseRequest request(lobby->Character);
    App::Request<Pending>("character/rewards/", &request, std::function<void(Pending)>([](Pending answer) {
                              if (auto* card = Card()) card->RewardsAnswer(answer.Data);
                          }));
}

// Glow and countdown exclude each other: waiting rewards show the glow and play the animation, an
// empty list brings the countdown back and stops it.
void CharacterWidgetController::RewardsAnswer(const std::vector<Windows::RewardItem>& rewards) {
    auto* view = View.Get();
    const bool any = !rewards.empty();
    if (view) {
        SetShown(view->RankGlow, any);
        SetShown(view->RankTimerContainer, !any);
        if (auto* root = view->RankRootContainer.Get())
            if (auto* animation = root->GetComponent<Media::ClipAnimation>()) {
                if (any) {
                    animation->Play();
                } else {
                    animation->Stop();
                }
            }
    }
    savedItems = rewards;
    auto* gui = App::GUI();
    auto* window = gui ? gui->RatingsWindow.get() : nullptr;
    if (!window) return;
    for (const auto& reward : ForRatingsWindow(rewards)) window->SetReward(reward);
}

// With one pending reward of source strength the result is that reward, then wins and rank with id
// -1. The window thus gets an entry for each source in check, including those with nothing
// pending. Several rewards of one source are all passed on.
std::vector<Windows::RewardItem> CharacterWidgetController::ForRatingsWindow(
    const std::vector<Windows::RewardItem>& rewards) const {
    std::vector<Windows::RewardItem> handed = rewards;
    for (const auto& source : check) {
        const bool has = std::any_of(rewards.begin(), rewards.end(), [&](const auto& r) { return r.source == source; });
        if (has) continue;
        Windows::RewardItem missing;
        missing.id = -1;
        missing.source = source;
        handed.push_back(missing);
    }
    return handed;
}

// Opens the ratings window without waiting for the answer, which goes to the window's own handler
// and bypasses RatingsAnswer, so the card's strip is not refilled by it.
void CharacterWidgetController::TakeReward() {
    auto* lobby = App::Manager<Managers::Lobby>();
    auto* gui = App::GUI();
    if (!lobby || !gui || !gui->RatingsWindow) return;
    Models::BaseRequest request(lobby->Character);
    App::Request<Windows::RatingsHolder>("ratings/get/", &request,
                                         std::function<void(Windows::RatingsHolder)>([](Windows::RatingsHolder answer) {
                                             auto* g = App::GUI();
                                             if (g && g->RatingsWindow) g->RatingsWindow->ResponceHandler(answer);
                                         }));
    gui->RatingsWindow->Show();
}

void CharacterWidgetController::SetContent(const std::string& nickname, int gender, int level, int power, int) {
    if (!Model) return;
    Model->Level = level;
    Model->Power = power;
    Model->Nickname = nickname;
    Model->Gender = gender;
    // The lobby may open before the character's record arrives: the strip
    // is asked for once the character is known.
    auto* lobby = App::Manager<Managers::Lobby>();
    // If Show ran while the character was 0, askedFor is still 0; once the lobby holds 42, this
    // call asks and records 42, and further calls for 42 do not ask again. A hidden card waits for
    // its next Show.
    if (lobby && lobby->Character != 0 && lobby->Character != askedFor && IsShown()) AskRatings();
}

void CharacterWidgetController::SetAva() {
    auto* view = View.Get();
    auto* lobby = App::Manager<Managers::Lobby>();
    if (view && lobby && view->spAva) Managers::Visualizers::SetCharacterAvatarView(view->spAva.Get(), lobby->uvs);
}

// Only level and power concern the card; other attribute codes are ignored.
void CharacterWidgetController::UpdateAttr(const Models::Attribute& attribute) {
    if (!Model) return;
    if (attribute.Code == Code::Level) Model->Level = attribute.Value.Value();
    if (attribute.Code == Code::Power) Model->Power = attribute.Value.Value();
}

void CharacterWidgetController::ApChanged(int value) {
    if (auto* view = View.Get()) Write(view->PowerText, std::to_string(value));
    CheckMarker();
}

void CharacterWidgetController::EquipChanged(bool value) {
    if (Model) Model->Unequiped = value;
    CheckMarker();
}

void CharacterWidgetController::CheckMarker() {
    if (auto* view = View.Get(); view && Model) SetShown(view->spendAP, Model->AP.Value() > 0 || Model->Unequiped.Value());
}

void CharacterWidgetController::SetDailyGift(int reward, int timestamp) {
    const auto* definitions = App::Definitions();
    if (!definitions) return;
    const Definitions::GiftTierReward* found = nullptr;
    // Searches all gifts and their tiers for the reward id and stops at the first match; the
    // repeated breaks leave the three nested loops.
    for (const auto& gift : definitions->Gifts) {
        for (const auto& tier : gift.Tiers) {
            for (const auto& r : tier.Rewards)
                if (r.ID == reward) {
                    found = &r;
                    break;
                }
            if (found) break;
        }
        if (found) break;
    }
    // An unknown id returns before the model or view is touched, so a gift set earlier stays as it
    // was.
    if (!found) {
        Log::Info("daily gift {} is not in the game data", reward);
        return;
    }
    const int now = Tools::GetCurrentTimestamp();
    // Stored before the view is checked, because ClaimGift decides by the model's value and not by
    // what is displayed.
    if (Model) Model->GiftTimestamp = timestamp;
    auto* view = View.Get();
    if (!view) return;
    if (view->Item)
        if (auto* library = App::Manager<Managers::Library>()) {
            const auto* type = definitions->ItemTypes.Get(found->Item);
            library->SetImageSprite(view->Item.Get(), type ? type->Icon : std::string());
        }
    Write(view->Timer, std::to_string(timestamp));
    // Converts Unix time to engine time by way of the seconds left: with now 1000, timestamp 1090
    // and engine time 50, GiftTime becomes 140. A timestamp in the past gives a GiftTime already
    // behind, and Update shows no countdown.
    view->GiftTime = Engine::Instance().RealTime() + (timestamp - now);
    const bool waiting = now < timestamp;
    SetShown(view->TimerContainer, waiting);
    SetShown(view->Glow, !waiting);
    Write(view->Amount, std::to_string(found->ItemAmount));
    // A single item needs no number: an amount of 1 hides the badge, 5 shows it.
    SetBadge(view->Amount, found->ItemAmount > 1);
    SetShown(view->RootContainer, true);
}

void CharacterWidgetController::ClaimGift() {
    if (!Model) return;
    // Before the due time a click only shows the hint. A timestamp equal to the current time
    // already counts as due, matching the waiting test in SetDailyGift.
    if (Tools::GetCurrentTimestamp() < Model->GiftTimestamp.Value()) {
        auto* gui = App::GUI();
        // The game data may come after the card's start.
        if (rewardHint.empty()) rewardHint = RewardHint();
        if (gui && gui->HintWidget) {
            gui->HintWidget->SetContent(rewardHint, 2);
            gui->HintWidget->Show();
        }
        return;
    }
    if (auto* client = App::Client()) client->Send(GetDailyGiftCommand());
    Model->GiftTimestamp = 0;
}

}  // namespace Widgets
