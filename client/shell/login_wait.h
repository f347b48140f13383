#pragma once
// Two small components of the start-up screens: the waiting overlay that
// goes once the sign-in window is up, and the loading picture chooser.

#include "platform/scene/component.h"

// Destroys its parent (the waiting overlay) once the sign-in window's view
// is active and enabled.
class LoginWait : public Scene::Component {
public:
    void Update() override;
};

// Shows one of its children 1 to 4 at random while enabled; child 0 (the
// picture behind them) is never touched.
class LoadChoser : public Scene::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};
