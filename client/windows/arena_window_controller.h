#pragma once
// The arena window, as far as the sign-in, the reconnection, the input
// manager, the captions and the shell use it. Pending: the arena window
// itself comes with the competitive windows.

#include "client/shell/ui_controller.h"
#include "core/models/attribute.h"
#include "economy/models/battlepass_holder.h"
#include "economy/models/property.h"
#include "matchmaking/parties.h"
#include "persistence/models/economy_answers.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Windows {

// The waiting panel of the arena's mode buttons.
class Enlarger {
public:
    bool enlarge = false;
    // Seconds the player has waited in the queue, as last told.
    float timer = 0;
    void SetTimer(float seconds) { timer = seconds; }
};

class ArenaWindowView : public WindowView {
public:
    Enlarger enlarger;
    // What the captions fill: the tournament button, the opponents' list
    // and the glory comment.
    Scene::Ref<UI::Button> tournBtn;
    Scene::Ref<Scene::Node> enemyCont;
    Scene::Ref<UI::Text> commentGloryText;
    Scene::Ref<Scene::Node> GoToScrimmageButton;
    // The own strength coefficient, shown as power.
    Scene::Ref<UI::Text> CharacterPowerText;
    // Pending: the scrolled strip's edge indicators and the horizontal
    // bounds of its visible range, which its markers read.
    Scene::Ref<Scene::Node> mark1, mark2;
    float lom = 0, him = 0;
    void Bind() override {
        WindowView::Bind();
        BindChild(CharacterPowerText, "CharacterPowerText");
        BindChild(GoToScrimmageButton, "GoToScrimmageButton");
        BindChild(tournBtn, "TournBtn");
        BindChild(enemyCont, "EnemyCont");
        BindChild(commentGloryText, "CommentGloryText");
    }
};

class ArenaWindowModel : public WindowModel {};

class ArenaWindowController : public WindowController<ArenaWindowView, ArenaWindowModel> {
public:
    void Start() override {}
    void Clear() override {}

    // Arena tickets held.
    int ArenaCards = 0;
    // Seconds until the next bonus-glory time; the arena building counts it down.
    double TimeLeft = 0;
    bool inQueue = false;
    // Opens the window when the lobby is next entered.
    bool ShowAtEnterLobby = false;
    // Developer key "z": the revenge offers asked for so far.
    int revanshRequests = 0;

    // Leaves the round queue: the waiting panel closes.
    void CancelSearch() {
        if (View) View->enlarger.enlarge = false;
    }
    void NextRevansh() { ++revanshRequests; }
    // Pending: the revenge duel against the offered opponent.
    void DoRevansh() {}
    // Pending: the arena's own rating places; the character card asks for
    // them a second after it starts.
    void RequestRatings() {}
    // Pending: the loadout, the attribute lines and the power of the
    // window's own card; the lobby copy pushes here.
    void SetProperty(const Models::Property&) {}
    void UpdateContent(const Models::Attribute&) {}
    void PowerChanged(int) {}
    // Asks for the labyrinth's progress. Pending: the request itself; the
    // asks are counted.
    void DoRequest() { ++progressRequests; }
    int progressRequests = 0;

    // The battle-pass progress to show. Pending: the track itself.
    void ReceiveBP(const std::shared_ptr<Models::BattlePassResponse<Models::Duo>>& bh) { battlepass = bh; }
    std::shared_ptr<Models::BattlePassResponse<Models::Duo>> battlepass;
    // The boss cards last asked for; cleared so the window asks again.
    std::vector<int> bossCards;
    // The view that sells boss cards for crystals.
    bool refuelShown = false;
    // The frame-clock time of the next round of a PvP kind (by its
    // Managers::Battles::BattleType number); the mode buttons count down to it.
    std::map<int, double> timeToBattle;
    template <class Kind>
    void SetTimeToBattle(Kind kind, double time) {
        timeToBattle[static_cast<int>(kind)] = time;
    }

    // 1 when the boss card of a party boss vote is 403, else 0.
    static inline int mode = 0;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        mode = 0;
    }
    // Whether the waiting panel of the mode buttons is open.
    bool WaitingPanelOpen() const { return View && View->enlarger.enlarge; }
    // Pending: the party panel and the queueing of a party battle. The
    // party lists and battle modes received so far, latest last.
    void ReceiveParty(std::vector<std::shared_ptr<Models::PartyChar>> party, std::vector<int> allBossCards) {
        partyMembers = std::move(party);
        bossCards = std::move(allBossCards);
    }
    void GoPartyBattle(int state) { partyBattles.push_back(state); }
    std::vector<std::shared_ptr<Models::PartyChar>> partyMembers;
    std::vector<int> partyBattles;
    // The boss card the ticket panel offers, 0 when closed, and the party
    // vote it was offered for: once the card is held, the ticket button
    // answers that vote again, which then accepts it.
    int refuelCard = 0;
    std::int16_t refuelState = 0;
};

}  // namespace Windows
