#include "battle/messages/catalogue.h"

#include "core/client.h"

namespace FastMessages {

namespace {

// The handler sees only a message decoded whole.
template <class M, class Fields>
void Bind(void (*handler)(const Fields&)) {
    Managers::Client::AddFastMessageHandler(M::MessageId, [handler](std::span<const std::uint8_t> body) {
        M message;
        if (Read(body, message)) handler(message);
    });
}

}  // namespace

void RegisterClientHandlers() {
    Bind<ChangeHealthUnitEvent>(&ChangeHealthUnitEvent::DirectDamageExecute);
    Bind<ChangeHealthUnitEvent_Time>(&ChangeHealthUnitEvent_Time::DamageOfTimeExecute);
    Bind<ShowDamageOfTimeUnitEvent>(&ShowDamageOfTimeUnitEvent::Execute);
    Bind<BillboardTextUnitEvent>(&BillboardTextUnitEvent::Execute);
    Bind<ImmortalUnitEvent>(&ImmortalUnitEvent::ShowImmortalExecute);
    Bind<ImmortalUnitEvent_Cancel>(&ImmortalUnitEvent_Cancel::CancelImmortalExecute);
    Bind<SetUnitAnimationEvent>(&SetUnitAnimationEvent::SimpleExecute);
    Bind<SetUnitAnimationEvent_Loop>(&SetUnitAnimationEvent_Loop::LoopExecute);
    Bind<UseSkillEvent>(&UseSkillEvent::Execute);
    Bind<UseSkillEvent_Room>(&UseSkillEvent_Room::RoomSkillExecute);
    Bind<ShowGlobalCooldownEvent>(&ShowGlobalCooldownEvent::Execute);
    Bind<InvertEvent>(&InvertEvent::SimpleExecute);
    Bind<InvertEvent_Invert>(&InvertEvent_Invert::InvertExecute);
    Bind<ShowSkillEvent>(&ShowSkillEvent::Execute);
    Bind<ShowConsumableEvent>(&ShowConsumableEvent::Execute);
    Bind<HideConsumablesEvent>(&HideConsumablesEvent::Execute);
    Bind<ShowUnitVisualEffectEvent>(&ShowUnitVisualEffectEvent::SimpleExecute);
    Bind<ShowUnitVisualEffectEvent_Face>(&ShowUnitVisualEffectEvent_Face::FacingExecute);
    Bind<ShowUnitVisualEffectEvent_Show>(&ShowUnitVisualEffectEvent_Show::ShowParticleEffectExecute);
    Bind<ShowUnitVisualEffectEvent_Hide>(&ShowUnitVisualEffectEvent_Hide::HideParticleEffectExecute);
    Bind<ShowProjectileEvent>(&ShowProjectileEvent::Execute);
    Bind<ShowCastBarUnitEvent>(&ShowCastBarUnitEvent::Execute);
    Bind<FlipUnitEvent>(&FlipUnitEvent::SimpleExecute);
    Bind<FlipUnitEvent_Face>(&FlipUnitEvent_Face::FacingLeftExecute);
    Bind<MoveUnitEvent>(&MoveUnitEvent::RunExecute);
    Bind<MoveUnitEvent_Flight>(&MoveUnitEvent_Flight::FlightExecute);
    Bind<MoveUnitEvent_Run>(&MoveUnitEvent_Run::RunBackExecute);
    Bind<MoveUnitEvent_Jump>(&MoveUnitEvent_Jump::JumpExecute);
    Bind<UseConsumableEvent>(&UseConsumableEvent::Execute);
    Bind<FreezeSkillEvent>(&FreezeSkillEvent::SkillExecute);
    Bind<FreezeSkillEvent_Room>(&FreezeSkillEvent_Room::RoomSkillExecute);
    Bind<FreezeSkillEvent_Item>(&FreezeSkillEvent_Item::ItemExecute);
    Bind<MarkSkillEvent>(&MarkSkillEvent::ActiveExecute);
    Bind<SkillRechargeEvent>(&SkillRechargeEvent::ActiveExecute);
    Bind<ShowAreaEffectEvent>(&ShowAreaEffectEvent::Execute);
    Bind<ShowAreaEffectEvent_Flip>(&ShowAreaEffectEvent_Flip::FlipExecute);
    Bind<ShowChainEvent>(&ShowChainEvent::Execute);
    Bind<HideChainEvent>(&HideChainEvent::Execute);
    Bind<ShakeScreenEvent>(&ShakeScreenEvent::Execute);
    Bind<InterruptedUnitEvent>(&InterruptedUnitEvent::StartAnimExecute);
    Bind<InterruptedUnitEvent_Stop>(&InterruptedUnitEvent_Stop::StopAnimExecute);
    Bind<InterruptedUnitEvent_No>(&InterruptedUnitEvent_No::NoAnimExecute);
    Bind<ShowAsGhost>(&ShowAsGhost::Execute);
}

}  // namespace FastMessages
