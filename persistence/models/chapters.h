#pragma once
// Story progress: one value of a single-column result and the chapter
// summary sent to the client.

#include "platform/reflect/reflect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Models {

class UnoVal {
public:
    std::int32_t val = 0;

    REFLECT(UnoVal, "Models.UnoVal", FIELD(val))
};

class OneChapter {
public:
    std::int32_t id = 0;
    std::int32_t takenReward = 0;
    std::int32_t completedGoals = 0;
    std::int32_t available = 0;

    REFLECT(OneChapter, "Models.OneChapter", FIELD(id), FIELD(takenReward), FIELD(completedGoals), FIELD(available))
};

class ChapterAnswer {
public:
    std::vector<std::shared_ptr<OneChapter>> smalls;

    REFLECT(ChapterAnswer, "Models.ChapterAnswer", FIELD(smalls))
};

}  // namespace Models
