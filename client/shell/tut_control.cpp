/*
 * Decides which lobby hint or tutorial step the player sees. Loading the lobby requests the hint
 * timers over HTTP; once they are read, DoAsk requests the statistics, and DoReceive uses the
 * answer to pick one building hint and one tutorial step. Tapping a hint goes through ClickClose,
 * which reports it and reads the timers again. Separately, Update keeps the arena pointer and the
 * shield hint in line with the current screen. Nearly all state is static, so it outlasts any one
 * component, and views may be absent at any moment, hence the checks before each use.
 */
#include "client/shell/tut_control.h"

#include "client/battle/ultimate_skill_widget_view.h"
#include "client/shell/arena_building_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/loby.h"
#include "client/shell/shell_widgets.h"
#include "client/shell/tut_parts.h"
#include "client/shell/tutorial_widget.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/arena_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "diagnostics/analytics_controller.h"
#include "economy/messages/statistics.h"
#include "platform/device/preferences.h"
#include "platform/http/http.h"
#include "platform/log/log.h"
#include "platform/scene/scenes.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace {

// Falls back to id 0 when there is no lobby manager, so a request can still be formed.
std::string CharacterId() {
    auto* lobby = App::Manager<Managers::Lobby>();
    return std::to_string(lobby ? lobby->Character : 0);
}

// The API root followed by the path: the root ends in a slash, so the path
// begins with two, as the web back end expects of this client.
std::string Url(const char* path) {
    auto* root = AppController::Instance;
    return (root ? root->GetApiRoot() : std::string("http:///")) + path;
}

// Pointer i's text key; pointer 9 is the shield hint.
constexpr std::array<const char*, 10> TextKeys = {
    "hints_up_characteristics", "hints_up_skills",  "hints_luck_token", "hints_get_equipment",
    "hints_daily_tasks",        "hints_up_weapons", "hints_arena",      "hints_boss_labyrinth",
    "hints_create_item",        "popup_tutor_shield"};

// Gives null while the helper view is not built and for an index out of range. The callers rely on
// this instead of checking for themselves.
Scene::Node* Pointer(std::size_t index) {
    auto* gui = App::GUI();
    if (!gui || !gui->HelperWidget->View || index >= Widgets::HelperWidgetView::Pointers) return nullptr;
    return gui->HelperWidget->View->oneHelp[index].Get();
}

void ShowPointer(std::size_t index, bool shown) {
    if (auto* pointer = Pointer(index)) pointer->SetActive(shown);
}

void HideAllPointers() {
    for (std::size_t i = 0; i < Widgets::HelperWidgetView::Pointers; ++i) ShowPointer(i, false);
}

// An unknown name yields the pointer count, an index Pointer() rejects, so ShowPointer then does
// nothing.
std::size_t PointerOf(const std::string& helpName) {
    for (std::size_t i = 0; i < TutControl::helpNames.size(); ++i)
        if (helpName == TutControl::helpNames[i]) return i;
    return Widgets::HelperWidgetView::Pointers;
}

Scene::Node* BuildingNode(const std::shared_ptr<Buildings::BuildingController>& building) {
    return building ? building->view.Get() : nullptr;
}

template <class C>
Scene::Node* ViewNode(const std::shared_ptr<C>& controller) {
    return controller && controller->View ? controller->View->GetNode() : nullptr;
}

// A tap on that button closes the hint while its pointer is up.
void CloseOnTap(UI::Button* button, std::size_t pointer) {
    if (!button) return;
    button->onClick.AddListener([pointer] {
        // The pointer is looked up at the time of the tap, not captured, because the helper view
        // may have changed since binding. The index also goes into helpNames, so it must stay
        // below 9; the shield pointer cannot be bound this way.
        auto* node = Pointer(pointer);
        if (node && node->ActiveInHierarchy()) AppController::Run(TutControl::ClickClose(TutControl::helpNames[pointer]));
    });
}

// A hint with no recorded timer counts as due, the same as one whose timer is 0 or less.
bool Due(const char* name) {
    auto found = TutControl::helpTimes.find(name);
    return found == TutControl::helpTimes.end() || found->second <= 0;
}

// Adds up all entries of the prototype: two stacks of 2 and 4 count as 6.
int Amount(const Managers::Lobby& lobby, int prototype) {
    int amount = 0;
    for (const auto& item : lobby.Properties)
        if (item.Prototype == prototype) amount += item.Amount;
    return amount;
}

bool HoldsChest(const Managers::Lobby& lobby) {
    // Items without a definition are passed over.
    for (const auto& item : lobby.Properties)
        if (const auto* type = item.Definition(); type && type->Itemtype == "chest") return true;
    return false;
}

// The first match wins. A missing name gives 0, so callers cannot tell it from a reported zero.
int Value(const std::vector<std::pair<std::string, int>>& stat, const std::string& name) {
    for (const auto& [key, value] : stat)
        if (key == name) return value;
    return 0;
}

// The character-card hook of the after-chests step, added once.
SubscriptionId characterHook = 0;
// Kept for comparison and never dereferenced, so it may outlive the button it points to.
UI::Button* hookedButton = nullptr;

}  // namespace

TutControl::~TutControl() {
    // A newer component may already have taken the slot; it must not be cleared then.
    if (instance == this) instance = nullptr;
}

void TutControl::Awake() {
    instance = this;
    // The scene event belongs to a shared object, so the handler holds a checked reference, not a
    // bare `this`.
    Scene::Ref<TutControl> self(this);
    loadSubscription_ = Scene::Scenes::Instance().OnSceneLoaded.Add([self](const std::string& name, Scene::LoadMode) {
        if (self) self->SceneLoaded(name);
    });
}

void TutControl::OnDestroy() {
    Scene::Scenes::Instance().OnSceneLoaded.Remove(loadSubscription_);
    loadSubscription_ = 0;
}

void TutControl::SceneLoaded(const std::string& name) {
    ShieldCheck();
    Log::Info("Loade: {}", name);
    history.push_back(name);
    scene = name;
    // The history already includes this scene, so the lobby has to be at least the third scene
    // loaded before the hints are requested.
    if (name == "Lobby" && history.size() > 2) {
        AppController::Run(RequestHelps(true));
        PrefireBosses();
    }
}

void TutControl::PrefireBosses() {
    if (auto* gui = App::GUI()) gui->ArenaWindow->DoRequest();
}

void TutControl::Update() {
    auto* gui = App::GUI();
    // Copies the button's position every frame, so the pointer follows it when the window moves or
    // its layout changes.
    if (gui && gui->TutorialWidget->View && gui->ArenaWindow->View && gui->ArenaWindow->View->GoToScrimmageButton)
        if (auto* pointer = gui->TutorialWidget->View->StepNode(Widgets::TutorialWidgetView::ArenaPointer))
            pointer->SetPosition(gui->ArenaWindow->View->GoToScrimmageButton->Position());
    CheckArena();
    ShieldCheck();
}

void TutControl::CheckArena() {
    auto* gui = App::GUI();
    if (!gui || !gui->TutorialWidget->View) return;
    auto& arena = *gui->ArenaWindow;
    // Three conditions must hold together: G1 is 5, the arena window is up and its waiting panel
    // is closed. The ActiveSelf tests below limit SetActive to real changes, since this runs every
    // frame.
    const bool shown = st1.second == 5 && arena.IsShown() && !arena.WaitingPanelOpen();
    auto* pointer = gui->TutorialWidget->View->StepNode(Widgets::TutorialWidgetView::ArenaPointer);
    if (shown) {
        if (!gui->TutorialWidget->IsShown()) gui->TutorialWidget->Show();
        if (pointer && !pointer->ActiveSelf()) pointer->SetActive(true);
    } else if (pointer && pointer->ActiveSelf()) {
        pointer->SetActive(false);
    }
}

void TutControl::ShieldCheck() {
    auto* gui = App::GUI();
    if (!gui) return;
    const auto* gauge = gui->UltimateSkillWidget->View.Get();
    const int level = AnalyticsController::instance.llid;
    // Needs the battle scene, a gauge more than 0.33 full and level id 41 or 44. When any of these
    // stops holding, the next frame hides the hint.
    if (scene == "Battle" && gauge && gauge->full > 0.33f && (level == 41 || level == 44)) {
        if (!gui->HelperWidget->IsShown()) gui->HelperWidget->Show();
        // The building hints share the helper widget with the shield hint, so they are cleared
        // before it shows.
        for (std::size_t i = 0; i < ShieldPointer; ++i) ShowPointer(i, false);
        ShowPointer(ShieldPointer, true);
        return;
    }
    ShowPointer(ShieldPointer, false);
}

void TutControl::DoInit() {
    auto* gui = App::GUI();
    auto* town = App::Manager<Managers::Loby>();
    // Leaves before `first` is set, so a later call can still do the binding once the view exists.
    if (!gui || !gui->HelperWidget->View) return;
    struct Anchor {
        std::size_t pointer;
        Scene::Node* target;
        Scene::Vec3 delta;
    };
    // Rebuilt on each call because the town's nodes may be new. Pointer numbers follow helpNames,
    // so 5 is "shank" at the blacksmith. A null target is passed on as well; StickTo then leaves
    // the pointer where it is.
    const Anchor anchors[] = {
        {1, town ? BuildingNode(town->Abilities) : nullptr, {1.49f, 3.19f, 0}},
        {3, ViewNode(gui->ChestsWidget), {-1, 3.5f, 0}},
        {4, ViewNode(gui->MapWidget), {-1.73f, 3.5f, 0}},
        {5, town ? BuildingNode(town->Blacksmith) : nullptr, {1.49f, 3.19f, 0}},
        {6, town ? BuildingNode(town->Arena) : nullptr, {2, 4.13f, 0}},
        {7, town ? BuildingNode(town->Labyrint) : nullptr, {1.49f, 3.19f, 0}},
        {8, town ? BuildingNode(town->Sintez) : nullptr, {1.49f, 3.19f, 0}},
    };
    for (const auto& anchor : anchors)
        if (auto* pointer = Pointer(anchor.pointer))
            if (auto* stick = pointer->GetComponent<StickTo>())
                stick->Set(anchor.delta.x, anchor.delta.y, anchor.delta.z, anchor.target);
    // Everything below adds listeners or sets texts, and a second pass would make one tap run
    // ClickClose twice.
    if (first) return;
    first = true;
    for (std::size_t i = 0; i < helpNames.size(); ++i) {
        // emplace leaves a timer that has already been read untouched.
        helpTimes.emplace(helpNames[i], 0.0f);
        if (auto* pointer = Pointer(i))
            if (auto* button = pointer->GetComponent<UI::Button>()) {
                const std::string name = helpNames[i];
                button->onClick.AddListener([name] { AppController::Run(ClickClose(name)); });
            }
    }
    // Covers the shield pointer too, which has a text but no timer and no name in helpNames. The
    // text sits on the pointer's first child.
    for (std::size_t i = 0; i < TextKeys.size(); ++i)
        if (auto* pointer = Pointer(i); pointer && pointer->ChildCount() > 0)
            if (auto* text = pointer->Child(0)->GetComponent<UI::Text>()) text->text = DictCorrection::GetStr(TextKeys[i]);
    // The buildings close their own hints when tapped; these are the rest.
    if (gui->CharacterWidget->View) CloseOnTap(gui->CharacterWidget->View->CharacterButton.Get(), 0);
    if (gui->ChestsWidget->View) CloseOnTap(gui->ChestsWidget->View->ArenaButton.Get(), 3);
    if (gui->MapWidget->View) CloseOnTap(gui->MapWidget->View->MapButton.Get(), 4);
}

void TutControl::HandleHelp() {
    FillHelpTimes();
    // Clearing all pointers first is what keeps at most one building hint on screen. The shield
    // hint goes as well, but Update restores it while its conditions hold.
    HideAllPointers();
    auto* lobby = App::Manager<Managers::Lobby>();
    if (!lobby) return;
    auto* gui = App::GUI();
    const int a78 = Amount(*lobby, 78), a79 = Amount(*lobby, 79), a80 = Amount(*lobby, 80);
    const int tickets = gui ? gui->ArenaWindow->ArenaCards : 0;
    struct Rule {
        std::size_t pointer;
        bool holds;
    };
    // In this order; the first that holds and is due shows.
    const auto rules = {
        Rule{3, HoldsChest(*lobby)},
        Rule{0, Widgets::BaseAttributesWidgetController::GetPoints() >= 1},
        Rule{1, lobby->Gold > 1000 || lobby->runes > 500},
        Rule{4, mapQuest >= 1},
        Rule{5, a78 > 5 || a79 > 5 || a80 > 5},
        Rule{6, tickets >= 3},
        Rule{7, Amount(*lobby, 403) >= 3},
        Rule{8, Amount(*lobby, 404) >= 1},
    };
    // The order of the rules is their priority. With a chest in hand but 30 left on the "chests"
    // timer, and one attribute point unspent, rule 3 is passed over and pointer 0 shows. Pointer 2
    // has no rule, so it is not raised here.
    for (const auto& rule : rules) {
        if (rule.pointer == 5) Log::Info("Shanks: {} {} {}", a78, a79, a80);
        if (rule.holds && Due(helpNames[rule.pointer])) {
            ShowPointer(rule.pointer, true);
            return;
        }
    }
}

// The stages are stored and the building hint is refreshed in any scene; the tutorial step below
// is chosen in the lobby alone. Names missing from the answer count as 0.
void TutControl::DoReceive(const std::vector<std::pair<std::string, int>>& stat) {
    Log::Info("Recevero");
    auto* gui = App::GUI();
    if (gui) gui->TutorialWidget->Clean();
    const int g0 = Value(stat, "G0");
    st1 = {"G1", Value(stat, "G1")};
    st2 = {"G2", Value(stat, "G2")};
    const int chests = Value(stat, "totalChestsOpened");
    rns_global = Value(stat, "totalRunesSpent");
    HandleHelp();
    if (scene != "Lobby" || !gui) return;
    using Step = Widgets::TutorialWidgetView;
    auto& preferences = Device::Preferences::Shared();
    // Either statistic can mark the chest stage: G0 at 4 or G1 at 8.
    const bool chestsStage = g0 == 4 || st1.second == 8;
    int step = -1;
    // Order matters, since the next branch also accepts G0 = 3. With G0 at 3, no runes spent gives
    // the abilities step and 120 spent gives the character card. With G0 at 4, no opened chests
    // gives the chests step; after that, the step following the chests shows until "lobby_time"
    // goes above 1.
    if (g0 == 3 && rns_global == 0) {
        step = Step::AbilitiesStep;
    } else if (g0 == 3 || g0 == 1) {
        step = Step::CharacterCard;
    } else if (chestsStage && chests == 0) {
        step = Step::Chests;
    } else if (chestsStage && (!preferences.HasKey("lobby_time") || preferences.GetInt("lobby_time") <= 1)) {
        step = Step::AfterChests;
        auto* card = gui->CharacterWidget->View ? gui->CharacterWidget->View->CharacterButton.Get() : nullptr;
        // Hooks a given button once, however many answers arrive. A different address means the
        // view was rebuilt and its new button needs its own hook.
        if (card && (hookedButton != card || !characterHook)) {
            hookedButton = card;
            // Storing 2 is what ends this step: the branch above no longer matches at the next
            // answer.
            characterHook = card->onClick.AddListener([] { Device::Preferences::Shared().SetInt("lobby_time", 2); });
        }
    }
    if (step >= 0) gui->TutorialWidget->ShowStep(step);
}

// `instance` is left alone because it follows the component's lifetime. mapQuest returns to 1, not
// 0, so the "daily" hint may show again.
void TutControl::ResetStatics() {
    helpTimes.clear();
    history.clear();
    scene.clear();
    st1 = {};
    st2 = {};
    rns_global = 0;
    mapQuest = 1;
    first = false;
    characterHook = 0;
    hookedButton = nullptr;
}


void TutControl::FillHelpTimes() {
    // Adds missing names as due and keeps the timers already known.
    for (const char* name : helpNames) helpTimes.emplace(name, 0.0f);
}

// Parses without exceptions. A body that is not a JSON object gives false; an object without a
// "data" array gives true and changes nothing.
bool TutControl::ReadHelps(const std::string& body) {
    auto doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    const auto data = doc.find("data");
    if (data == doc.end() || !data->is_array()) return true;
    for (const auto& entry : *data) {
        if (!entry.is_object()) continue;
        const auto tip = entry.find("tip");
        const auto left = entry.find("left");
        // A malformed entry is skipped by itself and the rest still count. An entry with tip "lab"
        // and left 120 makes Due("lab") false, which holds back pointer 7.
        if (tip == entry.end() || !tip->is_string() || left == entry.end() || !left->is_number()) continue;
        helpTimes[tip->get<std::string>()] = left->get<float>();
    }
    return true;
}

Task TutControl::RequestHelps(bool doAsk) {
    Http::Request request;
    request.Url = Url("/character/get_help/");
    request.Form = Http::Fields{{"character_id", CharacterId()}};
    auto response = Http::Client::Shared().Send(request);
    std::function<bool()> done = [response] { return response->Done; };
    co_await Until(done);
    // The body is parsed only after a successful response, so an error page cannot alter the
    // timers.
    if (!response->Succeeded() || !ReadHelps(response->Body)) {
        Log::Warning("Helps not read: {}", response->Error.empty() ? std::string("not JSON") : response->Error);
        co_return;
    }
    // ClickClose passes false, so closing one hint does not bring up the next straight away.
    if (doAsk) DoAsk();
}

// The name is taken by value because the routine goes on after its caller has returned.
Task TutControl::ClickClose(std::string helpName) {
    // Hidden before the request, so the tap takes effect at once. If the request fails the hint
    // stays hidden, but its old timer remains, and HandleHelp may raise it again.
    ShowPointer(PointerOf(helpName), false);
    Http::Request request;
    request.Url = Url("/character/set_help/");
    request.Form = Http::Fields{{"character_id", CharacterId()}, {"help_name", helpName}};
    auto response = Http::Client::Shared().Send(request);
    std::function<bool()> done = [response] { return response->Done; };
    co_await Until(done);
    if (!response->Succeeded()) co_return;
    Log::Info("Help closed: {}", helpName);
    co_await RequestHelps(false);
}

void TutControl::DoAsk() {
    GetStatisticCommand command;
    command.stat = {"G0", "G1", "G3", "totalChestsOpened", "totalRunesSpent", "totalNumberPvP", "G2"};
    command.forUp = false;
    command.forTutor = true;
    // The answer is not awaited here; DoReceive handles the statistics when they come. Without a
    // client nothing is sent.
    if (auto* client = App::Client()) client->Send(command);
}
