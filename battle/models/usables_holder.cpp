#include "battle/models/usables_holder.h"

namespace Models {

void UsablesHolder::AddUsable(Usable usable) {
    if (!usable) return;
    const bool skill = usable->Type == Entites::UsableType::Skill || usable->Type == Entites::UsableType::RoomEffect;
    (skill ? skills : consumables).push_back(std::move(usable));
}

void UsablesHolder::SetUsables(Entites::Unit&, const std::vector<std::shared_ptr<Models::SkillInfo>>&) {}

void UsablesHolder::ResetCooldowns() {
    for (auto* list : {&skills, &consumables})
        for (auto& usable : *list) usable->CooldownEndTime = usable->CooldownStartTime;
}

}  // namespace Models
