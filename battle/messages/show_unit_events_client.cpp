// The client halves of the unit look events.

#include "battle/messages/show_unit_events.h"

void ShowUnitEvent::Execute() {}
void ShowMonsterEvent::Execute() {}
void ShowUnitDeathEvent::Execute() {}
void ShowDmgAreaEvent::Execute() {}
void ShowChangeSkinEvent::Execute() {}
void ShowChangeSpineSkinEvent::Execute() {}
void ShowFreeCageEvent::Execute() {}
void ShowNameChangeEvent::Execute() {}
void ShowPhoenixDeathEvent::Execute() {}
void ShowShadowMoveEvent::Execute() {}
void ShowSkinTransformEvent::Execute() {}
void ShowTierEvent::Execute() {}
void ShowUnitInterruptionEvent::Execute() {}
void TransparentUnitEvent::Execute() {}
void SkillHighlightEvent::Execute() {}
