#pragma once
// The arena's waiting panel: a tapped card glides out of its list to a fixed
// point above a dimming background and stays there while the player waits;
// a tap on the background cancels and the card glides back. It also runs the
// ten seconds a revenge challenge waits for its answer.

#include "battle/battles.h"
#include "platform/routine/routines.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/ui/widgets.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Windows {

class Enlarger : public Scene::Component {
public:
    using BattleType = Managers::Battles::BattleType;

    Scene::Ref<UI::Text> timer0;
    Scene::Ref<Scene::Node> background;
    Scene::Ref<Scene::Node> endPoint;
    Scene::Vec3 startPoint;
    float spd = 50;
    Scene::Ref<Scene::Node> who;
    Scene::Ref<Scene::Node> timer;
    int savedSib = 0;
    Scene::Ref<Scene::Node> prnt;
    bool enlarge = false;
    int bossLevel = -1;
    int itemReqIndex = -1;
    std::function<void(BattleType)> onDelarging;
    BattleType curBattle = BattleType::Battle1x1;
    bool inProgress = false;
    bool revanshWait = false;
    bool enemyCancel = false;

    void Awake() override;
    void OnEnable() override;

    void SetEnlarge(Scene::Node* w, BattleType cb, int bossLevel, int itemReqIndex, bool forced, const std::string& nm,
                    int power);
    void SetDelarge(bool doSend);
    void SetTimer(float t);
    void Preparation();
    void Cancelo();

private:
    void Bind();
    static Task Glide(Scene::Ref<Enlarger> self, unsigned glide, bool inward);
    static Task Reva(Scene::Ref<Enlarger> self);
    // A newer glide ends the older one, so a cancel mid-glide turns the card.
    unsigned glide_ = 0;
    RoutineHandle reva_{};
};

}  // namespace Windows
