#pragma once
// The three leaderboards of the web back end (daily wins, strength, season
// rank): the top places, the player's own row with its change and the
// reward its place earns, the time left of each period, and the player's
// unclaimed reward of each board with its take button.

#include "client/shell/ui_controller.h"
#include "client/windows/ratings_records.h"
#include "economy/models/reward_item.h"
#include "platform/scene/ref.h"
#include "platform/scene/render.h"
#include "platform/ui/widgets.h"

#include <array>
#include <set>
#include <string>

namespace Windows {

class RatingsWindowView : public WindowView {
public:
    // One board's elements.
    struct Table {
        Scene::Ref<Scene::Node> Parent;
        Scene::Ref<UI::Text> CoinsText, TimeText, DescrText;
        Scene::Ref<UI::Button> take, hint;
        Scene::Ref<UI::Image> rewardImg;
        Scene::Ref<UI::Text> rewardAmnt;
    };
    // Daily, strength (combat), season.
    std::array<Table, 3> tables;
    Scene::Ref<Scene::Node> MyPrefab, OtherPrefab, fader;
    Scene::SpritePtr CoinSprite, CrystalSprite, RuneSprite, LabSprite;
    // The description of a rating's reward, in the client's language.
    std::string DescFormat = "Награда вырастет на <color=#fff>{0}</color> месте!";
    // Seconds left of the daily, strength and season periods; the character
    // card counts them down.
    float DailyEndTime = 0;
    float CombatEndTime = 0;
    float SeasonEndTime = 0;

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    void Update() override;

    // The word for a number of days in the client's language.
    static std::string GetTime(int days);
    // "HH:MM:SS" below a day, else the days and their word.
    static std::string TimeLeft(double seconds);
    // The picture of a reward's item type.
    Scene::SpritePtr SpriteOf(int prototype) const;
};
class RatingsWindowModel : public WindowModel {};

class RatingsWindowController : public WindowController<RatingsWindowView, RatingsWindowModel> {
public:
    void Start() override;
    void Clear() override {}
    void ResponceHandler(RatingsHolder data);
    void SetReward(const RewardItem& itm);
    void TakeReward(const std::string& source);
    void RatingDeleteHandler(const std::string& status);
    void ShowHint(const std::string& hint);

    // The rewards claimed in this run: a refresh that comes before the
    // server recorded a claim must not offer it again.
    std::set<int> claimed;

private:
    void FillTable(int table, const Sys::Dictionary<int, Score>& rows, int character);
};

// 0 daily ("wins"), 1 strength, 2 season (any other source).
int RatingTableOf(const std::string& source);

}  // namespace Windows
