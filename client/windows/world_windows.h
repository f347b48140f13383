/*
 * Gathers the window controllers' headers, together with the models, task and UI types listed
 * beside them, behind a single include; it adds no code of its own beyond a few forward
 * declarations.
 */
#pragma once
// The character and world windows that the GUI manager creates, in one
// include for the shell.

#include "client/shell/ui_triple.h"
#include "client/windows/abilities_window_controller.h"
#include "client/windows/achievements_window_controller.h"
#include "client/windows/dialogue_window_controller.h"
#include "client/windows/dungeon_window_controller.h"
#include "client/windows/friend_select_window_controller.h"
#include "client/windows/map_window_controller.h"
#include "client/windows/promo_window_controller.h"
#include "client/windows/property_window_controller.h"
#include "client/windows/replace_window_controller.h"
#include "client/windows/select_skill_window_controller.h"
#include "client/windows/shop_window_controller.h"
#include "client/windows/skill_description_window_controller.h"
#include "client/windows/sintez_window_controller.h"
#include "core/models/character_statistic.h"
#include "core/models/compact_equip.h"
#include "economy/models/achievement_progress.h"
#include "economy/models/promo.h"
#include "economy/models/property.h"
#include "persistence/models/pve_progress.h"
#include "platform/routine/task.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// TBattle, Quest and Skill are only named by this header. Pointers and references to them compile
// with that, but code that reads their members or needs their size must include the headers that
// define them.
class TBattle;

namespace Definitions {
class Quest;
class Skill;
}
