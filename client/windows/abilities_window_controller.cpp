/*
 * Runs the skill tree window: columns of skill cells, the lines between skills that unlock each
 * other, and the bars of equipped skills. SetContent takes the player's skills, gathers the
 * replacements that equipped passives cause, fills the bars and starts BuildTree, which fills the
 * columns and, a frame later, draws the lines. The definitions in `skills` stay the originals;
 * CheckReplace turns them into what is displayed, and CheckOriginal turns an id back before an
 * upgrade is sent. Changes to skills leave as commands to the server, and the window redraws when
 * new content is set.
 */
#include "client/windows/abilities_window_controller.h"
#include "client/windows/skill_changes.h"

#include "client/battle/music_control.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/tut_control.h"
#include "client/shell/tutorial_widget.h"
#include "client/widgets/currency_widget_controller.h"
#include "client/widgets/skills_tree_subwidget_controller.h"
#include "client/windows/select_skill_window_controller.h"
#include "client/windows/skill_description_window_controller.h"
#include "client/windows/vip_shop_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/messages/progression.h"
#include "core/tools.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/library.h"
#include "platform/log/log.h"
#include "pve/messages/quests.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace Windows {

namespace {

const Models::DefinitionsHolder* Defs() { return App::Definitions(); }
Managers::Lobby* Lobby() { return App::Manager<Managers::Lobby>(); }

// Accepts a null root, so lookups can be chained on parts a template may not have.
Scene::Node* Under(Scene::Node* root, std::string_view path) { return root ? root->Find(path) : nullptr; }

template <class T>
T* ComponentUnder(Scene::Node* root, std::string_view path) {
    Scene::Node* node = Under(root, path);
    return node ? node->GetComponent<T>() : nullptr;
}

// The first pair of the skill that names `prerequisite`, read as the
// original reads it: the third pair when neither the first nor the second matches.
int NeededLevel(const Definitions::Skill& skill, int prerequisite) {
    if (skill.UnlockSkill1 == prerequisite) return skill.UnlockSkillLevel1;
    if (skill.UnlockSkill2 == prerequisite) return skill.UnlockSkillLevel2;
    return skill.UnlockSkillLevel3;
}

// Check this before trusting NeededLevel, which returns the third pair's level even for a skill
// that is not a prerequisite at all.
bool Names(const Definitions::Skill& skill, int prerequisite) {
    return skill.UnlockSkill1 == prerequisite || skill.UnlockSkill2 == prerequisite ||
           skill.UnlockSkill3 == prerequisite;
}

void Send(const ICommand& command) {
    if (auto* client = App::Client()) client->Send(command);
}

}  // namespace

// ---- view ----

void AbilitiesWindowView::Read(const nlohmann::json& fields) {
    WindowView::Read(fields);
    auto& resources = Scene::Resources::Instance();
    // The default path covers a missing key only; a key that holds something other than a string
    // makes the JSON library throw.
    passImgDisAct = resources.LoadSprite(fields.value("passImgDisAct", "Frames/skill_passive_learnt"));
    passImgDisDis = resources.LoadSprite(fields.value("passImgDisDis", "Frames/skill_passive_locked"));
    actImgDisAct = resources.LoadSprite(fields.value("actImgDisAct", "Frames/skill_active_learnt"));
    actImgDisDis = resources.LoadSprite(fields.value("actImgDisDis", "Frames/skill_active_locked"));
}

void AbilitiesWindowView::Bind() {
    WindowView::Bind();
    BindChild(Currency, "Currency");
    BindChild(Content, "Tree/Content");
    BindChild(Connection, "Connection");
    BindChild(Connections, "Tree/Connections");
    BindChild(ActiveSkills, "Right/ActiveSkills");
    BindChild(PassiveSkills, "Right/PassiveSkills");
}

// Keeps the tutorial pointer on the middle part of the fifth column while rns_global is below 1,
// and hides it otherwise. The child numbers 6 and 1 and the column index 4 depend on the order of
// objects in the templates, so reordering those moves or loses the pointer.
void AbilitiesWindowView::Update() {
    auto* gui = App::GUI();
    if (!gui || !gui->TutorialWidget || !TutControl::instance || !gui->AbilitiesWindow) return;
    Scene::Node* widget = gui->TutorialWidget->ViewNode();
    Scene::Node* pointer = widget ? widget->Child(6) : nullptr;
    if (!pointer) return;
    const auto& columns = gui->AbilitiesWindow->elements;
    Scene::Node* column = columns.size() > 4 && columns[4] ? columns[4]->ViewNode() : nullptr;
    Scene::Node* target = column ? column->Child(1) : nullptr;
    if (TutControl::rns_global < 1 && target) {
        pointer->SetActive(true);
        pointer->SetPosition(target->Position());
    } else {
        pointer->SetActive(false);
    }
}

// ---- slots ----

void SelectedSkill::Call() {
    Log::Info("call selector");
    // A cleared slot has no skill, so its tap does nothing.
    if (!Skill) return;
    auto* gui = App::GUI();
    if (!gui || !gui->SkillDescriptionWindow) return;
    gui->SkillDescriptionWindow->Show();
    gui->SkillDescriptionWindow->SetContent(*Skill, replaces, maxLevel, false, false);
}

// The slot keeps the address of the skill, not a copy, so the definition must outlive the slot's
// use of it. The changes are copied, since the window rebuilds its own list with each new content.
void SelectedSkill::SetSkill(const Definitions::Skill& skill, const std::vector<Definitions::SkillChange>& changes) {
    Skill = &skill;
    maxLevel = AbilitiesWindowController::MaxLevel(skill.ID);
    SetShown(frameAvaliable, false);
    SetShown(plus, false);
    if (auto* image = icon.Get()) {
        image->GetNode()->SetActive(true);
        if (auto* library = App::Manager<Managers::Library>()) library->SetImageSprite(image, skill.Icon);
    }
    replaces = changes;
}

// Empties the slot; showPlus decides whether it is then displayed as available, with its frame and
// plus sign.
void SelectedSkill::Clear(bool showPlus) {
    Skill = nullptr;
    SetShown(icon, false);
    SetShown(frameAvaliable, showPlus);
    SetShown(plus, showPlus);
}

// ---- lines ----

void Connection::SetPosition(int from, int to, Scene::Vec2 a, Scene::Vec2 b, float canvasScale) {
    // The ids are how SetConnection finds this line again for the same pair of skills.
    FromSkill = from;
    ToSkill = to;
    Scene::Node* node = Prefab.Get();
    if (!node) return;
    node->SetActive(true);
    const Scene::Vec2 d = b - a;
    // The points are in scene units while the rectangle's size is in canvas units, hence the
    // division. For a = (0, 0), b = (300, 400) and a scale of 2, the distance 500 gives a length
    // of 250, centred at (150, 200) and turned by about 53 degrees.
    length = d.Length() / (canvasScale > 0 ? canvasScale : 1.0f);
    if (auto* r = rect.Get()) r->SetSizeDelta({length, r->SizeDelta().y});
    node->SetPosition({(a.x + b.x) / 2, (a.y + b.y) / 2, node->Position().z});
    node->SetRotation(std::atan2(d.y, d.x) * 180.0f / 3.14159265f);
}

// Needs the length that SetPosition stores, so that call must come first. The line fills by
// have/required, and while levels are missing a point on its middle shows how many.
void Connection::SetSettings(int have, int required) {
    // A need of 0 or less is met.
    const float ratio = required > 0 ? static_cast<float>(have) / static_cast<float>(required) : 1.0f;
    const float len = length > 0 ? length : 1.0f;
    const float r = std::fabs(ratio);
    // Once there is progress, the fill starts 120 units in from one end, and until the need is met
    // it stops 120 units before the other. With a length of 400, s is 0.3 and e is 0.7, so 1 level
    // of 4 gives 0.3 + 0.4 * 0.25 = 0.4. No progress gives 0 and a met need gives 1.
    const float s = r >= 0.01f ? 120.0f / len : 0.0f;
    const float e = r <= 0.99f ? (len - 120.0f) / len : 1.0f;
    const float fill = s + (e - s) * std::clamp(ratio, 0.0f, 1.0f);
    if (auto* line = lineValue.Get()) line->fillAmount = fill;
    // The upper limit is kept at 0 or more because std::clamp requires its low bound not to exceed
    // its high one.
    const int remaining = std::clamp(required - have, 0, std::max(required, 0));
    SetShown(pointPrefab, remaining > 0);
    if (remaining <= 0) {
        if (have < required) return;
        // With the need met, each end shows its back marker unless the cell's "Amount" is visible
        // there.
        for (auto* marker : {&startSkl, &endSkl}) {
            Scene::Node* m = marker->Get();
            if (!m) continue;
            Scene::Node* cell = m->Parent();
            Scene::Node* amount = cell && cell->Child(1) ? cell->Child(1)->Find("Amount") : nullptr;
            m->SetActive(!(amount && amount->ActiveInHierarchy()));
        }
        return;
    }
    float pointWidth = 0;
    if (auto* point = pointPrefab.Get())
        if (auto* pr = UI::RectTransform::Of(point)) pointWidth = pr->rect().Size().x;
    // a and b are where the centred point begins and ends as shares of the line, so the point
    // fills in step with the line passing under it. For a length of 400 and a point 80 wide they
    // are 0.4 and 0.6: a line fill of 0.5 half fills the point, and 0.6 fills it.
    const float a = (len - pointWidth) / (2 * len);
    const float b = (len + pointWidth) / (2 * len);
    const float pointFill = b > a ? (fill - a) / (b - a) : 0.0f;
    if (auto* value = pointValue.Get()) value->fillAmount = pointFill;
    if (auto* text = pointText.Get()) {
        text->text = std::to_string(remaining);
        text->color = Tools::HexToColor(pointFill > 0.5f ? "62bf16" : "85543e");
        // The line's node is turned to follow its direction; the number is set back to no rotation
        // so it stays upright.
        text->GetNode()->SetRotation(0);
    }
}

// ---- window ----

int AbilitiesWindowController::MaxLevel(int skill) {
    // Scans all rows and keeps the highest level, so the table needs no particular order. A skill
    // without rows, or missing definitions, gives 0.
    const auto* definitions = Defs();
    if (!definitions) return 0;
    const Definitions::SkillLevels* highest = nullptr;
    for (const auto& row : definitions->SkillLevels)
        if (row.Skill == skill && (!highest || row.Level > highest->Level)) highest = &row;
    return highest ? highest->Level : 0;
}

void AbilitiesWindowController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    if (view->ButtonClose) view->ButtonClose->onClick.AddListener([] {
        if (TutControl::instance) TutControl::DoAsk();
        Send(UpdateMapCommand());
    });
    if (view->Currency) {
        runes = Managers::GUI::Create<Widgets::CurrencyWidgetController>("Subwidget/Currency", view->Currency.Get(), false);
    }
    if (const auto* definitions = Defs()) rune = definitions->ItemTypes.Get(38);

    // Click handlers hold the window weakly. If it is gone, the lock yields null, the cast keeps
    // it null and the click is dropped.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    auto click = [self](int column, int row) {
        return [self, column, row] {
            auto locked = self.lock();
            if (auto* window = static_cast<AbilitiesWindowController*>(locked.get()))
                window->OnClickHandler(column, row, true);
        };
    };
    for (int i = 0; view->Content && i < Columns; ++i) {
        auto column =
            Managers::GUI::Create<Widgets::SkillsTreeSubwidgetController>("Subwidget/SkillsTreeElement", view->Content.Get(), true);
        // Stopping here, instead of skipping one, keeps a column's place in `elements` equal to
        // the index its handlers captured and to the TreeX of its skills.
        if (!column) break;
        // Columns are found by index in the scene as in the list.
        if (auto* node = column->ViewNode()) node->SetName("Column" + std::to_string(i));
        column->OnTopSkillClicked = click(i, 0);
        column->OnMiddleSkillClicked = click(i, 1);
        column->OnBottomSkillClicked = click(i, 2);
        elements.push_back(std::move(column));
    }
    // The template itself stays hidden; only its copies are ever shown as lines.
    SetShown(view->Connection, false);
    // These lines form a starting stock. SetConnection adds more when all of them are in use.
    for (int i = 0; i < Lines; ++i) CreateLine();

    const std::pair<Scene::Node*, std::vector<std::shared_ptr<SelectedSkill>>*> lists[] = {
        {view->ActiveSkills.Get(), &activeSkills}, {view->PassiveSkills.Get(), &passiveSkills}};
    // There are as many slots as the template has children, in child order, and EquipSkill's index
    // counts in that same order.
    for (const auto& [parent, list] : lists) {
        for (std::size_t i = 0; parent && i < parent->ChildCount(); ++i) {
            Scene::Node* image = parent->Child(i);
            auto slot = std::make_shared<SelectedSkill>();
            slot->button = image->GetComponent<UI::Button>();
            slot->frameAvaliable = Under(image, "Image/FrameAvaliable");
            slot->plus = Under(image, "Image/Plus");
            slot->icon = ComponentUnder<UI::Image>(image, "Image/SkillIcon");
            // The listener holds the slot weakly; the window's list is what keeps it alive.
            std::weak_ptr<SelectedSkill> weakSlot = slot;
            if (slot->button) slot->button->onClick.AddListener([weakSlot] {
                if (auto s = weakSlot.lock()) s->Call();
            });
            list->push_back(std::move(slot));
        }
    }
}

// Returns null when the view, the template or the parent for lines is missing. A new line starts
// inactive, which is the sign of a free line for SetConnection.
std::shared_ptr<Connection> AbilitiesWindowController::CreateLine() {
    auto* view = View.Get();
    if (!view || !view->Connection || !view->Connections) return nullptr;
    Scene::Node* node = Scene::Instantiate(view->Connection.Get(), view->Connections.Get());
    node->SetActive(false);
    auto line = std::make_shared<Connection>();
    line->Prefab = node;
    line->rect = UI::RectTransform::Of(node);
    line->lineValue = ComponentUnder<UI::Image>(node, "Value");
    line->pointPrefab = Under(node, "Point");
    line->pointValue = ComponentUnder<UI::Image>(node, "Point/Value");
    line->pointText = ComponentUnder<UI::Text>(node, "Point/Amount");
    connections.push_back(line);
    return line;
}

void AbilitiesWindowController::Show() {
    WindowController::Show();
    AppController::Run(BuildTree());
}

// Hiding the lines also frees them: the next build may take any inactive line for any pair.
void AbilitiesWindowController::Close() {
    for (auto& column : elements)
        if (column) column->Close();
    for (auto& line : connections)
        if (line) SetShown(line->Prefab, false);
    WindowController::Close();
    if (TutControl::instance) AppController::Run(TutControl::RequestHelps(true));
}

void AbilitiesWindowController::FillRunes(int amount) {
    // Tried again here because the definitions may not have been available in Start.
    if (!rune)
        if (const auto* definitions = Defs()) rune = definitions->ItemTypes.Get(38);
    if (!runes) return;
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    runes->SetContent(rune ? rune->Icon : std::string(), amount, Scene::Color(1.0f, 0.92f, 0.016f, 1.0f), [self] {
        auto locked = self.lock();
        if (auto* window = static_cast<AbilitiesWindowController*>(locked.get())) window->RuneClick();
    });
}

void AbilitiesWindowController::RuneClick() {
    auto* lobby = Lobby();
    if (lobby && lobby->Staff) Send(ResetSkillsProgressCommand());
    VipShopController::stageClick = 1;
    CanvasController::SetScreen("Vipshop");
}

// Takes a changed amount of the rune item alone, updating the lobby's count and the counter
// without rebuilding the tree. Other items are ignored.
void AbilitiesWindowController::SetRuneProperty(const Models::Property& property) {
    if (property.Prototype != 38) return;
    if (auto* lobby = Lobby()) lobby->runes = property.Amount;
    FillRunes(property.Amount);
}

// The order of steps matters: the slots are emptied and `replaces` is rebuilt from the equipped
// passives before any slot is filled. BuildTree comes last because it reads both the slots and the
// replacements.
void AbilitiesWindowController::SetContent(const std::vector<std::shared_ptr<Models::SkillInfo>>& skillsInfo) {
    auto* lobby = Lobby();
    const auto* definitions = Defs();
    int amount = 0;
    if (lobby)
        for (const auto& p : lobby->Properties)
            if (p.Prototype == 38) {
                amount = p.Amount;
                break;
            }
    if (lobby) lobby->runes = amount;
    FillRunes(amount);

    for (auto* list : {&activeSkills, &passiveSkills})
        for (auto& slot : *list)
            if (slot) slot->Clear(false);
    replaces.clear();

    skills.clear();
    if (definitions && lobby)
        for (const auto& skill : definitions->Skills)
            if (skill.Class == lobby->Class) skills.push_back(&skill);
    // Gives null for a skill of another class, so such entries neither add replacements nor fill a
    // slot.
    auto classSkill = [this](int id) -> const Definitions::Skill* {
        for (const auto* skill : skills)
            if (skill->ID == id) return skill;
        return nullptr;
    };
    // A separate pass, because a passive late in the list may replace a skill that comes earlier
    // in it.
    for (const auto& info : skillsInfo) {
        const auto* skill = info && info->Slot >= 1 ? classSkill(info->Skill) : nullptr;
        if (skill && skill->Passive && !skill->SkillChange.empty())
            replaces.insert(replaces.end(), skill->SkillChange.begin(), skill->SkillChange.end());
    }
    // Slots count from 1 in the skill info and from 0 in the bars, so slot 1 goes to index 0. A
    // slot below 1 means not equipped.
    for (const auto& info : skillsInfo)
        if (const auto* skill = info && info->Slot >= 1 ? classSkill(info->Skill) : nullptr)
            EquipSkill(*CheckReplace(*skill), info->Slot - 1);

    if (auto* gui = App::GUI(); gui && gui->SkillDescriptionWindow) gui->SkillDescriptionWindow->UpdateContent(replaces);
    AppController::Run(BuildTree());
}

// Must hold before TreeX is used as an index into `elements`; rows run from 0 to 2.
bool AbilitiesWindowController::Placed(const Definitions::Skill& skill) const {
    return skill.TreeX >= 0 && skill.TreeX < static_cast<int>(elements.size()) && skill.TreeY >= 0 && skill.TreeY <= 2;
}

// A non-null result also proves that the column exists, which SetConnection relies on when it asks
// the columns for positions.
Scene::Node* AbilitiesWindowController::CellOf(const Definitions::Skill& skill) const {
    if (!Placed(skill) || !elements[static_cast<std::size_t>(skill.TreeX)]) return nullptr;
    return elements[static_cast<std::size_t>(skill.TreeX)]->GetPosObj(skill.TreeY);
}

Task AbilitiesWindowController::BuildTree() {
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    auto* lobby = Lobby();
    int highest = 0;
    for (const auto* skill : skills) {
        if (!Placed(*skill)) continue;
        // The cell displays the replacement, and the bars hold replacements too, so equipped is
        // judged by the displayed id. The learnt level and the highest level are looked up under
        // the original id.
        const auto* shown = CheckReplace(*skill);
        bool equipped = false;
        for (const auto* list : {&activeSkills, &passiveSkills})
            for (const auto& slot : *list)
                if (slot && slot->Skill && slot->Skill->ID == shown->ID) equipped = true;
        auto& column = elements[static_cast<std::size_t>(skill->TreeX)];
        if (column)
            column->SetSkill(shown, skill->TreeY, equipped, lobby ? lobby->GetSkillLevel(skill->ID) : 0,
                             MaxLevel(skill->ID));
        highest = std::max(highest, skill->TreeX);
    }
    // Shows the columns up to the last one that holds a skill, empty ones between them included:
    // with a highest TreeX of 3, columns 0 to 3 appear.
    for (int i = 0; i <= highest && i < static_cast<int>(elements.size()); ++i)
        if (elements[static_cast<std::size_t>(i)]) elements[static_cast<std::size_t>(i)]->Show();
    if (auto* view = View.Get(); view && view->Content)
        if (auto* group = view->Content->GetComponent<UI::HorizontalLayoutGroup>()) group->Arrange();
    // Lines are placed from cell positions, so they wait one frame after the columns are shown and
    // arranged. The window may be gone by then, so from here on it is reached only through the
    // lock.
    co_await NextFrame();
    auto locked = self.lock();
    auto* window = static_cast<AbilitiesWindowController*>(locked.get());
    if (!window || !window->View) co_return;
    const auto all = window->skills;
    for (const auto* skill : all) window->SetConnections(*skill);
}

// Draws a line to each skill that names this one as a prerequisite. Two skills that name each
// other are therefore visited twice, once from each side.
void AbilitiesWindowController::SetConnections(const Definitions::Skill& skill) {
    for (const auto* s : skills)
        if (s && Names(*s, skill.ID)) SetConnection(skill, *s);
}

void AbilitiesWindowController::SetConnection(const Definitions::Skill& from, const Definitions::Skill& to) {
    // Nothing to draw to a skill the tree does not place, nor to itself.
    if (from.ID == to.ID) return;
    Scene::Node* fromCell = CellOf(from);
    Scene::Node* toCell = CellOf(to);
    if (!fromCell || !toCell) return;
    auto* lobby = Lobby();
    auto learnt = [lobby](int id) { return lobby ? lobby->GetSkillLevel(id) : 0; };
    int required = NeededLevel(to, from.ID);
    int have = learnt(from.ID);
    Scene::Vec2 a = elements[static_cast<std::size_t>(from.TreeX)]->GetPos(from.TreeY);
    Scene::Vec2 b = elements[static_cast<std::size_t>(to.TreeX)]->GetPos(to.TreeY);
    Scene::Node* startCell = fromCell;
    Scene::Node* endCell = toCell;
    // When each skill unlocks the other, the line shows the direction with fewer levels missing.
    // If one way needs 5 with 1 learnt and the other needs 3 with 2 learnt, 1 is less than 4, so
    // the ends and the numbers are swapped.
    if (Names(from, to.ID)) {
        const int reverse = NeededLevel(from, to.ID);
        if (reverse - learnt(to.ID) < required - have) {
            std::swap(a, b);
            std::swap(startCell, endCell);
            required = reverse;
            have = learnt(to.ID);
        }
    }
    std::shared_ptr<Connection> line;
    // The pair is matched in either direction, so two skills that unlock each other share one
    // line. Only then is a free line taken, and a new one is created last.
    for (auto& c : connections)
        if (c && ((c->FromSkill == from.ID && c->ToSkill == to.ID) || (c->FromSkill == to.ID && c->ToSkill == from.ID))) {
            line = c;
            break;
        }
    if (!line)
        for (auto& c : connections)
            if (c && c->Prefab && !c->Prefab->ActiveSelf()) {
                line = c;
                break;
            }
    if (!line) line = CreateLine();
    if (!line) return;
    line->startSkl = Under(startCell, "MarkerBack");
    line->endSkl = Under(endCell, "MarkerBack");
    float scale = 1.0f;
    // SetPosition needs the canvas scale to turn the distance into canvas units; without a canvas
    // it stays 1.
    if (auto* canvas = line->Prefab ? UI::Canvas::Of(line->Prefab.Get()) : nullptr) scale = canvas->GetNode()->LossyScale().x;
    line->SetPosition(from.ID, to.ID, a, b, scale);
    line->SetSettings(have, required);
}

void AbilitiesWindowController::OnClickHandler(int posX, int posY, bool show) {
    const Definitions::Skill* skill = nullptr;
    for (const auto* s : skills)
        if (s->TreeX == posX && s->TreeY == posY) {
            skill = s;
            break;
        }
    auto* gui = App::GUI();
    if (!skill || !gui || !gui->SkillDescriptionWindow) return;
    auto& card = *gui->SkillDescriptionWindow;
    // Read before Show, because the card is told whether it was already open. With `show` false
    // the content is still set, but a closed card is not opened here.
    const bool wasShown = card.IsShown();
    if (show) card.Show();
    card.SetContent(*CheckReplace(*skill), replaces, MaxLevel(skill->ID), wasShown, false);
}

void AbilitiesWindowController::UpgradeSkill(const Definitions::Skill& skill) {
    MusicControl::SkillImproveClick();
    UpgradeSkillCommand command;
    // The given skill may be a replacement, while the command has to name the original.
    command.Skill = CheckOriginal(skill.ID);
    Send(command);
}

void AbilitiesWindowController::EquipSkill(const Definitions::Skill& skill, int index) {
    if (index < 0) return;
    const auto at = static_cast<std::size_t>(index);
    std::shared_ptr<SelectedSkill> slot;
    if (skill.Passive && at < passiveSkills.size()) slot = passiveSkills[at];
    else if (at < activeSkills.size()) slot = activeSkills[at];
    if (slot) slot->SetSkill(skill, replaces);
}

// Compares addresses, not ids, so the caller must pass the very definition object the slot holds;
// a copy would match nothing.
void AbilitiesWindowController::UnequipSkill(const Definitions::Skill& skill) {
    for (auto& slot : skill.Passive ? passiveSkills : activeSkills)
        if (slot && slot->Skill == &skill) {
            slot->Skill = nullptr;
            SetShown(slot->icon, false);
            return;
        }
}

// Offers only learnt skills of the same kind, active or passive, on the opposite side: an equipped
// skill gets the unequipped ones to choose from, and the other way round. With no candidate the
// selection window is not filled.
void AbilitiesWindowController::SwapSkills(const Definitions::Skill& from) {
    auto* lobby = Lobby();
    auto* gui = App::GUI();
    if (!lobby || !gui || !gui->SelectSkillWindow) return;
    auto slotOf = [lobby](int id) {
        for (const auto& info : lobby->Skills)
            if (info && info->Skill == id) return info->Slot;
        // A skill the player does not have counts as slot 0, the same as one that is not equipped.
        return 0;
    };
    const bool fromEquipped = slotOf(from.ID) > 0;
    std::vector<const Definitions::Skill*> candidates;
    for (const auto* s : skills) {
        if (s->Passive != from.Passive || lobby->GetSkillLevel(s->ID) <= 0) continue;
        if ((slotOf(s->ID) > 0) == fromEquipped) continue;
        candidates.push_back(s);
    }
    if (candidates.empty()) return;
    // The callback may run long after this method returns, so it captures the id by value and not
    // the reference.
    const int first = from.ID;
    gui->SelectSkillWindow->SetContent(candidates, replaces, [first](int picked) {
        SwapSkillsCommand command;
        command.Skill1 = first;
        command.Skill2 = picked;
        Send(command);
    });
}

const Definitions::Skill* AbilitiesWindowController::CheckReplace(const Definitions::Skill& original) const {
    return SkillChanges::CheckReplace(replaces, original);
}

int AbilitiesWindowController::CheckOriginal(int id) const { return SkillChanges::CheckOriginal(replaces, id); }

}  // namespace Windows
