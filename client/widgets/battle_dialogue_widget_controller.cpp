/*
 * Plays a scripted dialogue in battle. SetContent announces the dialogue and requests its file,
 * Callback loads the file into the view's Tree and asks for the variables it names, and
 * ReplaceVariables fills them in and starts the tree. Subtitle requests are then typed out step by
 * step and choice requests become option buttons; the end of typing, or an accepted click, calls
 * the subtitle's Continue to hand control back. The counters request_ and line_ make late file
 * replies and typing of earlier lines drop out. SetBattleActor separately places the speech bubble
 * beside the speaker.
 */
#include "client/widgets/battle_dialogue_widget_controller.h"

#include "client/battle/entity_visualizer.h"
#include "client/battle/room_object_visualizer.h"
#include "client/battle/sfx_controller.h"
#include "client/battle/unit_visualizer.h"
#include "client/battle/usable_element_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/lobby.h"
#include "client/widgets/dialogue_options.h"
#include "client/widgets/utf8_text.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "economy/messages/statistics.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/input.h"
#include "platform/scene/resources.h"
#include "platform/ui/event_system.h"
#include "pve/messages/dialogues.h"
#include "persistence/requests.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace Widgets {

namespace {

// Strips spaces and tabs only, so line breaks at the ends stay. For "  Hi " begin is 2 and end is
// 3, and substr(2, 2) gives "Hi"; blank text gives an empty string.
std::string Trim(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    const auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// Without a lobby manager the text is still expanded, with an empty name and zero for gender and
// class. Subtitles and choice options both go through here, so they substitute alike.
std::string Expand(const std::string& text) {
    auto* lobby = App::Manager<Managers::Lobby>();
    return Graph::ParseDialogueParams(text, lobby && lobby->Name ? *lobby->Name : std::string(),
                                      lobby ? lobby->Gender : 0, lobby ? lobby->Class : 0);
}

bool ActiveNode(Scene::Node* node) { return node && node->ActiveInHierarchy(); }

void Shown(Scene::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

}  // namespace

// ---- view ----

void BattleDialogueWidgetView::Read(const nlohmann::json& fields) {
    // Each key missing from the JSON keeps the member's present value as the fallback, so a
    // partial record is enough.
    UIView::Read(fields);
    writingTime = fields.value("writingTime", writingTime);
    writingType = static_cast<DialogueWritingType>(fields.value("writingType", static_cast<int>(writingType)));
    speed = fields.value("speed", speed);
    targetHeight = fields.value("targetHeight", targetHeight);
}

void BattleDialogueWidgetView::Bind() {
    UIView::Bind();
    // Options and OptionButton sit beside the bubble, not under it, so hiding the bubble leaves
    // the choices visible.
    BindChild(BubbleTransform, "BubbleTransform");
    BindChild(Subtitle, "BubbleTransform/Subtitle");
    BindChild(Options, "Options");
    BindChild(NextSubTitle, "BubbleTransform/NextSubTitle");
    BindChild(OptionButton, "OptionButton");
}

void BattleDialogueWidgetView::Update() {
    // The widget must not outlive the battle screen. Opened is reset by hand because deactivating
    // the node does not go through the controller's Close.
    if (CanvasController::Screen == "Lobby") {
        GetNode()->SetActive(false);
        if (owner) owner->Opened = false;
        return;
    }
    if (Tree) Tree->Update(Engine::Instance().DeltaTime());
    if (OnMouseClick && Scene::Input::Instance().GetMouseButtonDown(0)) OnMouseClick();
    // The bubble grows by speed once per call, not scaled by frame time, and min stops it at
    // targetHeight: at height 95 with speed 10 and target 100 it becomes 100. A bubble already
    // taller is left alone.
    if (auto* bubble = BubbleTransform.Get())
        if (auto* rt = UI::RectTransform::Of(bubble)) {
            auto size = rt->SizeDelta();
            if (size.y < targetHeight) rt->SetSizeDelta({size.x, std::min(targetHeight, size.y + speed)});
        }
}

// Repeats the lobby check for a screen that changed after Update ran in the same frame.
void BattleDialogueWidgetView::LateUpdate() {
    if (CanvasController::Screen != "Lobby") return;
    GetNode()->SetActive(false);
    if (owner) owner->Opened = false;
}

// ---- controller ----

void BattleDialogueWidgetController::Start() {
    auto* view = View.Get();
    // The callbacks hold a weak pointer, so they neither keep the controller alive nor act once it
    // is gone.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    auto me = [self]() -> BattleDialogueWidgetController* {
        auto locked = self.lock();
        return static_cast<BattleDialogueWidgetController*>(locked.get());
    };
    if (view) {
        view->Bind();
        view->owner = this;
        // The button bound here is the template for the choices and must not show itself.
        if (auto* option = view->OptionButton.Get()) option->SetActive(false);
        view->OnMouseClick = [me] {
            if (auto* widget = me()) widget->OnMouseDown();
        };
        if (auto* next = view->NextSubTitle.Get())
            next->onClick.AddListener([me] {
                if (auto* widget = me()) widget->OnMouseDown();
            });
    }
    // The request events are static, shared by every runner, which is why the handlers first check
    // that their own view is active. The lock is held for the whole call, so the controller cannot
    // be destroyed halfway through.
    subtitles_ = Graph::DialogueRunner::OnSubtitlesRequest().Add([self](const Graph::SubtitlesInfo& info) {
        if (auto locked = self.lock()) static_cast<BattleDialogueWidgetController*>(locked.get())->OnSubtitlesRequest(info);
    });
    choices_ = Graph::DialogueRunner::OnMultipleChoiceRequest().Add([self](const Graph::MultipleChoiceInfo& info) {
        if (auto locked = self.lock())
            static_cast<BattleDialogueWidgetController*>(locked.get())->OnMultipleChoiceRequest(info);
    });
}

// Typing is stopped before the view check, so a running line ends even when the view is already
// gone.
void BattleDialogueWidgetController::Clear() {
    auto* view = View.Get();
    StopTyping();
    isShowingSubtitle = false;
    if (!view) return;
    if (auto* options = view->Options.Get())
        for (std::size_t i = 0; i < options->ChildCount(); ++i) Scene::Destroy(options->Child(i));
    Shown(view->BubbleTransform.Get(), false);
}

void BattleDialogueWidgetController::Show() {
    UIControllerBase::Show();
    Opened = true;
}

// The bubble's state has to be read first, because Clear hides it at the end and the wait flag is
// released only if a speaker was showing.
void BattleDialogueWidgetController::Close() {
    auto* view = View.Get();
    // The HUD's buttons waited for the speaker.
    if (view && ActiveNode(view->BubbleTransform.Get())) UsableElementWidgetView::wait = false;
    if (view && view->Tree) view->Tree->Stop();
    UIControllerBase::Close();
    Opened = false;
    Clear();
}

void BattleDialogueWidgetController::ForceClose() {
    UIControllerBase::ForceClose();
    Opened = false;
}

void BattleDialogueWidgetController::SetContent(int dialogue) {
    Clear();
    Log::Info("SET DIALOGUE");
    UseDialogCommand use;
    use.dialog = dialogue;
    if (auto* client = App::Client()) client->Send(use);
    const auto* definitions = App::Definitions();
    const auto* row = definitions ? definitions->Dialogs.Get(dialogue) : nullptr;
    // Raised before the file check, so a dialogue without a file also invalidates a reply still on
    // its way. If one dialogue is request 1 and the next is request 2, the late reply carrying 1
    // is dropped in Callback.
    const int request = ++request_;
    if (!row || row->DtFile.empty()) {
        Log::Info("dialogue {} has no file", dialogue);
        return;
    }
    std::string file = row->DtFile;
    auto* lobby = App::Manager<Managers::Lobby>();
    // The English file name swaps the last three characters for a new ending: "intro.DT" becomes
    // "intro_en.DT". This relies on names ending in ".DT".
    if (lobby && lobby->Language() == "en" && file.size() >= 3) file = file.substr(0, file.size() - 3) + "_en.DT";
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    App::Request<std::string>(file, nullptr, std::function<void(std::string)>([self, request](std::string text) {
                                  if (auto locked = self.lock())
                                      static_cast<BattleDialogueWidgetController*>(locked.get())->Callback(request, text);
                              }));
}

void BattleDialogueWidgetController::Callback(int request, const std::string& json) {
    if (request != request_) {
        Log::Info("dialogue file of an earlier dialogue dropped");
        return;
    }
    auto* view = View.Get();
    if (!view || !view->Tree) return;
    // The old tree and its typing must end before Load replaces the content they work on.
    view->Tree->Stop();
    StopTyping();
    std::string error;
    if (!view->Tree->Load(json, error)) {
        Log::Error("dialogue file refused: {}", error);
        Close();
        return;
    }
    // The tree is loaded but not started here; it waits until ReplaceVariables brings the values.
    GetStatisticCommand ask;
    ask.stat = view->Tree->VariableNames();
    ask.forUp = false;
    ask.forTutor = false;
    if (auto* client = App::Client()) client->Send(ask);
}

void BattleDialogueWidgetController::ReplaceVariables(const std::vector<std::pair<std::string, int>>& stat) {
    auto* view = View.Get();
    if (!view || !view->Tree) return;
    // Values go in before Start, so that the first nodes already see them.
    view->Tree->SetIntegers(stat);
    view->Tree->Start();
}

// Trimming comes before expansion, so blanks inside substituted values are kept. Empty when no
// subtitle has arrived yet.
std::string BattleDialogueWidgetController::FullLine() const {
    return currentSubtitle ? Expand(Trim(currentSubtitle->statement.text)) : std::string();
}

void BattleDialogueWidgetController::StopTyping() {
    // Raised even when nothing is typing: a Type coroutine holding the older number leaves at its
    // next alive check.
    ++line_;
    if (typing_) {
        AppController::Stop(typing_);
        typing_ = {};
    }
}

void BattleDialogueWidgetController::OnSubtitlesRequest(const Graph::SubtitlesInfo& info) {
    auto* view = View.Get();
    if (!view || !view->GetNode()->ActiveInHierarchy()) return;
    Shown(view->NextSubTitle ? view->NextSubTitle->GetNode() : nullptr, false);
    // Stored before typing starts, since FullLine reads it. StopTyping must also come before Run,
    // so that the new coroutine receives the number it will be compared with.
    currentSubtitle = info;
    if (auto* text = view->Subtitle.Get()) text->text.clear();
    isShowingSubtitle = true;
    StopTyping();
    typing_ = AppController::Run(Type(FullLine(), line_));
}

Task BattleDialogueWidgetController::Type(std::string text, std::uint64_t line) {
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    // Must be asked after each wait, before any member is used. The expiry test comes first
    // because line_ cannot be read once the controller is destroyed.
    auto alive = [&] { return !self.expired() && line_ == line; };
    auto bubbleHidden = [&] {
        auto* view = View.Get();
        return !view || !ActiveNode(view->BubbleTransform.Get());
    };
    auto write = [&](const std::string& value) {
        if (auto* view = View.Get(); view && view->Subtitle) view->Subtitle->text = value;
    };
    const float step = View ? View->writingTime : 0.05f;
    const bool words = View && View->writingType == DialogueWritingType::words;
    if (words) {
        std::vector<std::string> parts;
        std::size_t at = 0;
        // Splits at single spaces: "a b" gives "a" and "b", and two spaces in a row give an empty
        // part that still costs one step.
        while (at <= text.size()) {
            const auto space = text.find(' ', at);
            parts.push_back(text.substr(at, space == std::string::npos ? std::string::npos : space - at));
            if (space == std::string::npos) break;
            at = space + 1;
        }
        std::string shown;
        for (const auto& part : parts) {
            if (bubbleHidden()) break;
            co_await Seconds(step);
            if (!alive()) co_return;
            shown += " " + part;
            write(shown);
        }
        if (!alive()) co_return;
        // A bubble hidden midway cuts the steps short, and the whole line is written at once.
        if (bubbleHidden()) write(text);
    } else {
        // Cuts only where a character starts, so a multi-byte UTF-8 letter is never shown in half.
        // The loop writes growing prefixes, and the write after it supplies the full line.
        const auto starts = CharacterStarts(text);
        for (std::size_t i = 1; i < starts.size(); ++i) {
            if (bubbleHidden()) break;
            co_await Seconds(step);
            if (!alive()) co_return;
            write(text.substr(0, starts[i]));
        }
        if (!alive()) co_return;
        write(text);
    }
    // Cleared before Continue, which may request the next subtitle and so call StopTyping;
    // otherwise this coroutine would be told to stop itself.
    typing_ = {};
    isShowingSubtitle = false;
    if (currentSubtitle && currentSubtitle->Continue) {
        // Called through a copy, because the call may replace currentSubtitle and with it the
        // stored function.
        auto next = currentSubtitle->Continue;
        next();
    }
}

void BattleDialogueWidgetController::OnMultipleChoiceRequest(const Graph::MultipleChoiceInfo& info) {
    auto* view = View.Get();
    if (!view || !view->GetNode()->ActiveInHierarchy()) return;
    Shown(view->NextSubTitle ? view->NextSubTitle->GetNode() : nullptr, false);
    Scene::Node* options = view->Options.Get();
    // Options of an earlier choice go first, so the two sets never mix.
    RemoveDialogueOptions(options);
    if (CanvasController::Screen == "Lobby") {
        view->GetNode()->SetActive(false);
        Opened = false;
        return;
    }
    Log::Info("OPTIONS {}", info.options.size());
    FillDialogueOptions(options, view->OptionButton.Get(), info, Expand);
}

void BattleDialogueWidgetController::OnMouseDown() {
    auto* visualizers = App::Manager<Managers::Visualizers>();
    if (visualizers && visualizers->inCutscene) return;
    // A click during typing is ignored, so it does not skip the line.
    if (isShowingSubtitle) return;
    auto* events = UI::EventSystem::current();
    Scene::Node* selected = events ? events->currentSelectedGameObject() : nullptr;
    // Only a click that leaves a UI button selected advances the dialogue; clicks elsewhere, or on
    // a button named with BattleStats, do nothing.
    if (!selected || !selected->GetComponent<UI::Button>()) return;
    if (selected->Name().find("BattleStats") != std::string::npos) return;
    auto* view = View.Get();
    if (view && view->Options)
        for (std::size_t i = 0; i < view->Options->ChildCount(); ++i) {
            auto* child = view->Options->Child(i);
            // An open choice blocks advancing, since the player has to pick an option. Options
            // already queued for destruction still count as children and must not block.
            if (child->ActiveSelf() && !child->IsDestroyQueued()) return;
        }
    StopTyping();
    if (view && view->Subtitle) view->Subtitle->text = FullLine();
    if (currentSubtitle && currentSubtitle->Continue) {
        auto next = currentSubtitle->Continue;
        next();
    }
}

// The offset follows the speaker's side: with xRight -4.5 and xLeft 0.8, a speaker at x 3 puts the
// bubble at -1.5 and one at -3 puts it at -2.2. At exactly zero xLeft applies, and LeftBackground
// shows only if rightOnZero is set.
void BattleDialogueWidgetController::ShowBubble(Scene::Node* speaker, bool rightOnZero, float xRight, float xLeft,
                                                float y) {
    auto* view = View.Get();
    Scene::Node* bubble = view ? view->BubbleTransform.Get() : nullptr;
    if (!bubble || !speaker) return;
    const Scene::Vec3 at = speaker->Position();
    const float x = at.x;
    Shown(bubble->Find("RightBackground"), x > 0);
    Shown(bubble->Find("LeftBackground"), rightOnZero ? x <= 0 : x < 0);
    bubble->SetPosition(at + Scene::Vec3(x > 0 ? xRight : xLeft, y, 0));
    bubble->SetActive(true);
}

void BattleDialogueWidgetController::SetBattleActor(int monster) {
    Log::Info("TRY SPEAK: {}", monster);
    auto* visualizers = App::Manager<Managers::Visualizers>();
    // An exact match on the scale 0.8, 0.8, 1; it selects the bubble's height offset.
    auto small = [](Scene::Node* node) {
        const auto scale = node->LocalScale();
        return scale.x == 0.8f && scale.y == 0.8f && scale.z == 1.0f;
    };
    // Zero means the unit whose Relation is 0. If several match, the last in the list is used.
    if (monster == 0) {
        Scene::Node* own = nullptr;
        if (visualizers)
            for (const auto& unit : visualizers->Units)
                if (unit && unit->Relation == 0 && unit->Root) own = unit->Root.Get();
        if (own) ShowBubble(own, false, -5.0f, 0.7f, small(own) ? 2.8f : 2.3f);
        return;
    }
    Entites::EntityVisualizer* speaker = nullptr;
    if (visualizers)
        for (const auto& unit : visualizers->Units) {
            auto* visual = dynamic_cast<Entites::MonsterVisualizer*>(unit.get());
            if (visual && visual->Definition.ID == monster && ActiveNode(visual->Root.Get())) speaker = visual;
        }
    if (speaker) {
        Scene::Node* node = speaker->Root.Get();
        ShowBubble(node, false, -4.5f, 0.8f, small(node) ? 3.0f : 3.1f);
        // Overrides the position ShowBubble has just set; the choice of background stays as it
        // was.
        if (auto* sfx = speaker->SfxController.Get(); sfx && sfx->smallMonster) {
            const float x = node->Position().x;
            if (auto* view = View.Get(); view && view->BubbleTransform)
                view->BubbleTransform->SetPosition(node->Position() + Scene::Vec3(x > 0 ? -5.5f : 0.8f, 2.0f, 0));
        }
        return;
    }
    Log::Info("NO SPEAKER {} {} {}", monster, CanvasController::Screen, CanvasController::ScreenTo);
    // With no matching active monster, the room object speaks instead, but not in the lobby.
    if (CanvasController::Screen == "Lobby") return;
    Scene::Node* object = visualizers && visualizers->RoomObjectVisualizer ? visualizers->RoomObjectVisualizer->Prefab.Get() : nullptr;
    if (object) ShowBubble(object, true, -4.5f, 0.8f, small(object) ? 3.0f : 3.1f);
}

// Each new subtitle or choice request hides the button again.
void BattleDialogueWidgetController::ShowNextButton() {
    auto* view = View.Get();
    if (!view || !view->GetNode()->ActiveInHierarchy()) return;
    Shown(view->NextSubTitle ? view->NextSubTitle->GetNode() : nullptr, true);
}

}  // namespace Widgets
