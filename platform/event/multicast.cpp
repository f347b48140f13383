#include "platform/event/multicast.h"
