// The client halves of the unit look events.

#include "battle/messages/client_scene.h"
#include "battle/messages/show_unit_events.h"
#include "client/battle/hook_follow.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "client/widgets/battle_controls.h"
#include "core/app.h"
#include "platform/scene/node.h"
#include "platform/scene/render.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"

#include <fmt/format.h>

using BattleClient::Visuals;

// A unit whose visual already exists is left as it is, so a repeated event neither shows it a
// second time nor changes its equipment. For a new unit the order matters: ShowCharacter comes
// first, then SetCharacterView addresses the same UnitID with the collected look.
void ShowUnitEvent::Execute() {
    auto* visuals = Visuals();
    if (!visuals || visuals->GetUnit(UnitID)) return;
    visuals->ShowCharacter(UnitID, {PosX, PosY, 0}, {DefaultPosX, DefaultPosY, 0}, Class, Gender, Flip, Health,
                           Damage, Name, Relation, false, true);
    Entites::UnitViewSettings view;
    view.RightSet = rightSet;
    view.LeftSet = leftSet;
    view.BootsSet = bootsSet;
    view.PantsSet = pantsSet;
    view.BodySet = bodySet;
    view.HandsSet = handsSet;
    view.Gender = static_cast<std::uint8_t>(Gender);
    view.FaceType = faceType;
    view.FaceColor = faceColor;
    view.HairType = hairType;
    view.HairColor = hairColor;
    view.Tatoo = tatoo;
    view.BeardType = beardType;
    view.WeaponImprovmentType = weaponImprovmentType;
    view.WeaponImprovmentTier = weaponImprovmentTier;
    visuals->SetCharacterView(UnitID, view);
}

// Unlike ShowUnitEvent, this does not look for an existing visual, so a repeated event reaches
// ShowMonster again.
void ShowMonsterEvent::Execute() {
    if (auto* visuals = Visuals())
        visuals->ShowMonster(UnitID, {PosX, PosY, 0}, {DefaultPosX, DefaultPosY, 0}, Monster, Flip, Health, Damage,
                             Relation, false, instMethod);
}

void ShowUnitDeathEvent::Execute() {
    if (auto* visuals = Visuals()) visuals->ShowDeathEvent(UnitID);
}

// The unit must have a visual even for a fixed area, which otherwise takes nothing from it. num
// picks both the effect prefab and the meaning of the four coordinates: position and size for 2,
// two opposite corners for other values.
void ShowDmgAreaEvent::Execute() {
    auto* visuals = Visuals();
    auto* unit = visuals ? visuals->GetUnit(unitID) : nullptr;
    if (!unit) return;
    const Scene::Node* found = Scene::Resources::Instance().Load(fmt::format("Effects/hiter{}", num));
    if (!found) return;
    // The loaded node is const and belongs to the resources, so position, scale and colour are set
    // on an instance of it.
    Scene::Node* box = Scene::Instantiate(found);
    Scene::Color colour;
    float lifetime = 2.0f;
    if (num == 2) {
        // Here blox and bloy are the position and bhix and bhiy the size: blox 3 with bhix 2 puts
        // the box at x 3 with scale 2. The position must be set before the follow offset is taken
        // from it.
        box->SetPosition({blox, bloy, 0});
        box->SetLocalScale({bhix, bhiy, 1});
        // A held area moves with its unit, at the offset it had when drawn.
        if (auto* root = unit->Root.Get()) {
            // With the box at x 5 and the root at x 3, deltaMove.x is 2. A unit without a root
            // gets no hook, and the box stays where it was placed.
            auto* follow = box->AddComponent<HookFollow>();
            follow->obj = root;
            follow->deltaMove = box->Position() - root->Position();
        }
        colour = {0, 1, 0, 0.7f};
        lifetime = 10.0f;
    } else {
        // The corners become a centre and a size: blox 1 and bhix 5 give x 3 and width 4.
        box->SetPosition({(blox + bhix) / 2, (bloy + bhiy) / 2, 0});
        box->SetLocalScale({bhix - blox, bhiy - bloy, 1});
        // state true gives white (1, 1, 1), false gives red (1, 0, 0), both at alpha 0.7.
        const float s = state ? 1.0f : 0.0f;
        colour = {1, s, s, 0.7f};
    }
    if (auto* renderer = box->GetComponent<Scene::Renderer>()) renderer->material()->SetColor("_Color", colour);
    Scene::Destroy(box, lifetime);
}

void ShowChangeSkinEvent::Execute() {
    if (auto* visuals = Visuals()) visuals->ShowChangeSkin(UnitID, bone, attachment, state);
}

void ShowChangeSpineSkinEvent::Execute() {
    if (auto* visuals = Visuals()) visuals->ShowChangeSpineSkin(UnitID, skin);
}

// Removes one child per event, the last one: with three children, index 2 goes. The count is
// checked first because an empty cage would give index -1.
void ShowFreeCageEvent::Execute() {
    Scene::Node* cage = Scene::World::Instance().FindWithTag("Cage");
    if (!cage || cage->ChildCount() == 0) return;
    Scene::Destroy(cage->Child(cage->ChildCount() - 1));
}

void ShowNameChangeEvent::Execute() {
    if (auto* visuals = Visuals()) visuals->ShowNameChange(UnitID, nm);
}

void ShowPhoenixDeathEvent::Execute() {
    if (auto* visuals = Visuals()) visuals->ShowPhoenixDeath(UnitID);
}

void ShowShadowMoveEvent::Execute() {
    if (auto* visuals = Visuals()) visuals->ShowShadowMove(UnitID, destx, desty);
}

void ShowSkinTransformEvent::Execute() {
    if (auto* visuals = Visuals()) visuals->ShowSkinTransform(UnitID);
}

void ShowTierEvent::Execute() {
    if (auto* visuals = Visuals()) visuals->ShowTier(UnitID, faceColor, faceType, hairColor, hairType, tiro);
}

void ShowUnitInterruptionEvent::Execute() {
    if (auto* visuals = Visuals()) visuals->ShowUnitInterruption(UnitID, typo, value);
}

void TransparentUnitEvent::Execute() {
    if (auto* visuals = Visuals()) visuals->MakeTransparent(UnitID, duration);
}

// inUsing is stored before the GUI check, so the hold state follows the event even when there is
// no GUI. A skillType other than 0 or 1 goes to the room skills panel.
void SkillHighlightEvent::Execute() {
    HoldAttack::inUsing = inUsing;
    auto* gui = App::GUI();
    if (!gui) return;
    if (skillType == 0)
        gui->BattleSkillsWidget->HighlightSkill(skillId, mode);
    else if (skillType == 1)
        gui->BattleItemsWidget->HighlightSkill(skillId, mode);
    else
        gui->BattleRoomSkillsWidget->HighlightSkill(skillId, mode);
}
