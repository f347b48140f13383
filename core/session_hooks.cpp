/*
 * Gives all callers one shared hook table, built on the first call.
 */
#include "core/session_hooks.h"

namespace Sessions {

Hooks& SessionHooks() {
    static Hooks hooks;
    return hooks;
}

}  // namespace Sessions
