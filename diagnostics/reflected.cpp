// Field lists of the reflected classes in this folder's headers, defined
// once here and registered by full name at start-up.

#include "diagnostics/messages/debug_requests.h"
#include "diagnostics/messages/global_message.h"

// diagnostics/messages/debug_requests.h
REFLECT_DEFINE(DebugResetQuestsCommand)
REFLECT_DEFINE(KillServerCommand)

// diagnostics/messages/global_message.h
REFLECT_DEFINE(GlobalMessage)

// diagnostics/messages/post_match.h
#include "diagnostics/messages/post_match.h"
REFLECT_DEFINE(PostMatchEvent)

// diagnostics/messages/firebase_event.h
#include "diagnostics/messages/firebase_event.h"
REFLECT_DEFINE(FirebaseEvent)

// diagnostics/messages/ask_all_info.h
#include "diagnostics/messages/ask_all_info.h"
REFLECT_DEFINE(AskAllInfoCommand)
REFLECT_DEFINE(AllInfoEvent)

// diagnostics/messages/operator_requests.h
#include "diagnostics/messages/operator_requests.h"
REFLECT_DEFINE(DebugResetOpeningLocations)
REFLECT_DEFINE(DebugSetOpeningLocations)
REFLECT_DEFINE(SetStatisticForceCommand)
REFLECT_DEFINE(AchievementsDebugResetCommand)
REFLECT_DEFINE(CheatRobCommand)

// diagnostics/messages/analytics.h
#include "diagnostics/messages/analytics.h"
REFLECT_DEFINE(SetAnalyticsCommand)
REFLECT_DEFINE(UpdateAmplEvent)
