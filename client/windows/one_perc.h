#pragma once
// A player's card in the duel windows, as far as the lobby copy refills it.
// Pending: the card comes with the competitive windows.

namespace Windows {

class OnePerc {
public:
    // Pending: the card's loadout and skills, taken from the lobby copy.
    void FillStuff() {}
};

}  // namespace Windows
