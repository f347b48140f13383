#pragma once
// On every usable cell of the battle bars: repeats the basic attack while
// its button is held, presses the cell by itself in automatic mode (spaced
// apart from the other cells) and holds consumables back until they help.

#include "platform/scene/component.h"
#include "platform/ui/controls.h"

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
    static inline bool dangChose = false;

    void OnPointerDown(UI::PointerEventData&) override { doing = true; }
    void OnPointerUp(UI::PointerEventData&) override { doing = false; }
    void Update() override;
};
