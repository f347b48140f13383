#include "matchmaking/parties.h"

#include "platform/random/random.h"

namespace Managers {

std::string Parties::GetRandomString(int minCharAmount, int maxCharAmount) {
    auto& random = Random::Shared();
    int length = maxCharAmount > minCharAmount ? random.Range(minCharAmount, maxCharAmount) : minCharAmount;
    std::string text;
    for (int i = 0; i < length; ++i)
        text += glyphs[static_cast<std::size_t>(random.Range(0, static_cast<int>(glyphs.size())))];
    return text;
}

}  // namespace Managers
