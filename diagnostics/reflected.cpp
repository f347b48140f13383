// Field lists of the reflected classes in this folder's headers, defined
// once here and registered by full name at start-up.

#include "diagnostics/messages/global_message.h"

// diagnostics/messages/global_message.h
REFLECT_DEFINE(GlobalMessage)

// diagnostics/messages/firebase_event.h
#include "diagnostics/messages/firebase_event.h"
REFLECT_DEFINE(FirebaseEvent)
