#pragma once
// On every usable cell of the battle bars: repeats the basic attack while
// its button is held, presses the cell by itself in automatic mode (spaced
// apart from the other cells), holds consumables back until they help, and
// in automatic mode picks the next dungeon room once a room is cleared.

#include "platform/routine/task.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/controls.h"

namespace Widgets {
class UsableElementWidgetView;
}

class HoldAttack : public Scene::Component, public UI::IPointerDownHandler, public UI::IPointerUpHandler {
public:
    float tm = 0.2f;
    float tmMax = 0.2f;
    // The button is held down.
    bool doing = false;
    // Least spacing after the last automatic press of any cell.
    float dlt = 0.2f;
    // When this cell was last pressed by itself.
    float selfCd = 0;
    bool isBanka = false;
    bool isRoom = false;

    static inline bool inUsing = false;
    // Automatic use of usables, the auto-battle switch's ("auto" is taken
    // by the language).
    static inline bool autoOn = true;
    static inline float lastTm = 0;
    // The next-room routine runs.
    static inline bool dangChose = false;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        inUsing = false;
        autoOn = true;
        lastTm = 0;
        dangChose = false;
    }

    // The template type "HoldAttack" with its values.
    static void RegisterType();

    void OnPointerDown(UI::PointerEventData&) override { doing = true; }
    void OnPointerUp(UI::PointerEventData&) override { doing = false; }
    void Start() override;
    void Update() override;

    // Opens the dungeon map and presses the direction of the first room on
    // offer, trying right, up, down and left; a routine of the process root.
    static Task Dang();

private:
    // The cell's view, on this object or above it.
    Scene::Ref<Widgets::UsableElementWidgetView> view_;
};
