/*
 * Drives the options window and the offline notice. In both, Bind finds the controls and Start
 * attaches the listeners, skipping controls that are absent. Listeners that act on the options
 * controller hold it weakly, while quitting, the community link and the language switch work
 * without it. Leaving a character goes through the shared GUI, client and lobby objects and ends
 * on the "Creation" screen.
 */
#include "client/shell/options_window_controller.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/confirmation.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/competitive_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/messages/sign_in.h"
#include "matchmaking/messages/party.h"
#include "matchmaking/messages/tournament.h"
#include "platform/device/platform_info.h"
#include "platform/loop/engine.h"

namespace Windows {

namespace {

void Quit() { Engine::Instance().Quit(0); }

template <class C>
void OnPress(const Scene::Ref<UI::Button>& button, const std::shared_ptr<C>& controller, void (C::*action)()) {
    if (!button) return;
    // The button stores the listener, so a strong pointer here would let the button keep the
    // controller alive. With a weak one, a press after the controller is gone does nothing.
    std::weak_ptr<C> self = controller;
    button->onClick.AddListener([self, action] {
        if (auto me = self.lock()) ((*me).*action)();
    });
}

Confirmation* ConfirmationOf(const Scene::Ref<Scene::Node>& node) {
    return node ? node->GetComponent<Confirmation>() : nullptr;
}

}  // namespace

void OptionsWindowView::Bind() {
    WindowView::Bind();
    BindChild(changePerc, "ChangePerc");
    BindChild(switchAcc, "SwitchAcc");
    BindChild(closeSwitch, "SwitchView/CloseSwitch");
    BindChild(community, "Community");
    BindChild(closeOpt, "CloseOpt");
    BindChild(switchLang, "SwitchLang");
    BindChild(switchView, "SwitchView");
    BindChild(quitGame, "QuitGame");
}

void OptionsWindowView::Update() {
    if (!switchLang) return;
    auto* lobby = App::Manager<Managers::Lobby>();
    // Without a lobby, or for a player who is not Staff, the button is hidden and its label is
    // left alone.
    if (!lobby || !lobby->Staff) {
        switchLang->GetNode()->SetActive(false);
        return;
    }
    Scene::Node* first = switchLang->GetNode()->Child(0);
    // The label is rewritten on every update, so it follows a language change without SwitchLang
    // having to touch the view.
    if (auto* text = first ? first->GetComponent<UI::Text>() : nullptr) text->text = lobby->Language();
}

void OptionsWindowController::Start() {
    auto* view = View.Get();
    if (!view) return;
    // Quitting hangs on the panel's confirmation, not on the button that opens the panel.
    if (auto* confirmation = ConfirmationOf(view->quitGame)) confirmation->onConfirm = Quit;
    auto self = std::static_pointer_cast<OptionsWindowController>(shared_from_this());
    OnPress(view->changePerc, self, &OptionsWindowController::ChangePerc);
    OnPress(view->switchAcc, self, &OptionsWindowController::SwitchAcc);
    OnPress(view->closeSwitch, self, &OptionsWindowController::CloseSwitch);
    if (view->community) {
        view->community->onClick.AddListener([] {
            auto* app = AppController::Instance;
            // The link is read at the press, not at Start, so a configuration filled in later
            // still counts; an empty link does nothing.
            if (app && !app->Config.CommunityLink.empty()) Device::Platform::OpenURL(app->Config.CommunityLink);
        });
    }
    if (view->closeOpt) {
        std::weak_ptr<OptionsWindowController> weak = self;
        view->closeOpt->onClick.AddListener([weak] {
            auto me = weak.lock();
            if (!me || !me->View) return;
            // While the quit panel is showing, the close button is ignored, so the window cannot
            // close underneath an open question.
            if (me->View->quitGame && me->View->quitGame->ActiveSelf()) return;
            me->Close();
        });
    }
    if (view->switchLang) view->switchLang->onClick.AddListener(SwitchLang);
}

void OptionsWindowController::SwitchLang() {
    auto* lobby = App::Manager<Managers::Lobby>();
    // Anything other than "en" switches to "en", so an unexpected language gets back into the
    // two-way cycle on the first press.
    if (lobby) lobby->SetLanguage(lobby->Language() == "en" ? "ru" : "en");
}

void OptionsWindowController::ChangePerc() {
    auto* gui = App::GUI();
    if (gui) gui->Tournament->match = nullptr;
    if (auto* client = App::Client()) {
        // The order matters: the tournament and party are left before the logout, while the player
        // is still signed in.
        client->Send(LeaveTournamentCommand());
        client->Send(LeaveFromPartyCommand());
        client->Send(LogoutCommand());
    }
    // Directly: the widgets must not hear every property leave.
    if (auto* lobby = App::Manager<Managers::Lobby>()) lobby->Properties.clear();
    // The remembered power belongs to the character being left; zeroing it keeps it from carrying
    // over to the next one.
    if (gui && gui->AchievementLevel->View) gui->AchievementLevel->View->prevPower = 0;
    // Stands outside the checks above, so the screen changes even when there is no client or
    // lobby.
    CanvasController::SetScreen("Creation");
}

void OptionsWindowController::SwitchAcc() {
    // Only shows the panel; the game quits when its confirmation calls Quit, as set in Start.
    if (auto* view = View.Get(); view && view->quitGame) view->quitGame->SetActive(true);
}

void OptionsWindowController::CloseSwitch() {
    if (auto* view = View.Get(); view && view->switchView) view->switchView->SetActive(false);
}

void OfflineWindowView::Bind() {
    WindowView::Bind();
    BindChild(TitleText, "Title");
    BindChild(QuestionText, "Question");
    BindChild(YesButton, "Yes");
}

void OfflineWindowController::Start() {
    auto* view = View.Get();
    if (!view) return;
    // The model's listeners capture copies of these references instead of the raw view pointer,
    // and test them at each change before writing.
    Scene::Ref<UI::Text> title = view->TitleText;
    Scene::Ref<UI::Text> question = view->QuestionText;
    Model->Title.OnChange.Add([title](const std::string& value) {
        if (title) title->text = value;
    });
    Model->Question.OnChange.Add([question](const std::string& value) {
        if (question) question->text = value;
    });
    if (view->YesButton) view->YesButton->onClick.AddListener(Quit);
}

}  // namespace Windows
