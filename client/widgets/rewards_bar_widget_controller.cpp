/*
 * Drives the map's chapter bars, the three-slot detail panel and the chapter films with their
 * typed subtitles. Show sends a request, the answer arrives through ReceiveChapterAns, and Fill
 * then lays out the bars around cur, the selected index into the sorted chapter list. The panel
 * keeps its own index, mainCur, which OpenMain copies from cur and the arrows move. Taking a
 * reward plays the film first; EndVideo then runs the stored afterFilm callback, which sends the
 * command and refills the bars. Callbacks that reach the controller hold weak references and check
 * that it still exists before acting.
 */
#include "client/widgets/rewards_bar_widget_controller.h"

#include "client/battle/music_control.h"
#include "client/battle/test_sound_trigger.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/text_case.h"
#include "client/widgets/property_widget_controller.h"
#include "client/widgets/widget_parts.h"
#include "client/widgets/utf8_text.h"
#include "client/windows/shop_reward_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "diagnostics/analytics_controller.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/library.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/routine/routines.h"
#include "platform/scene/resources.h"
#include "pve/messages/map.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Widgets {

namespace {

// A reference that resolves to nothing is skipped, so callers may write to texts that a template
// leaves out.
void Write(const Scene::Ref<UI::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->text = value;
}

void Active(Scene::Node* node, bool active) {
    if (node) node->SetActive(active);
}

// The client-language text of a game-data key; the key itself without one.
std::string LangText(const std::string& key) {
    const auto* definitions = App::Definitions();
    const auto* entry = definitions ? definitions->FindLang(key) : nullptr;
    return entry ? entry->GetText() : key;
}

// A reward cell from "Widgets/reward" that opens the item card of what the
// owner names at the time of the tap.
std::shared_ptr<PropertyWidgetController> RewardCell(Scene::Node* parent, std::function<std::pair<int, int>()> what,
                                                     Scene::Vec2 at = {}) {
    auto cell = Managers::GUI::Create<PropertyWidgetController>("Widgets/reward", parent, false);
    Scene::Node* node = cell->ViewNode();
    if (auto* rt = UI::RectTransform::Of(node)) rt->SetAnchoredPosition(at);
    auto* button = node ? node->GetComponent<UI::Button>() : nullptr;
    // The template may come without a button; one is added so that the cell can still be tapped.
    if (!button && node) button = node->AddComponent<UI::Button>();
    if (button)
        button->onClick.AddListener([what = std::move(what)] {
            // Looked up on each tap; without a GUI or a property window the tap does nothing.
            auto* gui = App::GUI();
            if (!gui || !gui->PropertyWindow) return;
            const auto [item, amount] = what();
            gui->PropertyWindow->SetItem(item, amount);
            gui->PropertyWindow->Show(true);
        });
    return cell;
}

// A OneBar has no pointer to its controller, so SetState reaches DrawSegments through the GUI's
// widget. Null when the GUI or the widget is not there, and the segments are then left undrawn.
RewardsBarWidgetController* Bar() {
    auto* gui = App::GUI();
    return gui && gui->RewardsBarWidget ? gui->RewardsBarWidget.get() : nullptr;
}

// Changes only the alpha of the image on the button's own node. The node stays active and its
// listeners stay attached, so this dims or blanks a button without disabling it.
void SetAlpha(const Scene::Ref<UI::Button>& button, float alpha) {
    if (auto* b = button.Get())
        if (auto* image = b->GetNode()->GetComponent<UI::Image>()) image->color.a = alpha;
}

}  // namespace

// ---- one bar ----

void OneBar::Bind() {
    // Only references that are still empty are looked up, so Bind can run again without replacing
    // what is already set.
    Scene::Node* root = GetNode();
    if (!main) main = FindBelow<UI::Button>(root, "Main");
    if (!missionText) missionText = FindBelow<UI::Text>(root, "MissionText");
    if (!reward) reward = FindBelow<UI::Text>(root, "Reward");
    if (!arL) arL = FindBelow<UI::Button>(root, "ArL");
    if (!arR) arR = FindBelow<UI::Button>(root, "ArR");
    if (!endo) endo = FindBelow<UI::Text>(root, "Endo");
}

void OneBar::SetState(const Definitions::MapCharacter& chapter, const std::string& state, int gl) {
    Scene::Node* root = GetNode();
    m = chapter;
    if (auto* caption = root->Find("ready/Text"))
        if (auto* text = caption->GetComponent<UI::Text>()) text->text = DictCorrection::GetStr("hard_part_button_123");
    Scene::Node* progress = root->Find("progress");
    Scene::Node* ready = root->Find("ready");
    Scene::Node* passive = root->Find("passive");
    // All three state nodes are hidden first and one is shown below, so a bar reused for another
    // chapter never shows two states at once. A state string that matches none of the branches
    // leaves all three hidden.
    for (auto* child : {ready, passive, progress}) Active(child, false);
    const int item = chapter.RewardItem;
    const int amount = chapter.RewardAmount;
    auto what = [item, amount] { return std::pair{item, amount}; };
    if (!elementProgress && progress) elementProgress = RewardCell(progress, what);
    // The ready cell keeps clear of the take button's middle.
    if (!elementReady && ready) elementReady = RewardCell(ready, what, {-65, 0});
    if (state == "passive") {
        Active(passive, true);
    } else if (state == "progress") {
        Active(progress, true);
        // With the short goal "Win battles", gl 2 and a goal of 5 this reads "Win battles 2/5".
        Write(missionText, chapter.GoalTextShort + " " + std::to_string(gl) + "/" + std::to_string(chapter.GoalAmount));
        if (elementProgress) elementProgress->SetContent(item, amount, 0);
        Scene::Node* button = main ? main->GetNode() : nullptr;
        // Segments are drawn only in the progress state; the check on the child count guards
        // Child(1), the segment holder.
        if (auto* bar = Bar(); bar && button && button->ChildCount() > 1) bar->DrawSegments(button->Child(1), chapter, gl);
    } else if (state == "ready") {
        Active(ready, true);
        if (elementReady) elementReady->SetContent(item, amount, 0);
    }
}

// ---- view ----

void RewardsBarWidgetView::Read(const nlohmann::json& fields) {
    UIView::Read(fields);
    // A missing or non-string field gives a null sprite instead of an error, so each sprite is
    // optional in the template.
    auto sprite = [&](const char* key) -> Scene::SpritePtr {
        if (!fields.contains(key) || !fields[key].is_string()) return nullptr;
        return Scene::Resources::Instance().LoadSprite(fields[key].get<std::string>());
    };
    locked = sprite("locked");
    taken = sprite("taken");
    barCom = sprite("barCom");
    barNoCom = sprite("barNoCom");
    // The clips are art: the template names them with their lengths.
    if (fields.contains("clips") && fields["clips"].is_array())
        for (const auto& clip : fields["clips"]) {
            // Entries without a string name are skipped. A clip without a length is registered
            // with 1.0. PlayVideo later plays only names that are in this list.
            if (!clip.is_object() || !clip.contains("name") || !clip["name"].is_string()) continue;
            clips.push_back(clip["name"].get<std::string>());
            Media::VideoPlayer::RegisterClip(clips.back(), clip.value("length", 1.0));
        }
}

void RewardsBarWidgetView::Bind() {
    UIView::Bind();
    Scene::Node* root = GetNode();
    // Collected only while the list is empty, so a second Bind does not add the same bars twice.
    // Children without a OneBar are passed over, and the order of the children becomes the order
    // in which Fill hands out chapters.
    if (missions.empty())
        if (Scene::Node* bars = root->Find("Bars"))
            for (std::size_t i = 0; i < bars->ChildCount(); ++i)
                if (auto* bar = bars->Child(i)->GetComponent<OneBar>()) missions.emplace_back(bar);
    BindChild(main, "Main");
    BindChild(close, "Main/Close");
    BindChild(arL, "Main/ArL");
    BindChild(arR, "Main/ArR");
    BindChild(mainBlack, "Main/Black");
    BindChild(playVideo, "Main/PlayVideo");
    // The order must match the slot numbers: 0 centre, 1 left, 2 right. FillSlots and MoveDir
    // address the neighbours by these numbers.
    static constexpr const char* SlotPaths[Slots] = {"Main/Chaps/Centre", "Main/Chaps/Left", "Main/Chaps/Right"};
    for (int s = 0; s < Slots; ++s) {
        const std::string at = SlotPaths[s];
        BindChild(chaps[s], at);
        BindChild(missionText[s], at + "/MissionText");
        BindChild(fullMissionText[s], at + "/FullMissionText");
        BindChild(missionImage[s], at + "/Image");
        BindChild(mainBar[s], at + "/Bar");
        BindChild(mainRew[s], at + "/Rew");
        BindChild(ok[s], at + "/Ok");
        BindChild(borders[s], at + "/Border");
    }
    BindChild(videoBlack, "Video");
    BindChild(rawImage, "Video/Raw");
    BindChild(videoPlr, "Video/Raw");
    // When the video surface has no player of its own, one is added to the same node.
    if (!videoPlr && rawImage) videoPlr = rawImage->GetNode()->AddComponent<Media::VideoPlayer>();
    BindChild(subtitle, "Video/Subtitle");
    BindChild(skipVideo, "Video/Skip");
}

// ---- controller ----

void RewardsBarWidgetController::LoadChapters() {
    // Rebuilt from the definitions on every call, so calling it again does not pile up duplicates.
    // Without definitions the list ends up empty, and index checks elsewhere then reject every
    // chapter. The stable sort keeps chapters with equal Sorting in their loaded order.
    chapters.clear();
    if (const auto* definitions = App::Definitions())
        for (const auto& chapter : definitions->MapChapter) chapters.push_back(chapter);
    std::stable_sort(chapters.begin(), chapters.end(),
                     [](const auto& a, const auto& b) { return a.Sorting < b.Sorting; });
}

void RewardsBarWidgetController::Start() {
    auto* view = View.Get();
    LoadChapters();
    if (!view) return;
    // Binding comes before the listeners are attached, since the code below reads the references
    // that it fills.
    view->Bind();
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    // Attaches a member function to a button. The listener keeps only a weak pointer, so the
    // button does not keep the controller alive, and a tap after the controller is gone does
    // nothing.
    auto on = [self](const Scene::Ref<UI::Button>& button, void (RewardsBarWidgetController::*act)()) {
        if (auto* b = button.Get())
            b->onClick.AddListener([self, act] {
                if (auto locked = self.lock()) (static_cast<RewardsBarWidgetController*>(locked.get())->*act)();
            });
    };
    if (auto* close = view->close.Get())
        close->onClick.AddListener([main = view->main] {
            if (auto* node = main.Get()) node->SetActive(false);
        });
    on(view->arR, &RewardsBarWidgetController::ArrowRight);
    on(view->arL, &RewardsBarWidgetController::ArrowLeft);
    on(view->playVideo, &RewardsBarWidgetController::PlayVideo);
    on(view->skipVideo, &RewardsBarWidgetController::SkipVideo);
    // A film that reaches its end goes through the same EndVideo as a skipped one, so a waiting
    // afterFilm runs in both cases.
    if (auto* player = view->videoPlr.Get())
        player->loopPointReached.Add([self](Media::VideoPlayer*) {
            if (auto locked = self.lock()) static_cast<RewardsBarWidgetController*>(locked.get())->EndVideo();
        });
    if (auto* skip = view->skipVideo.Get())
        if (auto* caption = skip->GetNode()->Find("Text"))
            if (auto* text = caption->GetComponent<UI::Text>()) text->text = DictCorrection::GetStr("hard_part_text_124");
    for (auto& ref : view->missions) {
        auto* bar = ref.Get();
        if (!bar) continue;
        Scene::Ref<OneBar> barRef(bar);
        on(bar->main, &RewardsBarWidgetController::OpenMain);
        // Both arrows of a bar do the same thing: they make that bar's chapter the current one and
        // lay the bars out again. The index is read at the time of the tap, because Fill can give
        // the bar another chapter after this listener was attached.
        auto pick = [self, barRef] {
            auto locked = self.lock();
            auto* one = barRef.Get();
            if (!locked || !one) return;
            auto* owner = static_cast<RewardsBarWidgetController*>(locked.get());
            owner->cur = one->indx;
            owner->Fill();
        };
        if (auto* b = bar->arL.Get()) b->onClick.AddListener(pick);
        if (auto* b = bar->arR.Get()) b->onClick.AddListener(pick);
        // The first child is the "ready" node, which is shown only once the goal is reached, so
        // its button is the one that takes the reward.
        if (bar->GetNode()->ChildCount() > 0)
            if (auto* take = bar->GetNode()->Child(0)->GetComponent<UI::Button>())
                take->onClick.AddListener([self] {
                    if (auto locked = self.lock()) static_cast<RewardsBarWidgetController*>(locked.get())->TakeReward();
                });
    }
}

void RewardsBarWidgetController::Show() {
    // Both selections are cleared, so the Fill that follows the answer picks the first chapter
    // with an open reward. Nothing is filled here; the bars change when the answer arrives.
    cur = -1;
    mainCur = -1;
    UIControllerBase::Show();
    GetFullChapterCommand ask;
    ask.who = 0;
    if (auto* client = App::Client()) client->Send(ask);
}

void RewardsBarWidgetController::ReceiveChapterAns(std::shared_ptr<Models::ChapterAnswer> ans) {
    curChapters = std::move(ans);
    // The game data may have been loaded after the widget started.
    LoadChapters();
    Fill();
}

// Turns an index into the sorted list into the answer's entry by comparing IDs. If the chapter at
// index 2 has ID 40, Entry(2) looks for the entry with id 40, not 2. Null covers no answer yet, an
// index out of range and a chapter the answer does not list. The pointer belongs to curChapters
// and must not be kept across a new answer.
const Models::OneChapter* RewardsBarWidgetController::Entry(int c) const {
    if (!curChapters || c < 0 || c >= static_cast<int>(chapters.size())) return nullptr;
    for (const auto& one : curChapters->smalls)
        if (one && one->id == chapters[static_cast<std::size_t>(c)].ID) return one.get();
    return nullptr;
}

int RewardsBarWidgetController::PreviousOpen(int c) const {
    // Chapters that are locked or absent from the answer are stepped over, so with 0 and 1 open
    // and 2 locked, a call with 3 returns 1.
    for (int i = c - 1; i >= 0; --i)
        if (const auto* e = Entry(i); e && e->available > 0) return i;
    return -1;
}

int RewardsBarWidgetController::NextOpen(int c) const {
    for (int i = c + 1; i < static_cast<int>(chapters.size()); ++i)
        if (const auto* e = Entry(i); e && e->available > 0) return i;
    return -1;
}

int RewardsBarWidgetController::NextShown(int c) const {
    const int open = NextOpen(c);
    if (open >= 0) return open;
    // No later chapter is open at this point, so c + 1, if it exists, is a locked one. The panel
    // can thus show one locked chapter as a preview after the last open one.
    return c + 1 < static_cast<int>(chapters.size()) ? c + 1 : -1;
}

void RewardsBarWidgetController::DrawSegments(Scene::Node* holder, const Definitions::MapCharacter& chapter,
                                              int gl) const {
    if (!holder || holder->ChildCount() == 0) return;
    const auto* view = View.Get();
    // Copies the first child until there is one segment per goal step. Surplus segments from a
    // longer chapter are kept and hidden below rather than destroyed. With a goal of 3, gl 1 and 5
    // existing children, segment 0 gets barCom, 1 and 2 get barNoCom, and 3 and 4 are switched
    // off.
    while (static_cast<int>(holder->ChildCount()) < chapter.GoalAmount)
        Scene::Instantiate(holder->Child(0), holder);
    for (std::size_t k = 0; k < holder->ChildCount(); ++k) {
        Scene::Node* segment = holder->Child(k);
        const int index = static_cast<int>(k);
        segment->SetActive(index < chapter.GoalAmount);
        if (auto* image = segment->GetComponent<UI::Image>(); image && view)
            image->sprite = index < gl ? view->barCom : view->barNoCom;
    }
}

// Assigns the chapters that are open and whose reward is not taken to the bars, one each, then
// sets their states and drawing order. It needs the chapter list and the answer, and can be called
// again whenever cur or either of those changes.
void RewardsBarWidgetController::Fill() {
    auto* view = View.Get();
    Log::Info("Filling: {}", cur);
    if (!view) return;
    std::vector<int> candidates;
    if (curChapters)
        for (const auto& one : curChapters->smalls) {
            // Candidates follow the order of the answer, not Sorting. Their values are indexes
            // into chapters, and an entry whose ID is not in the game data adds none.
            if (!one || one->available <= 0 || one->takenReward != 0) continue;
            for (std::size_t i = 0; i < chapters.size(); ++i)
                if (chapters[i].ID == one->id) candidates.push_back(static_cast<int>(i));
        }
    // A selection that is already set is kept; only a negative cur moves to the first candidate.
    if (cur < 0 && !candidates.empty()) cur = candidates.front();
    auto& bars = view->missions;
    if (bars.empty()) return;
    // With no reward left to take, only the first bar stays, with its "passive" child on, and its
    // caption offers to watch the completed story. The segment holder and the button's third child
    // are hidden; the normal path below switches them on again.
    if (candidates.empty()) {
        for (std::size_t i = 1; i < bars.size(); ++i)
            if (auto* bar = bars[i].Get()) bar->GetNode()->SetActive(false);
        if (auto* bar = bars[0].Get()) {
            Scene::Node* node = bar->GetNode();
            node->SetActive(true);
            for (std::size_t k = 0; k < 3 && k < node->ChildCount(); ++k) node->Child(k)->SetActive(k == 1);
            Write(bar->missionText, "");
            Write(bar->endo, "СМОТРЕТЬ ПРОЙДЕННУЮ ИСТОРИЮ");
            if (Scene::Node* button = bar->main ? bar->main->GetNode() : nullptr) {
                if (button->ChildCount() > 1) button->Child(1)->SetActive(false);
                if (button->ChildCount() > 2) button->Child(2)->SetActive(false);
            }
            bar->indx = 1;
        }
        cur = 1;
        return;
    }
    // Undoes what the branch without candidates did to the first bar, which would otherwise keep
    // its caption and hidden child once new chapters open.
    if (auto* first = bars[0].Get()) {
        if (Scene::Node* button = first->main ? first->main->GetNode() : nullptr; button && button->ChildCount() > 2)
            button->Child(2)->SetActive(true);
        Write(first->endo, "");
    }
    for (std::size_t i = 0; i < bars.size(); ++i) {
        auto* bar = bars[i].Get();
        if (!bar) continue;
        const bool shown = i < candidates.size();
        // Bars beyond the number of candidates get index -1 and are hidden. With 2 candidates and
        // 3 bars, the third goes dark; candidates beyond the number of bars are not shown.
        bar->indx = shown ? candidates[i] : -1;
        bar->GetNode()->SetActive(shown);
        if (!shown) continue;
        if (Scene::Node* button = bar->main ? bar->main->GetNode() : nullptr; button && button->ChildCount() > 1)
            button->Child(1)->SetActive(true);
        const auto& chapter = chapters[static_cast<std::size_t>(bar->indx)];
        const auto* entry = Entry(bar->indx);
        if (!entry || entry->takenReward != 0) continue;
        if (bar->indx == cur) {
            // The current bar alone shows progress or a reward: with a goal of 5, 4 completed
            // goals give "progress" and 5 or more give "ready". Other bars are "passive" whatever
            // their progress.
            if (entry->completedGoals < chapter.GoalAmount) {
                bar->SetState(chapter, "progress", entry->completedGoals);
            } else {
                Log::Info("riba:{} {}", bar->indx, chapter.RewardItem);
                bar->SetState(chapter, "ready", entry->completedGoals);
            }
        } else {
            bar->SetState(chapter, "passive", entry->completedGoals);
        }
    }
    // Left to right as siblings; the bars right of the current one first,
    // the current one last, so it is drawn on top.
    std::vector<OneBar*> shown;
    OneBar* current = nullptr;
    for (auto& ref : bars)
        if (auto* bar = ref.Get(); bar && bar->GetNode()->ActiveSelf()) {
            shown.push_back(bar);
            if (bar->indx == cur) current = bar;
        }
    // The layout below is built around the current bar, so when no visible bar holds cur, all of
    // them are hidden.
    if (!current) {
        for (auto* bar : shown) bar->GetNode()->SetActive(false);
        return;
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](OneBar* a, OneBar* b) { return a->GetNode()->LocalPosition().x < b->GetNode()->LocalPosition().x; });
    int base = 0;
    if (!shown.empty()) {
        // The lowest sibling index among the shown bars is the base, so the renumbering starts
        // where the group already stood in its parent.
        base = shown.front()->GetNode()->SiblingIndex();
        for (auto* bar : shown) base = std::min(base, bar->GetNode()->SiblingIndex());
    }
    for (std::size_t i = 0; i < shown.size(); ++i) shown[i]->GetNode()->SetSiblingIndex(base + static_cast<int>(i));
    const float x = current->GetNode()->LocalPosition().x;
    // Each bar right of the current one is moved to the front in turn, which reverses their order.
    // Bars A, B, C, D from left to right with B current end up as D, C, A, B: C is drawn over D,
    // and B over everything.
    for (auto* bar : shown)
        if (bar->GetNode()->LocalPosition().x > x) bar->GetNode()->SetAsFirstSibling();
    current->GetNode()->SetAsLastSibling();
}

void RewardsBarWidgetController::OpenMain() {
    AnalyticsController::OpenChapter();
    mainCur = cur;
    FillSlots(mainCur);
}

// Draws the centre chapter and its neighbours, then shows or hides the side slots and arrows. A
// side without a neighbour is hidden. The right side also needs an open centre, so paging stops at
// the first locked chapter: with 0 and 1 open and 2 locked, the right arrow shows on 1 but not on
// 2.
void RewardsBarWidgetController::FillSlots(int centre) {
    auto* view = View.Get();
    if (!view) return;
    // An index outside the list shows nothing.
    if (centre < 0 || centre >= static_cast<int>(chapters.size())) return;
    FillMain(centre, 0);
    const int left = PreviousOpen(centre);
    const int right = NextShown(centre);
    if (left >= 0) FillMain(left, 1);
    if (right >= 0) FillMain(right, 2);
    const bool open = Entry(centre) && Entry(centre)->available > 0;
    SetShown(view->arL, left >= 0);
    SetShown(view->chaps[1], left >= 0);
    SetShown(view->arR, open && right >= 0);
    SetShown(view->chaps[2], open && right >= 0);
}

void RewardsBarWidgetController::FillMain(int c, int s) {
    auto* view = View.Get();
    if (!view || c < 0 || c >= static_cast<int>(chapters.size()) || s < 0 || s >= RewardsBarWidgetView::Slots) return;
    const auto& chapter = chapters[static_cast<std::size_t>(c)];
    const auto* entry = Entry(c);
    // A chapter without an entry counts as having no progress, and further down it is drawn as
    // locked.
    const int gl = entry ? entry->completedGoals : 0;
    SetShown(view->main, true);
    Log::Info("FillMain: {} {} {}", s, c, chapters.size());
    // The texts are written in steps, and later ones replace earlier ones: the plain goal first,
    // then the completed text when the reward is taken, and last the closed texts when the chapter
    // is not open. Changing this order changes which text wins.
    Write(view->fullMissionText[s], chapter.GoalTextFull);
    // A video name shorter than two characters counts as no film, and the play button is then made
    // invisible. Only the centre slot decides this.
    if (s == 0) SetAlpha(view->playVideo, chapter.Video.size() < 2 ? 0.0f : 1.0f);
    for (int k = 0; k < RewardsBarWidgetView::Slots; ++k)
        if (!elementProgress[k] && view->mainRew[k])
            elementProgress[k] = RewardCell(view->mainRew[k].Get(), [self = weak_from_this()] {
                auto locked = self.lock();
                const auto& centre = locked ? static_cast<RewardsBarWidgetController*>(locked.get())->m : std::nullopt;
                return centre ? std::pair{centre->RewardItem, centre->RewardAmount} : std::pair{0, 0};
            });
    if (s == 0) m = chapter;
    Write(view->missionText[s], chapter.GoalTextShort + " " + std::to_string(gl) + "/" + std::to_string(chapter.GoalAmount));
    // The border is green once the goal is reached, whether or not the reward has been taken, and
    // white before that.
    if (auto* border = view->borders[s].Get())
        border->color = gl >= chapter.GoalAmount ? Scene::Color(0, 1, 0, 1) : Scene::Color(1, 1, 1, 1);
    auto& cell = elementProgress[s];
    if (cell) cell->SetContent(chapter.RewardItem, chapter.RewardAmount, 0);
    const bool taken = entry && entry->takenReward != 0;
    if (taken) Write(view->fullMissionText[s], chapter.GoalTextCompleted);
    // The reward cell and the "ok" mark exclude each other: a taken reward hides the cell and
    // shows the mark.
    if (cell && cell->ViewNode()) cell->ViewNode()->SetActive(!taken);
    SetShown(view->ok[s], taken);
    DrawSegments(view->mainBar[s].Get(), chapter, gl);
    const bool open = entry && entry->available > 0;
    if (!open) {
        if (auto* image = view->missionImage[s].Get()) image->sprite = view->locked;
        Write(view->missionText[s], LangText("closed_chapter_header"));
        Write(view->fullMissionText[s], LangText("closed_chapter_text"));
    } else if (auto* library = App::Manager<Managers::Library>(); library && view->missionImage[s]) {
        library->SetImageSprite(view->missionImage[s].Get(), chapter.Icon);
    }
}

void RewardsBarWidgetController::ArrowRight() {
    if (isMoving) return;
    // The target is fixed before the slide starts. The callback applies that index, so mainCur
    // changes only once the slots have finished moving.
    const int target = NextShown(mainCur);
    if (target < 0) return;
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    AppController::Run(MoveDir(1, [self, target] {
        auto locked = self.lock();
        if (!locked) return;
        auto* owner = static_cast<RewardsBarWidgetController*>(locked.get());
        owner->mainCur = target;
        owner->FillSlots(target);
    }));
}

void RewardsBarWidgetController::ArrowLeft() {
    if (isMoving) return;
    const int target = PreviousOpen(mainCur);
    if (target < 0) return;
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    AppController::Run(MoveDir(-1, [self, target] {
        auto locked = self.lock();
        if (!locked) return;
        auto* owner = static_cast<RewardsBarWidgetController*>(locked.get());
        owner->mainCur = target;
        owner->FillSlots(target);
    }));
}

// Slides all slots by one position, puts them back, and lets act fill them with the new chapters.
// With the centre at 0 and the right slot at 800, dir 1 moves everything 800 to the left; the
// slots then return to their starts while the target chapter is drawn in the centre, so the
// neighbour seems to have become the centre.
Task RewardsBarWidgetController::MoveDir(int dir, std::function<void()> act) {
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    auto* view = View.Get();
    if (!view || !view->chaps[0]) {
        // Without a view or a centre slot there is nothing to animate, so the page change is
        // applied at once.
        if (act) act();
        co_return;
    }
    isMoving = true;
    diro = dir;
    SetAlpha(view->arL, 0.5f);
    SetAlpha(view->arR, 0.5f);
    // The view can go away while the routine waits for a frame, so after each wait it is fetched
    // again through this reference instead of the raw pointer.
    Scene::Ref<RewardsBarWidgetView> viewRef(view);
    std::array<Scene::Vec3, RewardsBarWidgetView::Slots> starts{};
    for (int s = 0; s < RewardsBarWidgetView::Slots; ++s)
        if (auto* slot = view->chaps[s].Get()) starts[s] = slot->LocalPosition();
    auto* target = view->chaps[dir > 0 ? 2 : 1].Get();
    // A missing target slot gives distance 0; the slide loop is then skipped and act runs straight
    // away.
    const float distance = target ? std::fabs(target->LocalPosition().x - starts[0].x) : 0.0f;
    float travelled = 0;
    while (travelled < distance) {
        co_await NextFrame{};
        auto* v = viewRef.Get();
        if (!v || self.expired()) co_return;
        const float dt = Engine::Instance().DeltaTime();
        if (auto* black = v->mainBlack.Get()) black->color.a = std::min(0.75f, black->color.a + 2 * dt);
        // With an easing value of 1 and a frame of 1/60 second, a step is a tenth of the distance,
        // so the slide takes about ten frames.
        float step = distance * dt * 6 * v->easing.Evaluate(travelled / distance);
        // An easing value of zero or less would stop the slide for good, because the curve is read
        // at the travelled share, which would no longer change. The plain speed is used instead.
        if (step <= 0) step = distance * dt * 6;
        // Cuts the last step so that the slots travel the distance and no further.
        step = std::min(step, distance - travelled);
        travelled += step;
        for (auto& slot : v->chaps)
            if (auto* node = slot.Get()) node->Translate({-static_cast<float>(dir) * step, 0, 0});
    }
    auto* v = viewRef.Get();
    if (!v || self.expired()) co_return;
    // The slots must be back at their starts before act refills them; otherwise the new centre
    // chapter would be drawn one position to the side.
    for (int s = 0; s < RewardsBarWidgetView::Slots; ++s)
        if (auto* slot = v->chaps[s].Get()) slot->SetLocalPosition(starts[s]);
    SetAlpha(v->arL, 1);
    SetAlpha(v->arR, 1);
    if (act) act();
    float alpha = 0.75f;
    if (auto* black = v->mainBlack.Get()) black->color.a = alpha;
    while (alpha > 0) {
        co_await NextFrame{};
        auto* now = viewRef.Get();
        if (!now || self.expired()) co_return;
        // The dark layer fades much faster than it came: at 60 frames a second alpha goes 0.75,
        // 0.45, 0.15, 0.
        alpha = std::max(0.0f, alpha - 18 * Engine::Instance().DeltaTime());
        if (auto* black = now->mainBlack.Get()) black->color.a = alpha;
    }
    // Cleared only after the fade, so the arrows stay blocked during it as well.
    isMoving = false;
}

std::pair<Scene::Vec2, Scene::Vec2> RewardsBarWidgetController::VideoAnchors(int width, int height) {
    // A screen of no size keeps the full surface.
    if (width <= 0 || height <= 0) return {{0, 0}, {1, 1}};
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // A screen wider than 16:9 gets bars at the sides. For 2000 by 900 the film is 1600 wide, a is
    // 0.2, and the anchors run from 0.1 to 0.9 across the full height.
    if (w / h > 16.0f / 9.0f) {
        const float a = 1 - h * 16.0f / 9.0f / w;
        return {{a / 2, 0}, {1 - a / 2, 1}};
    }
    // Otherwise the bars go above and below. For 1600 by 1200 the width is 0.75 of what 16:9 would
    // need at that height, so b is 0.125 and the anchors run from 0.125 to 0.875. At exactly 16:9
    // b is about 0 and the film fills the screen.
    const float b = (1 - w / (h * 16.0f / 9.0f)) / 2;
    return {{0, b}, {1, 1 - b}};
}

void RewardsBarWidgetController::PlayVideo() {
    auto* view = View.Get();
    if (!view) return;
    // The anchors are worked out on each play, so they follow the current screen size.
    if (auto* raw = view->rawImage.Get()) {
        const auto [min, max] = VideoAnchors(Scene::Screen::width, Scene::Screen::height);
        raw->rectTransform()->SetAnchors(min, max);
    }
    // With the detail panel open the film belongs to the chapter in its centre, otherwise to the
    // current bar. An index out of range gives an empty name.
    const bool panel = view->main && view->main->ActiveSelf();
    const int index = panel ? mainCur : cur;
    const std::string name =
        index >= 0 && index < static_cast<int>(chapters.size()) ? chapters[static_cast<std::size_t>(index)].Video : "";
    lastPlay = name;
    // The added underscore keeps a name such as "part1" from also matching the subtitle keys of
    // "part10", since Subtitles searches for the name as a substring.
    AppController::Run(PlaySubtitle(name + "_", view->subtitle, view->videoPlr));
    const bool known = !name.empty() && std::find(view->clips.begin(), view->clips.end(), name) != view->clips.end();
    // A chapter whose film is not a registered clip goes straight to EndVideo, so a reward that
    // waits in afterFilm is still taken.
    if (!known) {
        EndVideo();
        return;
    }
    TestSoundTrigger::Stop("map");
    TestSoundTrigger::Play(name, 0, false);
    SetShown(view->videoBlack, true);
    if (auto* player = view->videoPlr.Get()) {
        // The clip is set before the restart, so that Play starts the new film.
        player->clip = name;
        player->Stop();
        player->Play();
    }
}

void RewardsBarWidgetController::EndVideo() {
    auto* view = View.Get();
    if (view) {
        SetShown(view->videoBlack, false);
        if (auto* player = view->videoPlr.Get()) player->Stop();
    }
    TestSoundTrigger::Play("map", 0, false);
    if (afterFilm) {
        // The callback is run from a copy because the one set by TakeReward clears afterFilm as it
        // starts. Run in place, it would destroy itself while still executing.
        auto act = afterFilm;
        act();
    }
}

void RewardsBarWidgetController::SkipVideo() {
    // EndVideo does not stop the film's sound, so a skip stops it here by the name PlayVideo
    // remembered.
    TestSoundTrigger::Stop(lastPlay);
    EndVideo();
}

// Stores the actual taking of the reward in afterFilm and starts the film. PlayVideo, a skip or
// the end of the film leads to EndVideo, which runs it. The chapter is read from cur at that
// moment, not when the button was tapped.
void RewardsBarWidgetController::TakeReward() {
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    afterFilm = [self] {
        auto locked = self.lock();
        if (!locked) return;
        auto* owner = static_cast<RewardsBarWidgetController*>(locked.get());
        // Cleared first, so that a film played later just to watch it does not take a reward
        // again.
        owner->afterFilm = nullptr;
        const int c = owner->cur;
        if (c < 0 || c >= static_cast<int>(owner->chapters.size())) return;
        const auto chapter = owner->chapters[static_cast<std::size_t>(c)];
        MusicControl::ShankSucClick();
        AnalyticsController::RewardChapter(chapter.Name);
        // The server knows chapters by their ID.
        TakeChapterRewardCommand take;
        take.chapter = chapter.ID;
        take.prot = chapter.RewardItem;
        take.amount = chapter.RewardAmount;
        if (auto* client = App::Client()) client->Send(take);
        if (owner->curChapters) {
            auto& smalls = owner->curChapters->smalls;
            // The entry is dropped from the local answer without waiting for the server, so the
            // Fill below no longer offers this chapter.
            smalls.erase(std::remove_if(smalls.begin(), smalls.end(), [&](const auto& one) { return one && one->id == chapter.ID; }),
                         smalls.end());
        }
        // With no selection, Fill moves on to the first remaining candidate.
        owner->cur = -1;
        owner->Fill();
        // The window is created on the first reward and reused afterwards. Without a canvas
        // controller it is not created, and the reward is taken without being shown.
        if (!owner->rewardWindow && CanvasController::Instance)
            owner->rewardWindow = Managers::GUI::Create<Windows::ShopRewardWindowController>(
                "Windows/ShopReward", CanvasController::Instance->WidgetsContainer.Get(), true);
        if (owner->rewardWindow) {
            const auto* definitions = App::Definitions();
            const auto* type = definitions ? definitions->ItemTypes.Get(chapter.RewardItem) : nullptr;
            // An item without a type definition gets an empty rarity.
            owner->rewardWindow->SetContent(chapter.RewardItem, chapter.RewardAmount, type ? type->Rarity : std::string());
            owner->rewardWindow->Show();
        }
    };
    PlayVideo();
}

// ---- subtitles ----

std::optional<float> RewardsBarWidgetController::KeyTime(const std::string& key, const char* tag) {
    // The first occurrence of the tag is used, so the tag must not appear earlier in the key. The
    // offset 3 is the length of the tags "st_" and "fn_", and 9 is two minute characters, one
    // separator and six for the seconds. For "st_01:02.500" the result is 62.5.
    const auto at = key.find(tag);
    if (at == std::string::npos || at + 3 + 9 > key.size()) return std::nullopt;
    const char* begin = key.data() + at + 3;
    // Digits and the decimal point only: no sign, exponent, "inf" or "nan".
    const auto plain = [](const char* from, const char* to) {
        return std::all_of(from, to, [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    };
    // The separator at position 2 is left out of the check, so any character can stand there.
    if (!plain(begin, begin + 2) || !plain(begin + 3, begin + 9)) return std::nullopt;
    int minutes = 0;
    double seconds = 0;
    auto m = std::from_chars(begin, begin + 2, minutes);
    auto s = std::from_chars(begin + 3, begin + 9, seconds);
    // Both numbers must use up their whole field: "1." as minutes or "02.5.0" as seconds passes
    // the character check but stops early here and gives no time.
    if (m.ec != std::errc() || m.ptr != begin + 2 || s.ec != std::errc() || s.ptr != begin + 9) return std::nullopt;
    return static_cast<float>(minutes * 60 + seconds);
}

std::vector<Bideo> RewardsBarWidgetController::Subtitles(const std::string& name) {
    std::vector<Bideo> lines;
    const auto* definitions = App::Definitions();
    // An empty name is refused because an empty substring would be found in every key.
    if (!definitions || name.empty()) return lines;
    for (const auto& entry : definitions->Lang) {
        if (entry.Key.find(name) == std::string::npos) continue;
        auto beg = KeyTime(entry.Key, "st_");
        auto end = KeyTime(entry.Key, "fn_");
        // A line needs both a start and an end; a key that lacks either is logged and left out,
        // and the others still load.
        if (!beg || !end) {
            Log::Info("subtitle key without readable times: {}", entry.Key);
            continue;
        }
        lines.push_back({*beg, *end, entry.GetText()});
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Bideo& a, const Bideo& b) { return a.beg < b.beg; });
    return lines;
}

std::string RewardsBarWidgetController::Typed(const std::string& phrase, std::size_t revealed) {
    // The starts are byte offsets with one more entry for the end, hence the minus one; the list
    // must therefore not be empty. Cutting at these offsets keeps a multi-byte character whole.
    // For "ABC" with one revealed, A stays plain and BC goes inside the transparent colour tag.
    const auto starts = CharacterStarts(phrase);
    const std::size_t count = starts.size() - 1;
    if (revealed >= count) return phrase;
    const std::size_t cut = starts[revealed];
    return phrase.substr(0, cut) + "<color=#ffffff00>" + phrase.substr(cut) + "</color>";
}

Task RewardsBarWidgetController::PlaySubtitle(std::string key, Scene::Ref<UI::Text> text,
                                              Scene::Ref<Media::VideoPlayer> player) {
    lastSubtitle = key;
    if (auto* p = player.Get()) {
        p->Stop();
        p->Play();
    }
    if (inSub) {
        // Only one routine may write the text. The newer one raises another, waits until the older
        // one has left its loops and cleared inSub, and only then lowers the flag and claims
        // inSub. Lowering it earlier would let the older one carry on.
        another = true;
        while (inSub) co_await NextFrame{};
    }
    another = false;
    inSub = true;
    auto show = [&text](const std::string& value, float alpha) {
        if (auto* t = text.Get()) {
            t->text = value;
            t->color = Scene::Color(1, 1, 1, alpha);
        }
    };
    show("", 1);
    // Set after the wait above, so the line times count from the start of the film and not from
    // what played meanwhile.
    if (auto* p = player.Get()) p->time = 0;
    const auto lines = Subtitles(key);
    auto videoTime = [&player] { return player ? player->time : -1.0; };
    for (const auto& line : lines) {
        while (!another && player && videoTime() < line.beg) co_await NextFrame{};
        if (another || !player || !text) break;
        // The character starts are taken from the upper-case text, since that is the string that
        // gets cut.
        const std::string phrase = TextCase::Upper(line.phrase);
        const auto starts = CharacterStarts(phrase);
        const std::size_t count = starts.size() - 1;
        show(Typed(phrase, 0), 1);
        // Each character other than a space costs 0.05 seconds, so 40 of them take about 2
        // seconds. Typing does not stop at the line's end time; a line that runs past it is typed
        // out and then fades without a further wait.
        for (std::size_t i = 0; i < count && !another; ++i) {
            // A space shows without a wait.
            if (phrase[starts[i]] != ' ') co_await Seconds(0.05f);
            if (another || !text) break;
            show(Typed(phrase, i + 1), 1);
        }
        while (!another && player && videoTime() <= line.end) co_await NextFrame{};
        float alpha = 1;
        // The fade takes about half a second: alpha falls by 2 per second.
        while (!another && text && alpha > 0) {
            co_await NextFrame{};
            alpha = std::max(0.0f, alpha - 2 * Engine::Instance().DeltaTime());
            if (auto* t = text.Get()) t->color = Scene::Color(1, 1, 1, alpha);
        }
        // Clears the text and restores full alpha for the next line. This also happens when a
        // newer call has interrupted, so that call starts from an empty text.
        show("", 1);
        if (another || !player || !text) break;
    }
    // Reached on every way out of the loop, because the loop is left by break and not by return. A
    // newer call waits for exactly this.
    inSub = false;
}

}  // namespace Widgets
