/*
 * Retries a lost connection and guards when its own window may close. Show starts a coroutine that
 * waits a second and then presses yes itself; the press marks a retry as made and starts the
 * client, or closes the window if the connection is already back. Close obeys only while that mark
 * is set, and clears it. A further automatic retry needs a further Show.
 */
#include "client/shell/reconnect_window_controller.h"

#include "client/shell/creation_preloader.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "platform/routine/task.h"
#include "platform/scene/scenes.h"

#include <fmt/format.h>

#include <memory>

namespace Widgets {

namespace {

bool InCreation() { return Scene::Scenes::Instance().ActiveSceneName() == "Creation"; }

void SetActive(const Scene::Ref<Scene::Node>& node, bool active) {
    if (auto* target = node.Get()) target->SetActive(active);
}

// Runs on the process root, so hiding the view does not cancel a retry.
Task AutoRec(std::weak_ptr<UIControllerBase> weak) {
    auto self = std::static_pointer_cast<ReconnectWindowController>(weak.lock());
    // One retry may be pending at a time: a second Show within the same second adds none.
    if (!self || self->inRec) co_return;
    self->inRec = true;
    // The strong reference is dropped for the wait, so a pending retry does not keep a discarded
    // window alive; it is locked again afterwards.
    self.reset();
    co_await RealSeconds(1.0);
    self = std::static_pointer_cast<ReconnectWindowController>(weak.lock());
    if (!self) co_return;
    // Going through the button runs the same listeners as a real press; the direct call covers a
    // template without one.
    if (auto* view = self->View.Get(); view && view->YesButton) {
        view->YesButton->onClick.Invoke();
    } else {
        self->YesClickedHandler();
    }
    // Released only after the retry was fired, so the next Show can schedule another.
    self->inRec = false;
    self.reset();
    co_await NextFrame{};
}

}  // namespace

void ReconnectWindowView::Bind() {
    UIView::Bind();
    BindChild(TitleText, "Title");
    BindChild(QuestionText, "Window/Question");
    BindChild(YesButton, "Window/Yes");
    BindChild(windObj, "Window");
    BindChild(loadingCont, "Loading");
}

void ReconnectWindowController::Start() {
    auto* view = View.Get();
    if (!view || !Model) return;
    Scene::Ref<UI::Text> title = view->TitleText;
    Scene::Ref<UI::Text> question = view->QuestionText;
    Model->Title.OnChange.Add([title](const std::string& text) {
        if (auto* t = title.Get()) t->text = text;
    });
    Model->Question.OnChange.Add([question](const std::string& text) {
        if (auto* t = question.Get()) t->text = text;
    });
    if (view->YesButton) {
        std::weak_ptr<UIControllerBase> self = weak_from_this();
        view->YesButton->onClick.AddListener([self] {
            if (auto me = std::static_pointer_cast<ReconnectWindowController>(self.lock())) me->YesClickedHandler();
        });
    }
    // With automatic retries there is nothing to ask, so the loading part replaces the question.
    if (useAuto) {
        SetActive(view->loadingCont, true);
        SetActive(view->windObj, false);
    }
}

// A missing character shows as an empty name in the question, while Character itself stays unset.
// Without a model only the names are stored.
void ReconnectWindowController::SetContent(const std::string& account, const std::optional<std::string>& character) {
    Account = account;
    Character = character;
    if (Model)
        Model->Question = fmt::format("try to reconnect with: accountName: {0} and characterName: {1}?", account,
                                      character.value_or(""));
}

void ReconnectWindowController::Show() {
    UIController::Show();
    // The creation scene's preloader is hidden while this window is up; Close reverses it.
    if (InCreation()) CreationPreloader::Hide(true);
    if (useAuto) AppController::Run(AutoRec(weak_from_this()));
}

void ReconnectWindowController::YesClickedHandler() {
    // Set by automatic retries as well as by a person's press. It has to come before the Close
    // below, which would otherwise be ignored.
    fromUser = true;
    ++retries;
    auto* client = App::Client();
    if (!client) return;
    // The connection came back before this retry: nothing else will close us.
    if (client->Connected() && !client->Connecting) {
        Close();
        return;
    }
    client->StartClient();
}

void ReconnectWindowController::Close() {
    if (!fromUser) return;
    // Used up by this close, so the next one again needs a retry first.
    fromUser = false;
    UIController::Close();
    if (InCreation()) CreationPreloader::Hide(false);
}

}  // namespace Widgets
