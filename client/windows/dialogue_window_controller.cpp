/*
 * Plays a quest's dialogue with portraits, spoken lines and choices. SetContent requests the
 * dialogue file, Callback loads it into the view's tree and asks for the variables it names, and
 * ReplaceVariables sets them and starts the tree. From then on the tree raises requests for lines
 * and choices, and a line's Continue hands control back to it. The flag operationInProgress is
 * shared by the portrait transitions, and while it is set, lines, choices and emotions wait. The
 * counters request_ and line_ make late replies and outdated reveals recognisable, so they can be
 * dropped.
 */
#include "client/windows/dialogue_window_controller.h"

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/dialogue_options.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "diagnostics/analytics_controller.h"
#include "economy/messages/statistics.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/requests.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/input.h"
#include "platform/scene/resources.h"
#include "platform/scene/scenes.h"
#include "platform/ui/event_system.h"
#include "pve/messages/dialogues.h"
#include "pve/messages/quests.h"
#include "pve/models/t_battle.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Windows {

namespace {

// The three states of a portrait. Invisible is black as well as transparent, so a portrait gains
// brightness and opacity together on its way to Dimmed.
const Scene::Color Invisible{0, 0, 0, 0};
const Scene::Color Dimmed{0.6f, 0.6f, 0.6f, 1};
const Scene::Color Full{1, 1, 1, 1};

// Without a client the command is dropped silently.
template <class C>
void Send(const C& command) {
    if (auto* client = App::Client()) client->Send(command);
}

void Shown(Scene::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

// The part of a sprite path after its last "/".
std::string SpriteName(const std::string& sprite) {
    // For example "a/b/nps03" gives "nps03"; a path without a slash is returned whole.
    const auto slash = sprite.rfind('/');
    return slash == std::string::npos ? sprite : sprite.substr(slash + 1);
}

// Squared distance over the four channels. The root is not needed, because results are compared
// with each other alone.
float Distance2(const Scene::Color& a, const Scene::Color& b) {
    const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b, al = a.a - b.a;
    return r * r + g * g + bl * bl + al * al;
}

}  // namespace

// Grey levels for backgrounds. SetBackground looks for these keys inside the sprite name, with
// case counting; a name without any of them keeps full brightness.
const std::vector<std::pair<std::string, float>> DialogueWindowController::viewColors = {
    {"beach", 0.25f},     {"lobby_01", 0.25f}, {"boat_03", 0.5f}, {"boat", 0.25f}, {"jungle", 0.5f},
    {"necropolis", 0.65f}, {"tutor", 0.65f},    {"battle", 0.65f}, {"Ruin", 0.65f}, {"tower", 0.65f},
    {"Catacomb", 0.65f}};

// Distance by which a portrait is shifted left from its slot's base, keyed by the exact sprite
// name.
const std::map<std::string, float> DialogueWindowController::viewDelta = {
    {"nps00", 500}, {"nps01", 500}, {"nps02", 410}, {"nps03", 480}, {"nps04", 600},
    {"nps05", 440}, {"nps06", 510}, {"nps07", 580}, {"nps08", 510}, {"nps09", 570},
    {"nps10", 540}, {"nps11", 410}, {"nps12", 610}, {"nps13", 410}, {"nps14", 610}};

// ---- view ----

void DialogueWindowView::Read(const nlohmann::json& fields) {
    WindowView::Read(fields);
    // Here and below, the current value serves as the default, so a field absent from the data
    // keeps what the member already holds.
    invisToBlackSpeed = fields.value("invisToBlackSpeed", invisToBlackSpeed);
    blackToFullSpeed = fields.value("blackToFullSpeed", blackToFullSpeed);
    maxSpeed = fields.value("maxSpeed", maxSpeed);
    writingTime = fields.value("writingTime", writingTime);
}

void DialogueWindowView::Bind() {
    WindowView::Bind();
    BindChild(Background, "Stage/Background");
    BindChild(NpcImage, "Stage/NpcImage");
    BindChild(NpcImage2, "Stage/NpcImage2");
    BindChild(NpcImage3, "Stage/NpcImage3");
    BindChild(NpcName, "NpcName");
    BindChild(Subtitle, "Subtitle");
    BindChild(Options, "Options");
    BindChild(NextSubTitle, "NextSubTitle");
    BindChild(OptionButton, "OptionButton");
    BindChild(skip, "skip");
}

void DialogueWindowView::Update() {
    // The tree advances with the view's updates, by the time of the last frame.
    if (Tree) Tree->Update(Engine::Instance().DeltaTime());
    if (OnMouseClick && Scene::Input::Instance().GetMouseButtonDown(0)) OnMouseClick();
}

// ---- controller ----

void DialogueWindowController::Start() {
    // The runner's events and the coroutines can outlast this window, so callbacks hold it weakly.
    // The helper gives null once the window is gone, and each listener tests for that.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    auto me = [self]() -> DialogueWindowController* {
        auto locked = self.lock();
        return static_cast<DialogueWindowController*>(locked.get());
    };
    subtitles_ = Graph::DialogueRunner::OnSubtitlesRequest().Add([me](const Graph::SubtitlesInfo& info) {
        if (auto* window = me()) window->OnSubtitlesRequest(info);
    });
    choices_ = Graph::DialogueRunner::OnMultipleChoiceRequest().Add([me](const Graph::MultipleChoiceInfo& info) {
        if (auto* window = me()) window->OnMultipleChoiceRequest(info);
    });
    auto* view = View.Get();
    if (!view) return;
    // This button is the template from which the options are filled, so it must not be visible
    // itself.
    if (auto* option = view->OptionButton.Get()) option->SetActive(false);
    Shown(view->NextSubTitle ? view->NextSubTitle->GetNode() : nullptr, false);
    if (auto* next = view->NextSubTitle.Get())
        next->onClick.AddListener([me] {
            if (auto* window = me()) window->OnPressNext();
        });
    view->OnMouseClick = [me] {
        if (auto* window = me()) window->OnMouseDown();
    };
    if (auto* close = view->ButtonClose.Get())
        close->onClick.AddListener([me] {
            // This listener just reports the closing to analytics; it does not close the window.
            if (auto* window = me()) window->AddClose();
        });
    if (auto* button = view->skip.Get())
        button->onClick.AddListener([me] {
            if (auto* window = me()) window->Skip();
        });
}

// Maps 0 to 2 to the three portraits. Any other number, or a missing view, gives null, which
// callers must test.
UI::Image* DialogueWindowController::Slot(int slot) const {
    auto* view = View.Get();
    if (!view) return nullptr;
    switch (slot) {
        case 0: return view->NpcImage.Get();
        case 1: return view->NpcImage2.Get();
        case 2: return view->NpcImage3.Get();
        default: return nullptr;
    }
}

// While the flag is set, OnMouseDown ignores clicks, so a line cannot be skipped during its
// reveal.
void DialogueWindowController::SetShowing(bool showing) {
    isShowingSubtitle = showing;
    Log::Info(std::string("showing sub NOW: ") + (showing ? "True" : "False"));
}

void DialogueWindowController::RemoveOptions() {
    auto* view = View.Get();
    Widgets::RemoveDialogueOptions(view ? view->Options.Get() : nullptr);
}

bool DialogueWindowController::OptionsShown() const {
    auto* view = View.Get();
    Scene::Node* options = view ? view->Options.Get() : nullptr;
    for (std::size_t i = 0; options && i < options->ChildCount(); ++i) {
        auto* child = options->Child(i);
        // Options that are hidden or already queued for destruction may still be listed as
        // children, but they must not block a click.
        if (child->ActiveSelf() && !child->IsDestroyQueued()) return true;
    }
    return false;
}

// Empties options, portraits and texts. It also sets location to 0, which turns StartQuest and
// CompleteQuest into no-ops until SetContent names a place.
void DialogueWindowController::Clear() {
    RemoveOptions();
    for (int slot = 0; slot < 3; ++slot)
        if (auto* image = Slot(slot)) {
            image->sprite = nullptr;
            image->SetEnabled(false);
        }
    if (auto* view = View.Get()) {
        if (view->Subtitle) view->Subtitle->text.clear();
        if (view->NpcName) view->NpcName->text.clear();
    }
    location = 0;
}

// Begins a new opening and makes replies to the previous one stale. A null quest just clears the
// window and stops the tree.
void DialogueWindowController::SetContent(const Definitions::Quest* quest, int where) {
    Clear();
    treeStarted = false;
    // Assigned after Clear, which has just set it to 0.
    location = where;
    if (Model) Model->Quest = quest;
    // Raised even for a null quest, so a file still under way for the previous opening is dropped
    // when it arrives.
    const int request = ++request_;
    asked_.clear();
    if (auto* view = View.Get(); view && view->Tree) view->Tree->Stop();
    if (!quest) return;
    UseDialogCommand use;
    use.dialog = quest->Dialogue;
    Send(use);
    const auto* definitions = App::Definitions();
    const auto* row = definitions ? definitions->Dialogs.Get(quest->Dialogue) : nullptr;
    // Without a file nothing more is requested, and the window stays empty.
    if (!row || row->DtFile.empty()) {
        Log::Info("dialogue {} has no file", quest->Dialogue);
        return;
    }
    auto* lobby = App::Manager<Managers::Lobby>();
    const std::string file = row->FileFor(lobby ? lobby->Language() : std::string());
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    // The request number is captured by value, so Callback can compare the number of that time
    // with the current one.
    App::Request<std::string>(file, nullptr, std::function<void(std::string)>([self, request](std::string text) {
                                  if (auto locked = self.lock())
                                      static_cast<DialogueWindowController*>(locked.get())->Callback(request, text);
                              }));
}

// Loads the file into the tree but does not start it, because its variables must have their values
// first.
void DialogueWindowController::Callback(int request, const std::string& json) {
    // If a second opening has raised request_ to 2, the file asked for by opening 1 stops here.
    if (request != request_) {
        Log::Info("dialogue file of an earlier opening dropped");
        return;
    }
    auto* view = View.Get();
    if (!view || !view->Tree) return;
    view->Tree->Stop();
    std::string error;
    if (!view->Tree->Load(json, error)) {
        Log::Error("dialogue file refused: {}", error);
        return;
    }
    // Set after a successful load; until then ReplaceVariables refuses statistics for this
    // opening.
    loaded_ = request;
    GetStatisticCommand ask;
    ask.stat = view->Tree->VariableNames();
    // Remembered to check the reply against. The command is sent even when the list is empty,
    // since the reply is what starts the tree.
    asked_ = ask.stat;
    ask.forUp = false;
    ask.forTutor = false;
    Send(ask);
}

// Accepts one reply per opening: the current file must be loaded and the tree not yet started. A
// second reply would otherwise restart a dialogue that is already running.
void DialogueWindowController::ReplaceVariables(const std::vector<std::pair<std::string, int>>& stat) {
    auto* view = View.Get();
    if (!view || !view->Tree || loaded_ != request_ || treeStarted) {
        Log::Info("dialogue statistics of an earlier opening dropped");
        return;
    }
    // The names are checked before anything is set, so one unexpected name rejects the whole reply
    // and leaves the tree untouched.
    for (const auto& entry : stat)
        if (std::find(asked_.begin(), asked_.end(), entry.first) == asked_.end()) {
            Log::Info("dialogue statistics not asked for dropped: " + entry.first);
            return;
        }
    auto& tree = *view->Tree;
    tree.SetIntegers(stat);
    // Set before Start, so whatever the start triggers already sees the tree as running.
    treeStarted = true;
    tree.Start();
}

// ---- lines ----

void DialogueWindowController::OnSubtitlesRequest(const Graph::SubtitlesInfo& info) {
    auto* view = View.Get();
    // A portrait is still changing. The old line and options are removed at once, and the new line
    // is tried again later.
    if (operationInProgress) {
        if (view) {
            if (view->Subtitle) view->Subtitle->text.clear();
            if (view->NpcName) view->NpcName->text.clear();
        }
        RemoveOptions();
        // Runs on the application and not on the view, so StopAllRoutines on the view does not
        // cancel the waiting line.
        AppController::Run(DeferSubtitle(info));
        return;
    }
    // A window that is not visible ignores lines, since the runner's events are shared and reach
    // it regardless.
    if (!view || !view->GetNode()->ActiveInHierarchy()) return;
    Shown(view->NextSubTitle ? view->NextSubTitle->GetNode() : nullptr, false);
    currentSubtitle = info;
    if (view->Subtitle) view->Subtitle->text.clear();
    SetShowing(true);
    SetNpcName(info.actor);
    view->StopAllRoutines();
    // The raised counter marks this line as the current one; a Reveal started for an earlier
    // number ends itself.
    view->StartRoutine(Reveal(++line_));
}

// Takes the line by value, because the caller's reference may be gone after the first wait. It
// checks again every 0.1 seconds.
Task DialogueWindowController::DeferSubtitle(Graph::SubtitlesInfo info) {
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    do {
        co_await Seconds(0.1f);
        // Must come before the loop condition, which reads a member of the window.
        if (self.expired()) co_return;
    } while (operationInProgress);
    OnSubtitlesRequest(info);
}

// Fades the line in over half a second and lets the tree go on shortly after 0.2 seconds. Clicks
// are accepted again once the fade has ended and one more frame has passed.
Task DialogueWindowController::Reveal(std::uint64_t line) {
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    // Expiry is tested first, so line_ is not read from a window that is gone.
    auto alive = [&] { return !self.expired() && line_ == line; };
    auto* view = View.Get();
    UI::Text* text = view ? view->Subtitle.Get() : nullptr;
    const std::string shown = currentSubtitle ? ParseParams(currentSubtitle->statement.text) : std::string();
    if (text) {
        // The whole text is set at once but transparent; the loop then raises its opacity.
        text->text = shown;
        text->color = Scene::Color{1, 1, 1, 0};
    }
    float t = 0;
    bool continued = false;
    while (t < 0.5f) {
        co_await NextFrame{};
        if (!alive()) co_return;
        t += Engine::Instance().DeltaTime();
        // Opacity is twice the elapsed time, capped at 1: 0.1 seconds gives 0.2 and 0.25 seconds
        // gives 0.5. The view is looked up again after each wait, as it may have gone meanwhile.
        if (auto* subtitle = View ? View->Subtitle.Get() : nullptr) subtitle->color = Scene::Color{1, 1, 1, std::min(1.0f, 2 * t)};
        if (!continued && t > 0.2f) {
            continued = true;
            if (currentSubtitle && currentSubtitle->Continue) {
                // Continue may bring the next line, which overwrites currentSubtitle. Calling a
                // copy keeps the function alive while it runs.
                auto next = currentSubtitle->Continue;
                next();
            }
            // The tree's next line took over.
            if (!alive()) co_return;
        }
    }
    if (auto* subtitle = View ? View->Subtitle.Get() : nullptr) subtitle->color = Full;
    co_await NextFrame{};
    if (!alive()) co_return;
    SetShowing(false);
}

void DialogueWindowController::OnPressNext() { OnMouseDown(); }

// Goes on to the next line, unless a portrait is changing, a line is still being revealed or
// options are waiting for an answer. The click counts only if the selected object carries a
// button.
void DialogueWindowController::OnMouseDown() {
    if (operationInProgress || isShowingSubtitle) return;
    auto* events = UI::EventSystem::current();
    Scene::Node* selected = events ? events->currentSelectedGameObject() : nullptr;
    if (!selected || !selected->GetComponent<UI::Button>()) return;
    if (OptionsShown()) return;
    FakePress();
}

// Ends any reveal at once, shows the line in full and continues the tree.
void DialogueWindowController::FakePress() {
    if (!currentSubtitle) return;
    auto* view = View.Get();
    if (view) {
        view->StopAllRoutines();
        // Raised along with stopping the routines, so an unfinished Reveal cannot change the text
        // or the flag afterwards.
        ++line_;
        if (auto* text = view->Subtitle.Get()) {
            text->text = ParseParams(currentSubtitle->statement.text);
            text->color = Full;
        }
    }
    // Stays set until a Reveal has finished, so further clicks do not continue the same line
    // twice.
    SetShowing(true);
    if (currentSubtitle->Continue) {
        // Copied for the same reason as in Reveal: the call may replace currentSubtitle.
        auto next = currentSubtitle->Continue;
        next();
    }
}

// ---- choices ----

void DialogueWindowController::OnMultipleChoiceRequest(const Graph::MultipleChoiceInfo& info) {
    if (operationInProgress) {
        // The latest request of the tree is the one it waits on.
        waitingChoice_ = info;
        // One waiting coroutine is enough. Requests that come during the wait just replace
        // waitingChoice_, and the last one is shown.
        if (!waitMult) AppController::Run(DeferChoice());
        return;
    }
    auto* view = View.Get();
    if (!view || !view->GetNode()->ActiveInHierarchy()) return;
    Shown(view->NextSubTitle ? view->NextSubTitle->GetNode() : nullptr, false);
    // The options of an earlier choice must go first, or the new ones would be added to them.
    RemoveOptions();
    Widgets::FillDialogueOptions(view->Options.Get(), view->OptionButton.Get(), info, ParseParams);
}

Task DialogueWindowController::DeferChoice() {
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    waitMult = true;
    do {
        co_await Seconds(0.1f);
        if (self.expired()) co_return;
    } while (operationInProgress);
    // Cleared before the request is repeated, so that it can start a new wait if a portrait is
    // changing again.
    waitMult = false;
    if (!waitingChoice_) co_return;
    // The request is moved out and the slot emptied before the call, which may itself store a
    // request there.
    auto info = std::move(*waitingChoice_);
    waitingChoice_.reset();
    OnMultipleChoiceRequest(info);
}

// ---- portraits ----

void DialogueWindowController::SetNpcImage(const std::string& sprite, int slot, int emote) {
    // Changes the portrait of a slot. An empty slot brings the sprite in from invisible to dimmed
    // to full; an occupied one first takes the old portrait out and then runs this method again.
    UI::Image* image = Slot(slot);
    if (!image) {
        Log::Warning(fmt::format("dialogue portrait slot {} does not exist", slot));
        return;
    }
    // Set before the first step, so a line or choice that arrives now already waits.
    operationInProgress = true;
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    auto me = [self]() -> DialogueWindowController* {
        auto locked = self.lock();
        return static_cast<DialogueWindowController*>(locked.get());
    };
    // The last step of a chain. Clearing first ends the fast opening speed, and clearing the busy
    // flag releases what is waiting.
    auto done = [me] {
        if (auto* window = me()) {
            window->first = false;
            window->operationInProgress = false;
        }
    };
    // An empty sprite name removes the portrait: from full to dimmed, then to invisible.
    if (sprite.empty()) {
        Fade(slot, false, [me, slot, done] {
            if (auto* window = me()) window->Appear(slot, false, done);
        });
        return;
    }
    // The busy flag is already set here, so SetEmotion postpones this until the transition is
    // over. The second round passes -1 and skips it.
    if (emote >= 0) SetEmotion(slot, 0);
    const std::string name = SpriteName(sprite);
    auto delta = viewDelta.find(name);
    // For "nps02" the left edge is the slot's base minus 410; an unknown name stays at the base
    // and is logged.
    float offset = SlotBase[slot];
    if (delta != viewDelta.end()) {
        offset -= delta->second;
    } else {
        Log::Warning("dialogue portrait without an offset: " + name);
    }
    if (auto* rt = UI::RectTransform::Of(image->GetNode())) rt->SetOffsetMin({offset, 0});
    // Opacity tells whether the slot is occupied. Close and the fade-out both leave it at 0.
    if (image->color.a <= 0) {
        image->sprite = Scene::Resources::Instance().LoadSprite(sprite);
        image->SetEnabled(true);
        image->SetNativeSize();
        // Makes the transition start from transparent black, whatever colour the image had.
        image->color = Invisible;
        Appear(slot, true, [me, slot, done] {
            if (auto* window = me()) window->Fade(slot, true, done);
        });
    } else {
        Fade(slot, false, [me, slot, sprite] {
            if (auto* window = me())
                window->Appear(slot, false, [me, slot, sprite] {
                    // By now the old portrait is exactly Invisible, so this second call takes the
                    // branch for an empty slot and does not come back here.
                    if (auto* w = me()) w->SetNpcImage(sprite, slot, -1);
                });
        });
    }
    LoadEmotions(slot, name);
}

void DialogueWindowController::LoadEmotions(int slot, const std::string& name) {
    UI::Image* image = Slot(slot);
    // The first child of a portrait holds its emotion icons; a portrait without children has none.
    Scene::Node* icons = image && image->GetNode()->ChildCount() > 0 ? image->GetNode()->Child(0) : nullptr;
    if (!icons) return;
    auto& resources = Scene::Resources::Instance();
    const std::string base = "Dialogue/Emotion/" + name;
    // The holder takes its size from the joyful sprite; if that is missing, the size is left
    // unchanged.
    if (auto joyful = resources.LoadSprite(base + "_joyful"))
        if (auto* rt = UI::RectTransform::Of(icons)) rt->SetSize({joyful->rect.width, joyful->rect.height});
    const char* kinds[] = {"_joyful", "_evil", "_surprise"};
    // Child 0 is skipped. Children 1 to 3 get joyful, evil and surprise, the same numbers
    // SetEmotion uses; for "nps03", child 2 loads "Dialogue/Emotion/nps03_evil".
    for (std::size_t i = 1; i <= 3 && i < icons->ChildCount(); ++i)
        if (auto* picture = icons->Child(i)->GetComponent<UI::Image>())
            picture->sprite = resources.LoadSprite(base + kinds[i - 1]);
}

// Moves a visible portrait between dimmed and full. The first portrait after an opening uses
// maxSpeed.
void DialogueWindowController::Fade(int slot, bool state, std::function<void()> act) {
    auto* view = View.Get();
    if (!view) return;
    Transition(slot, state ? Full : Dimmed, first ? view->maxSpeed : view->blackToFullSpeed, state ? 3 : 1,
               std::move(act));
}

// Brings a portrait in to dimmed or takes it out to invisible. Coming in leaves the sibling order
// alone, which is what -1 stands for.
void DialogueWindowController::Appear(int slot, bool state, std::function<void()> act) {
    auto* view = View.Get();
    if (!view) return;
    Transition(slot, state ? Dimmed : Invisible, first ? view->maxSpeed : view->invisToBlackSpeed, state ? -1 : 1,
               std::move(act));
}

void DialogueWindowController::Transition(int slot, Scene::Color target, float speed, int sibling,
                                          std::function<void()> act) {
    UI::Image* image = Slot(slot);
    if (!image) {
        // A chain must go on without the image, or the busy flag would stay set and hold back
        // lines and choices.
        if (act) act();
        else operationInProgress = false;
        return;
    }
    if (sibling >= 0) image->GetNode()->SetSiblingIndex(sibling);
    AppController::Run(Step(slot, target, speed, std::move(act)));
}

// Moves the colour in a straight line through its four channels, one step per frame, and then runs
// act. Without act it releases the busy flag itself.
Task DialogueWindowController::Step(int slot, Scene::Color target, float speed, std::function<void()> act) {
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    UI::Image* image = Slot(slot);
    if (!image) co_return;
    // Gives null if the image is destroyed during a wait, where a plain pointer would dangle.
    Scene::Ref<UI::Image> held(image);
    const Scene::Color from = image->color;
    Scene::Color d{target.r - from.r, target.g - from.g, target.b - from.b, target.a - from.a};
    float sum = d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a;
    // Already at the target: this avoids dividing by zero, and the first test in the loop then
    // finishes at once.
    if (sum < 1e-8f) sum = 1;
    // Dividing by the squared length makes the duration that squared length divided by speed.
    // Invisible to Dimmed gives 3 * 0.36 + 1 = 2.08, so a speed of 2 takes about 1.04 seconds.
    const Scene::Color direction{d.r / sum, d.g / sum, d.b / sum, d.a / sum};
    while (true) {
        if (self.expired()) co_return;
        auto* picture = held.Get();
        if (!picture) {
            operationInProgress = false;
            co_return;
        }
        const float dt = Engine::Instance().DeltaTime() * speed;
        const Scene::Color step{direction.r * dt, direction.g * dt, direction.b * dt, direction.a * dt};
        // Once the rest is no longer than one step, the exact target is assigned. This prevents
        // overshooting and lets SetNpcImage rely on an opacity of exactly 0.
        if (Distance2(picture->color, target) <= Distance2(step, Scene::Color{0, 0, 0, 0})) {
            picture->color = target;
            if (act) act();
            else operationInProgress = false;
            co_return;
        }
        auto& c = picture->color;
        c = Scene::Color{c.r + step.r, c.g + step.g, c.b + step.b, c.a + step.a};
        // Set again on each frame, because a transition in another slot may have ended and cleared
        // the flag while this one still runs.
        operationInProgress = true;
        co_await NextFrame{};
    }
}

// Shows the icon with the given number from 1 to 3 and hides the other two. Zero matches none and
// hides all three; a negative number does the same, but without waiting for a transition.
void DialogueWindowController::SetEmotion(int slot, int emotion) {
    if (emotion >= 0 && operationInProgress) {
        AppController::Run(DeferEmotion(slot, emotion));
        return;
    }
    UI::Image* image = Slot(slot);
    Scene::Node* icons = image && image->GetNode()->ChildCount() > 0 ? image->GetNode()->Child(0) : nullptr;
    if (!icons) return;
    for (std::size_t i = 1; i <= 3 && i < icons->ChildCount(); ++i)
        icons->Child(i)->SetActive(static_cast<int>(i) == emotion);
}

Task DialogueWindowController::DeferEmotion(int slot, int emotion) {
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    co_await Seconds(0.1f);
    if (self.expired()) co_return;
    // SetEmotion tests the flag again and postpones once more if needed, so this repeats every 0.1
    // seconds until the portraits are still.
    SetEmotion(slot, emotion);
}

void DialogueWindowController::SetBackground(const std::string& sprite) {
    auto* view = View.Get();
    UI::Image* background = view ? view->Background.Get() : nullptr;
    if (!background) return;
    background->sprite = Scene::Resources::Instance().LoadSprite(sprite);
    const std::string name = SpriteName(sprite);
    float tint = 1;
    for (const auto& [key, value] : viewColors)
        if (name.find(key) != std::string::npos) tint = value;
    // The tint darkens the picture evenly: the name "jungle" gives 0.5 in red, green and blue at
    // full opacity.
    background->color = Scene::Color{tint, tint, tint, 1};
}

void DialogueWindowController::SetNpcName(const std::string& name) {
    if (auto* view = View.Get(); view && view->NpcName) view->NpcName->text = name;
}

void DialogueWindowController::ShowNextButton() {
    auto* view = View.Get();
    if (!view || !view->GetNode()->ActiveInHierarchy()) return;
    Shown(view->NextSubTitle ? view->NextSubTitle->GetNode() : nullptr, true);
}

// ---- the quest ----

void DialogueWindowController::StartQuest(int level) {
    if (location == 0) return;
    const Definitions::Quest* quest = Model ? Model->Quest.Value() : nullptr;
    if (!quest) return;
    // The substitute level is used for the analytics name alone. With a level of -1 and quest
    // levels 12 and 13, level 12 is reported while the command still carries -1.
    const int levelId = level >= 0 ? level : (quest->Levels.empty() ? 0 : quest->Levels.front());
    const auto* definitions = App::Definitions();
    const auto* definition = definitions ? definitions->MapLevels.Get(levelId) : nullptr;
    auto* lobby = App::Manager<Managers::Lobby>();
    AnalyticsController::UserCloseQuest("start");
    AnalyticsController::LevelAttempt(definition ? definition->Name : std::string(), lobby ? lobby->Class : 0,
                                      quest->IsPlot ? 1 : 0);
    // A copy: a later ally choice must not change the line-up sent.
    std::shared_ptr<TBattle> line;
    if (auto* gui = App::GUI(); gui && gui->FriendSelect && gui->FriendSelect->lastBattle)
        line = std::make_shared<TBattle>(*gui->FriendSelect->lastBattle);
    Send(StartQuestCommand(location, quest->ID, level, line));
}

void DialogueWindowController::CompleteQuest() {
    if (location == 0) return;
    CompleteQuestCommand complete;
    // Read before Close, which clears the location.
    complete.Location = location;
    Send(complete);
    Close();
}

void DialogueWindowController::Close() {
    // Outside the "Map" scene the call has no effect at all, and the window keeps its state.
    if (Scene::Scenes::Instance().ActiveSceneName() != "Map") return;
    AppController::Run(UpdateMapLater());
    WindowController::Close();
    // Lets the portraits of the next opening appear at maxSpeed.
    first = true;
    if (auto* view = View.Get(); view && view->Background) view->Background->color = Scene::Color{0, 0, 0, 1};
    for (int slot = 0; slot < 3; ++slot) {
        // Leaves each slot marked as empty, so the next opening does not fade out an old portrait
        // first.
        if (auto* image = Slot(slot)) image->color = Invisible;
        SetEmotion(slot, 0);
    }
    Clear();
}

// Uses no member of the window, so it can finish after the window is gone.
Task DialogueWindowController::UpdateMapLater() {
    co_await Seconds(0.1f);
    Send(UpdateMapCommand());
}

void DialogueWindowController::AddClose() { AnalyticsController::UserCloseQuest("close"); }

// Fills in the player's name, gender and class. Without a lobby the name is empty and the two
// numbers are 0.
std::string DialogueWindowController::ParseParams(const std::string& s) {
    auto* lobby = App::Manager<Managers::Lobby>();
    return Graph::ParseDialogueParams(s, lobby && lobby->Name ? *lobby->Name : std::string(), lobby ? lobby->Gender : 0,
                                      lobby ? lobby->Class : 0);
}

std::string DialogueWindowController::ParseSingle(const std::string& p) {
    auto* lobby = App::Manager<Managers::Lobby>();
    return Graph::ParseDialogueSingle(p, lobby && lobby->Name ? *lobby->Name : std::string(), lobby ? lobby->Gender : 0,
                                      lobby ? lobby->Class : 0);
}

}  // namespace Windows
