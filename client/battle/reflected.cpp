// Field lists of the reflected classes in this folder's headers, defined
// once here and registered by full name at start-up.

#include "client/battle/animation_events.h"
#include "client/battle/visualizers.h"

// client/battle/visualizers.h
REFLECT_DEFINE(Managers::Visualizers)

// client/battle/animation_events.h
REFLECT_DEFINE(Managers::AnimationEvents)

// client/battle/visualizers.h
REFLECT_DEFINE(Client::VisualizerAction)
