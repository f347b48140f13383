/*
 * Fills one popup and carries its answer back to whoever asked. SetFull writes the texts, replaces
 * the yes and no listeners and may arm a countdown; SetPower can then add the power row. A press
 * runs through Answer, which calls the stored callback and reports the outcome to analytics, while
 * the view's Update ticks the countdown and closes the popup when it runs out. A press by itself
 * closes nothing here, so a callback that wants the popup gone has to close it.
 */
#include "client/shell/popup_window_controller.h"

#include "client/battle/music_control.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/text_case.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "core/app.h"
#include "diagnostics/analytics_controller.h"
#include "platform/loop/engine.h"

namespace Windows {

namespace {

void SetText(const Scene::Ref<UI::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

// "#t#" replaced as text: the caption may carry anything a player typed.
std::string WithSeconds(std::string text, int seconds) {
    // The search resumes behind the inserted number, so a replacement is never scanned again. "No
    // (#t#)" with 9 seconds becomes "No (9)", and a caption without the mark comes back unchanged.
    const std::string mark = "#t#";
    const std::string value = std::to_string(seconds);
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

}  // namespace

void PopupWindowView::Bind() {
    WindowView::Bind();
    BindChild(yes, "Yes");
    BindChild(no, "No");
    BindChild(msgYes, "Yes/Text");
    BindChild(msgNo, "No/Text");
    BindChild(message, "Message");
    BindChild(header, "Header");
    BindChild(power, "Power");
    BindChild(close2, "Close2");
    BindChild(duel, "Duel");
    BindChild(duelNm, "Duel/DuelNm");
    BindChild(duelPwr, "Duel/DuelPwr");
    BindChild(duelGold, "Duel/DuelGold");
}

// The caption is drawn before the time is subtracted and the fraction is cut off: from 10 with
// frames of 0.5 s it shows 10, then 9 for 9.5. The countdown ends only below zero, so 0 is shown
// during the last second.
void PopupWindowView::Update() {
    if (!ticking) return;
    SetText(msgNo, WithSeconds(noText, static_cast<int>(t)));
    t -= Engine::Instance().DeltaTime();
    if (t >= 0.0f) return;
    // Cleared before the callback runs, so one countdown fires its end only once.
    ticking = false;
    if (endTicko) endTicko();
    auto* gui = App::GUI();
    if (!gui) return;
    auto& popup = *gui->PopupWindow;
    popup.Close();
    // The texts are read back from the popup after it closed; closing leaves them to be read,
    // since Clear does nothing here.
    AnalyticsController::CallPopup(popup.MessageText(), "time", popup.PowerText());
}

void PopupWindowController::Start() {
    auto* view = View.Get();
    if (!view || !view->close2) return;
    // The listener holds only a weak pointer, so the button does not keep the controller alive and
    // a late click on a dead one does nothing.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    view->close2->onClick.AddListener([self] {
        if (auto me = std::static_pointer_cast<PopupWindowController>(self.lock())) me->Close2();
    });
}

// Every use of the popup passes through here, so whatever the last caller left in the texts,
// listeners and shown parts has to be set again. An empty onYes or onNo leaves that button without
// a listener. A ty below zero picks the view's default time.
void PopupWindowController::SetFull(const std::string& header, const std::string& message,
                                    std::function<void()> onYes, std::function<void()> onNo,
                                    const std::string& yesText, const std::string& noText, int btnNum, bool useTime,
                                    std::function<void()> onEndTime, bool showClose, float ty, bool useFader,
                                    int rcg) {
    std::string yesCaption = yesText;
    std::string noCaption = noText;
    // Compared in upper case, so "Yes", "yes" and "YES" all turn into the dictionary's caption;
    // any other wording stays as the caller gave it.
    if (const auto upper = TextCase::Upper(yesCaption); upper == "ДА" || upper == "YES")
        yesCaption = DictCorrection::GetStr("hard_options_button_103");
    if (const auto upper = TextCase::Upper(noCaption); upper == "НЕТ" || upper == "NO")
        noCaption = DictCorrection::GetStr("hard_options_button_104");

    auto* view = View.Get();
    if (view) {
        SetShown(view->power, false);
        // Zero still counts as a duel and shows "0" as gold; only a negative rcg hides the panel.
        // The header then doubles as the duel name.
        SetShown(view->duel, rcg >= 0);
        if (rcg >= 0) {
            SetText(view->duelNm, header);
            SetText(view->duelGold, std::to_string(rcg));
        }
    }
    if (auto* gui = App::GUI(); gui && gui->BattleChatPanelWidget->IsShown()) gui->BattleChatPanelWidget->Close();
    if (view) {
        if (auto* background = view->GetNode()->GetComponent<UI::Image>())
            background->color = useFader ? Scene::Color{0, 0, 0, 0.9f} : Scene::Color{0, 0, 0, 0};
    }
    MusicControl::PartyNotifClick();
    // The chat panel has been closed and the click signalled by now even without a view;
    // everything below needs one.
    if (!view) return;
    SetText(view->message, message);
    SetText(view->msgYes, yesCaption);
    SetText(view->msgNo, noCaption);
    SetText(view->header, header);

    std::weak_ptr<UIControllerBase> self = weak_from_this();
    // The text passed as what is a literal, so keeping the bare pointer in the listener is fine.
    // The callback is moved into the listener and lives until the next SetFull removes it.
    auto answer = [self](std::function<void()> callback, const char* what) {
        return [self, callback = std::move(callback), what] {
            if (auto me = std::static_pointer_cast<PopupWindowController>(self.lock())) me->Answer(callback, what);
        };
    };
    if (view->yes) {
        // Without this the previous question's callback would run along with the new one.
        view->yes->onClick.RemoveAllListeners();
        if (onYes) view->yes->onClick.AddListener(answer(std::move(onYes), "yes"));
    }
    if (view->no) {
        view->no->onClick.RemoveAllListeners();
        if (onNo) view->no->onClick.AddListener(answer(std::move(onNo), "no"));
    }
    if (useTime) {
        view->ticking = true;
        // A ty of 0 is a real time and ends on the first frame that takes any time; -1 gives the
        // 10 seconds of tickingTime unless that was changed.
        view->t = ty >= 0.0f ? ty : view->tickingTime;
        view->endTicko = std::move(onEndTime);
        // Kept apart from the label because Update overwrites the label with the number filled in;
        // each frame needs the mark again.
        view->noText = noCaption;
    }
    // Hiding the no button keeps its listener, so the close cross still answers through it.
    SetShown(view->no, btnNum != 1);
    SetShown(view->ButtonClose, showClose);
    SetShown(view->close2, showClose);
}

void PopupWindowController::SetPower(int power) {
    auto* view = View.Get();
    if (!view) return;
    SetShown(view->power, true);
    SetText(view->power, std::to_string(power));
    SetText(view->duelPwr, std::to_string(power));
}

// The cross counts as a no: it fires the same listeners, so the callback and the report are those
// of the no button. With an empty onNo it does nothing.
void PopupWindowController::Close2() {
    if (auto* view = View.Get(); view && view->no) view->no->onClick.Invoke();
}

std::string PopupWindowController::MessageText() const {
    auto* view = View.Get();
    return view && view->message ? view->message->text : std::string();
}

std::string PopupWindowController::PowerText() const {
    auto* view = View.Get();
    // A hidden row may still hold the number of an earlier popup, so it reports "0" instead.
    if (!view || !view->power || !view->power->GetNode()->ActiveSelf()) return "0";
    return view->power->text;
}

// The report follows the callback and so reads the texts as the callback left them.
void PopupWindowController::Answer(const std::function<void()>& callback, const char* answer) {
    lastClick = Engine::Instance().TimeF();
    // The callback may close the popup or free this controller's caller.
    auto keep = shared_from_this();
    if (callback) callback();
    AnalyticsController::CallPopup(MessageText(), answer, PowerText());
}

}  // namespace Windows
