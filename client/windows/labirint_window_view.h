#pragma once
// The arena window's labyrinth face: one card per stage, unlocked by the
// keys the player (and the party) earned, read from the web back end.

#include "persistence/definitions/world.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <memory>
#include <string_view>
#include <vector>

// Kept out of this header: the tutorial's header declares look-alikes of
// the other direct answers.
namespace Managers {
class LabData;
class LabResponse;
}  // namespace Managers

namespace Windows {

// A stage card.
class OneLab : public Scene::Component {
public:
    int actualNum = 0;
    std::vector<Scene::Ref<Scene::Node>> keys;
    Scene::Ref<UI::Image> pic, rewardPic, headerImg, mainImg;
    Scene::Ref<UI::Text> header, num, needMore;
    std::vector<Scene::SpritePtr> headers, main;
    Scene::SpritePtr noReward;
    Scene::Ref<Scene::Node> notReady, pereg;
    Scene::Ref<UI::Button> rewardo;
    int locked = 0;

    // Finds the card's parts; also before the card first wakes.
    void Bind();
    void Awake() override { Bind(); }
    void Update() override;
    void Fill(const Definitions::MapCheckoutAtlas& map, const Managers::LabData* lab, int sum);
    void FillRed(int u);
};

class LabirintWindowView : public Scene::Component {
public:
    Scene::Ref<Scene::Node> content;
    Scene::Ref<UI::Text> cardAmount;
    void Bind();
    void Awake() override { Bind(); }
};

// A progress answer read by exact member names, values capped to 0..3;
// null when unreadable.
std::shared_ptr<Managers::LabResponse> ReadLabAnswer(std::string_view body);
// The keys of an answer, each stage counted at most 3.
int LabKeys(const Managers::LabResponse& answer);
// The answer's entry for that stage, or null.
const Managers::LabData* FindLab(const Managers::LabResponse* answer, int stage);

}  // namespace Windows
