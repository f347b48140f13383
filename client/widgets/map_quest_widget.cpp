/*
 * Runs a quest card on the world map: its pictures, the wait before the quest opens, an edge
 * indicator for when the card is off screen, and the tap. The controller writes quest, location
 * and timestamp into the Model, and handlers attached in Start turn those writes into pictures and
 * an AvailableTime on the view. The view compares that time with the engine's clock in Update and
 * places the indicator in LateUpdate. SetDefinition has to come before SetQuest, which drops
 * progress for any other quest or location. A tap ends in an alert, a delay popup, the friend
 * choice or the dialogue.
 */
#include "client/widgets/map_quest_widget.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/popup_window_controller.h"
#include "client/shell/tut_control.h"
#include "client/widgets/widget_parts.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/map_clouds.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/messages/notices.h"
#include "core/tools.h"
#include "diagnostics/analytics_controller.h"
#include "matchmaking/messages/friends.h"
#include "persistence/definitions/world.h"
#include "persistence/library.h"
#include "persistence/models/pve_progress.h"
#include "pve/models/t_battle.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Widgets {

namespace {

// A marker up to this far outside the screen still counts as visible, so the indicator does not
// appear the moment a card touches the edge.
constexpr float Margin = 50.0f;
// Distance the indicator keeps from each screen edge.
constexpr float Inside = 30.0f;

// AvailableTime is expressed on this clock, so every comparison with it has to read the time here
// and not from the timestamp clock.
double Unscaled() { return Engine::Instance().RealTime(); }

// An empty address leaves the picture that is already there.
void SetPicture(const Scene::Ref<UI::Image>& image, const std::string& address) {
    auto* library = App::Manager<Managers::Library>();
    if (library && image && !address.empty()) library->SetImageSprite(image.Get(), address);
}

}  // namespace

// ---- view ----

void MapQuestWidgetView::Bind() {
    UIView::Bind();
    Scene::Node* root = GetNode();
    BindAt(QuestButton, root, "QuestButton");
    // A card without a child of that name is tapped through the button on its own root node.
    if (!QuestButton) QuestButton = root->GetComponent<UI::Button>();
    BindAt(Avaliable, root, "Avaliable");
    BindAt(AvaliableImage, root, "Avaliable/Image");
    BindAt(Unavaliable, root, "Unavaliable");
    BindAt(UnavaliableImage, root, "Unavaliable/Image");
    BindAt(UnavaliableTimer, root, "Unavaliable/Timer");
    BindAt(difficulty, root, "Difficulty");
    BindAt(highDif, root, "Difficulty/High");
    BindAt(Root, root, "Root");
    BindAt(Arrow, root, "Root/Arrow");
}

std::string MapQuestWidgetView::Countdown(double secondsLeft) {
    // Whole seconds still to wait: the last fraction reads as one.
    const long long left = secondsLeft > 0 ? static_cast<long long>(std::ceil(secondsLeft - 1e-6)) : 0;
    // Worked example: 3725.2 seconds round up to 3726, giving 1 hour, 62 % 60 = 2 minutes and 6
    // seconds, "01:02:06". 59.3 seconds become 60 and read "01:00". The small subtraction above
    // keeps floating point noise just over a whole second from adding another one.
    const long long hours = left / 3600, minutes = left / 60 % 60, seconds = left % 60;
    if (hours == 0) return fmt::format("{:02}:{:02}", minutes, seconds);
    return fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
}

void MapQuestWidgetView::Update() {
    const double now = Unscaled();
    if (now >= AvailableTime) {
        // Read before the next line changes it, so UpdateQuest runs on the step from hidden to
        // shown and not on every frame. Start hides both halves, so a quest that is already open
        // also triggers it on the first update.
        const bool wasHidden = Avaliable && !Avaliable->ActiveSelf();
        SetShown(Avaliable, true);
        SetShown(Unavaliable, false);
        if (wasHidden && UpdateQuest) UpdateQuest();
        return;
    }
    SetShown(Avaliable, false);
    SetShown(Unavaliable, true);
    if (auto* timer = UnavaliableTimer.Get()) timer->text = Countdown(AvailableTime - now);
}

MapQuestWidgetView::Indicator MapQuestWidgetView::Place(Scene::Vec2 marker, Scene::Vec2 size) {
    Indicator result;
    // Inside the widened screen the default result is returned, and LateUpdate relies on its shown
    // flag being off.
    if (marker.x >= -Margin && marker.x <= size.x + Margin && marker.y >= -Margin && marker.y <= size.y + Margin)
        return result;
    result.shown = true;
    // A screen smaller than both insets keeps the indicator at its centre.
    const auto clamp = [](float v, float extent) {
        // std::clamp needs its lower bound not above the upper one. With an extent of 40 the
        // bounds would be 30 and 10, so the centre, 20, is used instead.
        return extent < 2 * Inside ? extent / 2 : std::clamp(v, Inside, extent - Inside);
    };
    result.at = {clamp(marker.x, size.x), clamp(marker.y, size.y)};
    // The vector runs from the marker to the indicator, so the arrow's own down side points away
    // from the card and its top towards it. On a 1000 by 600 screen a marker at (1200, 300) puts
    // the indicator at (970, 300); dx is -230, dy is 0 and the angle is -90 degrees.
    const float dx = result.at.x - marker.x, dy = result.at.y - marker.y;
    // Rotating (0, -1) by a about z gives (sin a, -cos a).
    result.angle = static_cast<float>(std::atan2(dx, -dy) * 180.0 / M_PI);
    return result;
}

void MapQuestWidgetView::LateUpdate() {
    auto* root = Root.Get();
    if (!root) return;
    auto* marker = Avaliable.Get();
    // While the quest is still waiting Avaliable is hidden, so a closed quest gets no indicator.
    if (!marker || !marker->ActiveInHierarchy()) {
        root->SetActive(false);
        return;
    }
    Scene::Vec2 at;
    // A UI marker already has a screen rectangle. Any other node is projected through the main
    // camera, and without a camera its raw position is used.
    if (auto* rt = UI::RectTransform::Of(marker)) {
        at = rt->ScreenRect().Center();
    } else if (auto* camera = Scene::Camera::Main()) {
        at = camera->WorldToScreenPoint(marker->Position()).XY();
    } else {
        at = marker->Position().XY();
    }
    const auto place = Place(at, {static_cast<float>(Scene::Screen::width), static_cast<float>(Scene::Screen::height)});
    root->SetActive(place.shown);
    if (!place.shown) return;
    if (auto* rt = UI::RectTransform::Of(root)) {
        const Scene::Vec2 centre = rt->ScreenRect().Center();
        // Shifting by the gap between the current and the wanted centre avoids working out the
        // anchors. It takes one anchored unit as one screen unit.
        rt->SetAnchoredPosition(rt->AnchoredPosition() + (place.at - centre));
    }
    if (auto* arrow = Arrow.Get()) arrow->SetRotation(place.angle);
}

void MapQuestWidgetView::OnDestroy() {
    // Start may have moved Root out of this node, and then it would outlive the card. A Root still
    // below the node goes away with it.
    if (auto* root = Root.Get(); root && !root->IsChildOf(GetNode())) Scene::Destroy(root);
}

// ---- controller ----

void MapQuestWidgetController::Start() {
    auto* view = View.Get();
    if (!view || !Model) return;
    view->Bind();
    SetShown(view->Avaliable, false);
    SetShown(view->Unavaliable, false);
    // The model handlers capture this reference and test it on each call, because a model write
    // can come when there is no card to update.
    Scene::Ref<MapQuestWidgetView> card = view;
    Model->Quest.OnChange.Add([card](const Definitions::Quest* const& quest) {
        if (!card || !quest) return;
        SetPicture(card->AvaliableImage, quest->AvaliableIcon);
        SetPicture(card->UnavaliableImage, quest->UnavaliableIcon);
    });
    Model->QuestTimestamp.OnChange.Add([card](const int& t) {
        if (!card) return;
        const auto unscaled = static_cast<long long>(std::lround(Unscaled()));
        // Moves a timestamp onto the engine's clock. With t = 1000, a current timestamp of 940 and
        // a clock of 25, the result is 85, which is 60 seconds ahead. A timestamp in the past
        // lands below the clock, so the next Update opens the quest.
        card->AvailableTime = static_cast<int>(t + unscaled - Tools::GetCurrentTimestamp());
    });
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    if (view->QuestButton)
        view->QuestButton->onClick.AddListener([self] {
            if (auto controller = std::static_pointer_cast<MapQuestWidgetController>(self.lock())) controller->Call();
        });
    view->GetNode()->SetActive(false);
    // Above the map's content the indicator is not clipped by it.
    Scene::Node* top = view->GetNode();
    // Climbs at most five ancestors and stops early at the top of the tree.
    for (int i = 0; i < 5 && top->Parent(); ++i) top = top->Parent();
    if (auto* root = view->Root.Get(); root && top != view->GetNode()) root->SetParent(top, true);
}

// Root may hang outside the card's node after Start, so Show and Close have to switch it
// separately.
void MapQuestWidgetController::Show() {
    UIController::Show();
    if (auto* view = View.Get()) SetShown(view->Root, true);
}

void MapQuestWidgetController::Close() {
    UIController::Close();
    if (auto* view = View.Get()) SetShown(view->Root, false);
}

void MapQuestWidgetController::SetDefinition(const Definitions::Quest* quest, int location) {
    auto* view = View.Get();
    if (!view || !Model || !quest) return;
    view->isPlot = quest->IsPlot;
    if (view->isPlot) view->locOpen = location;
    Model->Quest = quest;
    Model->Location = location;
    Show();
}

void MapQuestWidgetController::SetQuest(const Models::Quest& quest, int location) {
    auto* view = View.Get();
    const Definitions::Quest* definition = Model ? Model->Quest.Value() : nullptr;
    // A null Model gives a null definition, so Model->Location is read only when there is a model.
    if (!view || !definition || definition->ID != quest.ID || Model->Location.Value() != location) return;
    view->ID = quest.ID;
    auto* lobby = App::Manager<Managers::Lobby>();
    // Only power strictly below the difficulty counts as high: 120 against 150 turns the number
    // red, 150 against 150 stays white. Without a lobby the quest is never marked.
    const bool high = lobby && lobby->lastPowerValue < quest.Difficulty;
    if (auto* text = view->difficulty.Get()) {
        text->text = std::to_string(quest.Difficulty);
        text->color = high ? Scene::Color{1, 0, 0, 1} : Scene::Color::White();
    }
    SetShown(view->highDif, high);
    // This write reaches the handler from Start, which works out AvailableTime.
    Model->QuestTimestamp = quest.AvailableTime;
    view->GetNode()->SetActive(true);
}

void MapQuestWidgetController::Call() {
    auto* view = View.Get();
    auto* gui = App::GUI();
    if (!view || !gui) return;
    Scene::Node* node = view->GetNode();
    Scene::Node* holder = node->Parent() ? node->Parent()->Parent() : nullptr;
    // The clouds are looked up two levels above the card and checked first, so a covered quest
    // raises the alert whether or not its wait is over.
    if (auto* clouds = holder ? holder->GetComponent<Otvod>() : nullptr; clouds && clouds->state == 0) {
        ShowAlertEvent(10).Execute();
        return;
    }
    const Definitions::Quest* quest = Model ? Model->Quest.Value() : nullptr;
    // The same test as in Update, so a tap on a card that still shows its countdown leads to the
    // popup and not to the quest.
    if (!quest || Unscaled() < view->AvailableTime) {
        auto* popup = gui->PopupWindow.get();
        if (!popup) return;
        auto close = [] {
            if (auto* g = App::GUI()) g->PopupWindow->Close();
        };
        auto toArena = [] {
            auto* g = App::GUI();
            if (!g) return;
            g->PopupWindow->Close();
            // Set before the screen changes, so the flag is already in place when the lobby opens.
            if (g->ArenaWindow) g->ArenaWindow->ShowAtEnterLobby = true;
            CanvasController::SetScreen("Lobby");
        };
        popup->SetFull(DictCorrection::GetStr("delay_quest_heading_popup"),
                       DictCorrection::GetStr("delay_quest_text_popup"), toArena, close,
                       "НА АРЕНУ!", "Отказаться", 2, false, nullptr, false, 0, true, -1);
        popup->Show();
        return;
    }
    AnalyticsController::lastGlobal.levelName = quest->Name;
    AnalyticsController::instance.lastDialog = Engine::Instance().TimeF();
    const auto* picture = view->AvaliableImage.Get();
    const auto sprite = picture ? picture->ActiveSprite() : nullptr;
    Log::Info("IMOIMO:" + (sprite ? sprite->name : std::string()));
    auto& select = *gui->FriendSelect;
    // Plot quests, and every quest while this tutorial value is below 8, skip the friend choice
    // and go straight to the dialogue.
    if (quest->IsPlot || TutControl::st1.second < 8) {
        Windows::FriendSelectWindowController::locOpen = view->locOpen;
        select.lastBattle.reset();
        StartDialogue();
        return;
    }
    auto* lobby = App::Manager<Managers::Lobby>();
    ListFriendsCommand list;
    list.who = lobby ? lobby->Character : 0;
    if (auto* client = App::Client()) client->Send(list);
    Windows::FriendSelectWindowController::locOpen = view->locOpen;
    select.battleName.clear();
    if (select.lastBattle) select.lastBattle->townName.clear();
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    // The action is kept by the shared friend window and may run after this card is gone, so it
    // holds the controller weakly and then does nothing.
    select.overAction = [self] {
        if (auto controller = std::static_pointer_cast<MapQuestWidgetController>(self.lock())) controller->StartDialogue();
    };
    select.Show();
}

void MapQuestWidgetController::StartDialogue() const {
    auto* gui = App::GUI();
    // Read again here because the friend window may call this long after the tap; the dialogue
    // gets the quest the model holds at that moment.
    const Definitions::Quest* quest = Model ? Model->Quest.Value() : nullptr;
    if (!gui || !quest) return;
    gui->DialogueWindow->SetContent(quest, Model->Location.Value());
    gui->DialogueWindow->Show();
}

}  // namespace Widgets
