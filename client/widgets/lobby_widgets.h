#pragma once
// The lobby widgets that the GUI manager creates, as far as the shell calls
// them. Pending: their contents come with the lobby widgets.

#include "client/shell/stream_video.h"
#include "core/models/attribute.h"
#include "client/shell/ui_triple.h"
#include "persistence/models/chapters.h"
#include "platform/media/video.h"
#include "platform/routine/task.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <memory>

#include <string>
#include <utility>
#include <vector>

// A widget with one button of that name, as far as the tutorial presses it.
#define UI_ONE_BUTTON_TRIPLE(Name, ButtonName)                                 \
    class Name##View : public UIView {                                         \
    public:                                                                    \
        Scene::Ref<UI::Button> ButtonName;                                     \
        void Bind() override {                                                 \
            UIView::Bind();                                                    \
            BindChild(ButtonName, #ButtonName);                                \
        }                                                                      \
    };                                                                         \
    class Name##Model : public UIModel {};                                     \
    class Name##Controller : public UIController<Name##View, Name##Model> {    \
    public:                                                                    \
        void Start() override {}                                               \
        void Clear() override {}                                               \
    };

namespace Widgets {

UI_WIDGET_TRIPLE(BattleChatMiniWidget)
UI_ONE_BUTTON_TRIPLE(MapWidget, MapButton)
UI_ONE_BUTTON_TRIPLE(ChestsWidget, ArenaButton)
UI_WIDGET_TRIPLE(MainMenuWidget)
// The currencies bar, as far as the gold copier reads it.
class ResourcesWidgetView : public UIView {
public:
    Scene::Ref<UI::Text> GoldText;
    void Bind() override {
        UIView::Bind();
        BindChild(GoldText, "GoldText");
    }
};
class ResourcesWidgetModel : public UIModel {};
class ResourcesWidgetController : public UIController<ResourcesWidgetView, ResourcesWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    // Pending: the counters; the lobby copy pushes each change here.
    void SetGold(int) {}
    void SetCrystal(int) {}
};

// The currency counter of a scene of its own (outside the GUI manager's
// rows); the one enabled is the one the lobby copy reaches.
class ResourcesWidgetScene : public Scene::Component {
public:
    static inline ResourcesWidgetScene* instance = nullptr;
    void OnEnable() override { instance = this; }
    void OnDisable() override {
        if (instance == this) instance = nullptr;
    }
    // Pending: the counters.
    void SetCurrencies(int, int) {}
};

class NicknameWidgetView : public UIView {};
class NicknameWidgetModel : public UIModel {};
class NicknameWidgetController : public UIController<NicknameWidgetView, NicknameWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    // Pending: the name and power texts.
    void SetContent(const std::string&, int) {}
};
UI_WIDGET_TRIPLE(BattleChatTabWidget)
UI_WIDGET_TRIPLE(FriendsWidget)
UI_WIDGET_TRIPLE(BattleChatAlwaysWidget)

// The character card, as far as the daily gift reaches it.
class CharacterWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> CharacterButton;
    void Bind() override {
        UIView::Bind();
        BindChild(CharacterButton, "CharacterButton");
    }
};
class CharacterWidgetModel : public UIModel {};
class CharacterWidgetController : public UIController<CharacterWidgetView, CharacterWidgetModel> {
public:
    // The card opens the character screen.
    void Start() override;
    void Clear() override {}
    // The pending gift and when it may be taken; item 0: none.
    void SetDailyGift(int item, int timestamp) {
        dailyGift = item;
        dailyGiftTime = timestamp;
    }
    int dailyGift = 0;
    int dailyGiftTime = 0;
    // Pending: the card's texts and portrait; the lobby copy pushes here.
    void SetContent(const std::string&, int, int, int, int) {}
    void SetAva() {}
    void UpdateAttr(const Models::Attribute&) {}
    void ApChanged(int) {}
};

// The VIP tab: its countdown to the next free lot (-1: one is free now).
class VipWidgetView : public UIView {};
class VipWidgetModel : public UIModel {};
class VipWidgetController : public UIController<VipWidgetView, VipWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    float timeUpdate = 0;
};

// The chapter bar. Pending: its drawing comes with the lobby widgets.
class RewardsBarWidgetView : public UIView {};
class RewardsBarWidgetModel : public UIModel {};
class RewardsBarWidgetController : public UIController<RewardsBarWidgetView, RewardsBarWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    void ReceiveChapterAns(std::shared_ptr<Models::ChapterAnswer> answer) { Chapters = std::move(answer); }
    std::shared_ptr<Models::ChapterAnswer> Chapters;
    // Restarts the player and types the timed subtitle lines of `key` into
    // the text against the video time; a newer call takes over.
    static Task PlaySubtitle(std::string key, Scene::Ref<UI::Text> text, Scene::Ref<Media::VideoPlayer> player);
    // The lines of a subtitle name in the client's language, by start time.
    static std::vector<Bideo> Subtitles(const std::string& name);
    // The phrase with its first `revealed` characters visible and the rest
    // kept in place but transparent.
    static std::string Typed(const std::string& phrase, std::size_t revealed);
    static inline std::string lastSubtitle;
    // A subtitle routine runs; a newer one asks it to stop.
    static inline bool inSub = false;
    static inline bool another = false;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        lastSubtitle = {};
        inSub = false;
        another = false;
    }
};

class BaseAttributesWidgetView : public UIView {
public:
    // The format of the used-points line, in the client's language.
    std::string UsedPointsFormat;
};
class BaseAttributesWidgetModel : public UIModel {};
class BaseAttributesWidgetController : public UIController<BaseAttributesWidgetView, BaseAttributesWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    // Attribute points left to distribute.
    static int GetPoints();
    // Pending: the attribute rows and the power text.
    void UpdateContent(const Models::Attribute&) {}
    void PowerChangeHandler(int) {}
};

// The tab bar of the character screen; the tab last open.
class TabsWidgetView : public UIView {};
class TabsWidgetModel : public UIModel {};
class TabsWidgetController : public UIController<TabsWidgetView, TabsWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    int PreviousTabType = 0;
    // Pending: the better-item markers of the tabs.
    void CheckBetterItems() {}
};

class AchievementLevelWidgetView : public UIView {
public:
    int prevPower = 0;
};
class AchievementLevelWidgetModel : public UIModel {};
class AchievementLevelWidgetController
    : public UIController<AchievementLevelWidgetView, AchievementLevelWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    // One level popup waiting to be shown; reward -1 shows no item.
    struct Level {
        std::string name;
        int level = 0;
        bool epic = false;
        int reward = -1;
        int amount = 0;
        std::string icon;
    };
    // Pending: the popup itself; the queue is kept.
    void ReceiveLevel(const std::string& name, int level, bool epic, int reward, int amount, const std::string& icon) {
        Queue.push_back({name, level, epic, reward, amount, icon});
    }
    std::vector<Level> Queue;
};

// The battle's dialogue panel, with the statistic values its text shows.
class BattleDialogueWidgetView : public UIView {
public:
    // Pending: the speech bubble; the flower cut-scene hides it.
    Scene::Ref<Scene::Node> BubbleTransform;
};
class BattleDialogueWidgetModel : public UIModel {};
class BattleDialogueWidgetController : public UIController<BattleDialogueWidgetView, BattleDialogueWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    // Pending: the panel; it is open while a battle dialogue runs.
    bool Opened = false;
    // Pending: the dialogue tree; the panel keeps the dialogue it was handed.
    void SetContent(int dialogue) {
        Content = dialogue;
        Opened = true;
    }
    int Content = 0;
    void ReplaceVariables(const std::vector<std::pair<std::string, int>>& values) { Variables = values; }
    std::vector<std::pair<std::string, int>> Variables;
};

// The lobby's achievements button, with its marker of a claimable reward.
class AchievementsWidgetView : public UIView {};
class AchievementsWidgetModel : public UIModel {};
class AchievementsWidgetController : public UIController<AchievementsWidgetView, AchievementsWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    void SetNew(bool isNew) { IsNew = isNew; }
    bool IsNew = false;
};

}  // namespace Widgets
