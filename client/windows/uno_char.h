#pragma once
// One character entry of the friend lists: the chat's friend grid, where it
// offers to delete the friend, and the ally selection, where a press
// chooses the friend as an ally.

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/controls.h"

#include <string>

namespace Windows {

class UnoChar : public Scene::Component {
public:
    int charID = 0;
    std::string nm;
    bool selected = false;
    // False for a friend whose last log-in lies more than two days back.
    bool canBeTaken = true;
    // In the chat's grid (true) or the ally selection.
    bool isChat = true;
    Scene::Ref<UI::Button> deleteBtn;

    void Start() override;
    // A press on the entry: takes or frees an ally place.
    void Toggle();
    // "back_sel" shows a chosen entry, "back_pas" the others.
    void Select(bool val);
};

}  // namespace Windows
