/*
 * Trims rating boards to the rows a table shows and picks the word for a number of days in the
 * client's language. The overload for a whole answer cuts its three boards one by one through the
 * single-table overload.
 */
#include "client/shell/lobby.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/ratings_records.h"
#include "core/app.h"

#include <algorithm>
#include <utility>
#include <vector>

REFLECT_DEFINE(Windows::Score)

namespace Windows {

void CutRatings(Sys::Dictionary<int, Score>& table, int character) {
    const Score* mine = nullptr;
    int place = 0;
    for (const auto& [at, score] : table)
        if (score.ID == character) {
            mine = &score;
            place = at;
            break;
        }
    if (!mine) return;
    std::vector<std::pair<int, Score>> kept;
    // With the player at place 25 this keeps places 1 to 9 and 25; at place 10 it keeps 1 to 10.
    for (const auto& entry : table)
        if (place < 11 ? entry.first < 11 : (entry.first < 10 || entry.first == place)) kept.push_back(entry);
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    table.Clear();
    for (auto& [at, score] : kept) table.Add(at, std::move(score));
}

void CutRatings(RatingsHolder& data, int character) {
    CutRatings(data.TopWins, character);
    CutRatings(data.TopStrength, character);
    CutRatings(data.TopRank, character);
}

std::string RatingsWindowView::GetTime(int days) {
    // Without a lobby the Russian words are used.
    auto* lobby = App::Manager<Managers::Lobby>();
    if (lobby && lobby->Language() == "en") return days == 1 ? "day" : "days";
    if (days == 1) return "день";
    if (days >= 2 && days <= 4) return "дня";
    return "дней";
}

}  // namespace Windows
