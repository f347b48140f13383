#pragma once
// The three leaderboards the web back end keeps: the server reports values
// to them, reads them to answer a client's question about its neighbours,
// and waits at start-up until the back end has warmed them.

#include "core/manager.h"
#include "platform/reflect/sys_types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace Managers {

template <class TScore>
class RatingGetResponse;

REFLECT_ENUM(RatingType, std::int32_t, "Managers.RatingType", Wins, Strength, Rank)

class Score {
public:
    std::int32_t ID = 0;  // character ID
    std::string Name;
    std::int32_t Value = 0;
    std::int32_t Delta = 0;

    REFLECT(Score, "Managers.Score", FIELD(ID), FIELD(Name), FIELD(Value), FIELD(Delta))
};

class Ratings : public IManager {
public:
    using Board = Sys::Dictionary<int, Score>;  // place (1 leads) to entry, in the answer's order
    using Answer = RatingGetResponse<Score>;

    bool Warmed = false;
    Board TopWins, TopStrength, TopRank;

    void Init() override { Warm(); }
    void Uninit() override {}
    bool Ready() override { return Warmed; }

    // Ready at once inside the editor, else once the back end answered;
    // then the boards are read.
    void Warm();
    // Posts the value; nothing waits for the answer.
    void Set(int characterId, RatingType type, int value);
    // Reads the boards for the character (0 at start-up), then calls back.
    void Get(std::function<void(const Answer&)> callback, int charID);
    // The entry at place 1; none on an empty board.
    std::optional<Score> GetLeader(RatingType type) const;
    // The first entry of the character, with its place.
    std::optional<std::pair<int, Score>> GetScoreByCharacterId(int id, RatingType type) const;
    // The character's entry and at most range places after it, never
    // earlier ones; none when the character is not on the board.
    std::optional<Board> GetSliceByCharacter(int id, RatingType type, int range) const;

    const Board& BoardOf(RatingType type) const;
    static std::string BoardName(RatingType type);

    REFLECT(Ratings, "Managers.Ratings", FIELD(Warmed))
};

}  // namespace Managers
