/*
 * Pairs a view, which holds the row's widgets and its current message, with a controller that
 * fills it and handles its clicks. The state lives in the view, which lets Claim and Dim be static
 * and work on a view alone.
 */
#pragma once
// One chat message or notice of the chat window, with its buttons.

#include "client/shell/ui_controller.h"
#include "client/widgets/chat_notice.h"
#include "platform/reflect/sys_types.h"
#include "platform/routine/task.h"
#include "platform/ui/widgets.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Models {
class ChatMessage;
}

namespace Widgets {

class ChatElementsSubWidgetView : public UIView {
public:
    // Background sprites: 1 own, 2 friend, reward and good news, 3 bad news.
    std::vector<std::string> backs{"Chat/back_default", "Chat/back_own", "Chat/back_note", "Chat/back_bad"};
    // Shared, not copied: setting taken through this pointer is seen by every other holder of the
    // same message.
    std::shared_ptr<Models::ChatMessage> message;
    int ID = 0;
    Scene::Ref<UI::Image> back;
    Scene::Ref<UI::Image> avatar;
    Scene::Ref<UI::Text> lastMessage;
    Scene::Ref<UI::Text> nickname1;
    Scene::Ref<UI::Button> answer;
    Scene::Ref<UI::Button> inviteParty;
    Scene::Ref<UI::Button> AtkButton;
    Scene::Ref<UI::Text> time;
    Scene::Ref<UI::Button> trash;
    Scene::Ref<UI::Button> ava;
    Scene::Ref<UI::Text> level;
    Scene::Ref<UI::Text> power;
    Scene::Ref<UI::RectTransform> textInfo;
    Scene::Ref<UI::Image> ido;
    Scene::Ref<UI::Text> change;
    Scene::Ref<UI::Text> timero;
    Scene::Ref<Scene::Node> batlo;
    std::array<std::string, 2> states{"Chat/atk_ready", "Chat/atk_wait"};
    Scene::Ref<UI::Image> atkPic;
    Scene::Ref<UI::Button> DeclineFriend;
    Scene::Ref<UI::Button> AcceptFriend;
    // Runs parallel to rews: the same index is the image and the button of one reward slot.
    std::vector<Scene::Ref<UI::Image>> rewards;
    Scene::Ref<Scene::Node> pwrImg;
    Scene::Ref<UI::Text> pwrTxt;
    // Pairs [item ID, amount, 0] that Claim will send; empty means there is nothing to claim.
    std::vector<std::array<int, 3>> ito;
    std::vector<Scene::Ref<UI::Button>> rews;

    void Bind() override;
    void Start() override;
};

class ChatElementsSubWidgetModel : public UIModel {};

class ChatElementsSubWidgetController
    : public UIController<ChatElementsSubWidgetView, ChatElementsSubWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    void SetContent(std::shared_ptr<Models::ChatMessage> message);

    // "HH:mm:ss" today, "Вчера"/"Yesterday", else days and " назад"/" before".
    static std::string ProcessTime(const Sys::DateTime& t);
    // localNow is in seconds on the same local scale as t; passing it in makes the result
    // repeatable.
    static std::string ProcessTime(const Sys::DateTime& t, double localNow, bool english);
    static std::string GetSklon(long long d, bool english);
    // Claims a note's rewards once; a taken note is only dimmed.
    static void Claim(ChatElementsSubWidgetView& view);
    static void Dim(ChatElementsSubWidgetView& view);

private:
    void Wire();
    void Accept(int type);
    void Revenge();
    // Set by the first Wire, so later SetContent calls add no second set of listeners.
    bool wired_ = false;
};

}  // namespace Widgets
