/*
 * Turns a ratings answer into three filled boards and handles the claim of a board's reward.
 * ResponceHandler removes the old rows, stores the period times, cuts the boards around the
 * player's place, fills them through FillTable and then has the character card check its rewards.
 * A take button runs TakeReward, which marks the reward as claimed, announces it and requests its
 * deletion; the reply asks for fresh ratings, which return through ResponceHandler. Indexes into
 * the view's tables mean 0 daily, 1 strength and 2 season, and the claimed set ties TakeReward to
 * SetReward.
 */
#include "client/windows/ratings_window_controller.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/shell_widgets.h"
#include "client/widgets/achievement_level_widget_controller.h"
#include "client/widgets/character_widget_controller.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/stats_anim_window_controller.h"
#include "core/app.h"
#include "core/client.h"
#include "economy/messages/ratings.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions/lang.h"
#include "persistence/models/responce.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "platform/scene/resources.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

REFLECT_DEFINE(Windows::Score)

namespace Windows {

void CutRatings(Sys::Dictionary<int, Score>& table, int character) {
    // Serves only as a found mark. It points into the table, so it must not be read after the
    // Clear below.
    const Score* mine = nullptr;
    int place = 0;
    for (const auto& [at, score] : table)
        if (score.ID == character) {
            mine = &score;
            place = at;
            break;
        }
    if (!mine) return;
    // The kept entries are copied out first because the table is emptied and refilled. A player at
    // place 25 leaves places 1 to 9 and 25; a player at place 10 leaves 1 to 10.
    std::vector<std::pair<int, Score>> kept;
    for (const auto& entry : table)
        if (place < 11 ? entry.first < 11 : (entry.first < 10 || entry.first == place)) kept.push_back(entry);
    // Sorting here makes the refill run from the best place down, whatever order the answer had.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    table.Clear();
    for (auto& [at, score] : kept) table.Add(at, std::move(score));
}

void CutRatings(RatingsHolder& data, int character) {
    CutRatings(data.TopWins, character);
    CutRatings(data.TopStrength, character);
    CutRatings(data.TopRank, character);
}

std::string RatingsWindowView::GetTime(int days) {
    // Any language but "en", and a missing lobby too, gives the Russian forms: 1 "день", 3 "дня",
    // 5 "дней".
    auto* lobby = App::Manager<Managers::Lobby>();
    if (lobby && lobby->Language() == "en") return days == 1 ? "day" : "days";
    if (days == 1) return "день";
    if (days >= 2 && days <= 4) return "дня";
    return "дней";
}

namespace {

template <class T>
T* Below(Scene::Node* root, const char* path) {
    // A null root or an unknown path ends in null, so callers need to test only the returned
    // pointer.
    Scene::Node* node = root ? root->Find(path) : nullptr;
    return node ? node->GetComponent<T>() : nullptr;
}

void ShowAt(Scene::Node* root, const char* path, bool shown) {
    if (auto* node = root ? root->Find(path) : nullptr) node->SetActive(shown);
}

std::string GameText(const std::string& key) { return Definitions::LocalisedText(key); }

// The board's reward definition: daily 2, strength 3, season 1.
const Definitions::RatingReward* RewardOf(int table) {
    // The array is indexed without a range check, so table has to be 0, 1 or 2.
    static constexpr int Ids[] = {2, 3, 1};
    auto* defs = App::Definitions();
    return defs ? defs->RatingRewards.Get(Ids[table]) : nullptr;
}

// The second child of a rows container's parent: shown when there is nothing to take.
Scene::Node* NoReward(const RatingsWindowView::Table& table) {
    // Parent is bound at a path such as "Daily/Rows/DailyParent", so this climbs to the "Rows"
    // node and takes the child at index 1.
    auto* parent = table.Parent ? table.Parent->Parent() : nullptr;
    return parent ? parent->Child(1) : nullptr;
}

std::string FormatPlace(const std::string& pattern, int place) {
    std::string out = pattern;
    const std::string marker = "{0}";
    // Only the first marker is replaced, and a pattern without one comes back unchanged.
    if (auto at = out.find(marker); at != std::string::npos) out.replace(at, marker.size(), std::to_string(place));
    return out;
}

}  // namespace

// The result indexes the view's tables directly. A misspelled or empty source is not rejected but
// lands on the season board.
int RatingTableOf(const std::string& source) {
    if (source == "wins") return 0;
    if (source == "strength") return 1;
    return 2;
}

// Shares the character card's formatter, so both places show a countdown in the same form.
std::string RatingsWindowView::TimeLeft(double seconds) { return Widgets::CharacterWidgetView::RankCountdown(seconds); }

void RatingsWindowView::Read(const nlohmann::json& fields) {
    WindowView::Read(fields);
    auto& resources = Scene::Resources::Instance();
    // Each picture path can be set in the window's fields; an absent field falls back to the path
    // given here.
    CoinSprite = resources.LoadSprite(fields.value("CoinSprite", std::string("Icons/Currencies/Gold")));
    CrystalSprite = resources.LoadSprite(fields.value("CrystalSprite", std::string("Icons/Currencies/Crystal")));
    RuneSprite = resources.LoadSprite(fields.value("RuneSprite", std::string("Icons/Currencies/Rune")));
    LabSprite = resources.LoadSprite(fields.value("LabSprite", std::string("Icons/Currencies/Lab")));
}

void RatingsWindowView::Bind() {
    WindowView::Bind();
    static constexpr const char* Names[3][2] = {{"Daily", "daily"}, {"Combat", "combat"}, {"Season", "season"}};
    static constexpr const char* Takes[3] = {"takeDaily", "takeCombat", "takeSeason"};
    // The paths follow one naming scheme per board. For index 0 they include
    // "Daily/Rows/DailyParent", "Daily/Coins/DailyCoinsText", "Daily/Take/takeDaily" and
    // "Daily/Take/dailyRewardImg", so renaming a node in the layout breaks its binding here.
    for (std::size_t i = 0; i < tables.size(); ++i) {
        auto& t = tables[i];
        const std::string big = Names[i][0], small = Names[i][1];
        const std::string root = big + "/";
        BindChild(t.Parent, root + "Rows/" + big + "Parent");
        BindChild(t.CoinsText, root + "Coins/" + big + "CoinsText");
        BindChild(t.TimeText, root + big + "TimeText");
        BindChild(t.DescrText, root + big + "DescrText");
        BindChild(t.hint, root + big + "Hint");
        BindChild(t.take, root + "Take/" + Takes[i]);
        BindChild(t.rewardImg, root + "Take/" + small + "RewardImg");
        BindChild(t.rewardAmnt, root + "Take/" + small + "RewardAmnt");
    }
    BindChild(MyPrefab, "MyPrefab");
    BindChild(OtherPrefab, "OtherPrefab");
    BindChild(fader, "fader");
}

Scene::SpritePtr RatingsWindowView::SpriteOf(int prototype) const {
    if (prototype == 89) return CoinSprite;
    if (prototype == 91) return CrystalSprite;
    if (prototype == 403) return LabSprite;
    // Every other prototype gets the rune picture, including the 0 that FillTable starts from.
    return RuneSprite;
}

void RatingsWindowView::Update() {
    auto* gui = App::GUI();
    // The fader is shown just while the arena window exists and is not hidden.
    SetShown(fader, gui && gui->ArenaWindow && !gui->ArenaWindow->isHidden);
    // The times are listed with combat first while the tables start with daily, so order maps
    // them: ends[0] goes to table 1 and ends[1] to table 0. The two arrays must be changed
    // together.
    const float ends[3] = {CombatEndTime, DailyEndTime, SeasonEndTime};
    const int order[3] = {1, 0, 2};
    for (int i = 0; i < 3; ++i) {
        auto& text = tables[order[i]].TimeText;
        // A time that has reached zero is skipped, which leaves the last written text in place.
        if (ends[i] > 0 && text) text->text = TimeLeft(ends[i]);
    }
}

void RatingsWindowController::Start() {
    auto* view = View.Get();
    if (!view) return;
    // The listeners capture a raw this, so each one first checks through the weak pointer that the
    // controller still exists.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    static constexpr const char* Hints[3] = {"ratings_daily_popup", "ratings_strength_popup", "ratings_seasons_popup"};
    // These names must match the source of the saved rewards and agree with RatingTableOf, in the
    // order of the tables.
    static constexpr const char* Sources[3] = {"wins", "strength", "rank"};
    for (int i = 0; i < 3; ++i) {
        if (auto* hint = view->tables[i].hint.Get())
            hint->onClick.AddListener([this, self, i] {
                if (self.lock()) ShowHint(GameText(Hints[i]));
            });
        if (auto* take = view->tables[i].take.Get())
            take->onClick.AddListener([this, self, i] {
                if (self.lock()) TakeReward(Sources[i]);
            });
    }
}

void RatingsWindowController::ShowHint(const std::string& hint) {
    if (auto* gui = App::GUI(); gui && gui->HintWidget) gui->HintWidget->SetContent(hint, 5);
}

void RatingsWindowController::ResponceHandler(RatingsHolder data) {
    auto* gui = App::GUI();
    auto* card = gui ? gui->CharacterWidget.get() : nullptr;
    // Ends the in-process state that RatingDeleteHandler sets before it asks for new ratings.
    if (card) card->inProcess = false;
    Log::Info("Рейтинги получены");
    auto* view = View.Get();
    // Without this step the rows instantiated below would pile up under those of the previous
    // answer.
    if (view)
        for (auto& table : view->tables) CanvasController::RemoveChildren(table.Parent.Get());
    // The times have to be stored before FillTable runs, because it copies the daily or strength
    // time into the stats window.
    if (view) {
        const float delta = Widgets::CharacterWidgetController::deltaFake;
        view->DailyEndTime = delta + static_cast<float>(data.TopWinsTime);
        view->CombatEndTime = delta + static_cast<float>(data.TopStrengthTime);
        view->SeasonEndTime = delta + static_cast<float>(data.TopRankTime);
    }
    auto* lobby = App::Manager<Managers::Lobby>();
    const int character = lobby ? lobby->Character : 0;
    // The answer was passed by value, so cutting it changes only this copy. It has to happen
    // before the fill, which for a board with the player shows every row it is given.
    CutRatings(data, character);
    FillTable(0, data.TopWins, character);
    FillTable(1, data.TopStrength, character);
    FillTable(2, data.TopRank, character);
    // Comes last, when the boards are already filled.
    if (card) card->CheckRewards();
}

void RatingsWindowController::FillTable(int index, const Sys::Dictionary<int, Score>& rows, int character) {
    auto* view = View.Get();
    if (!view) return;
    auto& table = view->tables[index];
    // Decides between the two layouts: with the player on the board all given rows are shown,
    // without the player only places below 11.
    const bool listed = std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.second.ID == character; });
    // Holds pointers into rows, which must therefore stay unchanged until the loop below is done.
    std::vector<std::pair<int, const Score*>> ordered;
    // A board without the player shows its top ten and earns nothing.
    for (const auto& [place, score] : rows)
        if (listed || place < 11) ordered.emplace_back(place, &score);
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The loop below writes the coins and the description only at the player's own row, so a board
    // without one has to reset them here.
    if (!listed) {
        if (table.CoinsText) table.CoinsText->text = "0";
        SetShown(table.DescrText, false);
    }
    for (const auto& [place, score] : ordered) {
        const bool mine = score->ID == character;
        auto* prefab = mine ? view->MyPrefab.Get() : view->OtherPrefab.Get();
        if (!prefab || !table.Parent) continue;
        Scene::Node* row = Scene::Instantiate(prefab, table.Parent.Get());
        row->SetActive(true);
        // Places 1 to 3 each have their own picture; from place 4 on the number is shown instead.
        ShowAt(row, "Image/Place", place > 3);
        ShowAt(row, "Image/Place1", place == 1);
        ShowAt(row, "Image/Place2", place == 2);
        ShowAt(row, "Image/Place3", place == 3);
        // The player's prefab nests the name one level deeper, beside the change arrows.
        if (auto* name = Below<UI::Text>(row, mine ? "Image/Name/Name" : "Image/Name")) name->text = score->Name;
        if (auto* value = Below<UI::Text>(row, "Image/Value")) value->text = std::to_string(score->Value);
        if (auto* text = Below<UI::Text>(row, "Image/Place")) text->text = std::to_string(place);
        // Everything below concerns the player's own row: the reward, the stats window and the
        // change of place.
        if (!mine) continue;

        const auto* reward = RewardOf(index);
        const Definitions::RatingRange* range = nullptr;
        // The first range that contains the place wins, both ends included. Without a match range
        // stays null, the coins stay 0 and the description is hidden.
        if (reward)
            for (const auto& candidate : reward->Ranges)
                if (candidate.MinPlace <= place && place <= candidate.MaxPlace) {
                    range = &candidate;
                    break;
                }
        int coins = 0;
        int prototype = 0;
        if (range) {
            // Tiers 1 and 2 pick the first and second reward, and any other value picks the third.
            // Reward cannot be null here, since range points into it.
            const int tier = range->RatingReward;
            const int amount = tier == 1 ? reward->FirstAmount : tier == 2 ? reward->SecondAmount : reward->ThirdAmount;
            prototype = tier == 1 ? reward->FirstReward : tier == 2 ? reward->SecondReward : reward->ThirdReward;
            // The range's Amount is a percentage of the tier's amount, rounded down: 15 percent of
            // 30 is 4.5 and gives 4. Computing in double also keeps the product from overflowing
            // an int.
            coins = static_cast<int>(std::floor(static_cast<double>(range->Amount) * amount / 100.0));
        }
        if (table.CoinsText) table.CoinsText->text = std::to_string(coins);
        UI::Image* icon = nullptr;
        // The icon is found through the coins text: it is looked up as "Icon" under the same
        // parent node.
        if (table.CoinsText)
            if (auto* parent = table.CoinsText->GetNode()->Parent()) icon = Below<UI::Image>(parent, "Icon");
        if (range) {
            if (icon) icon->sprite = view->SpriteOf(prototype);
            // The nearest place above the current range, where the next reward begins. A range of
            // 4 to 10 gives 3; a range starting at place 1 gives 0, so there is nothing better to
            // announce and the text is hidden.
            const int grows = range->MinPlace - 1;
            SetShown(table.DescrText, grows > 0);
            if (table.DescrText && grows > 0) table.DescrText->text = FormatPlace(view->DescFormat, grows);
        } else {
            // Nothing earned: no description to show.
            SetShown(table.DescrText, false);
        }
        auto* gui = App::GUI();
        auto* anim = gui && gui->StatsAnimWindow ? gui->StatsAnimWindow.get() : nullptr;
        // The stats window repeats the reward only when it is set to the same board. Season has no
        // such case and is never copied.
        const bool copies = anim && ((index == 0 && anim->rato == Managers::RatingType::Wins) ||
                                     (index == 1 && anim->rato == Managers::RatingType::Strength));
        // The copy reads the elements filled just above, so it has to stay after them.
        if (copies)
            if (auto* target = anim->View.Get()) {
                if (target->rewardText && table.CoinsText) target->rewardText->text = table.CoinsText->text;
                if (target->rewardImg && icon) target->rewardImg->sprite = icon->sprite;
                if (target->rewardChange && table.DescrText) target->rewardChange->text = table.DescrText->text;
                if (target->rewardTime)
                    target->rewardTime->text = RatingsWindowView::TimeLeft(index == 0 ? view->DailyEndTime
                                                                                      : view->CombatEndTime);
            }
        // The colour carries the sign, so the number is written without it: -3 shows the red mark
        // with 3. A change of 0 hides both marks.
        ShowAt(row, "Image/Name/Diff/Green", score->Delta > 0);
        ShowAt(row, "Image/Name/Diff/Red", score->Delta < 0);
        const std::string change = std::to_string(std::abs(score->Delta));
        if (auto* green = Below<UI::Text>(row, "Image/Name/Diff/Green/Value")) green->text = change;
        if (auto* red = Below<UI::Text>(row, "Image/Name/Diff/Red/Value")) red->text = change;
    }
}

void RatingsWindowController::SetReward(const RewardItem& itm) {
    auto* view = View.Get();
    if (!view) return;
    // The source alone selects the board, so it must be filled in even for an item that only says
    // there is no reward.
    auto& table = view->tables[RatingTableOf(itm.source)];
    // A reward claimed in this run is never offered again.
    const bool offered = itm.id >= 0 && !claimed.count(itm.id);
    // The take button and the "nothing to take" node are switched as opposites. A negative id
    // means no reward; an id in claimed counts the same.
    SetShown(table.take, offered);
    if (auto* none = NoReward(table)) none->SetActive(!offered);
    if (!offered) return;
    if (table.rewardImg) table.rewardImg->sprite = view->SpriteOf(itm.prototype);
    if (table.rewardAmnt) table.rewardAmnt->text = std::to_string(itm.amount);
}

void RatingsWindowController::TakeReward(const std::string& source) {
    auto* gui = App::GUI();
    auto* card = gui ? gui->CharacterWidget.get() : nullptr;
    if (!card) return;
    const RewardItem* saved = nullptr;
    // Takes the first saved reward of the board that is not yet claimed. If a board holds several,
    // each press claims one.
    for (const auto& item : card->savedItems)
        if (item.source == source && !claimed.count(item.id)) {
            saved = &item;
            break;
        }
    // Without a reward of that board there is nothing to announce or claim.
    if (!saved) return;
    // Copied because saved points into the card's own list, and the calls below should not depend
    // on that list staying as it is.
    const RewardItem reward = *saved;
    // Marked before anything is sent, so a second press made before the reply skips this reward.
    claimed.insert(reward.id);
    if (gui->AchievementLevel) gui->AchievementLevel->ReceiveLevel("Получено", 1, 2, reward.prototype, reward.amount, "");
    // An item with id -1 makes SetReward hide the button and show the empty state for this board.
    RewardItem none;
    none.source = source;
    none.id = -1;
    SetReward(none);
    // The claim goes out twice: as a command carrying the whole item through the client, if there
    // is one, and as a web request carrying only the id.
    RatingRewardCommand command;
    command.item = std::make_shared<RewardItem>(reward);
    if (auto* client = App::Client()) client->Send(command);
    RewardItemRequest body;
    body.id = reward.id;
    // The reply may arrive after the window is gone, so the callback checks that the controller is
    // alive before it uses this.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    App::Request<std::string>("character/reward/delete", &body,
                              std::function<void(std::string)>([this, self](std::string status) {
                                  if (self.lock()) RatingDeleteHandler(status);
                              }));
}

// The status is not examined: any reply leads to a reload of the ratings. The card is marked as in
// process until ResponceHandler receives the new answer.
void RatingsWindowController::RatingDeleteHandler(const std::string&) {
    auto* gui = App::GUI();
    if (gui && gui->CharacterWidget) gui->CharacterWidget->inProcess = true;
    auto* lobby = App::Manager<Managers::Lobby>();
    if (!lobby) return;
    Models::BaseRequest request(lobby->Character);
    // The callback captures nothing and looks the window up again through the GUI, so an answer
    // that finds no ratings window is dropped.
    App::Request<RatingsHolder>("ratings/get/", &request, std::function<void(RatingsHolder)>([](RatingsHolder answer) {
                                    auto* g = App::GUI();
                                    if (g && g->RatingsWindow) g->RatingsWindow->ResponceHandler(std::move(answer));
                                }));
}

}  // namespace Windows
