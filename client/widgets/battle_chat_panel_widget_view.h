#pragma once
// The chat window: four tabs over one cache of chat messages, paging back,
// sending with a cool-down, deleting, claiming notes, robbery-note timers,
// the revenge search and the friend lists.

#include "client/battle/unit_view_settings.h"
#include "client/shell/ui_controller.h"
#include "core/models/character.h"
#include "core/models/compact_equip.h"
#include "platform/routine/task.h"
#include "platform/ui/widgets.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class Confirmation;
class NotifyErrorer;
namespace Models {
class ChatMessage;
}
namespace Windows {
class ChatMessageFor;
class ChatTypeSelectorTab;
class UnoChar;
}  // namespace Windows

namespace Widgets {

class ChatElementsSubWidgetController;

class BattleChatPanelWidgetView : public WindowView {
public:
    static inline bool dod = false;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        dod = false;
    }
    // The four category headers and the input's placeholder.
    std::vector<Scene::Ref<UI::Text>> headers;
    Scene::Ref<UI::Text> placeholder;

    Scene::Ref<UI::Text> headerText;
    Scene::Ref<UI::Button> closeButton;
    Scene::Ref<UI::Button> anotherClose;
    std::vector<Scene::Ref<Windows::ChatTypeSelectorTab>> tabs;
    Scene::Ref<UI::InputField> input;
    Scene::Ref<UI::Button> adressant;
    Scene::Ref<UI::Text> hintText;
    Scene::Ref<Windows::ChatMessageFor> messageFor;
    Scene::Ref<UI::RectTransform> content;
    Scene::Ref<Scene::Node> noMessages;
    Scene::Ref<NotifyErrorer> errorer;
    Scene::Ref<UI::Text> maxSymbols;
    Scene::Ref<Scene::Node> waitReciv;
    Scene::Ref<UI::RectTransform> loPoint;
    int maxChar = 140;
    int startShow = 100;
    Scene::Ref<UI::ScrollRect> scr;
    Scene::Ref<Scene::Node> backo;
    Scene::Ref<Scene::Node> robbing;
    Scene::Ref<Scene::Node> aver;
    Scene::Ref<UI::Text> timero;
    Scene::Ref<Scene::Node> newSelf;
    Scene::Ref<Scene::Node> newNotify;
    Scene::Ref<UI::Button> takeAll;
    Scene::Ref<Scene::Node> inp;
    Scene::Ref<UI::RectTransform> contFriend;
    Scene::Ref<Confirmation> deleteFriend;

    void Bind() override;
    void OnEnable() override;
    void Update() override;
};

class BattleChatPanelWidgetModel : public WindowModel {};

class BattleChatPanelWidgetController
    : public WindowController<BattleChatPanelWidgetView, BattleChatPanelWidgetModel> {
public:
    ~BattleChatPanelWidgetController() override;
    void Start() override;
    void Clear() override {}
    void Show() override;

    // Engine time of the last close; far in the past at first.
    float lastClose = -1000.0f;
    // The selected category (Models::ChatType): 1 personal.
    int curSelected = 0;
    // A round search is shown on the panel.
    bool searching = false;

    std::array<std::string, 4> headers{"ОПОВЕЩЕНИЯ", "ЛИЧНЫЕ СООБЩЕНИЯ", "ОБЩИЙ ЧАТ", "ДРУЗЬЯ"};
    std::array<std::string, 4> hints{"hard_chat_header_287", "hard_chat_header_288", "hard_chat_header_289",
                                     "hard_chat_header_290"};
    std::vector<std::shared_ptr<Models::ChatMessage>> cachedMessages;
    std::string me;
    int lowChatID = 100000000;
    int lowMessageID = 100000000;
    float chatAmount = -1;
    float privateAmount = -1;
    bool waitForRecieve = false;
    float waitRecieve = 1.0f;
    std::array<float, 4> lastPos{-1, -1, -1, -1};
    bool canSend = true;
    float messageAgainTime = 5.0f;
    std::string toWhom;
    std::string message;
    std::vector<std::shared_ptr<ChatElementsSubWidgetController>> elms;
    std::vector<std::shared_ptr<CompactEquip>> myFriends;
    // Each of the general and the private part keeps at most this many.
    static inline std::size_t cacheLimit = 300;
    // The last values the chat half reported: private first, then general.
    int lastReadPrivate = 0;
    int lastReadChat = 0;

    static inline BattleChatPanelWidgetController* current = nullptr;
    static inline Models::Character uniChar;
    static inline Entites::UnitViewSettings uniView;
    static inline int friendCnt = 0;
    static void ResetStatics();

    // A page of older messages (`page`) is kept whole.
    void StoreMessages(const std::vector<std::shared_ptr<Models::ChatMessage>>& messages, const std::string& me,
                       bool page = false);
    void GetCategory(int type, bool doScroll);
    void SetMessages(const std::vector<std::shared_ptr<Models::ChatMessage>>& messages, bool doScroll);
    void RequestNextMessages();
    void FirstOpen();
    void StartChat(const std::string& who1, const std::string& who2);
    std::string GetWho(const std::string& who1, const std::string& who2) const;
    void ClickAva(const Models::ChatMessage& msg);
    void SendMessage();
    void PressAdressant();
    void CheckForAdressant(bool found);
    void DeleteMessage(int id);
    void DeleteForce(int id);
    void DeleteMessageAuth(int id);
    void TakeAll();
    void ReceiveRob(int ans, float tm, int over);
    void UpdateFriends(const std::vector<std::shared_ptr<CompactEquip>>& chars);
    void DeletePerc(const Windows::UnoChar& entry);
    bool HasFriend(int ch) const;
    void RecieveLastIDs(int lastPrivateID, int lastChatID);
    void CloseChat();
    void ShowError(const std::string& key);
    // The logged-in character's name.
    std::string MyName() const;
    // The tab's caption in the client's language.
    std::string Header(int type) const;
    // Live items only.
    std::vector<ChatElementsSubWidgetController*> LiveItems() const;

private:
    static Task ArrivalTimer(std::weak_ptr<UIControllerBase> self, int stamp);
    static Task Cooldown(std::weak_ptr<UIControllerBase> self);
    static Task RobTimers(std::weak_ptr<UIControllerBase> self);
    static Task RobbingCount(std::weak_ptr<UIControllerBase> self);
    static Task ScrollLater(std::weak_ptr<UIControllerBase> self, float position);
    void Trim();
    void FillFriendGrid(Scene::Node* grid, bool chat);
    int arrivals_ = 0;
    bool started_ = false;
};

}  // namespace Widgets
