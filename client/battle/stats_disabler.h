#pragma once
// A HUD button greyed and inert while battle input waits, and hidden for
// players who are not staff while the first story level runs (no
// surrender there).

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

class StatsDisabler : public Scene::Component {
public:
    // The first story level is played through: no surrender.
    static inline bool noSurr = false;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        noSurr = false;
    }
    Scene::Ref<UI::Button> btn;
    Scene::Ref<UI::Image> img;

    void Update() override;

private:
    bool bound_ = false;
};
