// The arena window's web answers: any bytes read as a labyrinth progress
// answer or a ratings answer either bind or are refused, and what binds
// keeps its stage values within 0 to 3 and cuts to at most ten rows.

#include "client/windows/labirint_window_view.h"
#include "client/windows/ratings_records.h"
#include "persistence/models/direct_answers.h"
#include "platform/json/json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto lab = Windows::ReadLabAnswer(bytes)) {
        for (const auto& entry : lab->data)
            if (entry.value < 0 || entry.value > 3) __builtin_trap();
        const int keys = Windows::LabKeys(*lab);
        if (keys < 0 || keys > 3 * static_cast<long long>(lab->data.size())) __builtin_trap();
        for (const auto& entry : lab->data)
            if (Windows::FindLab(lab.get(), entry.level) == nullptr) __builtin_trap();
    }
    Windows::RatingsHolder ratings;
    if (Json::FromText(bytes, &ratings, Reflect::TypeOf<Windows::RatingsHolder>())) {
        for (auto* table : {&ratings.TopWins, &ratings.TopStrength, &ratings.TopRank}) {
            int me = 0;
            if (!table->empty()) me = table->At(table->size() - 1).second.ID;
            const bool hasMe = !table->empty();
            Windows::CutRatings(*table, me);
            if (hasMe && table->size() > 10) __builtin_trap();
        }
    }
    return 0;
}
