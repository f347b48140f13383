#pragma once
// The eight-player knock-out bracket: quarter-finals, semi-finals and the
// final drawn from the server's tournament record, the attack markers of
// the round being fought, the preparation countdown, one bonus choice per
// round and a panel showing any entrant's loadout.

#include "client/shell/ui_controller.h"
#include "client/windows/rematch_window_controller.h"
#include "matchmaking/models/tournament_match.h"
#include "matchmaking/models/uno_result.h"
#include "platform/routine/task.h"
#include "platform/scene/math.h"
#include "platform/scene/render.h"

#include <memory>
#include <string>
#include <vector>

// One bracket cell. The links are read from the template as paths below
// the window's root and resolved when the window's view wakes.
class OBlock : public Scene::Component {
public:
    int charID = 0;
    bool me = false;
    // The cell the winner of this pair moves to; none for the final.
    Scene::Ref<OBlock> next;
    Scene::Ref<Scene::Node> win;
    // The pair's fight marker line, kept on the pair's first cell.
    Scene::Ref<Scene::Node> fight;
    // Only a cell that has one shows its `win` mark.
    Scene::Ref<Scene::Node> common;
    std::string nextPath, winPath, fightPath, commonPath;

    void Start() override;
    void Resolve(const Scene::Node* root);
};

namespace Windows {

class TournamentWindowView : public WindowView {
public:
    std::vector<Scene::Ref<OBlock>> quarterFinals, semifinals, final;
    Scene::Ref<UI::Button> leave, okLeave, closeLeave;
    Scene::Ref<Scene::Node> leaver;
    Scene::Ref<UI::Text> leaveText;
    Scene::Ref<Scene::Node> round;
    Scene::Ref<UI::Text> partName, nextRound;
    Scene::Ref<Scene::Node> roundTimer, timerAtk, connections;
    std::vector<Scene::Ref<UI::Button>> closo;
    BonusButtons::Row roomEffectsButtons, roomEffectsButtonsNotMine;
    Scene::Ref<UI::Button> choseBonus;
    Scene::SpritePtr win, dead, normal;
    Scene::Ref<Scene::Node> rootAtk;
    Scene::SpritePtr atkAnim;
    Scene::Ref<Scene::Node> f1l, f1r, f1s, f2l, f2r, f2s;
    std::vector<Scene::Ref<Scene::Node>> toTrack;
    float mn = 0.9f, mx = 1.1f, spd = 0.5f, dir = 1, t = 1;
    Scene::Ref<Scene::Node> lodo;
    Scene::Color colorWin{1, 0.85f, 0.2f, 1};
    Scene::Ref<UI::Text> inTimer;

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    void Update() override;

private:
    std::vector<std::string> toTrackPaths_, closoPaths_;
    std::string winSprite_, deadSprite_, normalSprite_, atkSprite_;
};
class TournamentWindowModel : public WindowModel {};

class TournamentWindowController : public WindowController<TournamentWindowView, TournamentWindowModel> {
public:
    void Start() override;
    void Clear() override {}

    // The tournament as last received, or null.
    std::shared_ptr<Models::TournamentMatch> match;
    std::vector<std::string> lans{"tournament_header_8", "tournament_header_4", "tournament_header_2"};
    float t = 35.0f;
    bool isMe = false;
    // The offer of the current round, kept so a reopened choice shows it again.
    BonusButtons::Offer wasSel;
    bool can = true;
    bool intick = false;

    void ReinitAll();
    void ReceiveTournament(std::shared_ptr<Models::TournamentMatch> tour, float tuu);
    void ParseUnoResult(const std::shared_ptr<Models::UnoResult>& v, bool tr);
    void CorrectChoice(int charId, const std::vector<int>& rnds);
    Task TourTicking(float tm);
    void ClickBlock(int charId, bool me);
    void SetChose(int index);
    void SetSkl(int skl, int round, bool mine);
    void ShowAttack();
    void ShowAttackStatic();
    void ClearAttack();
    void DisableAttackByCommon(const Scene::Node* who);
    bool CheckLose() const;
    void Leave();

private:
    using Self = std::weak_ptr<TournamentWindowController>;
    static Task Tickero(Self self, float tuu);
    static Task Ticking(Self self, float tm);
    Self Weak();
    void FillCell(OBlock* cell, int charId);
    void Chosen(int index, int effect);
    RoutineHandle tickero_;
};

}  // namespace Windows

namespace TournamentParts {
// The template readers of the bracket's cells, markers and bonus buttons.
void RegisterTypes();
}
