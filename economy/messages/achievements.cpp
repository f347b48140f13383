#include "economy/messages/achievements.h"

// The achievements window belongs to the client windows, which build on this
// layer and show the lists from there.
void GetAchievementsProgressEvent::Execute() {}
