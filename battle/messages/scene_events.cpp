#include "battle/messages/scene_events.h"

void AddConsumableEvent::Execute() {}
void AddTimeEvent::Execute() {}
void BossMusicEvent::Execute() {}
void BoxCreationEvent::Execute() {}
