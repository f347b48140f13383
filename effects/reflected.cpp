// Field lists of the reflected classes in this folder's headers, defined
// once here and registered by full name at start-up.

#include "effects/effects.h"

// effects/effects.h
REFLECT_DEFINE(Managers::Effects)
