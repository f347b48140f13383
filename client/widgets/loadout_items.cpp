/*
 * Draws the loadout cards of the rematch window and lets the player swap skills and battle items
 * on the own card. OnePerc fills a card either from the abilities window and the panel (own) or
 * from the character data it holds (opponent). The own card's buttons open an ItemSelector, which
 * fills OneChose rows with the equipped entries first. A row's use button opens a picker whose
 * callback returns to Swaps or SwapsItem; these update the rows, send the commands and run Swappy
 * on the own card. RegisterTypes must run before templates can create these components by name.
 */
#include "client/widgets/loadout_items.h"

#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/panel_widget_controller.h"
#include "client/widgets/widget_parts.h"
#include "client/windows/backpack_window_controller.h"
#include "client/windows/rematch_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/messages/progression.h"
#include "economy/messages/items.h"
#include "matchmaking/messages/lobby.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/library.h"
#include "platform/log/log.h"
#include "platform/scene/templates.h"

#include <algorithm>

using Widgets::BindAt;

namespace {

// The number of positions for active skills, for passive skills and for battle items alike.
constexpr int SkillPositions = 4;
// Battle items sit at item children 3 to 6.
constexpr int FirstItemChild = 3;

void Send(const ICommand& command) {
    if (auto* client = App::Client()) client->Send(command);
}

void SetIcon(UI::Image* image, const std::string& icon) {
    if (!image) return;
    if (auto* library = App::Manager<Managers::Library>()) {
        library->SetImageSprite(image, icon);
    } else {
        // Without the library the image is emptied and switched off, so it does not go on showing
        // the icon of an earlier skill or item.
        image->sprite = nullptr;
        image->SetEnabled(false);
    }
}

// A position's icon is the image on its first child.
UI::Image* IconOf(Scene::Node* position) {
    Scene::Node* first = position ? position->Child(0) : nullptr;
    return first ? first->GetComponent<UI::Image>() : nullptr;
}

// Hides by transparency instead of deactivating, so an empty position stays an active node and
// keeps its spot among its siblings. The CanvasGroup is added on first use. `position` must not be
// null; both callers have checked it.
void SetOpaque(Scene::Node* position, bool opaque) {
    auto* group = position->GetComponent<UI::CanvasGroup>();
    if (!group) group = position->AddComponent<UI::CanvasGroup>();
    group->alpha = opaque ? 1.0f : 0.0f;
}

void Shown(Scene::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}
// For a reference to a component: switches the node the component sits on.
template <class T>
void Shown(const Scene::Ref<T>& ref, bool shown) {
    if (auto* target = ref.Get()) target->GetNode()->SetActive(shown);
}


const Definitions::Skill* SkillOf(int id) {
    const auto* definitions = App::Definitions();
    return definitions ? definitions->Skills.Get(id) : nullptr;
}

const Definitions::ItemType* ItemTypeOf(int id) {
    const auto* definitions = App::Definitions();
    return definitions ? definitions->ItemTypes.Get(id) : nullptr;
}

// The level row of a skill at the learnt level held to 1..999.
const Definitions::SkillLevels* LevelRow(int skill, int learnt) {
    const auto* definitions = App::Definitions();
    if (!definitions) return nullptr;
    // A skill not learnt yet has level 0 and is described by its level 1 row; 1200 would be read
    // as 999. The result is null if the game data has no row for that level.
    const int level = std::clamp(learnt, 1, 999);
    return definitions->SkillLevels.Find(
        [&](const Definitions::SkillLevels& row) { return row.Skill == skill && row.Level == level; });
}

int LearntLevel(int skill) {
    const auto* lobby = App::Manager<Managers::Lobby>();
    return lobby ? lobby->GetSkillLevel(skill) : 0;
}

OnePerc* OwnCard() {
    auto* gui = App::GUI();
    return gui && gui->Rematch ? gui->Rematch->FindMe() : nullptr;
}

// Does nothing without the window's view or a card, so callers can pass OwnCard() unchecked.
void Swappy(OnePerc* card, int what, const std::string& icon, int to) {
    auto* gui = App::GUI();
    auto* view = gui && gui->Rematch ? gui->Rematch->View.Get() : nullptr;
    if (view && card) view->Swappy(card, what, icon, to);
}

}  // namespace

// ---- OneSmall ----

void OneSmall::Start() {
    // The reference is tested at each press, since the button may still be there when this
    // component is gone.
    Scene::Ref<OneSmall> self = this;
    if (auto* button = GetNode()->GetComponentInChildren<UI::Button>(true)) button->onClick.AddListener([self] {
        if (self) self->Click();
    });
}

// What a tap does depends on what the position holds and whose card it is. The opponent's skills
// and items just open a description. On the own card a skill opens its entry in the abilities
// window, and an item position passes the tap on to the matching panel slot.
void OneSmall::Click() {
    auto* card = GetNode()->GetComponentInParent<OnePerc>();
    auto* gui = App::GUI();
    if (!card || !gui) return;
    // A skill with ID 0 counts as an empty position, so the tap goes on to the item part below.
    if (skl && skl->ID != 0) {
        if (!card->me) {
            if (auto* description = gui->SkillDescriptionWindow.get()) {
                description->Show();
                description->SetContentNotMine(*skl, sklLvl, 20);
            }
            return;
        }
        auto* abilities = gui->AbilitiesWindow.get();
        if (!abilities) return;
        const int id = skl->ID;
        auto holds = [id](const std::shared_ptr<Windows::SelectedSkill>& entry) {
            return entry && entry->Skill && entry->Skill->ID == id;
        };
        // The card keeps a copy of the skill, so the live entry is looked up by ID, first among
        // the active skills and then among the passive ones. If the skill has been unequipped
        // since the card was drawn, nothing opens.
        auto found = std::find_if(abilities->activeSkills.begin(), abilities->activeSkills.end(), holds);
        std::shared_ptr<Windows::SelectedSkill> entry;
        if (found != abilities->activeSkills.end()) {
            entry = *found;
        } else if (auto passive = std::find_if(abilities->passiveSkills.begin(), abilities->passiveSkills.end(), holds);
                   passive != abilities->passiveSkills.end()) {
            entry = *passive;
        }
        if (!entry) return;
        entry->Call();
        // Hidden after Call, so the two buttons end up hidden even if Call switches them on.
        if (auto* view = gui->SkillDescriptionWindow ? gui->SkillDescriptionWindow->View.Get() : nullptr) {
            SetShown(view->UpgradeButton, false);
            SetShown(view->ToshopButton, false);
        }
        return;
    }
    if (!card->me) {
        // `prop` is filled for the opponent's items alone: FillOpponent asks DrawItem to keep the
        // item, FillOwn does not.
        if (prop && prop->ID != 0 && gui->PropertyWindow) {
            gui->PropertyWindow->Show(true);
            gui->PropertyWindow->SetItem(std::make_shared<Models::Property>(*prop));
        }
        return;
    }
    // slotNum comes from the template and is 0 unless set there. A position with slotNum 101 hands
    // the tap to the panel slot whose definition ID is 101; below 100 the tap is ignored.
    if (slotNum < 100 || !gui->PanelWidget) return;
    for (const auto& slot : gui->PanelWidget->slots)
        if (slot && slot->Definition.ID == slotNum) {
            slot->PlaceClickedHandler(slot->Definition);
            return;
        }
}

// ---- OnePerc ----

// The parts a card's template names; fields set before stay.
void OnePerc::Awake() {
    Scene::Node* node = GetNode();
    for (std::size_t i = 0; i < states.size(); ++i) BindAt(states[i], node, "States/Ready" + std::to_string(i));
    BindAt(btn, node, "Ready");
    BindAt(clickAct, node, "ClickAct");
    BindAt(clickPas, node, "ClickPas");
    BindAt(clickTroph, node, "ClickTroph");
    BindAt(clickItm, node, "ClickItm");
    BindAt(contSkills, node, "Skills");
    BindAt(contItems, node, "Items");
}

// Active and passive skills share one row of children in alternating pairs. Active 0, 1, 2, 3
// become children 0, 1, 4, 5 and passive 0, 1, 2, 3 become 2, 3, 6, 7, so the two never meet.
int OnePerc::GetIndex(bool active, int index) {
    if (active) return index < 2 ? index : index + 2;
    return index < 2 ? index + 2 : index + 4;
}

// Gives 0 for a skill that is not in the list; null entries are skipped.
int OnePerc::GetSkillLevel(int id, const std::vector<std::shared_ptr<Models::SkillInfo>>& skills) {
    for (const auto& info : skills)
        if (info && info->Skill == id) return info->Level;
    return 0;
}

void OnePerc::Start() {
    // One caption per state mark, in the order SetState counts them: the own card's two first,
    // then the opponent's two. It is indexed by mark, so `states` must not hold more than four.
    static const char* const Captions[] = {"hard_battle_text_159", "hard_battle_text_159", "hard_battle_text_160",
                                           "hard_battle_text_161"};
    for (std::size_t i = 0; i < states.size(); ++i) {
        Scene::Node* mark = states[i].Get();
        Scene::Node* first = mark ? mark->Child(0) : nullptr;
        if (auto* text = first ? first->GetComponent<UI::Text>() : nullptr) text->text = DictCorrection::GetStr(Captions[i]);
    }
    Scene::Ref<OnePerc> self = this;
    if (btn) btn->onClick.AddListener([self] {
        if (self) self->ChangeState();
    });
    using Fill = void (ItemSelector::*)();
    // Pairs each button with the ItemSelector method that fills the list for it, so one loop can
    // hook up all four. A button the card does not have is skipped.
    const std::pair<UI::Button*, Fill> selects[] = {
        {clickAct.Get(), &ItemSelector::SetContentActiveSkills},
        {clickPas.Get(), &ItemSelector::SetContentPassiveSkills},
        {clickTroph.Get(), &ItemSelector::SetContentTrophies},
        {clickItm.Get(), &ItemSelector::SetContentItems},
    };
    for (const auto& [button, fill] : selects) {
        if (!button) continue;
        const bool active = fill == &ItemSelector::SetContentActiveSkills;
        // `fill = fill` makes a copy of the structured binding, which cannot be captured by its
        // plain name before C++20. `me` is read at the press, not here, so it may still be set
        // after Start.
        button->onClick.AddListener([self, fill = fill, active] {
            if (!self || !self->me) return;
            if (active) Log::Info("Selector");
            if (auto* list = self->Selector()) {
                // The list is activated before it is filled, because each fill ends in HideFrom,
                // which rebuilds the layout and needs the list active to measure it.
                list->Show();
                (list->*fill)();
            }
        });
    }
}

// A selector set on the card itself wins over the shared one in the rematch window's view.
ItemSelector* OnePerc::Selector() const {
    if (selector) return selector.Get();
    auto* gui = App::GUI();
    auto* view = gui && gui->Rematch ? gui->Rematch->View.Get() : nullptr;
    return view ? view->selector.Get() : nullptr;
}

// The own card uses marks 0 and 1, the opponent's 2 and 3: state 1 on an opponent's card lights
// mark 3. All marks go off first, so at most one is lit. A value outside the range lights none but
// is still stored.
void OnePerc::SetState(int value) {
    state = value;
    for (auto& mark : states)
        if (mark) mark->SetActive(false);
    const int shown = me ? value : value + 2;
    if (shown >= 0 && shown < static_cast<int>(states.size()) && states[static_cast<std::size_t>(shown)])
        states[static_cast<std::size_t>(shown)]->SetActive(true);
}

// Flips between 0 and 1; any other state goes back to 0. The new state is set before the command
// is filled, so the command carries the state the card now shows.
void OnePerc::ChangeState() {
    if (!me) return;
    SetState(state == 0 ? 1 : 0);
    PlayerReadyCommand command;
    command.state = state;
    Send(command);
}

void OnePerc::FillStuff() {
    if (me) {
        FillOwn();
    } else {
        FillOpponent();
    }
}

// `child` is a position in the skills row as given by GetIndex. A null skill makes the position
// transparent and drops the remembered skill, so a later tap cannot open one that is no longer
// shown.
void OnePerc::DrawSkill(int child, const Definitions::Skill* skill, int level) {
    Scene::Node* position = contSkills ? contSkills->Child(static_cast<std::size_t>(child)) : nullptr;
    if (!position) return;
    auto* small = position->GetComponent<OneSmall>();
    if (!skill) {
        SetOpaque(position, false);
        if (small) small->skl.reset();
        return;
    }
    SetOpaque(position, true);
    // numo takes the ID of what is drawn, a skill's ID here and an item's Prototype in DrawItem.
    // These are the same kinds of ID that Swaps and SwapsItem hand to Swappy.
    if (auto* num = position->GetComponent<OneNum>()) num->numo = skill->ID;
    if (small) {
        small->skl = *skill;
        small->sklLvl = level;
    }
    if (Scene::Node* text = position->Find("SkillLevel/Text"))
        if (auto* caption = text->GetComponent<UI::Text>()) caption->text = std::to_string(level);
    SetIcon(IconOf(position), skill->Icon);
}

// Index 0 to 3 lands on children 3 to 6. With `keepItem` the position also remembers the item, so
// that OneSmall::Click can show its card.
void OnePerc::DrawItem(int index, const Models::Property* item, bool keepItem) {
    Scene::Node* position = contItems ? contItems->Child(static_cast<std::size_t>(FirstItemChild + index)) : nullptr;
    if (!position) return;
    auto* small = position->GetComponent<OneSmall>();
    // Reset before anything else, so the previous item is forgotten whether the position is now
    // empty, refilled or drawn without keeping the item.
    if (small) small->prop.reset();
    if (!item) {
        SetOpaque(position, false);
        return;
    }
    SetOpaque(position, true);
    if (auto* num = position->GetComponent<OneNum>()) num->numo = item->Prototype;
    if (small && keepItem) small->prop = *item;
    const auto* type = ItemTypeOf(item->Prototype);
    if (!type) Log::Warning("Loadout: no item type {}", item->Prototype);
    // An unknown type still gets a visible position, with an empty icon name.
    SetIcon(IconOf(position), type ? type->Icon : std::string());
}

// Reads what is equipped from the abilities window and from the first four panel slots. Positions
// with nothing equipped are drawn too, with null, so that whatever they showed before disappears.
// Without an abilities window the skill positions stay as they are.
void OnePerc::FillOwn() {
    auto* gui = App::GUI();
    if (!gui) return;
    if (auto* abilities = gui->AbilitiesWindow.get()) {
        const std::pair<const std::vector<std::shared_ptr<Windows::SelectedSkill>>*, bool> lists[] = {
            {&abilities->activeSkills, true}, {&abilities->passiveSkills, false}};
        for (const auto& [list, active] : lists)
            for (int i = 0; i < SkillPositions; ++i) {
                const auto index = static_cast<std::size_t>(i);
                // A list shorter than four and an empty entry both count as no skill.
                const Definitions::Skill* skill = index < list->size() && (*list)[index] ? (*list)[index]->Skill : nullptr;
                DrawSkill(GetIndex(active, i), skill, skill ? LearntLevel(skill->ID) : 0);
            }
    }
    const auto* panel = gui->PanelWidget.get();
    for (int i = 0; i < SkillPositions; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const Models::Property* item = nullptr;
        if (panel && index < panel->slots.size() && panel->slots[index] && panel->slots[index]->Property)
            item = &*panel->slots[index]->Property;
        DrawItem(i, item, false);
    }
}

// The first change that names this skill decides, and it is applied once: the result is not looked
// up again. If its target is not in the game data the skill itself stays. The returned pointer may
// be the address of the argument, so the argument must outlive it.
const Definitions::Skill* OnePerc::CheckReplace(const Definitions::Skill& skill) const {
    for (const auto& change : replaces) {
        if (change.FromSkill != skill.ID) continue;
        if (const auto* to = SkillOf(change.ToSkill)) return to;
        Log::Warning("Loadout: no skill {} to replace {} with", change.ToSkill, skill.ID);
        break;
    }
    return &skill;
}

// The skill's own Passive flag picks the list, and an index outside the list is ignored. A second
// skill for the same index overwrites the first.
void OnePerc::EquipSkill(const Definitions::Skill& skill, int index) {
    auto& list = skill.Passive ? passiveSkills : activeSkills;
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    list[static_cast<std::size_t>(index)] = skill;
}

// Works in two passes. The first collects the equipped skills and the changes their passives
// bring; the second applies the changes and places the results. In a single pass, a passive listed
// after the skill it changes would come too late.
void OnePerc::FillOpponent() {
    replaces.clear();
    // Both lists start with four blank skills, which also gives EquipSkill its valid range of 0 to
    // 3.
    activeSkills.assign(SkillPositions, Definitions::Skill());
    passiveSkills.assign(SkillPositions, Definitions::Skill());
    Log::Info("-------------{}", charo.CharacterClass);
    const int skillClass = charo.CharacterClass == "warlock" || charo.CharacterClass == "11" ? 11 : 10;
    const auto* definitions = App::Definitions();
    // The learnt level of what each list entry shows: a variant counts its
    // source skill's level.
    std::array<int, SkillPositions> activeLevels{}, passiveLevels{};
    std::vector<std::pair<const Models::SkillInfo*, const Definitions::Skill*>> placed;
    for (const auto& info : charo.Skills) {
        // Slot 0 or less means the skill is known but not equipped.
        if (!info || info->Slot <= 0) continue;
        const auto* skill = definitions ? definitions->Skills.Get(info->Skill) : nullptr;
        if (!skill) {
            Log::Warning("Loadout: no skill {}", info->Skill);
            continue;
        }
        // Skills of the other class are dropped before their changes are collected, so they cannot
        // replace anything either.
        if (skill->Class != skillClass) continue;
        placed.emplace_back(info.get(), skill);
        if (skill->Passive && !skill->SkillChange.empty())
            replaces.insert(replaces.end(), skill->SkillChange.begin(), skill->SkillChange.end());
    }
    for (const auto& [info, skill] : placed) {
        const Definitions::Skill* shown = CheckReplace(*skill);
        // Slots count from 1: slot 1 is index 0 and slot 4 is index 3. Slot 5 gives index 4, which
        // both EquipSkill and the level check below turn away.
        const int index = info->Slot - 1;
        EquipSkill(*shown, index);
        // The list is chosen by the shown skill, as in EquipSkill, not by the source skill. If a
        // change turned an active skill into a passive one, the level would still land beside it.
        if (index >= 0 && index < SkillPositions)
            (shown->Passive ? passiveLevels : activeLevels)[static_cast<std::size_t>(index)] = info->Level;
    }
    for (int i = 0; i < SkillPositions; ++i) {
        const auto index = static_cast<std::size_t>(i);
        DrawSkill(GetIndex(true, i), &activeSkills[index], activeLevels[index]);
        DrawSkill(GetIndex(false, i), &passiveSkills[index], passiveLevels[index]);
    }
    for (int i = 0; i < SkillPositions; ++i) {
        const auto index = static_cast<std::size_t>(i);
        DrawItem(i, index < items.size() ? &items[index] : nullptr, true);
    }
}

// ---- ItemSelector ----

void ItemSelector::Awake() {
    BindAt(cont, GetNode(), "Content");
    BindAt(btnClose, GetNode(), "Close");
    // The template that Row copies. The child named "Row" is looked up just when none was set
    // before.
    if (Scene::Node* row = oneChose ? nullptr : GetNode()->Find("Row")) oneChose = row->GetComponent<OneChose>();
}

void ItemSelector::Start() {
    Scene::Ref<Scene::Node> self = GetNode();
    // Closing deactivates the list; its rows stay and are used again by the next fill.
    if (btnClose) btnClose->onClick.AddListener([self] {
        if (self) self->SetActive(false);
    });
}

void ItemSelector::Show() { GetNode()->SetActive(true); }

// Reuses the nth child or appends a copy of the template. Callers ask for 0, 1, 2 and so on
// without gaps, so a new copy becomes exactly child n. After a fill of five rows, a fill of seven
// reuses rows 0 to 4 and adds 5 and 6. The result is null without a content node or template, or
// if the row has no OneChose.
OneChose* ItemSelector::Row(int n) {
    if (!cont) return nullptr;
    Scene::Node* row = cont->Child(static_cast<std::size_t>(n));
    if (!row) {
        if (!oneChose) return nullptr;
        row = Scene::Instantiate(oneChose->GetNode(), cont.Get());
    }
    row->SetActive(true);
    return row->GetComponent<OneChose>();
}

// `n` is the number of rows just filled. The rest are hidden, not destroyed, so they can be
// reused; Siblings skips them for as long as they are inactive.
void ItemSelector::HideFrom(int n) {
    if (!cont) return;
    for (std::size_t i = static_cast<std::size_t>(n); i < cont->ChildCount(); ++i) cont->Child(i)->SetActive(false);
    UI::LayoutRebuilder::ForceRebuildLayoutImmediate(UI::RectTransform::Of(cont.Get()));
}

// Lists the equipped skills first and then the learnt ones that are not equipped. selectNum
// follows this order across both groups, so equipped rows have the lowest numbers, which is what
// GetLastActive compares.
void ItemSelector::SetContentSkills(bool passive) {
    auto* gui = App::GUI();
    auto* abilities = gui ? gui->AbilitiesWindow.get() : nullptr;
    auto* lobby = App::Manager<Managers::Lobby>();
    int n = 0;
    if (abilities) {
        for (const auto& entry : passive ? abilities->passiveSkills : abilities->activeSkills) {
            if (!entry || !entry->Skill) continue;
            if (auto* row = Row(n)) {
                row->SetActSkill(*entry->Skill, true);
                row->selectNum = n;
            }
            ++n;
        }
        for (const auto* skill : abilities->skills) {
            if (!skill || skill->Passive != passive || !lobby) continue;
            auto learnt = std::find_if(lobby->Skills.begin(), lobby->Skills.end(),
                                       [&](const auto& info) { return info && info->Skill == skill->ID; });
            // Skills not learnt are left out, and those with a Slot are already in the group
            // above.
            if (learnt == lobby->Skills.end() || (*learnt)->Slot != 0) continue;
            if (auto* row = Row(n)) {
                row->SetActSkill(*skill, false);
                row->selectNum = n;
            }
            ++n;
        }
    }
    HideFrom(n);
}

// Items in the panel slots come first, then the bag items that fit. The item type is checked
// before a row is requested, so an unknown item takes no row and leaves no gap in the numbering.
void ItemSelector::SetContentItems() {
    auto* gui = App::GUI();
    auto* panel = gui ? gui->PanelWidget.get() : nullptr;
    auto* lobby = App::Manager<Managers::Lobby>();
    int n = 0;
    if (panel) {
        for (const auto& slot : panel->slots) {
            if (!slot || !slot->Property) continue;
            if (!ItemTypeOf(slot->Property->Prototype)) {
                Log::Warning("Loadout: no item type {}", slot->Property->Prototype);
                continue;
            }
            if (auto* row = Row(n)) {
                row->SetBattleItem(*slot->Property, true);
                row->selectNum = n;
            }
            ++n;
        }
    }
    const bool hasSlot = panel && !panel->slots.empty() && panel->slots.front();
    if (!hasSlot) Log::Warning("Loadout: no battle slot to list bag items for");
    if (hasSlot && lobby) {
        // Bag items are matched against the first panel slot alone: an item is listed if its type
        // names that slot's ID.
        const int first = panel->slots.front()->Definition.ID;
        for (const auto& item : lobby->Properties) {
            // Skips items that are worn and items that do not belong to the current character.
            if (item.Slot != 0 || item.Character != lobby->Character) continue;
            const auto* type = ItemTypeOf(item.Prototype);
            if (!type) {
                Log::Warning("Loadout: no item type {}", item.Prototype);
                continue;
            }
            if (std::find(type->Slots.begin(), type->Slots.end(), first) == type->Slots.end()) continue;
            if (auto* row = Row(n)) {
                row->SetBattleItem(item, false);
                row->selectNum = n;
            }
            ++n;
        }
    }
    HideFrom(n);
}

void ItemSelector::SetContentTrophies() { HideFrom(0); }

// ---- OneChose ----

void OneChose::Awake() {
    BindAt(use, GetNode(), "Use");
    BindAt(discard, GetNode(), "Discard");
    BindAt(status, GetNode(), "Status");
}

void OneChose::Start() {
    Scene::Ref<OneChose> self = this;
    if (use) use->onClick.AddListener([self] {
        if (self) self->ClickUse();
    });
    if (discard) discard->onClick.AddListener([self] {
        if (self) self->ClickDiscard();
    });
}

// Paths start at the row's first child, whereas the buttons in Awake are bound from the row
// itself.
Scene::Node* OneChose::Part(std::string_view path) const {
    Scene::Node* first = GetNode()->Child(0);
    return first ? first->Find(path) : nullptr;
}

// Parts the row does not have are skipped. The description goes into the part named "Class".
void OneChose::Fill(const std::string& icon, const std::string& description, const std::string& name) {
    if (Scene::Node* ava = Part("Ava")) SetIcon(ava->GetComponent<UI::Image>(), icon);
    Shown(Part("Ava/Image"), false);
    if (Scene::Node* node = Part("Class"))
        if (auto* text = node->GetComponent<UI::Text>()) text->text = description;
    if (Scene::Node* node = Part("Name"))
        if (auto* text = node->GetComponent<UI::Text>()) text->text = name;
}

// A row holds either a skill or an item: this drops the item, and SetBattleItem drops the skill.
// ClickUse depends on that to choose its picker. Rows are reused, so the old content must be
// cleared here.
void OneChose::SetActSkill(const Definitions::Skill& skill, bool equipped) {
    skl = skill;
    activ = equipped;
    property.reset();
    // The description is worked out for the level of the row found. Without a level row the plain
    // description is used.
    const auto* row = LevelRow(skill.ID, LearntLevel(skill.ID));
    const std::string description = row ? Windows::PropertyWindowController::SkillDescription(
                                              skill.Description(), skill, row->Level)
                                        : skill.Description();
    Fill(skill.Icon, description, skill.Name());
    Shown(Part("Meaning"), equipped);
    // Skills have no discard button, equipped or not; SetState keeps to the same rule.
    Shown(discard, false);
    Shown(use, !equipped);
}

void OneChose::SetBattleItem(const Models::Property& item, bool equipped) {
    skl.reset();
    activ = equipped;
    property = item;
    const auto* type = ItemTypeOf(item.Prototype);
    if (!type) {
        Log::Warning("Loadout: no item type {}", item.Prototype);
        // The row may have shown something else before, so its icon and texts are blanked, not
        // left as they were.
        Fill(std::string(), std::string(), std::string());
    } else {
        const auto* skill = SkillOf(type->Skill);
        const auto* row = skill ? LevelRow(skill->ID, LearntLevel(skill->ID)) : nullptr;
        const std::string description =
            row ? Windows::PropertyWindowController::SkillDescription(type->Description(), *skill, row->Level)
                : type->Description();
        Fill(type->Icon, description, type->Name());
    }
    Shown(Part("Meaning"), equipped);
    Shown(discard, equipped);
    Shown(use, !equipped);
}

// Changes the marks and buttons of a row that stays in place after a swap, without filling its
// texts again.
void OneChose::SetState(bool equipped) {
    activ = equipped;
    Shown(Part("Meaning"), equipped);
    Shown(discard, equipped && property.has_value());
    Shown(use, !equipped);
}

std::vector<OneChose*> OneChose::Siblings() const {
    std::vector<OneChose*> rows;
    Scene::Node* parent = GetNode()->Parent();
    if (!parent) return rows;
    // Rows hidden after a shorter fill keep their old content: they are not in the list.
    for (std::size_t i = 0; i < parent->ChildCount(); ++i)
        if (Scene::Node* child = parent->Child(i); child->ActiveSelf())
            if (auto* row = child->GetComponent<OneChose>()) rows.push_back(row);
    return rows;
}

// Searches all visible rows, this one included, which is why Swaps compares the result with
// `this`. If several match, the last one counts.
OneChose* OneChose::FindBySkill(int id) const {
    OneChose* found = nullptr;
    for (auto* row : Siblings())
        if (row->skl && row->skl->ID == id) found = row;
    return found;
}

// Goes by the Slot in the row's copy of the item; rows listed from the bag were filled with Slot
// 0.
OneChose* OneChose::FindBySlot(int slot) const {
    OneChose* found = nullptr;
    for (auto* row : Siblings())
        if (row->property && row->property->Slot == slot) found = row;
    return found;
}

// Gives the equipped row with the lowest selectNum: with rows 0 and 2 equipped it is row 0. The
// result is null if none is equipped.
OneChose* OneChose::GetLastActive() const {
    OneChose* found = nullptr;
    int lowest = 100000;
    for (auto* row : Siblings())
        if (row->activ && row->selectNum < lowest) {
            lowest = row->selectNum;
            found = row;
        }
    return found;
}

// Gives -1 when there are no visible rows.
int OneChose::GetMaxSelected() const {
    int highest = -1;
    for (auto* row : Siblings()) highest = std::max(highest, row->selectNum);
    return highest;
}

// Changes nothing yet: it opens a picker for what is to be replaced, and the picker's callback
// carries on in Swaps or SwapsItem. The callbacks test `self`, because the row may be gone by the
// time the player picks.
void OneChose::ClickUse() {
    auto* gui = App::GUI();
    if (!gui) return;
    Scene::Ref<OneChose> self = this;
    if (skl) {
        if (auto* description = gui->SkillDescriptionWindow.get())
            description->SwapActives(*skl, [self](int first, int picked) {
                if (self) self->Swaps(first, picked);
            });
        return;
    }
    if (!property || !gui->BackpackWindow) return;
    const auto* definitions = App::Definitions();
    const auto* slot = definitions ? definitions->Slots.Get(101) : nullptr;
    gui->BackpackWindow->SetContentEquippedPotions(slot, [self](int over) {
        if (self) self->SwapsItem(over);
    });
    gui->BackpackWindow->Show();
}

void OneChose::Swaps(int /*first*/, int picked) {
    // Tested again because the row may have been refilled with an item while the picker was open.
    if (!skl) return;
    SetState(true);
    // `picked` is the ID of the equipped skill that makes way. If it has a visible row, that row
    // goes back to offering its use button.
    if (auto* replaced = FindBySkill(picked); replaced && replaced != this) replaced->SetState(false);
    // If skill 12 makes way for skill 34, Skill1 and from1 are 12 while Skill2 and to1 are 34.
    SwapSkillsCommand swap;
    swap.Skill1 = picked;
    swap.Skill2 = skl->ID;
    Send(swap);
    ShowSwapCommand show;
    show.from1 = picked;
    show.to1 = skl->ID;
    Send(show);
    Swappy(OwnCard(), picked, skl->Icon, skl->ID);
}

void OneChose::SwapsItem(int slot) {
    if (!property) return;
    SetState(true);
    if (auto* gui = App::GUI(); gui && gui->BackpackWindow) gui->BackpackWindow->Close();
    // Stays 0 if no listed row holds an item in that slot, which means the new item replaces
    // nothing.
    int replacedType = 0;
    if (auto* replaced = FindBySlot(slot); replaced && replaced != this) {
        replaced->SetState(false);
        // FindBySlot returns rows that hold an item, so `property` is set here.
        replacedType = replaced->property->Prototype;
    }
    EquipCommand equip;
    // The equip command names the single item by its Index, while Swappy and ShowSwapCommand below
    // work with item types.
    equip.PropertyIndex = property->Index;
    equip.Slot = slot;
    Send(equip);
    const auto* type = ItemTypeOf(property->Prototype);
    const std::string icon = type ? type->Icon : std::string();
    Swappy(OwnCard(), replacedType, icon, property->Prototype);
    ShowSwapCommand show;
    show.from1 = replacedType;
    show.to1 = property->Prototype;
    show.itemIco = icon;
    Send(show);
}

// ---- templates ----

namespace LoadoutItems {

namespace {

template <class T>
void Register(const char* name) {
    // A name already registered is left alone, so calling RegisterTypes again changes nothing.
    if (Scene::ComponentTypes::Has(name)) return;
    Scene::ComponentTypes::Register(name, [](Scene::Node& node, const nlohmann::json&) { node.AddComponent<T>(); });
}

}  // namespace

void RegisterTypes() {
    Register<OneNum>("OneNum");
    // Registered by hand because it is the one component here that reads a field from the
    // template. Without "slotNum" it gets 0, and OneSmall::Click then ignores taps on an own item
    // position.
    if (!Scene::ComponentTypes::Has("OneSmall"))
        Scene::ComponentTypes::Register("OneSmall", [](Scene::Node& node, const nlohmann::json& fields) {
            node.AddComponent<OneSmall>()->slotNum = fields.value("slotNum", 0);
        });
    Register<OnePerc>("OnePerc");
    Register<ItemSelector>("ItemSelector");
    Register<OneChose>("OneChose");
}

}  // namespace LoadoutItems
