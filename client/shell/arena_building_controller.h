#pragma once
// The lobby town's arena building, as far as the glory timer uses it.
// Pending: the building comes with the lobby town.

namespace Buildings {

class ArenaBuildingController {
public:
    // Seconds until the next bonus-glory time; never below 0.
    double TimeLeft = 0;

    void SetTimer(double ts) { TimeLeft = ts < 0 ? 0 : ts; }
};

}  // namespace Buildings
