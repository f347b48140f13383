#pragma once
// The duel lobby between the rounds of a best-of-three duel: both fighters'
// loadout cards, the round caption and marks, the preparation countdown,
// the ready marks and one bonus button per round and side.

#include "client/shell/ui_controller.h"
#include "client/widgets/loadout_items.h"
#include "matchmaking/models/lobby_match.h"
#include "platform/scene/math.h"
#include "platform/scene/render.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Windows {

// The bonus buttons that the duel lobby and the tournament share: their
// first three children are the state marks, among them "plus", "sel" (its
// first child the effect's small icon) and "lock".
namespace BonusButtons {
// Effect ID and level, in the order drawn.
using Offer = std::vector<std::pair<int, int>>;
using Row = std::array<Scene::Ref<UI::Button>, 3>;

// The marks off and the one named on.
void Mark(UI::Button* button, const char* shown);
// The button shows a chosen effect.
void SetChosen(UI::Button* button, int effect);
int ChosenOf(const UI::Button* button);
// Up to three of the bonus effects not in `taken`, each at level 1.
Offer Draw(const std::vector<int>& taken);
// The reward effects window with `offer` under the caption of `headerKey`.
void Present(const std::string& headerKey, const Offer& offer, std::function<void(int)> chosen);
void BindRow(Row& row, const Scene::Node* root, const std::string& prefix);
}  // namespace BonusButtons

class RematchWindowView : public WindowView {
public:
    // The fighters' cards, one below each child.
    Scene::Ref<Scene::Node> players;
    Scene::Ref<UI::Text> round, timer;
    std::vector<Scene::Ref<UI::Image>> win1, win2;
    Scene::Color colorWin{0.2f, 0.8f, 0.2f, 1};
    Scene::Color colorLose{0.5f, 0.5f, 0.5f, 1};
    std::vector<Scene::SpritePtr> avas;
    float t = 0;
    float tMax = 0;
    // The replacement list of the own card.
    Scene::Ref<ItemSelector> selector;
    BonusButtons::Row roomEffectsButtons, roomEffectsButtonsNotMine;
    Scene::SpritePtr defChose;

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    void Update() override;

    void SetState(int who, int state);
    // The card whose `me` is set, or null.
    OnePerc* FindMe() const;
    OnePerc* FindSome(int who) const;
    std::vector<OnePerc*> Cards() const;
    // A swap on the card of character `who`; without an icon the skill's.
    void Swappy(int who, int what1, int to1, const std::string& itemIco);
    // A swap on the given card: the position showing `what` shows `to1`
    // with the icon `spr`.
    void Swappy(OnePerc* perc, int what, const std::string& spr, int to1);
    void FillPlayer(Scene::Node* who, const Models::Character& info, const std::vector<Models::Property>& props);
    void SetStart() { t = tMax; }
    // The countdown as the timer shows it.
    static std::string TimerText(float seconds);
};
class RematchWindowModel : public WindowModel {};

class RematchWindowController : public WindowController<RematchWindowView, RematchWindowModel> {
public:
    void Start() override;
    void Clear() override {}

    // The offer of the current round, kept so a reopened choice shows it again.
    BonusButtons::Offer wasSel;
    // The duel under way, or null.
    std::shared_ptr<Models::LobbyMatch> match;

    void SetContent(std::shared_ptr<Models::LobbyMatch> matcho);
    void SetChose(int index);
    static void ChosenShow(int effect);
    void SetSkl(int skl, bool mine);
    void SetReady(int who, int state);
    OnePerc* FindMe() const;
    OnePerc* FindOne(int charo) const;
    void ClearAllChose();

private:
    void Chosen(int effect);
};

}  // namespace Windows
