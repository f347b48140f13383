#pragma once
// The story dialogue of the world map: up to three portraits in front of a
// background, the speaker's name and the line, answer buttons, and the quest
// the dialogue starts or completes. The dialogue is a tree of the graph
// runtime, fetched as a file; its steps call the portrait operations here.

#include "client/shell/ui_controller.h"
#include "core/extended_value.h"
#include "platform/graph/dialogue_runner.h"
#include "platform/routine/task.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Definitions {
class Quest;
}

namespace Windows {

class DialogueWindowView : public WindowView {
public:
    // Portrait slots 0, 1 and 2; each one's first child holds the emotion
    // icons as its children 1 to 3.
    Scene::Ref<UI::Image> NpcImage;
    Scene::Ref<UI::Image> NpcImage2;
    Scene::Ref<UI::Image> NpcImage3;
    Scene::Ref<UI::Image> Background;
    Scene::Ref<UI::Text> NpcName;
    Scene::Ref<UI::Text> Subtitle;
    Scene::Ref<Scene::Node> Options;
    Scene::Ref<UI::Button> NextSubTitle;
    Scene::Ref<Scene::Node> OptionButton;
    Scene::Ref<UI::Button> skip;
    // Each copy of the template gets a tree of its own when it wakes.
    std::shared_ptr<Graph::DialogueRunner> Tree;
    float invisToBlackSpeed = 3;
    float blackToFullSpeed = 3;
    float maxSpeed = 1000;
    float writingTime = 0;
    // Runs on every frame the primary pointer button goes down.
    std::function<void()> OnMouseClick;

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    void Awake() override {
        Tree = std::make_shared<Graph::DialogueRunner>();
        WindowView::Awake();
    }
    void Update() override;
};

class DialogueWindowModel : public WindowModel {
public:
    ExtendedValue<const Definitions::Quest*> Quest{nullptr};
};

class DialogueWindowController : public WindowController<DialogueWindowView, DialogueWindowModel> {
public:
    void Start() override;
    // Answer buttons removed, portraits emptied, texts emptied, no location.
    void Clear() override;
    // Only on the map: closes, asks for the map again and resets the stage.
    void Close() override;

    void SetContent(const Definitions::Quest* quest, int location);
    // The dialogue file's text; a file of an earlier SetContent is dropped.
    void Callback(int request, const std::string& json);
    // The statistics the tree asked for; starts the tree once.
    void ReplaceVariables(const std::vector<std::pair<std::string, int>>& stat);
    void OnSubtitlesRequest(const Graph::SubtitlesInfo& info);
    void OnMultipleChoiceRequest(const Graph::MultipleChoiceInfo& info);
    void OnPressNext();
    void OnMouseDown();
    void FakePress();
    void SetNpcImage(const std::string& sprite, int slot, int emote);
    // Brightens (state true) or dims a slot; `act` runs at the end.
    void Fade(int slot, bool state, std::function<void()> act);
    // Brings a slot to dimmed (state true) or makes it vanish.
    void Appear(int slot, bool state, std::function<void()> act);
    void SetEmotion(int slot, int emotion);
    void SetBackground(const std::string& sprite);
    void SetNpcName(const std::string& name);
    void ShowNextButton();
    void StartQuest(int level);
    void CompleteQuest();
    void AddClose();
    void Skip() {}
    void AddPlayerDialogue(const std::string&) {}

    // Line parameters with the signed-in character's name, gender and class.
    static std::string ParseParams(const std::string& s);
    static std::string ParseSingle(const std::string& p);

    // Background tints by a key the sprite's name contains; the last match wins.
    static const std::vector<std::pair<std::string, float>> viewColors;
    // Portrait offsets by sprite name.
    static const std::map<std::string, float> viewDelta;
    static constexpr float SlotBase[3] = {500, 1000, 1500};

    int location = 0;
    std::optional<Graph::SubtitlesInfo> currentSubtitle;
    bool isShowingSubtitle = false;
    bool first = true;
    bool operationInProgress = false;
    // The tree was started for the current content.
    bool treeStarted = false;
    bool waitMult = false;

private:
    UI::Image* Slot(int slot) const;
    void SetShowing(bool showing);
    void RemoveOptions();
    bool OptionsShown() const;
    void Transition(int slot, Scene::Color target, float speed, int sibling, std::function<void()> act);
    void LoadEmotions(int slot, const std::string& name);
    Task Reveal(std::uint64_t line);
    Task Step(int slot, Scene::Color target, float speed, std::function<void()> act);
    Task DeferSubtitle(Graph::SubtitlesInfo info);
    Task DeferChoice();
    Task DeferEmotion(int slot, int emotion);
    Task UpdateMapLater();

    int request_ = 0;
    // The request whose tree is loaded, and the names that tree asked for.
    int loaded_ = 0;
    std::vector<std::string> asked_;
    std::uint64_t line_ = 0;
    std::optional<Graph::MultipleChoiceInfo> waitingChoice_;
    SubscriptionId subtitles_ = 0;
    SubscriptionId choices_ = 0;
};

}  // namespace Windows
