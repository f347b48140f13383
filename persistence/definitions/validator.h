#pragma once
// Checks a game-data document for references between records that point
// nowhere and for the fixed rows and keys the game's code relies on.

#include <string>
#include <vector>

namespace Models {
class DefinitionsHolder;
}

namespace Definitions {

// One line per problem, naming the list, the record and the member; empty
// for a sound document.
std::vector<std::string> Validate(const Models::DefinitionsHolder& holder);

// The part of Validate the server refuses a document for at start-up: the
// usables whose values leave their behaviour nothing to do (a lasting
// behaviour of no duration, a chance outside 0..100 percent, an attribute
// read no usable of the same unit gives). The other problems are kept by
// the sample on purpose or only make a feature never hold.
std::vector<std::string> ValidateUsables(const Models::DefinitionsHolder& holder);

// The effect behaviours of the game, by the UID the data names them with.
const std::vector<std::string>& EffectBehaviourUIDs();

}  // namespace Definitions
