/*
 * Holds the signed-in character's state (identity, look, attributes, items, skills, promos and
 * currencies) and pushes each change to the interface. Setters store the new value first, then
 * update the widgets that exist, and where the change affects them redraw the figure on the
 * character screen and refresh the duel windows. The figure is dressed from Attributes, while uvs
 * keeps a separate copy of the look filled by SetCharacter. Init and Uninit pair the connection
 * handlers that bring up the login window.
 */
#include "client/shell/lobby.h"

#include "client/battle/music_control.h"
#include "client/battle/sfx_controller.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/login_window_controller.h"
#include "client/battle/battle_side_panels.h"
#include "client/widgets/equipment_widget_controller.h"
#include "client/widgets/lobby_widgets.h"
#include "client/widgets/panel_widget_controller.h"
#include "client/widgets/promo_container_widget_controller.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/chests_window_controller.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/rematch_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "matchmaking/messages/lobby.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/device/platform_info.h"
#include "platform/device/preferences.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

#include <algorithm>

namespace Managers {

// Level and power are only handed on to the character widget here; the level and power kept in uvs
// come from charo.
void Lobby::SetCharacter(int id, const std::string& accountName, const std::string& name, int charClass, int gender,
                         int level, int power, bool staff, int ap, bool vip, int strengthCoef,
                         const Sys::DateTime& creationDate, const Models::Character& charo,
                         const CompactEquip& equipo) {
    creation = creationDate;
    // An empty account name means "unchanged", so the one already known survives.
    if (!accountName.empty()) AccName = accountName;
    StrengthCoefficient = strengthCoef;
    Character = id;
    Staff = staff;
    Name = name;
    Vip = vip;
    AP = ap;
    Class = charClass;
    Gender = gender;
    auto* gui = App::GUI();
    if (gui && gui->NicknameWidget) gui->NicknameWidget->SetContent(*Name, StrengthCoefficient);
    if (gui && gui->ArenaWindow)
        if (auto* view = gui->ArenaWindow->View.Get(); view && view->CharacterPowerText)
            view->CharacterPowerText->text = std::to_string(StrengthCoefficient);
    if (gui && gui->CharacterWidget) gui->CharacterWidget->SetContent(*Name, gender, level, power, ap);
    // This replaces the whole of uvs and leaves the equipment sets at their defaults, so the sets
    // from equipo have to be copied in afterwards. The avatar is refreshed only once both halves
    // are in place.
    uvs = GetVisual(charo);
    uvs.RightSet = equipo.rightSet;
    uvs.LeftSet = equipo.leftSet;
    uvs.BootsSet = equipo.bootsSet;
    uvs.PantsSet = equipo.pantsSet;
    uvs.BodySet = equipo.bodySet;
    uvs.HandsSet = equipo.handsSet;
    if (gui && gui->CharacterWidget) gui->CharacterWidget->SetAva();
    // The pending gift shows before its first claim.
    if (gui && gui->CharacterWidget && charo.Gift != 0) gui->CharacterWidget->SetDailyGift(charo.Gift, charo.NextGift);
    RedrawOnCharacterScreen();
}

void Lobby::RedrawOnCharacterScreen() {
    // The -1 arguments ask ShowUnit for the character's own gender and class.
    if (CanvasController::Screen == "Character") ShowUnit(-1, -5, -3.5f, -1, 1.4f, false);
}

// The message to the opponent goes out only while the rematch window is shown, whatever
// tellOpponent says. The tournament block is refreshed in either case.
void Lobby::RefreshDuelWindows(bool tellOpponent) {
    auto* gui = App::GUI();
    if (!gui) return;
    if (gui->Rematch && gui->Rematch->IsShown()) {
        if (auto* me = gui->Rematch->FindMe()) me->FillStuff();
        if (tellOpponent)
            if (auto* client = App::Client()) client->Send(ShowSwapFullCommand());
    }
    if (gui->Tournament && gui->Tournament->IsShown()) gui->Tournament->ClickBlock(Character, true);
}

namespace {

// Keeps the low eight bits only: 255 stays 255, 256 becomes 0 and -1 becomes 255.
std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value); }

// The attributes the own figure is dressed from.
bool IsLook(::Definitions::AttributeCode key) {
    using Code = ::Definitions::AttributeCode;
    // These are the same keys ShowUnit reads to dress the figure. A key added there must be added
    // here too, or a change to it will not redraw the figure.
    switch (key) {
        case Code::Right_Hand: case Code::Left_Hand: case Code::Boots: case Code::Legs: case Code::Chest:
        case Code::Gloves: case Code::FaceType: case Code::FaceColor: case Code::HairType: case Code::HairColor:
        case Code::Tatoo: case Code::BeardType: case Code::WeaponShankType: case Code::WeaponShank:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Shows the character as unit 0 and works in two steps: it places the figure and resets its pose,
// then dresses it from the current attributes. A negative class or gender is replaced by the
// character's own.
void Lobby::ShowUnit(int gender, float x, float y, int characterClass, float scale, bool fromPool) {
    if (characterClass < 0) characterClass = Class;
    if (gender < 0) gender = Gender;
    auto* visualizers = App::Manager<Managers::Visualizers>();
    if (!visualizers) return;
    visualizers->ShowCharacter(0, {x, y, 0}, {0, 0, 0}, characterClass, gender, false, 0, 0, "", 0, true, fromPool);
    // The figure may carry state from earlier use, so its facing, billboard, scale and animation
    // are all set explicitly.
    if (auto* unit = visualizers->GetUnit(0)) {
        if (auto* skeleton = unit->skeletonAnimation.Get()) skeleton->skeleton.flipX = false;
        if (auto* panel = unit->BillboardObject.Get()) panel->SetActive(false);
        if (auto* root = unit->Root.Get()) root->SetLocalScale({scale, scale, scale});
        unit->SetAnimation(VisualCodes::Animations::Idle, true);
        if (auto* sfx = unit->SfxController.Get()) {
            for (auto& group : sfx->SfxGroups) {
                // Only the first group with this effect is switched off; the break ends the search
                // there.
                if (group.Effect != VisualCodes::ParticleEffects::SpearOfLight) continue;
                for (auto& object : group.Components)
                    if (auto* node = object.Get()) node->SetActive(false);
                break;
            }
        }
    }
    using Code = ::Definitions::AttributeCode;
    // The look is read from Attributes, not from uvs, and an attribute that has not arrived yet
    // counts as 0. That is why SetAttribute redraws the figure when one of these values changes.
    Entites::UnitViewSettings look;
    look.RightSet = Byte(Attribute(Code::Right_Hand, true));
    look.LeftSet = Byte(Attribute(Code::Left_Hand, true));
    look.BootsSet = Byte(Attribute(Code::Boots, true));
    look.PantsSet = Byte(Attribute(Code::Legs, true));
    look.BodySet = Byte(Attribute(Code::Chest, true));
    look.HandsSet = Byte(Attribute(Code::Gloves, true));
    look.Gender = Byte(gender);
    look.FaceType = Byte(Attribute(Code::FaceType, true));
    look.FaceColor = Byte(Attribute(Code::FaceColor, true));
    look.HairType = Byte(Attribute(Code::HairType, true));
    look.HairColor = Byte(Attribute(Code::HairColor, true));
    look.Tatoo = Byte(Attribute(Code::Tatoo, true));
    look.BeardType = Byte(Attribute(Code::BeardType, true));
    look.WeaponImprovmentType = static_cast<Entites::ImprovmentType>(Attribute(Code::WeaponShankType, true));
    look.WeaponImprovmentTier = Byte(Attribute(Code::WeaponShank, true));
    visualizers->SetCharacterView(0, look);
}

// The compact form has no weapon improvement to copy, so those two fields keep their defaults.
Entites::UnitViewSettings Lobby::GetVisual(const CompactEquip& equipo) {
    Entites::UnitViewSettings look;
    look.RightSet = equipo.rightSet;
    look.LeftSet = equipo.leftSet;
    look.BootsSet = equipo.bootsSet;
    look.PantsSet = equipo.pantsSet;
    look.BodySet = equipo.bodySet;
    look.HandsSet = equipo.handsSet;
    look.Gender = equipo.Gender;
    look.FaceType = equipo.Facetype;
    look.FaceColor = equipo.Facecolor;
    look.HairType = equipo.Hairtype;
    look.HairColor = equipo.Haircolor;
    look.Tatoo = equipo.Tatoo;
    look.BeardType = equipo.Beardtype;
    look.level = equipo.level;
    look.power = equipo.powerAC;
    return look;
}

// Fills the body features, level and power only. The equipment sets keep their defaults until the
// caller supplies them, as SetCharacter does.
Entites::UnitViewSettings Lobby::GetVisual(const Models::Character& equipo) {
    Entites::UnitViewSettings look;
    look.Gender = Byte(equipo.Gender);
    look.FaceType = Byte(equipo.Facetype);
    look.FaceColor = Byte(equipo.Facecolor);
    look.HairType = Byte(equipo.Hairtype);
    look.HairColor = Byte(equipo.Haircolor);
    look.Tatoo = Byte(equipo.Tatoo);
    look.BeardType = Byte(equipo.Beardtype);
    look.level = equipo.Level;
    look.power = equipo.Power;
    return look;
}

// Returns the amount of the first matching property and does not add up several; with none it
// returns 0.
int Lobby::CoinCount() const {
    for (const auto& p : Properties)
        if (p.Prototype == 431) return p.Amount;
    return 0;
}

// Adds a property or replaces the one with the same Index. An update therefore reaches listeners
// as OnRemoveProperty followed by OnSetProperty. The argument must not refer to an element of
// Properties, because the removal erases from that list before the value is copied.
void Lobby::SetProperty(const Models::Property& property) {
    Log::Info("---- change prop {} {} {}", property.Prototype, property.Index, property.Slot);
    // Removing first keeps Index unique in Properties, which the lookup in RemoveProperty relies
    // on; for an index not yet present this does nothing.
    RemoveProperty(property.Index);
    Properties.push_back(property);
    OnSetProperty.Invoke(property);
    if (auto* gui = App::GUI()) {
        if (gui->EquipmentWidget) gui->EquipmentWidget->SetProperty(property, Character);
        if (gui->PanelWidget) gui->PanelWidget->SetProperty(property);
        if (gui->ChestsWindow) gui->ChestsWindow->SetProperty(property);
        if (gui->TabsWidget) gui->TabsWidget->CheckBetterItems();
        if (gui->AbilitiesWindow) gui->AbilitiesWindow->SetRuneProperty(property);
        if (gui->ArenaWindow) gui->ArenaWindow->SetProperty(property);
    }
    RedrawOnCharacterScreen();
    if (auto* gui = App::GUI(); gui && gui->Rematch && gui->Rematch->IsShown())
        Log::Info("Propo: {}", property.ID);
    // The opponent is told here and not in the removal above, so replacing an item sends one
    // message instead of two.
    RefreshDuelWindows(true);
}

void Lobby::Init() {
    // Both handlers capture this, so Uninit has to run before the manager is destroyed. The
    // returned tokens are kept for that purpose.
    connected_ = AppController::OnClientConnected.Add([this](const Net::ConnectionPtr&) { OnClientConnected(); });
    disconnected_ =
        AppController::OnClientDisconnected.Add([this](const Net::ConnectionPtr&) { OnClientDisconnected(); });
}

void Lobby::Uninit() {
    AppController::OnClientConnected.Remove(connected_);
    AppController::OnClientDisconnected.Remove(disconnected_);
    connected_ = disconnected_ = 0;
}

void Lobby::OnClientConnected() {
    // With both names known the player has already signed in, so no login window is needed.
    if (AccName && Name) return;
    if (auto* gui = App::GUI()) gui->LoginWindow->Show();
}

void Lobby::OnClientDisconnected() {
    // Later connections are reconnections, which the reconnect window handles.
    AppController::OnClientConnected.Remove(connected_);
    connected_ = 0;
}

// A skill that is not in the list reads as level 0, the same as one not yet learned.
int Lobby::GetSkillLevel(int id) const {
    for (const auto& skill : Skills)
        if (skill && skill->Skill == id) return skill->Level;
    return 0;
}

// The current level is the index of the next price. With costs of 100 and 250, level 0 costs 100,
// level 1 costs 250, and level 2 returns 0. An unknown skill also returns 0, so a zero does not
// mean that an upgrade is free.
int Lobby::GetSkillUpgradeCost(int id) const {
    const Models::DefinitionsHolder* holder = App::Definitions();
    const auto* definition = holder ? holder->Skills.Get(id) : nullptr;
    if (!definition) return 0;
    const auto& costs = definition->Costs;
    // A negative level would turn into a huge index in the unsigned cast, so it is raised to 0
    // first.
    const auto level = static_cast<std::size_t>(std::max(0, GetSkillLevel(id)));
    return level < costs.size() ? costs[level] : 0;
}

// Appends without looking for the same id; a change to an existing promo belongs in UpdatePromo.
void Lobby::AddPromo(int id, int promo, int leftTime, bool sold) {
    Promos.push_back({id, promo, leftTime, sold});
    UpdatePromoView();
}

// Changes each entry with this id. An unknown id adds nothing, though the view is still refreshed.
void Lobby::UpdatePromo(int id, int promo, int leftTime, bool sold) {
    for (auto& p : Promos) {
        if (p.ID != id) continue;
        p.Promo = promo;
        p.LeftTime = leftTime;
        p.Sold = sold;
    }
    for (const auto& p : Promos) Log::Info("PROMO: {} - {}", p.ID, p.Sold ? "True" : "False");
    UpdatePromoView();
}

// Passes on a filtered copy, so sold promos disappear from the widget but stay in Promos.
void Lobby::UpdatePromoView() {
    std::vector<Models::CharacterPromo> open;
    for (const auto& p : Promos)
        if (!p.Sold) open.push_back(p);
    if (auto* gui = App::GUI(); gui && gui->PromoContainerWidget) gui->PromoContainerWidget->Update(open);
}

void Lobby::SetCurrencies(int gold, int crystal, int) {
    // The coin count comes from the items, not from the arguments, so it is only as recent as the
    // last change to Properties.
    Jetoni = CoinCount();
    // The first fill after sign-in, with both still 0, is silent.
    if (gold != Gold && (Gold > 0 || Crystal > 0)) MusicControl::MoneyClick();
    if (crystal != Crystal && (Crystal > 0 || Gold > 0)) MusicControl::CrystalClick();
    // Stored only after both sound checks, which compare against the previous amounts. Going from
    // 0 and 0 to 500 gold is silent; going from 500 to 450 plays the money sound.
    Gold = gold;
    Crystal = crystal;
    if (auto* gui = App::GUI()) {
        if (gui->ResourcesWidget) {
            gui->ResourcesWidget->SetGold(gold);
            gui->ResourcesWidget->SetCrystal(crystal);
        }
        if (gui->ShopWindow) gui->ShopWindow->SetCurrencies(gold, crystal, Jetoni);
        if (gui->ChestsWindow) gui->ChestsWindow->SetCurrencies(gold, crystal);
    }
    if (auto* counter = Widgets::ResourcesWidgetScene::instance) counter->SetCurrencies(gold, crystal);
}

// The pointer belongs to Attributes and may be null. Adding further attributes does not invalidate
// it, since the list holds shared pointers; removing the entry may.
Models::Attribute* Lobby::FindAttribute(::Definitions::AttributeCode key) const {
    for (const auto& a : Attributes)
        if (a && a->Code == key) return a.get();
    return nullptr;
}

int Lobby::Attribute(::Definitions::AttributeCode key, bool getMaxValue) const {
    const auto* a = FindAttribute(key);
    return a ? a->Get(getMaxValue) : 0;
}

// Updates the attribute or creates it on first use, then passes it to each widget that shows
// attributes, even when the value is the same as before.
void Lobby::SetAttribute(::Definitions::AttributeCode key, int value) {
    if (key == ::Definitions::AttributeCode::Power && noUpdate) {
        // The pop-up queue applies it 0.1 s after the last change.
        lastPowerTime = static_cast<float>(Engine::Instance().Time());
        // Only the latest value is kept: if Power goes to 120 and then 135 while noUpdate is set,
        // 135 remains. Neither the attribute nor a widget changes on this path.
        lastPowerValue = value;
        return;
    }
    auto* attribute = FindAttribute(key);
    // Worked out before the write, since afterwards the old value is gone. A newly created
    // attribute counts as changed even if its value is 0.
    const bool changed = !attribute || attribute->Value.Value() != value;
    if (attribute) {
        attribute->Value.SetValue(value);
    } else {
        // A definition supplies the name and hint. Without the document or a matching entry the
        // attribute is built from key and value alone, so the value is not lost.
        const auto* document = App::Definitions();
        const ::Definitions::Attribute* definition =
            document ? document->Attributes.Find([&](const ::Definitions::Attribute& a) { return a.Key == key; })
                     : nullptr;
        auto created = definition ? std::make_shared<Models::Attribute>(*definition, value, definition->Name(),
                                                                        definition->Hint())
                                  : std::make_shared<Models::Attribute>(key, value);
        Attributes.push_back(created);
        attribute = created.get();
    }
    auto* gui = App::GUI();
    if (!gui) return;
    if (gui->ArenaWindow) gui->ArenaWindow->UpdateContent(*attribute);
    if (gui->BaseAttributesWidget) gui->BaseAttributesWidget->UpdateContent(*attribute);
    if (gui->BattleAttributesWidget) gui->BattleAttributesWidget->SetAttribute(*attribute);
    if (gui->CharacterWidget) gui->CharacterWidget->UpdateAttr(*attribute);
    if (gui->EquipmentWidget) gui->EquipmentWidget->UpdateLevel(*attribute);
    // A new level can alter which items count as better, so the tabs are checked again for this
    // key only.
    if (key == ::Definitions::AttributeCode::Level && gui->TabsWidget) gui->TabsWidget->CheckBetterItems();
    // The look follows the character by a moment after a selection; a
    // figure already on the character screen would keep its defaults.
    if (changed && IsLook(key)) RedrawOnCharacterScreen();
}

// Replaces the whole list, so a skill absent from the new one reads as level 0 from now on.
void Lobby::SetSkillsInfo(const std::vector<std::shared_ptr<Models::SkillInfo>>& skills) {
    Skills = skills;
    auto* gui = App::GUI();
    if (gui && gui->AbilitiesWindow) gui->AbilitiesWindow->SetContent(Skills);
    if (gui && gui->Rematch && gui->Rematch->IsShown()) Log::Info("SKILLO: {}", Skills.size());
    RefreshDuelWindows(true);
}

void Lobby::RemoveProperty(int index) {
    auto found = std::find_if(Properties.begin(), Properties.end(),
                              [index](const Models::Property& p) { return p.Index == index; });
    // An unknown index ends here, before any broadcast or redraw, which lets SetProperty call this
    // for new items too.
    if (found == Properties.end()) return;
    // The amount is zeroed before the copy is taken, so the abilities window receives the rune
    // with Amount 0 and can treat it as gone. The copy is needed because the erase destroys the
    // element.
    found->Amount = 0;
    const Models::Property removed = *found;
    Properties.erase(found);
    OnRemoveProperty.Invoke(index);
    if (auto* gui = App::GUI()) {
        if (gui->EquipmentWidget) gui->EquipmentWidget->RemoveProperty(index);
        if (gui->PanelWidget) gui->PanelWidget->RemoveProperty(index);
        if (gui->ChestsWindow) gui->ChestsWindow->RemoveProperty(index);
        if (gui->TabsWidget) gui->TabsWidget->CheckBetterItems();
        if (gui->AbilitiesWindow) gui->AbilitiesWindow->SetRuneProperty(removed);
    }
    RedrawOnCharacterScreen();
    // Passes false because SetProperty also comes through here and sends the message itself once
    // the new item is in place.
    RefreshDuelWindows(false);
}

// A stored choice wins. Otherwise the system language decides, Russian giving "ru" and any other
// "en", and the result is saved, so a later change of the system language has no effect.
std::string Lobby::Language() {
    auto& preferences = Device::Preferences::Shared();
    if (preferences.HasKey("lang")) {
        language = preferences.GetString("lang");
        return language;
    }
    language = Device::Platform::systemLanguage == Device::SystemLanguage::Russian ? "ru" : "en";
    preferences.SetString("lang", language);
    return language;
}

void Lobby::SetLanguage(const std::string& value) {
    // The preference has to be written as well as the field, because Language reads the stored
    // value back on each call.
    Device::Preferences::Shared().SetString("lang", value);
    language = value;
}

}  // namespace Managers
