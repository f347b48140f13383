/*
 * Runs the screen shown after a battle, from the outcome and the experience bar to the reward
 * cards and the way back to the lobby. SetContent drives it: it sends the follow-up messages,
 * clears the previous result, writes the outcome into Model and starts the coroutines that animate
 * the view. The observers added in Start turn Model values into visible nodes, sounds and
 * commands, so Start has to run first. Reward cards are kept in one list that is shared with the
 * chests window's reward window, which answers their taps. UnlockTwo trades an arena ticket for
 * the two locked cards, and further answers arrive through ReceiveKeys and ReceiveStones.
 */
#include "client/windows/battle_result_windows.h"

#include "client/battle/test_sound_trigger.h"
#include "client/battle/ultimate_skill_widget_view.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/fader_widget_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/lobby_town.h"
#include "client/shell/popup_window_controller.h"
#include "client/shell/reset_window_controller.h"
#include "client/shell/shell_widgets.h"
#include "client/widgets/achievement_level_widget_controller.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/widgets/currency_widget_controller.h"
#include "client/widgets/property_widget_controller.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/chest_reward_window_controller.h"
#include "client/windows/chests_window_controller.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/rematch_window_controller.h"
#include "client/windows/stats_anim_window_controller.h"
#include "client/windows/vip_shop_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/messages/notices.h"
#include "core/messages/progression.h"
#include "diagnostics/analytics_controller.h"
#include "economy/messages/chests.h"
#include "matchmaking/match_lobby.h"
#include "matchmaking/messages/arena.h"
#include "matchmaking/messages/chat.h"
#include "matchmaking/messages/friends.h"
#include "matchmaking/messages/party.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions/lang.h"
#include "platform/device/platform_info.h"
#include "platform/device/services.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/media/skeleton_components.h"
#include "platform/scene/input.h"
#include "platform/scene/resources.h"
#include "pve/messages/towns.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Windows {

namespace {

std::string GameText(const std::string& key) { return Definitions::LocalisedText(key); }

// Null while the GUI or its chests window does not exist, so every caller tests the result.
ChestRewardWindowController* ChestRewards() {
    auto* gui = App::GUI();
    return gui && gui->ChestsWindow ? gui->ChestsWindow->rewardWindow.get() : nullptr;
}

std::string OwnName() {
    auto* lobby = App::Manager<Managers::Lobby>();
    return lobby ? lobby->Name.value_or("") : std::string();
}

template <class C>
void Send(const C& command) {
    if (auto* client = App::Client()) client->Send(command);
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Maps a fraction to the part of the bar image that is used, 0.09 to 0.915: one half gives 0.5025.
// Clamping first keeps experience outside the level's span from leaving that range.
float Fill(float fraction) { return Lerp(0.09f, 0.915f, Clamp01(fraction)); }

void SetFill(const Scene::Ref<UI::Image>& image, float fill) {
    if (auto* i = image.Get()) i->fillAmount = fill;
}

// Changes only the opacity and leaves the node active; a button without a canvas group is left as
// it is.
void SetCanvasAlpha(UI::Button* button, float alpha) {
    if (!button) return;
    if (auto* group = button->GetNode()->GetComponent<UI::CanvasGroup>()) group->alpha = alpha;
}

void ShowButton(const Scene::Ref<UI::Button>& button, bool shown) { SetShown(button, shown); }

// The last level (list order) reached with this much experience.
const Definitions::Level* LevelAt(int experience) {
    auto* defs = App::Definitions();
    if (!defs) return nullptr;
    const Definitions::Level* found = nullptr;
    // The loop does not stop at the first match, so later entries win and the list has to be in
    // rising order. With thresholds 0, 100 and 250, an experience of 120 gives the second level;
    // below the first threshold the result is null.
    for (const auto& level : defs->Levels)
        if (level.Experience <= experience) found = &level;
    return found;
}

// With duplicate IDs the last entry wins here, whereas FirstLevel stops at the first.
const Definitions::Level* LastLevelWithId(int id) {
    auto* defs = App::Definitions();
    if (!defs) return nullptr;
    const Definitions::Level* found = nullptr;
    for (const auto& level : defs->Levels)
        if (level.ID == id) found = &level;
    return found;
}

// The test is a plain function pointer, so a lambda passed here cannot capture; the value to
// compare travels as the second argument.
const Definitions::Level* FirstLevel(bool (*match)(const Definitions::Level&, int), int value) {
    auto* defs = App::Definitions();
    if (!defs) return nullptr;
    for (const auto& level : defs->Levels)
        if (match(level, value)) return &level;
    return nullptr;
}

}  // namespace

void BattleFinishWindowView::Read(const nlohmann::json& fields) {
    WindowView::Read(fields);
    auto& resources = Scene::Resources::Instance();
    auto sprites = [&](const char* key, auto& into) {
        if (!fields.contains(key)) return;
        const auto names = fields[key].get<std::vector<std::string>>();
        // The shorter of the two lists sets the limit: surplus names are ignored, and places
        // without a name keep what they had.
        for (std::size_t i = 0; i < into.size() && i < names.size(); ++i) into[i] = resources.LoadSprite(names[i]);
    };
    sprites("GoldNumbers", GoldNumbers);
    sprites("CyanNumbers", CyanNumbers);
    sprites("robStates", robStates);
}

void BattleFinishWindowView::Bind() {
    WindowView::Bind();
    BindChild(keys, "keys");
    BindChild(rewardPrefab, "rewardPrefab");
    BindChild(Items, "Items");
    BindChild(BackgroundWin, "BackgroundWin");
    BindChild(BackgroundDefeat, "BackgroundDefeat");
    BindChild(HeaderWin, "HeaderWin");
    BindChild(HeaderDefeat, "HeaderDefeat");
    BindChild(ExpWidget, "ExpWidget");
    BindChild(GloryWidget, "GloryWidget");
    BindChild(DefeatWidget, "DefeatWidget");
    BindChild(Hundreds, "Level/Hundreds");
    BindChild(Tens, "Level/Tens");
    BindChild(Ones, "Level/Ones");
    BindChild(ExpProgress, "Bar/ExpProgress");
    BindChild(GloryProgress, "Bar/GloryProgress");
    BindChild(NewProgress, "Bar/NewProgress");
    BindChild(Regress, "Bar/Regress");
    BindChild(ExpText, "ExpBadge/ExpText");
    BindChild(GloryText, "GloryBadge/GloryText");
    BindChild(Wings, "Wings");
    BindChild(ToLobbyButton, "ToLobbyButton");
    BindChild(TakeOneButton, "TakeOneButton");
    BindChild(UnlockTwoButton, "UnlockTwoButton");
    BindChild(enabledVip, "enabledVip");
    BindChild(disabledVip, "disabledVip");
    BindChild(addFriend, "addFriend");
    BindChild(grabej, "grabej");
    BindChild(money1, "grabej/money1");
    BindChild(muno, "grabej/muno");
    auto buttons = [this](const char* parent, std::vector<Scene::Ref<UI::Button>>& into) {
        // A list that already has entries is kept, so binding again does not add the same buttons
        // twice.
        if (!into.empty()) return;
        auto* node = GetNode()->Find(parent);
        if (!node) return;
        for (std::size_t i = 0; i < node->ChildCount(); ++i)
            if (auto* button = node->Child(i)->GetComponent<UI::Button>()) into.emplace_back(button);
    };
    // Child order carries meaning in both lists: the left buttons stand for best damage,
    // protection and heal, the right ones for a new level and a new rank.
    buttons("LeftButtons", LeftButtons);
    buttons("RightButtons", RightButtons);
}

void BattleFinishWindowView::Update() {
    // True only in the frame of the press, so any press anywhere puts away an open hint.
    if (!Scene::Input::Instance().GetMouseButtonDown(0)) return;
    if (auto* gui = App::GUI(); gui && gui->HintWidget) gui->HintWidget->Close();
}

UI::Text* BattleFinishWindowView::HeaderText(Scene::Node* header) {
    auto* first = header ? header->Child(0) : nullptr;
    return first ? first->GetComponent<UI::Text>() : nullptr;
}

Task BattleFinishWindowView::ShowBottomButtonsCoroutine(Scene::Ref<BattleFinishWindowView> self, bool winner) {
    co_await NextFrame();
    // The wait lets SetContent finish first. The view is then looked up again, since it may have
    // gone in the meantime.
    auto* view = self.Get();
    if (!view) co_return;
    ShowButton(view->ToLobbyButton, true);
    if (auto* button = view->ToLobbyButton.Get())
        if (auto* text = button->GetNode()->GetComponentInChildren<UI::Text>())
            text->text = DictCorrection::GetStr(winner ? "hard_battle_finish_button_61" : "hard_battle_finish_button_108");
    // Kept for ToLobby, which offers the store review only after a win.
    if (auto* gui = App::GUI()) gui->BattleFinishWindow->lastWinner = winner;
}

// Writes both flags after a short delay, and their observers show or hide the buttons; a false
// therefore hides a button as surely as a true shows it.
Task BattleFinishWindowView::ShowRightButtonsCoroutine(bool newLevel, bool newGlory) {
    co_await Seconds(0.2f);
    auto* gui = App::GUI();
    if (!gui || !gui->BattleFinishWindow->Model) co_return;
    gui->BattleFinishWindow->Model->IsLevelUp = newLevel;
    gui->BattleFinishWindow->Model->IsRangUp = newGlory;
}

void BattleFinishWindowView::SetWidgetNumbers(bool gold, int number) {
    // Each digit is capped, so numbers above 999 read as 999: 1000 gives 9 hundreds, then 100 / 10
    // = 10 tens cut to 9, then a rest of 10 cut to 9.
    const int hundreds = std::min(number / 100, 9);
    const int tens = std::min((number - 100 * hundreds) / 10, 9);
    const int ones = std::clamp(number - 100 * hundreds - 10 * tens, 0, 9);
    const auto& digits = gold ? GoldNumbers : CyanNumbers;
    SetShown(Hundreds, hundreds > 0);
    // A zero in the tens shows only behind a hundreds digit: 305 uses all three images, 7 only the
    // last.
    SetShown(Tens, hundreds > 0 || tens > 0);
    SetShown(Ones, true);
    auto put = [&](const Scene::Ref<UI::Image>& image, int digit) {
        if (auto* i = image.Get()) i->sprite = digits[std::clamp(digit, 0, 9)];
    };
    put(Hundreds, hundreds);
    put(Tens, tens);
    put(Ones, ones);
}

// The experience bar only: the window never asks for the glory variant.
Task BattleFinishWindowView::TestWidgetCoroutine(Scene::Ref<BattleFinishWindowView> self, int add, bool isGlory,
                                                 bool isWinner) {
    // Animates the bar from the experience before the battle to the experience now, moving on to
    // the next level's span whenever a threshold is passed on the way up. The number shown by the
    // badge counts along with it.
    auto* view = self.Get();
    auto* lobby = App::Manager<Managers::Lobby>();
    if (!view || !lobby) co_return;
    // Each start takes a new number, and a loop that finds a different one stops, so the animation
    // of an earlier result cannot go on moving the same bar.
    const int run = ++view->barRun;
    SetShown(view->ExpProgress, true);
    const int x = lobby->Attribute(Definitions::AttributeCode::Experience);
    // The lobby's experience must already include this battle: with 1120 now and 50 gained, the
    // bar starts at 1070.
    const int s = x - add;
    const Definitions::Level* current = LevelAt(s);
    if (!current) co_return;
    const Definitions::Level* next = LastLevelWithId(current->ID + 1);
    view->SetWidgetNumbers(false, current->ID);
    // At the highest level there is no span to fill, so the bar stays full and nothing is
    // animated.
    if (!next) {
        SetFill(view->ExpProgress, 1.0f);
        co_return;
    }
    float min = static_cast<float>(current->Experience);
    float max = static_cast<float>(next->Experience);
    float value = static_cast<float>(s);
    int direction = add >= 0 ? 1 : -1;
    // For a level from 1000 to 1200 and a start at 1070 the fraction is 0.35, which gives a fill
    // of about 0.379.
    const float start = Fill((value - min) / (max - min));
    // All three layers start level. A gain then moves only NewProgress and a loss only
    // ExpProgress, so the layers left at the starting fill show the difference.
    SetFill(view->ExpProgress, start);
    SetFill(view->Regress, start);
    SetFill(view->NewProgress, start);
    co_await Seconds(0.5f);
    const float target = static_cast<float>(x);
    const float b = value;
    float step = 0;
    while (true) {
        view = self.Get();
        // Checked after every wait, because the window may be gone or a newer result may have
        // taken over the bar.
        if (!view || view->barRun != run) co_return;
        if (direction > 0 ? !(value <= target) : !(value > target)) co_return;
        // The step grows with the frame time and stops at 1, so the run lasts about one second
        // whether 5 or 5000 points were gained.
        step = std::min(1.0f, step + Engine::Instance().DeltaTime());
        value = Lerp(b, target, step);
        const auto& growing = direction > 0 ? view->NewProgress : view->ExpProgress;
        if (max > min) SetFill(growing, Fill((value - min) / (max - min)));
        if (auto* gui = App::GUI(); gui && gui->BattleFinishWindow->Model) {
            // The change so far, not the total: it runs from 0 to the amount added and is negative
            // after a loss. The observers write it into the texts.
            const int shown = static_cast<int>(std::lround(value - s));
            gui->BattleFinishWindow->Model->Glory = shown;
            gui->BattleFinishWindow->Model->Exp = shown;
        }
        const bool crossed = direction > 0 ? value >= max : value < min;
        if (crossed) {
            if (direction > 0) AppController::Run(ShowRightButtonsCoroutine(isWinner && !isGlory, isWinner && isGlory));
            const int reached = static_cast<int>(max);
            // On the way up, the old upper threshold is the next level's own: leaving a span of
            // 1000 to 1200 finds the level whose experience is 1200, and that becomes the new
            // lower bound.
            current = FirstLevel([](const Definitions::Level& l, int e) { return l.Experience == e; }, reached);
            next = current ? FirstLevel([](const Definitions::Level& l, int id) { return l.ID == id; }, current->ID + 1)
                           : nullptr;
            if (current) {
                view->SetWidgetNumbers(false, current->ID);
                min = static_cast<float>(current->Experience);
            }
            if (!next) {
                direction = 1;
            } else {
                max = static_cast<float>(next->Experience);
                const bool down = direction < 0;
                SetFill(view->ExpProgress, down ? 0.915f : 0.0f);
                SetFill(view->Regress, down ? 1.0f : 0.0f);
                SetFill(view->NewProgress, down ? 0.915f : 0.09f);
                if (auto* gui = App::GUI(); gui && gui->BattleFinishWindow->Model &&
                                            !gui->BattleFinishWindow->Model->IsLevelUp.Value())
                    gui->BattleFinishWindow->Model->IsLevelUp = true;
            }
        }
        if (direction > 0 ? value >= target : value <= target) co_return;
        co_await NextFrame();
    }
}

// Connects Model to the view and the buttons to their actions. Listeners are only ever added here,
// so a second call would run every action twice.
void BattleFinishWindowController::Start() {
    auto* view = View.Get();
    if (!view || !Model) return;
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    // The raw this pointer is used only after the weak one locks, so a tap that comes after the
    // window is gone does nothing.
    auto bind = [this, self](const Scene::Ref<UI::Button>& button, auto action) {
        if (auto* b = button.Get())
            b->onClick.AddListener([this, self, action] {
                if (self.lock()) action();
            });
    };
    Model->IsWinner.OnChange.Add([this, self](const bool& win) {
        if (!self.lock() || !View) return;
        // The sound hangs on the value, so assigning IsWinner is audible as well as visible.
        TestSoundTrigger::Play(win ? "win" : "lose", 1.0f, false);
        SetShown(View->BackgroundWin, win);
        SetShown(View->HeaderWin, win);
        SetShown(View->BackgroundDefeat, !win);
        SetShown(View->HeaderDefeat, !win);
    });
    Model->IsAllWinners.OnChange.Add([this, self](const bool& all) {
        // With a place other than 0 the header already holds the place text and must not be
        // overwritten. SetContent therefore stores place before it assigns IsAllWinners.
        if (!self.lock() || !View || place != 0) return;
        if (auto* text = BattleFinishWindowView::HeaderText(View->HeaderWin.Get()))
            text->text = all ? "НИЧЬЯ" : DictCorrection::GetStr("hard_battle_finish_text_58");
    });
    Model->Exp.OnChange.Add([this, self](const int& v) {
        if (self.lock() && View && View->ExpText) View->ExpText->text = std::to_string(v);
    });
    Model->Glory.OnChange.Add([this, self](const int& v) {
        if (self.lock() && View && View->GloryText) View->GloryText->text = std::to_string(v);
    });
    // The order must match that of the left buttons, since the index picks the button.
    ExtendedValue<bool>* best[] = {&Model->IsBestDamage, &Model->IsBestProtection, &Model->IsBestHeal};
    for (std::size_t i = 0; i < 3; ++i)
        best[i]->OnChange.Add([this, self, i](const bool& shown) {
            if (self.lock() && View && i < View->LeftButtons.size()) ShowButton(View->LeftButtons[i], shown);
        });
    Model->IsLevelUp.OnChange.Add([this, self](const bool& up) {
        if (!self.lock() || !View) return;
        if (!View->RightButtons.empty()) ShowButton(View->RightButtons[0], up);
        if (!up) return;
        // Raising this flag is more than a display change: it reports the level-up to the server
        // and to analytics. Lowering it, as Clear does, only hides the button.
        Send(LevelUpCommand());
        AnalyticsController::LevelUp();
    });
    Model->IsRangUp.OnChange.Add([this, self](const bool& up) {
        if (self.lock() && View && View->RightButtons.size() > 1) ShowButton(View->RightButtons[1], up);
    });
    bind(view->addFriend, [this] { AddFriends(); });
    bind(view->ToLobbyButton, [this] { ToLobby(); });
    bind(view->TakeOneButton, [this] { ToLobby(); });
    bind(view->UnlockTwoButton, [this] { UnlockTwo(); });
    for (auto& button : view->LeftButtons) bind(button, [this] { ShowHint(GameText("finish_best_popup")); });
    if (!view->RightButtons.empty())
        bind(view->RightButtons[0], [this] { ShowHint(GameText("finish_newlevel_popup")); });
    if (view->RightButtons.size() > 1)
        bind(view->RightButtons[1], [this] { ShowHint(GameText("finish_newrang_popup")); });
    bind(view->disabledVip, [this] { VipPopup(false); });
    bind(view->enabledVip, [this] { VipPopup(true); });
    if (auto* wings = view->Wings.Get())
        wings->state.Complete.Add([self](Media::TrackEntry* entry) {
            auto owner = self.lock();
            auto* gui = App::GUI();
            // The swing plays once and then hands over to the looping idle; the name check keeps
            // the end of each idle loop from starting it again.
            if (!owner || !entry || entry->Name() != "swing" || !gui) return;
            if (auto* v = gui->BattleFinishWindow->View.Get(); v && v->Wings)
                v->Wings->state.SetAnimation(0, "idle", true);
        });
}

// The flag chooses the texts only; in both cases the yes leads to the VIP shop. The callbacks
// capture nothing and fetch the GUI again when they run.
void BattleFinishWindowController::VipPopup(bool enabled) {
    auto* gui = App::GUI();
    if (!gui || !gui->PopupWindow) return;
    auto close = [] {
        if (auto* g = App::GUI()) g->PopupWindow->Close();
    };
    auto yes = [] {
        // The visualizers go before the screen changes.
        if (auto* visualizers = App::Manager<Managers::Visualizers>()) visualizers->RemoveAll();
        VipShopController::stageClick = -1;
        CanvasController::SetScreen("Vipshop");
        if (auto* g = App::GUI()) g->PopupWindow->Close();
    };
    gui->PopupWindow->SetFull(GameText(enabled ? "vip_enable_header_popup" : "vip_disable_header_popup"),
                              GameText(enabled ? "vip_enable_popup" : "vip_disable_popup"), yes, close,
                              DictCorrection::GetStr(enabled ? "hard_vip_button_178" : "hard_vip_button_177"),
                              DictCorrection::GetStr("hard_duel_button_170"), 1, false, nullptr, true, -1, false, -1);
    gui->PopupWindow->Show();
}

// The framework's show takes the fader's hold; a second one would never be released.
void BattleFinishWindowController::Show() {
    isHidden = false;
    WindowController::Show();
}

void BattleFinishWindowController::Clear() {
    // The cards' cells leave the GUI's reset with their cards: each held a
    // subscription there for the rest of the session.
    for (const auto& card : rewards)
        for (const auto& cell : {card->property, card->property2})
            if (cell) cell->Destroy();
    // An empty list also restarts the card numbering, since AddCard takes each card's index from
    // the list's size.
    rewards.clear();
    auto* view = View.Get();
    if (!view) return;
    ShowButton(view->ToLobbyButton, false);
    SetShown(view->BackgroundWin, false);
    SetShown(view->BackgroundDefeat, false);
    SetShown(view->HeaderWin, false);
    SetShown(view->HeaderDefeat, false);
    for (auto& button : view->LeftButtons) ShowButton(button, false);
    for (auto& button : view->RightButtons) ShowButton(button, false);
    if (Model) {
        // These assignments can make the observers write a 0 into the two texts, which is why the
        // texts are emptied after them and not before.
        Model->Exp = 0;
        Model->Glory = 0;
        Model->IsBestDamage = false;
        Model->IsBestHeal = false;
        Model->IsBestProtection = false;
        Model->IsLevelUp = false;
    }
    for (auto* text : {view->ExpText.Get(), view->GloryText.Get()}) {
        if (!text) continue;
        text->text.clear();
        // The badge around each text is switched off with it; SetContent switches the experience
        // badge on again.
        if (auto* parent = text->GetNode()->Parent()) parent->SetActive(false);
    }
    SetShown(view->GloryProgress, false);
    SetShown(view->ExpProgress, false);
    if (auto* items = view->Items.Get())
        for (std::size_t i = 0; i < items->ChildCount(); ++i) {
            // Gone from the layout at once; the object itself goes at the frame's end.
            items->Child(i)->SetActive(false);
            Scene::Destroy(items->Child(i));
        }
}

// Builds the attackers' side, despite the name: the player's own name followed by the allies',
// each with a comma. Without a town battle only the own name is in it.
std::string BattleFinishWindowController::GetEnemies() const {
    std::string line = "<color=white>" + OwnName() + ", ";
    if (tbat)
        for (const auto& name : tbat->alliesNames) line += name + ", ";
    line += "</color> ";
    // Names lose any '#' because the callers append a tag that begins with one, and a name must
    // not put another in front of it.
    line.erase(std::remove(line.begin(), line.end(), '#'), line.end());
    Log::Info("WAS attacking: {0}", line);
    return line;
}

// Sends the messages that follow a battle fought with allies. An empty town name leads to reward
// notes for the allies after a win; with a town, the enemies are told how the attack ended, and a
// win also claims the tower reward and reports the new holders. Without battle data nothing is
// sent and the friend button is hidden.
void BattleFinishWindowController::TownFollowUps(bool winner, const std::vector<EndBattleEvent::RewardItem>& items) {
    auto* view = View.Get();
    if (!tbat) {
        if (view) ShowButton(view->addFriend, false);
        return;
    }
    if (tbat->townName.empty()) {
        std::string line = "#reward,";
        for (std::size_t i = 0; i < items.size() && i < 3; ++i) {
            if (i > 0) line += ",";
            // Up to three rewards are listed as prototype and half the amount plus one, in whole
            // numbers: 10 pieces of 431 and 3 of 500 give "#reward,431,6,500,2". An amount of 1
            // still gives 1.
            line += std::to_string(items[i].Prototype) + "," + std::to_string(items[i].Amount / 2 + 1);
        }
        if (winner)
            for (const auto& name : tbat->alliesNames) {
                SendChatCommand note;
                note.to = name;
                note.message = "<color=white>" + OwnName() + "</color> " +
                               DictCorrection::GetStr("hard_notifications_text_328") + line;
                note.system = 1;
                Send(note);
            }
    } else if (!winner) {
        const std::string attackers = GetEnemies();
        for (const auto& name : tbat->enemyNames) {
            SendChatCommand note;
            note.to = name;
            note.message = attackers + DictCorrection::GetStr("hard_notifications_text_326") + "#infogood";
            // A town notice: the server files it as its own for the holders.
            note.system = 1;
            Send(note);
        }
    } else {
        TowerRewardCommand reward;
        reward.bat = tbat;
        Send(reward);
        const std::string attackers = GetEnemies();
        for (const auto& name : tbat->enemyNames) {
            SendChatCommand note;
            note.to = name;
            note.message = attackers + DictCorrection::GetStr("hard_notifications_text_327") + "#infobad";
            // A town notice: the server files it as its own for the holders.
            note.system = 1;
            Send(note);
        }
        FriendsCommand holders;
        holders.char1 = OwnName();
        holders.type = 4;
        holders.msgId = -1;
        holders.allies = tbat->allies;
        holders.townName = tbat->townName;
        Send(holders);
    }
    // One ally who is not yet a friend is enough to show the button. Without the chat panel nobody
    // can be looked up, and the button stays hidden.
    bool stranger = false;
    if (auto* gui = App::GUI(); gui && gui->BattleChatPanelWidget)
        for (int ally : tbat->allies)
            if (!gui->BattleChatPanelWidget->HasFriend(ally)) stranger = true;
    if (view) ShowButton(view->addFriend, stranger);
}

// Adds one card to the row. For a locked card the item is ignored, and a cover with the lock
// sprite is shown in place of the content.
void BattleFinishWindowController::AddCard(const EndBattleEvent::RewardItem& item, bool locked) {
    auto* view = View.Get();
    auto* gui = App::GUI();
    if (!view || !view->rewardPrefab || !view->Items || !gui) return;
    Scene::Node* card = Scene::Instantiate(view->rewardPrefab.Get(), view->Items.Get());
    card->SetActive(true);
    // The chests window's reward window answers the taps on these cards too.
    auto reward = std::make_shared<Reward>(
        card,
        [](std::shared_ptr<EndBattleEvent::RewardItem> r) {
            if (auto* window = ChestRewards()) window->OnClickHandler(std::move(r));
        },
        [](std::shared_ptr<Models::Property> p, int index) {
            if (auto* window = ChestRewards()) window->OnClickHandlerP(std::move(p), index);
        },
        static_cast<int>(rewards.size()));
    // Added only after its index was read from the size, so the index equals the card's position:
    // the third card carries 2.
    rewards.push_back(reward);
    SetShown(reward->content, false);
    if (!locked) {
        // The card gets its own copy, because the list it comes from ends with SetContent.
        reward->SetItem(std::make_shared<EndBattleEvent::RewardItem>(item), item.Rarity.value_or(""));
        return;
    }
    if (auto* face = reward->content2.Get()) {
        face->SetActive(true);
        if (auto* image = face->GetComponent<UI::Image>()) {
            if (auto* town = SmallDB::instance) image->sprite = town->lockoSprite;
            image->color = Scene::Color::White();
        }
    }
    // A press on a card still locked tells why.
    if (auto* button = card->GetComponent<UI::Button>()) {
        // Held weakly, so the button's listener does not keep a card's data alive after Clear has
        // dropped it.
        std::weak_ptr<Reward> weak = reward;
        button->onClick.AddListener([this, weak] {
            auto r = weak.lock();
            // Once the cover is switched off the card counts as open, and a press no longer brings
            // up the explanation.
            if (r && r->content2 && r->content2->ActiveSelf()) ShowHint(GameText("arena_block_popup"));
        });
    }
}

// The order of the steps matters: the battle's data is stored first, then the messages go out,
// then Clear wipes the previous result, and only then are the model, the bar and the cards filled.
void BattleFinishWindowController::SetContent(bool glory, int add, bool winner,
                                              std::vector<EndBattleEvent::RewardItem> items, int g1, bool allWin,
                                              bool, bool, bool, int gold1, int gold2, int placeArg,
                                              std::shared_ptr<TBattle> tbatArg) {
    auto* gui = App::GUI();
    auto* lobby = App::Manager<Managers::Lobby>();
    auto* view = View.Get();
    // Stored ahead of everything else because the IsAllWinners observer and UnlockTwo read place,
    // and TownFollowUps reads tbat.
    place = placeArg;
    tbat = std::move(tbatArg);
    if (gui && gui->Tournament) gui->Tournament->match = {};
    // Places 1 to 4 get the winning look even without a win: place 3 with winner false shows the
    // winner's screen, while the town messages still follow the real outcome.
    const bool shownWin = winner || (place >= 1 && place <= 4);
    // Comes before the check for a view, so the messages go out even when there is nothing to draw
    // on.
    TownFollowUps(winner, items);

    Windows::FriendSelectWindowController::locOpen = 0;
    Widgets::UltimateSkillWidgetView::accel = 1.0f;
    if (gui && gui->Rematch) gui->Rematch->ClearAllChose();
    lastGlor = glory;
    AnalyticsController::lastSkillResp = -1.0f;
    if (view) SetShown(view->keys, false);

    if (view) {
        const bool english = lobby && lobby->Language() == "en";
        // A place of 3 reads "3-th place" in English; any other language gets the second form. The
        // text is used only when place is not 0.
        const std::string placed = std::to_string(place) + (english ? "-th place" : "-ое место");
        if (auto* text = BattleFinishWindowView::HeaderText(view->HeaderWin.Get()))
            text->text = place == 0 ? DictCorrection::GetStr("hard_battle_finish_text_58") : placed;
        if (auto* text = BattleFinishWindowView::HeaderText(view->HeaderDefeat.Get()))
            text->text = place == 0 ? DictCorrection::GetStr("hard_battle_finish_text_59") : placed;
    }
    if (shownWin && gui && gui->StatsAnimWindow) gui->StatsAnimWindow->Request(1, Managers::RatingType::Wins, true);

    if (gui && gui->AchievementLevel) gui->AchievementLevel->DelayedWings();
    // Must precede the model assignments and the cards below, since it would wipe them. The header
    // texts written above survive, as it only hides the headers.
    Clear();
    if (!view || !Model) return;

    Model->IsWinner = shownWin;
    const bool vip = lobby && lobby->Vip;
    // With g1 of 1 or more exactly one of the two VIP marks is shown, depending on the player's
    // status; otherwise neither is.
    ShowButton(view->enabledVip, vip && g1 >= 1);
    ShowButton(view->disabledVip, !vip && g1 >= 1);

    Model->Exp = 0;
    Model->Glory = 0;
    Model->IsAllWinners = allWin;
    // The coroutines outlast this call, so they get a reference they can test after each wait and
    // not the bare pointer.
    Scene::Ref<BattleFinishWindowView> self(view);
    AppController::Run(BattleFinishWindowView::ShowBottomButtonsCoroutine(self, shownWin));

    if (auto* wings = view->Wings.Get()) {
        wings->skeleton.SetSkin(shownWin ? "win" : "loose");
        wings->state.SetAnimation(0, "swing", false);
    }
    if (view->ExpText)
        if (auto* parent = view->ExpText->GetNode()->Parent()) parent->SetActive(true);
    if (view->GloryText)
        if (auto* parent = view->GloryText->GetNode()->Parent()) parent->SetActive(false);
    SetShown(view->GloryWidget, false);
    SetShown(view->ExpWidget, shownWin);
    SetShown(view->DefeatWidget, !shownWin);

    AppController::Run(BattleFinishWindowView::TestWidgetCoroutine(self, add, false, shownWin));

    SetShown(view->Items, !items.empty());
    if (gui) gui->ChestsWindow->RecreateReward();
    ShowButton(view->ToLobbyButton, true);
    SetCanvasAlpha(view->ToLobbyButton.Get(), 1.0f);
    ShowButton(view->TakeOneButton, false);
    ShowButton(view->UnlockTwoButton, false);
    if (!items.empty()) {
        for (const auto& item : items) {
            AddCard(item, false);
            if (item.Prototype != 431 || !lobby) continue;
            // Shop coins are credited at once.
            lobby->Jetoni += item.Amount;
            // The first stack of the coins is raised along with the counter so that both agree;
            // without such a stack only the counter changes.
            for (auto& property : lobby->Properties)
                if (property.Prototype == 431) {
                    property.Amount += item.Amount;
                    break;
                }
            if (gui && gui->ShopWindow && gui->ShopWindow->coins) gui->ShopWindow->coins->ForceSet(lobby->Jetoni);
        }
        // Two locked cards are added only for a win in a glory battle that brought experience and
        // at least one reward. A ticket in hand is spent on them straight away, without asking;
        // otherwise the player chooses between leaving with one reward and paying for the other
        // two.
        if (add >= 1 && glory && shownWin) {
            AddCard({}, true);
            AddCard({}, true);
            if (gui && gui->ArenaWindow->ArenaCards >= 1) {
                UnlockTwo();
            } else {
                ShowButton(view->ToLobbyButton, false);
                // Hiding alone would not last: ShowBottomButtonsCoroutine switches this button on
                // again a frame later, and the zero opacity keeps it unseen then.
                SetCanvasAlpha(view->ToLobbyButton.Get(), 0.0f);
                ShowButton(view->TakeOneButton, true);
                ShowButton(view->UnlockTwoButton, true);
            }
        }
    }

    if (gui) gui->ChestsWindow->RecreateReward();
    // Handed over only now, when the list holds every card of this result.
    if (auto* window = ChestRewards()) window->SetRewards(rewards);
    // The gold block is left out only when both amounts are 0; the rest of the method concerns
    // that block and the robbery notice.
    if (gold1 == 0 && gold2 == 0) {
        SetShown(view->grabej, false);
        return;
    }
    SetShown(view->grabej, true);
    // The sign comes from the outcome and not from the number: -300 shows as "-300" after a
    // defeat, and the absolute value prevents a doubled minus.
    const std::string amount = std::to_string(std::abs(gold2));
    if (view->money1) view->money1->text = (shownWin ? "+" : "-") + amount;
    if (auto* image = view->muno.Get()) image->sprite = view->robStates[shownWin ? 0 : 1];
    if (shownWin && gui && gui->BattleChatPanelWidget && lobby)
        gui->BattleChatPanelWidget->ReceiveRob(1, Managers::MatchLobby::ROB_DENY, lobby->enemy);
}

// Spends one ticket on the two locked cards, or offers to sell one first. The purchase raises the
// local count and calls this method again, which then takes the spending path.
void BattleFinishWindowController::UnlockTwo() {
    auto* gui = App::GUI();
    auto* view = View.Get();
    if (!gui) return;
    if (auto* visualizers = App::Manager<Managers::Visualizers>()) visualizers->RemoveAll();
    // A count below one is no ticket: the chat panel's countdown can take it negative.
    if (gui->ArenaWindow->ArenaCards < 1) {
        std::weak_ptr<UIControllerBase> self = weak_from_this();
        gui->ResetWindow->SetContent(
            [this, self] {
                if (!self.lock()) return;
                auto* g = App::GUI();
                if (!g) return;
                ArenaCardCommand buy;
                buy.Option = 1;
                Send(buy);
                // A negative count is lifted to 0 first, so one purchase always suffices: from -2
                // the count becomes 1, and the call that follows brings it to 0.
                g->ArenaWindow->ArenaCards = std::max(0, static_cast<int>(g->ArenaWindow->ArenaCards)) + 1;
                UnlockTwo();
            },
            "Покупка билетов", GameText("arena_2reward_popup"), SmallDB::GetCost(), 0);
        gui->ResetWindow->Show();
        return;
    }
    // Deducted at once, without waiting for the server; the assignment also rewrites the number
    // under the ticket button.
    gui->ArenaWindow->ArenaCards = gui->ArenaWindow->ArenaCards - 1;
    ArenaCardCommand spend;
    spend.Option = -1;
    Send(spend);
    OpenChestCommand open;
    auto* lobby = App::Manager<Managers::Lobby>();
    // Carries the player's level, not a yes or no as the name suggests, and 0 without a lobby.
    open.justOpen = lobby ? lobby->level : 0;
    open.place = place;
    Send(open);
    // The ticket is spent and the opening requested even without a view; only the buttons below
    // need one.
    if (!view) return;
    ShowButton(view->ToLobbyButton, true);
    SetCanvasAlpha(view->ToLobbyButton.Get(), 1.0f);
    ShowButton(view->TakeOneButton, false);
    ShowButton(view->UnlockTwoButton, false);
}

// Serves both the lobby button and the button for taking one reward, so choosing the single reward
// simply means leaving with the locked cards unopened.
void BattleFinishWindowController::ToLobby() {
    Send(FetchPartyCommand());
    CanvasController::SetScreen("Lobby");
    if (auto* gui = App::GUI(); gui && gui->StatsAnimWindow) gui->StatsAnimWindow->Close();
    if (auto* visualizers = App::Manager<Managers::Visualizers>()) visualizers->RemoveAll();
    // All three conditions must hold: the last shown result was a win, the device runs Android,
    // and the last level recorded by analytics is "G2L1".
    if (lastWinner && Device::Platform::os == Device::OperatingSystem::Android &&
        AnalyticsController::lastGlobal.levelName == "G2L1")
        AppController::Run(DoReview());
}

Task BattleFinishWindowController::DoReview() {
    bool done = false;
    std::string error;
    // The callback writes into this coroutine's locals by reference, so the coroutine must not end
    // before the callback has run; the loop below sees to that.
    Device::StoreReview::RequestReviewFlow([&done, &error](const std::string& e) {
        error = e;
        done = true;
    });
    while (!done) co_await NextFrame();
    // An error from the request skips the review without telling the player.
    if (error.empty()) Device::StoreReview::LaunchReviewFlow();
}

void BattleFinishWindowController::ReceiveKeys(int num) {
    auto* view = View.Get();
    if (!view || !view->keys) return;
    if (num == 0) {
        view->keys->SetActive(false);
        return;
    }
    view->keys->SetActive(true);
    auto* first = view->keys->Child(0);
    auto* second = view->keys->Child(1);
    if (!first || !second) return;
    // Every pass switches the same two children, so the last one decides.
    for (int key = 1; key <= 3; ++key) {
        // The final pass compares with 3, so the first child shows from three keys on and the
        // second below that: 2 keys leave the second one visible.
        first->SetActive(num >= key);
        second->SetActive(num < key);
    }
}

void BattleFinishWindowController::ReceiveStones(int stoneItemIdentifier, int stones) {
    // Works on the cards of the current result, so it has an effect only after SetContent has
    // filled the list.
    if (auto* window = ChestRewards()) window->ReceiveStones(rewards, stoneItemIdentifier, stones);
}

void BattleFinishWindowController::AddFriends() {
    // Each ally gets a request, including those who are friends already. The alert follows in any
    // case, even when there was no town battle.
    if (tbat)
        for (const auto& name : tbat->alliesNames) {
            FriendsCommand request;
            request.char1 = OwnName();
            request.char2 = name;
            request.msgId = -1;
            Send(request);
        }
    ShowAlertEvent(5).Execute();
}

void BattleFinishWindowController::ShowHint(const std::string& hint) {
    if (auto* gui = App::GUI(); gui && gui->HintWidget) gui->HintWidget->SetContent(hint, 5);
}

}  // namespace Windows
