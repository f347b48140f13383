#pragma once
// One character row of the friend lists (the chat's friend grid and the
// ally selection). Pending: its buttons come with the friend selection.

#include "platform/scene/component.h"

#include <string>

namespace Windows {

class UnoChar : public Scene::Component {
public:
    int ID = 0;
    std::string name;
    // In the chat's grid (true) or the ally selection.
    bool chat = false;
    bool canBeTaken = true;
};

}  // namespace Windows
