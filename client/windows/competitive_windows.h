#pragma once
// The competitive windows that the GUI manager creates, in one include.

#include "client/windows/battle_result_windows.h"
#include "client/windows/battle_stats_window_controller.h"
#include "client/windows/party_window_controller.h"
#include "client/windows/ratings_records.h"
#include "client/windows/ratings_window_controller.h"
#include "client/windows/tournament_window_controller.h"
