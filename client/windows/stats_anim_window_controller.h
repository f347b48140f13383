#pragma once
// The rating change window: after a climb in the daily wins board the
// player's card rises past the neighbours scrolling down, with the leader
// on top, then the window shakes. A tap outside its area closes it.

#include "client/shell/ui_controller.h"
#include "core/models/character.h"
#include "core/models/compact_equip.h"
#include "economy/ratings.h"
#include "platform/media/curves.h"
#include "platform/routine/task.h"
#include "platform/scene/math.h"
#include "platform/scene/ref.h"
#include "platform/ui/widgets.h"

#include <memory>
#include <vector>

class OneCharSelect;

namespace Windows {

class StatsAnimWindowView : public WindowView {
public:
    Scene::Ref<Scene::Node> lo, high, lop, hip;
    Scene::Ref<OneCharSelect> whiteChar, leaderChar;
    std::vector<Scene::Ref<OneCharSelect>> places;
    std::vector<Scene::Vec3> poses;
    Scene::Ref<UI::CanvasGroup> change;
    Media::AnimationCurve poso, scalo, alpho, shako;
    Scene::Ref<UI::Text> rewardText, rewardTime, rewardChange;
    Scene::Ref<UI::Image> rewardImg;
    float spd = 13.05f;
    float minDst = 0;

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    void Update() override;

    void Restore();
    void MoveDown(float dt);
    static Task Going(Scene::Ref<StatsAnimWindowView> self);
    static Task Shake(Scene::Ref<StatsAnimWindowView> self);
};
class StatsAnimWindowModel : public WindowModel {};

class StatsAnimWindowController : public WindowController<StatsAnimWindowView, StatsAnimWindowModel> {
public:
    int lastAdd = 0;
    Managers::RatingType rato = Managers::RatingType::Strength;
    int lastPlace = 1000000;

    void Start() override {}
    void Clear() override {}
    void Show() override;
    void Request(int add, Managers::RatingType rt, bool real);
    void ReceiveRatings(const std::vector<std::shared_ptr<CompactEquip>>& equips,
                        const std::shared_ptr<Models::Character>& leader, const std::shared_ptr<CompactEquip>& leaderEquip);

private:
    void Animate();
};

}  // namespace Windows
