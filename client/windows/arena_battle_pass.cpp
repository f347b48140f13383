// The arena window's battle-pass track: one card per step, the glory marker
// and fill between the steps reached, and the claim of a glowing reward.

#include "client/windows/arena_window_controller.h"

#include "client/shell/lobby.h"
#include "client/widgets/achievement_level_widget_controller.h"
#include "client/widgets/small_records.h"
#include "client/windows/arena_parts.h"
#include "client/windows/property_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app_controller.h"
#include "economy/messages/battlepass.h"
#include "economy/messages/items.h"
#include "persistence/library.h"
#include "platform/log/log.h"

#include <algorithm>

namespace Windows {

using namespace ArenaParts;

namespace {

// The item id of the reward that is also counted in the lobby's Jetoni; RewardTap compares against
// it.
constexpr int Tokens = 431;

// Child 0 of "lock" covers a step not yet reached, child 1 marks a reward already taken. Gives
// null for a null card or one without "lock".
Scene::Node* LockPart(Scene::Node* card, std::size_t i) {
    auto* lock = card ? card->Find("lock") : nullptr;
    return lock ? lock->Child(i) : nullptr;
}

void SetActive(Scene::Node* node, bool active) {
    if (node) node->SetActive(active);
}

// Does nothing when the node has no image or the library is not available.
void Icon(Scene::Node* node, const std::string& name) {
    if (!node) return;
    if (auto* image = node->GetComponent<UI::Image>())
        if (auto* library = App::Manager<Managers::Library>()) library->SetImageSprite(image, name);
}

Scene::SpritePtr SpriteOf(Scene::Node* node) {
    auto* image = node ? node->GetComponent<UI::Image>() : nullptr;
    return image ? image->ActiveSprite() : nullptr;
}

// The one tap handler of a reward or preview object.
void OnTap(Scene::Node* node, std::function<void()> tap) {
    if (!node) return;
    auto* button = node->GetComponent<UI::Button>();
    if (!button) button = node->AddComponent<UI::Button>();
    // Cards are filled again on each FillBattlePass. Without the removal a tap would run one
    // handler for every fill so far.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(tap));
}

// The value of the item's skill at level 1, or 0 without one.
std::string SkillValue(const Definitions::ItemType& item) {
    // Item skill 0 means that the item has none, so the search is skipped.
    const auto* definitions = App::Definitions();
    if (definitions && item.Skill != 0)
        for (const auto& level : definitions->SkillLevels)
            if (level.Skill == item.Skill && level.Level == 1) return std::to_string(level.Value);
    return "0";
}

// The compact reward card of the item card window.
void Preview(const Scene::SpritePtr& sprite, int amount, const std::string& description, const std::string& name,
             const std::string& value) {
    auto* gui = App::GUI();
    if (!gui || !gui->PropertyWindow) return;
    // The window is opened first and then given its content. Previews of a big step's extra
    // rewards pass -1 as the amount, since those rewards carry none.
    gui->PropertyWindow->Show(true);
    gui->PropertyWindow->ShowMe(sprite, amount, description, name, value);
}

}  // namespace

// The progress measure of the whole track, compared with each step's Glory; 0 without a lobby.
int ArenaWindowController::Glory() const {
    auto* lobby = App::Manager<Managers::Lobby>();
    return lobby ? lobby->Attribute(Definitions::AttributeCode::Experience, true) : 0;
}

// Redraws the track from the definitions and the character's glory, then asks the server which
// rewards are taken. Until ReceiveBP runs, no card glows.
void ArenaWindowController::FillBattlePass() {
    auto* view = View.Get();
    const auto* definitions = App::Definitions();
    auto* track = view ? view->newArena.Get() : nullptr;
    if (!track || !definitions) return;
    const int exp = Glory();
    if (auto* marker = view->marker.Get())
        if (auto* caption = marker->Child(0))
            if (auto* text = caption->GetComponent<UI::Text>()) text->text = std::to_string(exp);
    // A character that reached no step has its marker at the first.
    yy = 0;
    const auto& steps = definitions->GloryLevels;
    // The first and last children of the track are not cards: step k belongs to child k + 1. With
    // 12 children the cards are 1 to 10, so at most ten steps are drawn.
    for (std::size_t k = 0; k < steps.size() && k + 1 < track->ChildCount() - 1; ++k) {
        auto* card = track->Child(k + 1);
        if (auto* uno = card->GetComponent<UnoBP>()) {
            // One-based, equal to the card's child index and to the LevelId the server uses. It is
            // set before the card is filled because FillReward derives the tap's step from it.
            uno->num = static_cast<int>(k) + 1;
            uno->glory = steps[k].Glory;
        }
        // Back to the unreached look: no glow, no taken mark, locked. FillReward lifts the lock
        // where the glory suffices.
        ShowAt(card, "light", false);
        SetActive(LockPart(card, 1), false);
        SetActive(LockPart(card, 0), true);
        if (steps[k].IsBig) {
            FillBig(card, steps[k]);
        } else {
            FillSmall(card, steps[k]);
        }
        // Keeps the last step reached, which relies on the steps rising in Glory. With steps at 0,
        // 100 and 250 and a glory of 120, yy ends as 1.
        if (steps[k].Glory <= exp) yy = static_cast<int>(k);
    }
    // Must follow the loop, since Do hands the finished yy to the marker's coroutine.
    view->Do();
    ReceiveBattlePass();
}

void ArenaWindowController::FillReward(Scene::Node* root, const Definitions::GloryLevels& curo, bool small) {
    const int exp = Glory();
    auto* property = root->Find("Property");
    auto* group = property ? property->GetComponent<UI::CanvasGroup>() : nullptr;
    if (property && !group) group = property->AddComponent<UI::CanvasGroup>();
    // On a small card child 0 is the background of a taken reward. It is hidden here, gets its
    // picture below once the step is reached, and is shown by ReceiveBP or RewardTap.
    if (small) SetActive(root->Child(0), false);
    if (exp < curo.Glory) {
        // An unreached reward is dimmed to half, and its lock stays on from FillBattlePass.
        if (group) group->alpha = 0.5f;
    } else {
        SetActive(LockPart(root, 0), false);
        if (group) group->alpha = 1;
        if (small) Icon(root->Child(0), curo.Backgroud);
    }
    const auto* definitions = App::Definitions();
    const auto* item = definitions ? definitions->ItemTypes.Get(curo.Reward) : nullptr;
    auto* image = root->Find("Property/Image");
    if (item) Icon(image, item->Icon);
    WriteAt(root, "Property/Value/Text", std::to_string(curo.RewardAmount));
    // The button doubles as the sign that the handler is attached, so a second fill adds no other.
    // The captured step stays right because a card keeps its place in the track.
    if (image && !image->GetComponent<UI::Button>()) {
        const int step = root->GetComponent<UnoBP>() ? root->GetComponent<UnoBP>()->num - 1 : 0;
        OnTap(image, [this, card = Scene::Ref<Scene::Node>(root), step] { RewardTap(card, step); });
    }
    WriteAt(root, "recpower", std::to_string(curo.Glory));
}

void ArenaWindowController::FillSmall(Scene::Node* root, const Definitions::GloryLevels& curo) {
    FillReward(root, curo, true);
}

// Fills the common reward part, then spreads buildings, skills and items, in that order, over
// three preview slots.
void ArenaWindowController::FillBig(Scene::Node* root, const Definitions::GloryLevels& curo) {
    FillReward(root, curo, false);
    WriteAt(root, "header", curo.HeaderText);
    WriteAt(root, "level/level", std::to_string(static_cast<int>(curo.Level)));
    const auto* definitions = App::Definitions();
    auto* lobby = App::Manager<Managers::Lobby>();
    if (!definitions) return;
    const auto slotAt = [root](int i) { return root->Find("bb/uno" + std::to_string(i)); };
    // A refill may use fewer slots or other kinds, so each slot and its parts are hidden first.
    // Within a slot child 0 shows a building, child 1 a skill and child 2 an item.
    for (int i = 0; i < 3; ++i)
        if (auto* slot = slotAt(i)) {
            slot->SetActive(false);
            for (std::size_t c = 0; c < slot->ChildCount(); ++c) slot->Child(c)->SetActive(false);
        }
    // The next free slot, shared by the three loops below.
    int s = 0;
    for (int id : curo.VisualBuildingRewards) {
        const auto it = std::find_if(definitions->Buildings.begin(), definitions->Buildings.end(),
                                     [id](const auto& b) { return b.ID == id; });
        // The slot is used up even when the building is unknown, which leaves a gap instead of
        // moving the later rewards up.
        auto* slot = slotAt(s++);
        if (it == definitions->Buildings.end() || !slot) continue;
        auto* part = slot->Child(0);
        slot->SetActive(true);
        SetActive(part, true);
        Icon(part, it->Image);
        std::string description = it->Description;
        // Replaces every placeholder, so "Adds {value}" becomes "Adds 0". The 7 is the
        // placeholder's length, and the loop ends because the replacement holds no placeholder.
        for (auto at = description.find("{value}"); at != std::string::npos; at = description.find("{value}"))
            description.replace(at, 7, "0");
        const std::string name = it->Name;
        // Holds copies of the texts and a reference to the node; the sprite is read at the tap, so
        // the preview shows the picture then on the card.
        OnTap(part, [part = Scene::Ref<Scene::Node>(part), description, name] {
            Preview(SpriteOf(part.Get()), -1, description, name, "");
        });
    }
    for (int id : curo.VisualSkillRewards) {
        const auto* skill = definitions->Skills.Get(id);
        if (!skill || !lobby || skill->Class != lobby->Class) continue;  // the other class takes no slot
        auto* slot = slotAt(s);
        if (!slot) {
            Log::Info("glorerr {}", curo.Glory);
            continue;
        }
        // Counted only once a slot is really taken. After one building, a skill of another class
        // is passed over and the character's own skill goes to slot 1.
        ++s;
        auto* part = slot->Child(1);
        slot->SetActive(true);
        SetActive(part, true);
        Icon(part, skill->Icon);
        // Keeps just the id and looks the skill up at the tap, so no pointer into the definitions
        // is held.
        OnTap(part, [id] {
            auto* gui = App::GUI();
            const auto* defs = App::Definitions();
            const auto* previewed = defs ? defs->Skills.Get(id) : nullptr;
            if (!gui || !gui->SkillDescriptionWindow || !previewed) return;
            gui->SkillDescriptionWindow->SetContentNotMine(*previewed, 1, 1);
            gui->SkillDescriptionWindow->Show();
        });
    }
    for (int id : curo.VisualItemRewards) {
        // Slots 0 to 2 exist; items beyond them are left out.
        if (s > 2) break;
        auto* slot = slotAt(s++);
        const auto* item = definitions->ItemTypes.Get(id);
        if (!slot || !item) continue;
        auto* part = slot->Child(2);
        slot->SetActive(true);
        SetActive(part, true);
        auto* image = part ? part->Find("Image") : nullptr;
        Icon(image ? image : part, item->Icon);
        ShowAt(part, "Value", false);
        OnTap(part, [id, pic = Scene::Ref<Scene::Node>(image ? image : part)] {
            const auto* defs = App::Definitions();
            const auto* shown = defs ? defs->ItemTypes.Get(id) : nullptr;
            if (shown) Preview(SpriteOf(pic.Get()), -1, shown->Description(), shown->Name(), SkillValue(*shown));
        });
    }
}

void ArenaWindowController::ReceiveBattlePass() { ToServer(RequestBattlepassCommand()); }

// Applies the server's list of taken rewards to the cards. Cards of steps not reached keep the
// look FillBattlePass gave them.
void ArenaWindowController::ReceiveBP(const std::shared_ptr<Models::BattlePassResponse<Models::Duo>>& bp) {
    Log::Info("BPBP {}", bp ? bp->data.size() : 0);
    auto* view = View.Get();
    auto* track = view ? view->newArena.Get() : nullptr;
    if (!track || track->ChildCount() < 2) return;
    const int exp = Glory();
    // Runs over the cards without the two end children, so i is also the step's one-based number.
    for (std::size_t i = 1; i + 1 < track->ChildCount(); ++i) {
        auto* card = track->Child(i);
        // A null answer counts as nothing taken.
        const bool taken = bp && std::any_of(bp->data.begin(), bp->data.end(), [i](const Models::Duo& duo) {
                               return duo.LevelId == static_cast<int>(i) && duo.value;
                           });
        const auto* uno = card->GetComponent<UnoBP>();
        if (taken) {
            SetActive(card->Child(0), true);
            ShowAt(card, "light", false);
            SetActive(LockPart(card, 1), true);
        } else if (uno && uno->glory <= exp) {
            // Reached but not taken: the glow invites the tap and is also the state RewardTap
            // tests before claiming.
            ShowAt(card, "light", true);
            SetActive(LockPart(card, 1), false);
        }
    }
}

// Claims the reward of a glowing card; on any other card the tap opens a preview of the item.
void ArenaWindowController::RewardTap(Scene::Ref<Scene::Node> root, int step) {
    auto* card = root.Get();
    const auto* definitions = App::Definitions();
    if (!card || !definitions || step < 0 || step >= static_cast<int>(definitions->GloryLevels.size())) return;
    const auto& curo = definitions->GloryLevels[static_cast<std::size_t>(step)];
    const auto* item = definitions->ItemTypes.Get(curo.Reward);
    auto* light = card->Find("light");
    if (!light || !light->ActiveSelf()) {
        if (item)
            Preview(SpriteOf(card->Find("Property/Image")), curo.RewardAmount, item->Description(), item->Name(),
                    SkillValue(*item));
        return;
    }
    // Switched off before the claim is sent, so a second tap finds no glow and ends in the preview
    // branch.
    light->SetActive(false);
    SetActive(LockPart(card, 1), true);
    if (!curo.IsBig) SetActive(card->Child(0), true);
    auto* gui = App::GUI();
    if (gui && gui->AchievementLevel) gui->AchievementLevel->ReceiveLevel("Получено", 1, 2, curo.Reward, curo.RewardAmount, "");
    SetBattlepassCommand claim;
    if (const auto* uno = card->GetComponent<UnoBP>()) claim.LevelID = uno->num;
    ToServer(claim);
    // The shown balance is raised at once, without waiting for an answer. Jetoni and the first
    // matching property grow by the same amount to stay in step, and the shop receives the new
    // total.
    if (curo.Reward == Tokens)
        if (auto* lobby = App::Manager<Managers::Lobby>()) {
            lobby->Jetoni += curo.RewardAmount;
            for (auto& property : lobby->Properties)
                if (property.Prototype == Tokens) {
                    property.Amount += curo.RewardAmount;
                    break;
                }
            if (gui && gui->ShopWindow) gui->ShopWindow->SetCoins(lobby->Jetoni);
        }
    AddItemsCommand items;
    items.items = {{curo.Reward, curo.RewardAmount, 0}};
    ToServer(items);
}

namespace {

// The point halfway between the card's "low" and "high" nodes; without both it is the card's own
// position, and the origin for a null card.
Scene::Vec3 Mid(Scene::Node* card) {
    auto* low = card ? card->Find("low") : nullptr;
    auto* high = card ? card->Find("high") : nullptr;
    if (!low || !high) return card ? card->Position() : Scene::Vec3{};
    return (low->Position() + high->Position()) * 0.5f;
}

Task AfterFill(Scene::Ref<ArenaWindowView> view, int yy) {
    // Positions are read after the wait, and the view is resolved afterwards because it may be
    // gone by then.
    co_await Seconds(0.3);
    auto* v = view.Get();
    auto* track = v ? v->newArena.Get() : nullptr;
    const auto* definitions = App::Definitions();
    auto* lobby = App::Manager<Managers::Lobby>();
    // Needs the two end children and at least one card between them.
    if (!track || !definitions || track->ChildCount() < 3) co_return;
    const int exp = lobby ? lobby->Attribute(Definitions::AttributeCode::Experience, true) : 0;
    const std::size_t n = track->ChildCount();
    const auto& steps = definitions->GloryLevels;
    const auto y = static_cast<std::size_t>(std::max(yy, 0));
    // The step must exist in the definitions and have a card in the track, whose last card is
    // child n - 2.
    if (y >= steps.size() || y + 1 >= n - 1) co_return;
    auto* first = track->Child(1)->Find("low");
    auto* last = track->Child(n - 2)->Find("high");
    // The bar's range runs from the left edge of the first card to the right edge of the last,
    // falling back to the cards' own positions.
    const float low = first ? first->Position().x : track->Child(1)->Position().x;
    const float high = last ? last->Position().x : track->Child(n - 2)->Position().x;
    const Scene::Vec3 a = Mid(track->Child(y + 1));
    // The next card exists only if y + 2 is at most n - 2. With 12 children, step 8 still has card
    // 10 after it; for step 9 b equals a, and the marker stays at the card's middle.
    const Scene::Vec3 b = y + 4 <= n ? Mid(track->Child(y + 2)) : a;
    const bool lastStep = y + 1 >= steps.size();
    const float span = lastStep ? 1.0f : static_cast<float>(steps[y + 1].Glory - steps[y].Glory);
    // The share of the way to the next step. With steps at 100 and 250 and a glory of 130, t is 30
    // / 150 = 0.2; between x 300 and 400 the marker stands at 320. Below the first step t is
    // negative, so the marker falls before that card.
    const float t = span != 0 ? static_cast<float>(exp - steps[y].Glory) / span : 0.0f;
    const float x = a.x + (b.x - a.x) * t;
    // The marker's place within the bar's range, for example (320 - 100) / (1100 - 100) = 0.22. It
    // is held to 0 to 1, and equal ends give 0 instead of a division by zero.
    const float fill = high != low ? std::clamp((x - low) / (high - low), 0.0f, 1.0f) : 0.0f;
    float barY = a.y;
    if (auto* bar = v->fillBP.Get()) {
        bar->fillAmount = fill;
        // The marker rides at the bar's height; without a bar it takes the height of the card's
        // middle.
        barY = bar->GetNode()->Position().y;
    }
    if (auto* marker = v->marker.Get()) marker->SetPosition({x, barY, a.z + (b.z - a.z) * t});
    // The same share scrolls the track, so the character's progress comes into view.
    if (auto* parent = track->Parent())
        if (auto* scroll = parent->GetComponent<UI::ScrollRect>()) scroll->SetNormalizedPosition({fill, 0});
}

}  // namespace

void ArenaWindowView::Do() {
    auto* gui = App::GUI();
    // Read through the GUI when Do is called, so FillBattlePass has to set yy first; without the
    // window it is the first step.
    const int yy = gui && gui->ArenaWindow ? gui->ArenaWindow->yy : 0;
    AppController::Run(AfterFill(Scene::Ref<ArenaWindowView>(this), yy));
}

}  // namespace Windows
