#pragma once
// The arena window: the PvP mode cards and their queues and countdowns, the
// party vote that completed on the server, the waiting panel's cancel
// action, and the arena tickets.

#include "battle/battles.h"
#include "client/shell/extended_button.h"
#include "client/shell/ui_controller.h"
#include "client/windows/enlarger.h"
#include "client/windows/labirint_window_view.h"
#include "client/windows/ratings_records.h"
#include "client/windows/refuel_view.h"
#include "core/extended_value.h"
#include "core/models/attribute.h"
#include "economy/models/battlepass_holder.h"
#include "economy/models/property.h"
#include "matchmaking/models/battle_result.h"
#include "matchmaking/parties.h"
#include "persistence/definitions/shop.h"
#include "persistence/models/economy_answers.h"
#include "platform/routine/task.h"
#include "platform/scene/render.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>


namespace Windows {

class ArenaWindowView : public WindowView {
public:
    // The mode cards: 1v1 (scrimmage), 2v2 (quick battle), 3v3 and the
    // tournament, whose card is its button itself.
    Scene::Ref<Scene::Node> GoToScrimmageButton;
    Scene::Ref<Scene::Node> GoToQuickBattleButton;
    Scene::Ref<Scene::Node> GoToBattle3Button;
    Scene::Ref<Scene::Node> GoTourButton;
    Scene::Ref<UI::Button> tournBtn;
    Scene::Ref<UI::Text> ScrimmageTimerText;
    Scene::Ref<UI::Text> QuickBattleTimerText;
    Scene::Ref<UI::Text> Battle3TimerText;
    // Engine-clock deadlines of the next rounds.
    float TimeToScrimmage = 0;
    float TimeToQuickBattle = 0;
    float TimeToBattle3 = 0;
    float TimeToTour = 0;
    Scene::Ref<UI::Text> text22, text33;
    Scene::Ref<UI::Image> img22, img33;
    std::vector<Scene::SpritePtr> swapImg;
    std::vector<Scene::Ref<Scene::Node>> hide22, hide33;
    Scene::Ref<Scene::Node> lk2x2;
    // Laid over the cards the party size forbids: 1v1, 2v2, 3v3, tournament.
    std::vector<Scene::Ref<UI::Button>> errors;
    Scene::Ref<Enlarger> enlarger;
    Scene::Ref<Scene::Node> leave;
    Scene::Ref<UI::Button> okLeave;
    Scene::Ref<UI::Text> headerSbejal, contentSbejal, duelText;
    Scene::Ref<UI::Button> RatingsButton, gloryButton, gloryButtonLT;
    Scene::Ref<Scene::Node> enemyCont;
    Scene::Ref<UI::Button> nextRev;
    // One dot per revenge entry, coloured on and off.
    Scene::Ref<Scene::Node> sliderCont;
    Scene::Color sliOn{1, 1, 1, 1}, sliOff{0.5f, 0.5f, 0.5f, 1};
    std::vector<Scene::SpritePtr> avas;
    Scene::Ref<Scene::Node> notFound, lockedRev;
    Scene::Ref<LabirintWindowView> labirint;
    Scene::Ref<UI::Button> labirintCards;
    // Tickets.
    Scene::Ref<UI::Text> GloryValueText, bonusGloryText, commentGloryText, timer;
    Scene::Ref<Scene::Node> slav, cards;
    // The summary.
    Scene::Ref<UI::Text> VictoriesValueText, LeagueNumberText, LeagueNameText, CharacterPowerText;
    Scene::Ref<UI::Image> ProgressImage;
    Scene::Ref<UI::Text> PointsToNextRank;
    Scene::Ref<UI::Text> DailyPlaceText, PowerPlaceText, RankPlaceText;
    Scene::Ref<UI::Text> DailyDeltaAddText, PowerDeltaAddText, RankDeltaAddText;
    Scene::Ref<UI::Text> DailyDeltaLowText, PowerDeltaLowText, RankDeltaLowText;
    // The scrolled strip's edge indicators and the horizontal bounds of its
    // visible range, which its markers read.
    Scene::Ref<Scene::Node> mark1, mark2;
    float lom = 0, him = 0;
    // The party panel: three member slots and the small avatar that marks a
    // member's vote on a card.
    std::vector<Scene::Ref<ExtendedButton>> team;
    Scene::Ref<Scene::Node> aver;
    // World-boss cards and the view that sells their unlock items.
    std::vector<Scene::Ref<Scene::Node>> bosses;
    Scene::Ref<RefuelView> refuel;
    // The battle-pass track: child 0 and the last child are not steps.
    Scene::Ref<Scene::Node> newArena, marker;
    Scene::Ref<UI::Image> fillBP;
    Scene::Ref<Scene::Node> largeAr, smalAr;

    // Places the glory marker and the fill once the track has laid out.
    void Do();

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    void Update() override;

private:
    std::vector<std::string> hide22Paths_, hide33Paths_;
};

class ArenaWindowModel : public WindowModel {
public:
    ExtendedValue<int> Glory;
    ExtendedValue<int> Tickets;
    ExtendedValue<int> Victories;
    ExtendedValue<int> League;
    ExtendedValue<std::string> LeagueName;
    ExtendedValue<int> Power;
    ExtendedValue<int> StrengthCoefficient;
};

class ArenaWindowController;

// The ticket count; setting it also writes it under the ticket button.
class ArenaTicketCount {
public:
    explicit ArenaTicketCount(ArenaWindowController& owner) : owner_(owner) {}
    ArenaTicketCount(const ArenaTicketCount&) = delete;
    operator int() const { return value_; }
    ArenaTicketCount& operator=(int value);
    ArenaTicketCount& operator=(const ArenaTicketCount& other) { return *this = other.value_; }
    ArenaTicketCount& operator+=(int delta) { return *this = value_ + delta; }
    ArenaTicketCount& operator-=(int delta) { return *this = value_ - delta; }

private:
    ArenaWindowController& owner_;
    int value_ = 0;
};

class ArenaWindowController : public WindowController<ArenaWindowView, ArenaWindowModel> {
public:
    using BattleType = Managers::Battles::BattleType;

    void Start() override;
    void Show() override;
    void Close() override;
    void Clear() override;

    static inline int mode = 0;
    static inline std::vector<std::shared_ptr<Models::PartyChar>> myParty;
    static inline std::vector<std::shared_ptr<Managers::LabResponse>> partyResponses;
    static inline std::vector<int> partySum;
    static inline int sum = 0;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics();

    bool ShowAtEnterLobby = false;
    BattleType currentBattleType = BattleType::Battle1x1;
    RoutineHandle Timer{};
    bool inQueue = false;
    ArenaTicketCount ArenaCards{*this};
    int labCardPrc = 225;
    // Seconds until the next ticket refill; the arena building counts it down.
    double TimeLeft = 0;
    bool active22 = false, active33 = false;
    bool doSend = true;
    int curRevansh = 0;
    int lastRevansh = -1;

    void Set(bool a22, bool a33);
    void ToBattle(BattleType battleType, int bossID);
    void CancelSearch();
    void SetTimeToBattle(BattleType battleType, float time);
    void GoPartyBattle(short state);
    void ShowHint(const std::string& msg);
    void ShowHintDict(const std::string& dict);
    void PowerChanged(int amount);
    void UpdateContent(const Models::Attribute& attr);
    void SetProperty(const Models::Property& property);
    // Whether the waiting panel holds a card.
    bool WaitingPanelOpen() const;

    // The ticket offer: three for crystals; the yes adds them at once, asks
    // the server for them, then runs `then` when given.
    static void OfferTickets(std::function<void()> then);
    void WriteTickets(int count);

    // The revenge list: one candidate shown at a time, challenged through
    // the waiting panel.
    std::vector<std::shared_ptr<Models::BattleResult>> savedBs;
    void ReceiveBattleResults(std::vector<std::shared_ptr<Models::BattleResult>> bs);
    void FillRevansh(int n);
    void NextRevansh();
    void RequestNew();
    int GetCurRevansh() const;
    void DoRevansh();

    RatingsHolder ratings;
    // The summary: glory and its bar, victories, power and level, the open
    // party modes, then the rating places asked of the web back end.
    void RequestRatings();
    void ResponceHandler(RatingsHolder data);
    // The labyrinth: the cards owned, the player's progress and the request
    // counter that lets only the newest answer fill the cards.
    int labCrd = 0;
    std::shared_ptr<Managers::LabResponse> lastResponse;
    int reqNum = 0;
    // Asks the web back end for the progress of every party member and of
    // the player, then fills the stage cards.
    void DoRequest();
    void RealShow(int cnt);
    void ClearAll();
    void BuyLabCard();

    // The battle-pass track: every step from the game data, then the
    // server's word on which rewards were taken.
    int yy = 0;
    void FillBattlePass();
    void FillBig(Scene::Node* root, const Definitions::GloryLevels& curo);
    void FillSmall(Scene::Node* root, const Definitions::GloryLevels& curo);
    void ReceiveBattlePass();
    void ReceiveBP(const std::shared_ptr<Models::BattlePassResponse<Models::Duo>>& bp);

    // Unlock items the other party members own; empty until the first party
    // answer and after a card purchase.
    std::optional<std::vector<int>> bossCards;
    void FillBosses();

    // The party panel.
    void ReceiveParty(std::vector<std::shared_ptr<Models::PartyChar>> party,
                      std::optional<std::vector<int>> allBossCards);
    void FillMember(Scene::Node* root, Models::Character charo, int state);
    void FillJoined(const Models::Character& charo, int state);
    void ClickMember(int index);
    void ShowNotify(const std::string& msg);
    void ShowMember(const std::shared_ptr<Models::Character>& chr, std::int16_t state);
    void AskParty();

private:
    void ReplaceCardListeners();
    // The handler of a mode card by its vote (5, 6, 7).
    void ClickCard(int vote);
    void Enlarge(Scene::Node* card, BattleType type, int bossLevel = -1, int unlockItem = -1);
    // The cancel action of the waiting panel.
    void OnDelarging(BattleType type);
    int PartySize() const;
    void OpenLabyrinth();
    static Task RequestProgress(std::weak_ptr<UIControllerBase> self, int req);
    Scene::Node* FindLabCard(int level) const;
    bool PanelMoving() const;
    Scene::Node* FindBossCard(int level) const;
    // The common part of a step card: the reward, its tap and the glory.
    void FillReward(Scene::Node* root, const Definitions::GloryLevels& curo, bool small);
    void RewardTap(Scene::Ref<Scene::Node> root, int step);
    int Glory() const;
};

}  // namespace Windows
