#pragma once
// A two-state toggle on a button: shows `on` or `off` and, with a
// preference key, keeps its state there as 1 or 0.

#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"

#include <string>

class SimpleToggler : public Scene::Component {
public:
    bool state = false;
    Scene::Ref<Scene::Node> on;
    Scene::Ref<Scene::Node> off;
    std::string pref;
    int defVal = 1;
    // Child paths of `on` and `off` as a template gives them.
    std::string onPath;
    std::string offPath;

    // Wires the click and, with a key, shows the stored state.
    void Start() override;
    // With a key: stores defVal when the key is missing, then shows the
    // stored state. A window that reads its toggles in its own first frame
    // calls it first.
    void Follow();
    // Inverts the state, shows it and stores it under the key.
    void Toggle();
    // Display and state only; nothing is stored.
    void SetState(bool value);

private:
    bool wired_ = false;
};
