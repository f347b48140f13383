#pragma once
// The NPC dialogues that interrupt a PvE battle: a speech bubble beside the
// speaking unit, the line typed by letters or words, answer buttons and a
// next button. The dialogue is a tree of the graph runtime, fetched as a
// file; the game's graph actions move the bubble, pause and end it.

#include "client/shell/ui_controller.h"
#include "platform/graph/dialogue_runner.h"
#include "platform/routine/routines.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Widgets {

enum class DialogueWritingType { letters = 0, words = 1 };

class BattleDialogueWidgetController;

class BattleDialogueWidgetView : public UIView {
public:
    std::function<void()> OnMouseClick;
    Scene::Ref<Scene::Node> BubbleTransform;
    Scene::Ref<UI::Text> Subtitle;
    Scene::Ref<Scene::Node> Options;
    Scene::Ref<UI::Button> NextSubTitle;
    Scene::Ref<Scene::Node> OptionButton;
    // Each copy of the template gets a tree of its own when it wakes.
    std::shared_ptr<Graph::DialogueRunner> Tree;
    float writingTime = 0.05f;
    DialogueWritingType writingType = DialogueWritingType::letters;
    float speed = 1;
    float targetHeight = 100;
    BattleDialogueWidgetController* owner = nullptr;

    void Read(const nlohmann::json& fields) override;
    void Awake() override {
        Tree = std::make_shared<Graph::DialogueRunner>();
        UIView::Awake();
    }
    void Bind() override;
    void Update() override;
    void LateUpdate() override;
};
class BattleDialogueWidgetModel : public UIModel {};

class BattleDialogueWidgetController : public UIController<BattleDialogueWidgetView, BattleDialogueWidgetModel> {
public:
    void Start() override;
    // Answer buttons removed, typing stopped, bubble hidden.
    void Clear() override;
    void Show() override;
    void Close() override;
    void ForceClose() override;

    void SetContent(int dialogue);
    // The dialogue file's text; a file of an earlier SetContent is dropped.
    void Callback(int request, const std::string& json);
    void ReplaceVariables(const std::vector<std::pair<std::string, int>>& stat);
    void SetBattleActor(int monster);
    void ShowNextButton();
    void OnMouseDown();
    void OnSubtitlesRequest(const Graph::SubtitlesInfo& info);
    void OnMultipleChoiceRequest(const Graph::MultipleChoiceInfo& info);

    // The view's object is active.
    bool Opened = false;
    std::optional<Graph::SubtitlesInfo> currentSubtitle;
    bool isShowingSubtitle = false;
    // The line as shown in full: trimmed and its parameters expanded.
    std::string FullLine() const;

private:
    void StopTyping();
    void ShowBubble(Scene::Node* speaker, bool rightOnPositive, float xRight, float xLeft, float y);
    Task Type(std::string text, std::uint64_t line);
    RoutineHandle typing_;
    std::uint64_t line_ = 0;
    int request_ = 0;
    SubscriptionId subtitles_ = 0;
    SubscriptionId choices_ = 0;
};

}  // namespace Widgets
