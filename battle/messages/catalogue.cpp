/*
 * Ties message identifiers on the client's endpoint to the static handlers of their classes.
 * RegisterClientHandlers calls Bind once per class, and Bind registers a lambda that holds only
 * the handler's pointer. When a message arrives, the lambda decodes its body through Read and
 * hands the filled object to that handler, so handlers deal with fields and not with bytes.
 */
#include "battle/messages/catalogue.h"

#include "platform/net/endpoint.h"

namespace FastMessages {

namespace {

// The handler sees only a message decoded whole.
template <class M, class Fields>
void Bind(Net::Endpoint& endpoint, void (*handler)(const Fields&)) {
    // M is named by the caller and supplies the identifier and the decoder, while Fields is
    // deduced from the handler, so a handler can take a base class of M and still receive the
    // decoded object without a copy.
    endpoint.RegisterHandler(
        M::MessageId,
        [handler](const Net::NetworkMessage& m) {
            // A new object for each call, so no field keeps a value from an earlier message.
            M message;
            // The body must fit exactly: a class that serialises one Int16 and one Byte needs 3
            // bytes, so a body of 2 or 4 never reaches its handler.
            if (Read(m.body, message)) handler(message);
        },
        true);
}

}  // namespace

// The order of these lines carries no meaning, since the identifiers are checked to be distinct. A
// class added to All also needs its line here; the build checks do not compare the two lists.
void RegisterClientHandlers(Net::Endpoint& endpoint) {
    Bind<ChangeHealthUnitEvent>(endpoint, &ChangeHealthUnitEvent::DirectDamageExecute);
    // The identifier is hashed from the class name, so a suffixed class is a message of its own
    // and its identifier alone selects the handler.
    Bind<ChangeHealthUnitEvent_Time>(endpoint, &ChangeHealthUnitEvent_Time::DamageOfTimeExecute);
    Bind<ShowDamageOfTimeUnitEvent>(endpoint, &ShowDamageOfTimeUnitEvent::Execute);
    Bind<BillboardTextUnitEvent>(endpoint, &BillboardTextUnitEvent::Execute);
    Bind<ImmortalUnitEvent>(endpoint, &ImmortalUnitEvent::ShowImmortalExecute);
    Bind<ImmortalUnitEvent_Cancel>(endpoint, &ImmortalUnitEvent_Cancel::CancelImmortalExecute);
    Bind<SetUnitAnimationEvent>(endpoint, &SetUnitAnimationEvent::SimpleExecute);
    Bind<SetUnitAnimationEvent_Loop>(endpoint, &SetUnitAnimationEvent_Loop::LoopExecute);
    Bind<UseSkillEvent>(endpoint, &UseSkillEvent::Execute);
    Bind<UseSkillEvent_Room>(endpoint, &UseSkillEvent_Room::RoomSkillExecute);
    Bind<ShowGlobalCooldownEvent>(endpoint, &ShowGlobalCooldownEvent::Execute);
    Bind<InvertEvent>(endpoint, &InvertEvent::SimpleExecute);
    Bind<InvertEvent_Invert>(endpoint, &InvertEvent_Invert::InvertExecute);
    Bind<ShowSkillEvent>(endpoint, &ShowSkillEvent::Execute);
    Bind<ShowConsumableEvent>(endpoint, &ShowConsumableEvent::Execute);
    Bind<HideConsumablesEvent>(endpoint, &HideConsumablesEvent::Execute);
    Bind<ShowUnitVisualEffectEvent>(endpoint, &ShowUnitVisualEffectEvent::SimpleExecute);
    Bind<ShowUnitVisualEffectEvent_Face>(endpoint, &ShowUnitVisualEffectEvent_Face::FacingExecute);
    Bind<ShowUnitVisualEffectEvent_Show>(endpoint, &ShowUnitVisualEffectEvent_Show::ShowParticleEffectExecute);
    Bind<ShowUnitVisualEffectEvent_Hide>(endpoint, &ShowUnitVisualEffectEvent_Hide::HideParticleEffectExecute);
    Bind<ShowProjectileEvent>(endpoint, &ShowProjectileEvent::Execute);
    Bind<ShowCastBarUnitEvent>(endpoint, &ShowCastBarUnitEvent::Execute);
    Bind<FlipUnitEvent>(endpoint, &FlipUnitEvent::SimpleExecute);
    Bind<FlipUnitEvent_Face>(endpoint, &FlipUnitEvent_Face::FacingLeftExecute);
    Bind<MoveUnitEvent>(endpoint, &MoveUnitEvent::RunExecute);
    Bind<MoveUnitEvent_Flight>(endpoint, &MoveUnitEvent_Flight::FlightExecute);
    Bind<MoveUnitEvent_Run>(endpoint, &MoveUnitEvent_Run::RunBackExecute);
    Bind<MoveUnitEvent_Jump>(endpoint, &MoveUnitEvent_Jump::JumpExecute);
    Bind<UseConsumableEvent>(endpoint, &UseConsumableEvent::Execute);
    Bind<FreezeSkillEvent>(endpoint, &FreezeSkillEvent::SkillExecute);
    Bind<FreezeSkillEvent_Room>(endpoint, &FreezeSkillEvent_Room::RoomSkillExecute);
    Bind<FreezeSkillEvent_Item>(endpoint, &FreezeSkillEvent_Item::ItemExecute);
    Bind<MarkSkillEvent>(endpoint, &MarkSkillEvent::ActiveExecute);
    Bind<SkillRechargeEvent>(endpoint, &SkillRechargeEvent::ActiveExecute);
    Bind<ShowAreaEffectEvent>(endpoint, &ShowAreaEffectEvent::Execute);
    Bind<ShowAreaEffectEvent_Flip>(endpoint, &ShowAreaEffectEvent_Flip::FlipExecute);
    Bind<ShowChainEvent>(endpoint, &ShowChainEvent::Execute);
    Bind<HideChainEvent>(endpoint, &HideChainEvent::Execute);
    Bind<ShakeScreenEvent>(endpoint, &ShakeScreenEvent::Execute);
    Bind<InterruptedUnitEvent>(endpoint, &InterruptedUnitEvent::StartAnimExecute);
    Bind<InterruptedUnitEvent_Stop>(endpoint, &InterruptedUnitEvent_Stop::StopAnimExecute);
    Bind<InterruptedUnitEvent_No>(endpoint, &InterruptedUnitEvent_No::NoAnimExecute);
    Bind<ShowAsGhost>(endpoint, &ShowAsGhost::Execute);
}

}  // namespace FastMessages
