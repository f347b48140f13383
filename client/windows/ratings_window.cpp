#include "client/shell/lobby.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/ratings_records.h"
#include "core/app.h"

REFLECT_DEFINE(Windows::Score)

namespace Windows {

std::string RatingsWindowView::GetTime(int days) {
    auto* lobby = App::Manager<Managers::Lobby>();
    if (lobby && lobby->Language() == "en") return days == 1 ? "day" : "days";
    if (days == 1) return "день";
    if (days >= 2 && days <= 4) return "дня";
    return "дней";
}

}  // namespace Windows
