#include "economy/messages/items.h"

// The lobby's inventory lives in the client shell, which builds on this layer
// and takes the list from there.
void SetProperiesEvent::Execute() {}
