#pragma once
// The small pieces around the chat window: the lobby strip, the chat tab
// button, the friends button, the unread counter with its poller, and the
// window's private-message panel and tab buttons.

#include "client/shell/ui_controller.h"
#include "platform/scene/component.h"
#include "platform/ui/widgets.h"

#include <memory>
#include <string>
#include <vector>

namespace Models {
class ChatMessage;
}

namespace Widgets {

class BattleChatMiniWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> ChatButton;
    Scene::Ref<Scene::Node> ActiveImage;
    Scene::Ref<Scene::Node> UnactiveImage;
    std::vector<Scene::Ref<UI::Text>> heads;
    std::vector<Scene::Ref<UI::Text>> mess;
    // The strip asked for its lines once in the lobby.
    bool done = false;
    void Bind() override;
    void Update() override;
};
class BattleChatMiniWidgetModel : public UIModel {};
class BattleChatMiniWidgetController : public UIController<BattleChatMiniWidgetView, BattleChatMiniWidgetModel> {
public:
    void Start() override;
    void Clear() override { isChatPanelOpen = false; }
    void SetContent(const std::vector<std::shared_ptr<Models::ChatMessage>>& lastMessages);
    void CloseMessages();
    bool isChatPanelOpen = false;
};

class BattleChatTabWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> ChatButton;
    Scene::Ref<Scene::Node> ActiveImage;
    Scene::Ref<Scene::Node> UnactiveImage;
    void Bind() override;
};
class BattleChatTabWidgetModel : public UIModel {};
class BattleChatTabWidgetController : public UIController<BattleChatTabWidgetView, BattleChatTabWidgetModel> {
public:
    void Start() override;
    void Clear() override { isChatPanelOpen = false; }
    void CloseMessages();
    bool isChatPanelOpen = false;
};

// The friends button has no behaviour of its own.
class FriendsWidgetView : public UIView {};
class FriendsWidgetModel : public UIModel {};
class FriendsWidgetController : public UIController<FriendsWidgetView, FriendsWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
};

class BattleChatAlwaysWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> open;
    Scene::Ref<UI::Text> newMessages;
    Scene::Ref<UI::CanvasGroup> block;
    void Bind() override;
    void Start() override;
    void Update() override;
    // Whether the counter may show over the current screen.
    static bool MayShow();
};
class BattleChatAlwaysWidgetModel : public UIModel {};
class BattleChatAlwaysWidgetController
    : public UIController<BattleChatAlwaysWidgetView, BattleChatAlwaysWidgetModel> {
public:
    void Start() override;
    void Clear() override {}
    void SetNew(int amount, int all, int noty);
    int lastAmount = 0;
};

}  // namespace Widgets

// Polls the unread counts while connected and outside battles.
class ChatAsker : public Scene::Component {
public:
    static inline ChatAsker* instance = nullptr;
    // Local wall time (seconds since 1970 in the local zone).
    double lastAsk = 0;
    float next = 1.0f;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void Save();
    void Ask();
    // "yyyy-MM-dd HH:mm:ss"; an unreadable text gives nothing.
    static std::string Format(double localSeconds);
    static bool Read(const std::string& text, double& localSeconds);
    static constexpr double Default = 1533081600.0;  // 2018-08-01
};

namespace Windows {

class ChatMessageFor : public Scene::Component {
public:
    Scene::Ref<UI::Button> button;
    Scene::Ref<UI::Button> closeButton;
    Scene::Ref<UI::InputField> input;
    Scene::Ref<UI::Text> nick;
    Scene::Ref<UI::Text> charNum;
    int maxChar = 140;
    void Awake() override;
    void Start() override;
    void Show(const std::string& who);
};

class ChatTypeSelectorTab : public Scene::Component {
public:
    Scene::Ref<UI::Button> button;
    int type = 0;
    Scene::Ref<Scene::Node> New;
    Scene::Ref<Scene::Node> isActiveNew;
    Scene::Ref<Scene::Node> isActive;
    void Awake() override;
    void Start() override;
    void Update() override;
    void ChangeStatus(bool isSelected, bool isNew);
};

}  // namespace Windows
