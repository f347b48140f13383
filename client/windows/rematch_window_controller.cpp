/*
 * Shows the two fighters of a duel between rounds, counts the preparation time down and lets the
 * local player pick a bonus effect per round. SetContent stores the match record and fills cards,
 * marks and timer from it; SetChose, Chosen and SetSkl later work on that same `match` and its
 * round. A click on an own button goes through SetChose, Draw and Present to Chosen, which records
 * the effect in match->leftEffects and sends it. The view's Update watches the cards' states and
 * starts the transition once none is 0. The effect a button shows is kept in its EffectChose
 * component.
 */
#include "client/windows/rematch_window_controller.h"

#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/small_behaviours.h"
#include "client/windows/overlayer_window_controller.h"
#include "client/windows/reward_effects_window_controller.h"
#include "core/app.h"
#include "core/client.h"
#include "matchmaking/messages/lobby.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/library.h"
#include "platform/loop/engine.h"
#include "platform/random/random.h"
#include "platform/scene/resources.h"
#include "platform/scene/templates.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace Windows {

namespace {

// The list leaves out 58, so it cannot be replaced by a plain range from 52 to 59.
constexpr int BonusCandidates[] = {52, 53, 54, 55, 56, 57, 59};

void Write(const Scene::Ref<UI::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

UI::Text* TextAt(Scene::Node* root, const char* path) {
    Scene::Node* node = root ? root->Find(path) : nullptr;
    return node ? node->GetComponent<UI::Text>() : nullptr;
}

std::string LangText(const std::string& key) {
    const auto* definitions = App::Definitions();
    const auto* lang = definitions ? definitions->FindLang(key) : nullptr;
    return lang ? lang->GetText() : std::string();
}

bool English() {
    auto* lobby = App::Manager<Managers::Lobby>();
    return lobby && lobby->Language() == "en";
}

int LocalCharacter() {
    auto* lobby = App::Manager<Managers::Lobby>();
    return lobby ? lobby->Character : 0;
}

// An index past the marks, or a mark without an image, is skipped, so a scene with fewer marks is
// tolerated.
void Paint(const std::vector<Scene::Ref<UI::Image>>& marks, std::size_t index, const Scene::Color& color) {
    if (index < marks.size() && marks[index]) marks[index]->color = color;
}

}  // namespace

// ---- bonus buttons ----

namespace BonusButtons {

// Only the first three children are switched off; later children keep their state. A null `shown`
// or a name that is not found leaves all three off.
void Mark(UI::Button* button, const char* shown) {
    if (!button) return;
    Scene::Node* node = button->GetNode();
    for (std::size_t i = 0; i < 3 && i < node->ChildCount(); ++i) node->Child(i)->SetActive(false);
    if (Scene::Node* mark = shown ? node->Find(shown) : nullptr) mark->SetActive(true);
}

// Records the effect in EffectChose before touching the marks, so ChosenOf can return it even when
// the "sel" mark is missing. An effect without a definition still shows "sel", with the icon it
// had before.
void SetChosen(UI::Button* button, int effect) {
    if (!button) return;
    if (auto* chose = button->GetNode()->GetComponent<EffectChose>()) chose->id = effect;
    Scene::Node* node = button->GetNode();
    if (Scene::Node* plus = node->Find("plus")) plus->SetActive(false);
    Scene::Node* sel = node->Find("sel");
    if (!sel) return;
    sel->SetActive(true);
    const auto* definitions = App::Definitions();
    const auto* definition = definitions ? definitions->MapLevelEffects.Get(effect) : nullptr;
    Scene::Node* first = sel->Child(0);
    auto* icon = first ? first->GetComponent<UI::Image>() : nullptr;
    if (auto* library = App::Manager<Managers::Library>(); library && icon && definition)
        library->SetImageSprite(icon, definition->IconSmall);
}

// 0 stands for no choice: it is the result for a missing button or component, and the value
// ClearAllChose writes.
int ChosenOf(const UI::Button* button) {
    const auto* chose = button ? button->GetNode()->GetComponent<EffectChose>() : nullptr;
    return chose ? chose->id : 0;
}

// Draws without replacement, since each pick is erased from `left`. With 52 and 53 taken, five IDs
// remain and three are drawn; with five taken, the remaining two make an offer of two.
Offer Draw(const std::vector<int>& taken) {
    std::vector<int> left;
    for (int id : BonusCandidates)
        if (std::find(taken.begin(), taken.end(), id) == taken.end()) left.push_back(id);
    Offer offer;
    while (offer.size() < 3 && !left.empty()) {
        // `at` indexes `left`, so this depends on Range leaving out its upper bound.
        const int at = Random::Shared().Range(0, static_cast<int>(left.size()));
        offer.emplace_back(left[static_cast<std::size_t>(at)], 1);
        left.erase(left.begin() + at);
    }
    return offer;
}

// Without the reward effects window nothing is shown and `chosen` is dropped uncalled.
void Present(const std::string& headerKey, const Offer& offer, std::function<void(int)> chosen) {
    auto* gui = App::GUI();
    auto* window = gui ? gui->RewardEffectsWindow.get() : nullptr;
    if (!window) return;
    if (auto* view = window->View.Get(); view && view->header) view->header->text = DictCorrection::GetStr(headerKey);
    window->SetContent(offer, std::move(chosen));
    window->Show();
}

// Counts from 0, so the prefix "MyEffects/Effect" looks up Effect0 to Effect2. A node that is not
// found gives a null entry, which is why Mark, SetChosen and ChosenOf accept a null button.
void BindRow(Row& row, const Scene::Node* root, const std::string& prefix) {
    for (std::size_t i = 0; i < row.size(); ++i) {
        Scene::Node* node = root ? root->Find(prefix + std::to_string(i)) : nullptr;
        row[i] = node ? node->GetComponent<UI::Button>() : nullptr;
    }
}

}  // namespace BonusButtons

// ---- view ----

void RematchWindowView::Read(const nlohmann::json& fields) {
    WindowView::Read(fields);
    auto& resources = Scene::Resources::Instance();
    // Entries that are not strings are skipped and later ones move up. The order matters, because
    // FillPlayer takes the first sprite for gender 0 and the second for any other value.
    if (auto it = fields.find("avas"); it != fields.end() && it->is_array())
        for (const auto& name : *it)
            if (name.is_string()) avas.push_back(resources.LoadSprite(name.get<std::string>()));
    if (auto it = fields.find("defChose"); it != fields.end() && it->is_string())
        defChose = resources.LoadSprite(it->get<std::string>());
    if (auto it = fields.find("colorWin"); it != fields.end()) colorWin = Scene::TemplateFiles::ReadColor(*it, colorWin);
    if (auto it = fields.find("colorLose"); it != fields.end()) colorLose = Scene::TemplateFiles::ReadColor(*it, colorLose);
}

void RematchWindowView::Bind() {
    WindowView::Bind();
    BindChild(players, "Players");
    BindChild(selector, "Selector");
    BindChild(round, "Round");
    BindChild(timer, "Timer");
    // Cleared first so that a second Bind does not append the marks again. A child without an
    // image still takes a place, which keeps the mark's index equal to its child index.
    for (auto* marks : {&win1, &win2}) {
        marks->clear();
        Scene::Node* row = GetNode()->Find(marks == &win1 ? "Win1" : "Win2");
        for (std::size_t i = 0; row && i < row->ChildCount(); ++i)
            marks->emplace_back(row->Child(i)->GetComponent<UI::Image>());
    }
    BonusButtons::BindRow(roomEffectsButtons, GetNode(), "MyEffects/Effect");
    BonusButtons::BindRow(roomEffectsButtonsNotMine, GetNode(), "TheirEffects/Effect");
}

// The fraction is cut off, not rounded: 125.9 becomes 125 and shows "02:05", and 600 shows
// "10:00".
std::string RematchWindowView::TimerText(float seconds) {
    // A countdown past its end shows zero until the next lobby arrives.
    const int s = std::max(0, static_cast<int>(seconds));
    const int m = s / 60;
    const std::string minutes = (s < 600 ? "0" : "") + std::to_string(m);
    const std::string secs = s < 10 ? "0" + std::to_string(s) : fmt::format("{:02d}", s % 60);
    return minutes + ":" + secs;
}

// The countdown only feeds the timer text; reaching zero triggers nothing here. The transition
// depends on the cards' states and on the "Battle" screen being open.
void RematchWindowView::Update() {
    t -= Engine::Instance().DeltaTime();
    Write(timer, TimerText(t));
    const auto cards = Cards();
    if (cards.empty() || CanvasController::Screen != "Battle") return;
    // A single card at state 0 holds the transition back, and FillPlayer puts each card it fills
    // into that state.
    if (std::any_of(cards.begin(), cards.end(), [](const OnePerc* card) { return card->state == 0; })) return;
    auto* gui = App::GUI();
    const auto& match = gui && gui->Rematch ? gui->Rematch->match : nullptr;
    OverlayerWindowController::Blink("black", !match || match->round == 0 ? 6.0f : 7.0f);
    // Back to 0, so that the next frame stops at the check above instead of starting the blink
    // again.
    for (auto* card : cards) card->SetState(0);
}

// Collected anew from the children on each call, in child order, leaving out those without a
// OnePerc. The pointers are not owned, so use them at once and do not store them.
std::vector<OnePerc*> RematchWindowView::Cards() const {
    std::vector<OnePerc*> cards;
    for (std::size_t i = 0; players && i < players->ChildCount(); ++i)
        if (auto* card = players->Child(i)->GetComponent<OnePerc>()) cards.push_back(card);
    return cards;
}

void RematchWindowView::SetState(int who, int state) {
    if (auto* card = FindSome(who)) card->SetState(state);
}

OnePerc* RematchWindowView::FindMe() const {
    for (auto* card : Cards())
        if (card->me) return card;
    return nullptr;
}

OnePerc* RematchWindowView::FindSome(int who) const {
    for (auto* card : Cards())
        if (card->who == who) return card;
    return nullptr;
}

// Finds the card by character ID, settles the icon and hands over to the overload below. Without a
// given icon `to1` is read as a skill ID; if there is no such skill, the number is swapped all the
// same.
void RematchWindowView::Swappy(int who, int what1, int to1, const std::string& itemIco) {
    std::string icon = itemIco;
    if (icon.empty()) {
        const auto* definitions = App::Definitions();
        const auto* skill = definitions ? definitions->Skills.Get(to1) : nullptr;
        if (skill) icon = skill->Icon;
    }
    Swappy(FindSome(who), what1, icon, to1);
}

// Skills are searched first and items only when no skill matched, so a number present in both
// changes the skill alone.
void RematchWindowView::Swappy(OnePerc* perc, int what, const std::string& spr, int to1) {
    if (!perc) return;
    // Changes the first position whose numo equals `what` and stops there, so a second one with
    // the same number stays as it was. numo is written even if the position has no image, because
    // the next swap searches by it.
    auto swap = [&](Scene::Node* container, std::size_t from) {
        for (std::size_t i = from; container && i < container->ChildCount(); ++i) {
            Scene::Node* position = container->Child(i);
            auto* num = position->GetComponent<OneNum>();
            if (!num || num->numo != what) continue;
            num->numo = to1;
            Scene::Node* first = position->Child(0);
            auto* image = first ? first->GetComponent<UI::Image>() : nullptr;
            if (auto* library = App::Manager<Managers::Library>(); library && image) library->SetImageSprite(image, spr);
            return true;
        }
        return false;
    };
    // The first three item positions are never swapped.
    if (!swap(perc->contSkills.Get(), 0)) swap(perc->contItems.Get(), 3);
}

// Labels and card are filled independently: without "OneMessage" the OnePerc still gets its data,
// and without a OnePerc the labels are still written.
void RematchWindowView::FillPlayer(Scene::Node* who, const Models::Character& info,
                                   const std::vector<Models::Property>& props) {
    if (!who) return;
    Scene::Node* panel = who->Find("OneMessage");
    if (panel) {
        if (auto* text = TextAt(panel, "Power")) text->text = std::to_string(info.Power);
        if (auto* text = TextAt(panel, "Image/level")) text->text = std::to_string(info.Level);
        if (auto* text = TextAt(panel, "Name")) text->text = info.Name;
        if (auto* text = TextAt(panel, "Class"))
            text->text = LangText(info.CharacterClass == "11" ? "create_rogue_name" : "create_warrior_name");
        Scene::Node* frame = panel->Find("Image");
        auto* image = frame ? frame->GetComponent<UI::Image>() : nullptr;
        const std::size_t ava = info.Gender == 0 ? 0 : 1;
        if (image && ava < avas.size()) image->sprite = avas[ava];
        if (Scene::Node* aver = panel->Find("Aver"))
            Managers::Visualizers::SetCharacterAvatarView(aver, Managers::Lobby::GetVisual(info));
    }
    auto* card = who->GetComponent<OnePerc>();
    if (!card) return;
    // FindSome and FindMe search by these two fields, so SetReady and Swappy reach a fighter only
    // after the card has been filled for that character.
    card->who = info.ID;
    card->me = info.ID == LocalCharacter();
    card->SetState(0);
    card->charo = info;
    card->items = props;
    // Runs last, once charo and items hold the new fighter's data.
    card->FillStuff();
}

// ---- controller ----

void RematchWindowController::Start() {
    auto* view = View.Get();
    if (!view) return;
    // The handlers capture `this` but use it only while the weak pointer still locks, so a click
    // after the controller is gone does nothing. The controller must already be owned by a
    // shared_ptr here, or the pointer is empty from the start.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    for (std::size_t i = 0; i < view->roomEffectsButtons.size(); ++i) {
        if (auto* button = view->roomEffectsButtons[i].Get())
            button->onClick.AddListener([this, self, i] {
                if (self.lock()) SetChose(static_cast<int>(i));
            });
        // The other side's buttons never open a choice; they only show the effect stored on them.
        if (auto* button = view->roomEffectsButtonsNotMine[i].Get()) {
            Scene::Ref<UI::Button> ref = button;
            button->onClick.AddListener([ref] {
                if (ref) ChosenShow(BonusButtons::ChosenOf(ref.Get()));
            });
        }
    }
}

// The record is stored before the view is looked at, so passing null ends the duel for the methods
// that test `match`, even without a view.
void RematchWindowController::SetContent(std::shared_ptr<Models::LobbyMatch> matcho) {
    match = std::move(matcho);
    auto* view = View.Get();
    if (!view || !match) return;
    view->tMax = match->timeLeft;
    view->t = view->tMax;
    static const char* const Russian[] = {"Первый раунд", "Второй раунд", "Третий раунд"};
    static const char* const EnglishCaptions[] = {"First round", "Second round", "Third round"};
    if (match->round >= 0 && match->round < 3)
        Write(view->round, (English() ? EnglishCaptions : Russian)[match->round]);
    for (std::size_t r = 0; r < 2; ++r) {
        // `reso` holds one decimal digit per finished round, the first round in the lowest place.
        // For 21, round 0 has digit 1 and win1 gets the winning colour; round 1 has digit 2 and
        // win2 gets it. A digit of 0 paints both marks in the losing colour.
        const int digit = (r == 0 ? match->reso : match->reso / 10) % 10;
        const bool undecided = digit == 0;
        const bool firstWon = digit == 1;
        Paint(view->win1, r, firstWon ? view->colorWin : view->colorLose);
        Paint(view->win2, r, !undecided && !firstWon ? view->colorWin : view->colorLose);
    }
    // The local player always fills card 0; a short record fills what it can.
    const auto& chars = match->chars;
    const bool firstIsMe = !chars.empty() && chars[0] && chars[0]->ID == LocalCharacter();
    static const std::vector<Models::Property> NoItems;
    for (std::size_t card = 0; card < 2; ++card) {
        // When the local player is the second entry, card 0 takes side 1 and card 1 takes side 0.
        // Characters and items are both read by `side`, so they stay together.
        const std::size_t side = firstIsMe ? card : 1 - card;
        Scene::Node* node = view->players ? view->players->Child(card) : nullptr;
        if (side >= chars.size() || !chars[side] || !node) continue;
        view->FillPlayer(node, *chars[side], side < match->charItems.size() ? match->charItems[side] : NoItems);
    }
    if (match->round >= 0 && match->round < 3) {
        const auto r = static_cast<std::size_t>(match->round);
        // Opens the current round's button on both sides. ClearAllChose has to come before this,
        // since it would cover the "plus" with "lock" again.
        BonusButtons::Mark(view->roomEffectsButtons[r].Get(), "plus");
        BonusButtons::Mark(view->roomEffectsButtonsNotMine[r].Get(), "plus");
    }
}

// On the button of another round a click only shows the effect stored there. On the current
// round's button it opens the choice, unless one was already made.
void RematchWindowController::SetChose(int index) {
    auto* view = View.Get();
    if (!view || !match || index < 0 || index >= 3) return;
    if (index != match->round) {
        ChosenShow(BonusButtons::ChosenOf(view->roomEffectsButtons[static_cast<std::size_t>(index)].Get()));
        return;
    }
    // `index` equals the round here, and leftEffects grows by one with each choice. In round 1 a
    // single entry is the choice of round 0 and lets the player go on; two entries mean that this
    // round is settled.
    if (static_cast<int>(match->leftEffects.size()) > index) return;
    const auto offer = BonusButtons::Draw(match->leftEffects);
    auto* lobby = App::Manager<Managers::Lobby>();
    // An offer already drawn is shown again, so closing and reopening the window does not bring
    // other effects. A new draw needs an empty wasSel, except for Staff, who get one with each
    // click.
    if (wasSel.empty() || (lobby && lobby->Staff)) wasSel = offer;
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    BonusButtons::Present("hard_battle_header_173", wasSel, [this, self](int x) {
        if (self.lock()) Chosen(x);
    });
}

void RematchWindowController::Chosen(int effect) {
    auto* view = View.Get();
    // The waiting panel dropped the lobby meanwhile: the choice goes nowhere.
    if (!view || !match) return;
    // Recorded at once, without waiting for a reply, so that SetChose refuses a second choice for
    // this round and a later Draw leaves the effect out.
    match->leftEffects.push_back(effect);
    if (match->round >= 0 && match->round < 3)
        BonusButtons::SetChosen(view->roomEffectsButtons[static_cast<std::size_t>(match->round)].Get(), effect);
    PlayerChoseCommand command;
    // The effect's ID travels in the `state` field.
    command.state = effect;
    command.isTour = false;
    if (auto* client = App::Client()) client->Send(command);
}

// The callback is empty, so this only displays the effect and picking it changes nothing. With 0,
// no choice, the window stays closed.
void RematchWindowController::ChosenShow(int effect) {
    if (effect == 0) return;
    BonusButtons::Present("hard_battle_header_172", {{effect, 1}}, [](int) {});
}

// Shows an effect on the current round's button of either side. It leaves leftEffects alone, so it
// does not count as a choice made through SetChose.
void RematchWindowController::SetSkl(int skl, bool mine) {
    auto* view = View.Get();
    if (!view || !match || match->round < 0 || match->round >= 3) return;
    auto& row = mine ? view->roomEffectsButtons : view->roomEffectsButtonsNotMine;
    BonusButtons::SetChosen(row[static_cast<std::size_t>(match->round)].Get(), skl);
}

void RematchWindowController::SetReady(int who, int state) {
    if (auto* view = View.Get()) view->SetState(who, state);
}

OnePerc* RematchWindowController::FindMe() const {
    auto* view = View.Get();
    return view ? view->FindMe() : nullptr;
}

OnePerc* RematchWindowController::FindOne(int charo) const {
    auto* view = View.Get();
    return view ? view->FindSome(charo) : nullptr;
}

// Marks and stored IDs are reset together, because a leftover ID would let a click on a locked
// button still show the old effect. `match` and wasSel are not touched.
void RematchWindowController::ClearAllChose() {
    auto* view = View.Get();
    if (!view) return;
    for (auto* row : {&view->roomEffectsButtons, &view->roomEffectsButtonsNotMine})
        for (auto& button : *row) {
            BonusButtons::Mark(button.Get(), "lock");
            if (auto* chose = button ? button->GetNode()->GetComponent<EffectChose>() : nullptr) chose->id = 0;
        }
}

}  // namespace Windows
