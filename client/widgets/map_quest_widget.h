#pragma once
// The quest card of the world map: the quest's picture, its countdown until
// it is available, its difficulty, and an indicator at the screen edge while
// the card is scrolled out of view. A tap opens the quest's dialogue.

#include "client/shell/ui_controller.h"
#include "core/extended_value.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <string>

namespace Definitions {
class Quest;
}

namespace Models {
class Quest;
}

namespace Widgets {

class MapQuestWidgetView : public UIView {
public:
    // The quest the card shows.
    int ID = 0;
    Scene::Ref<UI::Button> QuestButton;
    Scene::Ref<Scene::Node> Avaliable;
    Scene::Ref<UI::Image> AvaliableImage;
    Scene::Ref<Scene::Node> Unavaliable;
    Scene::Ref<UI::Image> UnavaliableImage;
    Scene::Ref<UI::Text> UnavaliableTimer;
    Scene::Ref<UI::Text> difficulty;
    Scene::Ref<Scene::Node> highDif;
    // Run when the quest becomes available while the card shows.
    std::function<void()> UpdateQuest;
    // Unscaled engine time, whole seconds, from which the quest can start.
    int AvailableTime = 0;
    int locOpen = 0;
    bool isPlot = false;
    // The off-screen indicator and its arrow.
    Scene::Ref<Scene::Node> Root;
    Scene::Ref<Scene::Node> Arrow;

    void Bind() override;
    void Update() override;
    void LateUpdate() override;
    // The indicator lives above the card once moved; it goes with it.
    void OnDestroy() override;

    // "mm:ss" under an hour, else "hh:mm:ss"; a negative wait reads as 0.
    static std::string Countdown(double secondsLeft);
    // Where the indicator stands for a marker at `marker` on a screen of
    // `size`, or nothing while the marker lies within 50 pixels of it.
    struct Indicator {
        bool shown = false;
        Scene::Vec2 at;
        float angle = 0;  // degrees about z; the arrow's down axis points from the marker to `at`
    };
    static Indicator Place(Scene::Vec2 marker, Scene::Vec2 size);
};

class MapQuestWidgetModel : public UIModel {
public:
    ExtendedValue<const Definitions::Quest*> Quest{nullptr};
    ExtendedValue<int> QuestTimestamp;
    ExtendedValue<int> Location;
};

class MapQuestWidgetController : public UIController<MapQuestWidgetView, MapQuestWidgetModel> {
public:
    void Start() override;
    void Clear() override {}
    void Show() override;
    void Close() override;

    void SetDefinition(const Definitions::Quest* quest, int location);
    // Applies only to the record of this card's quest at this location.
    void SetQuest(const Models::Quest& quest, int location);
    // The card's tap.
    void Call();

private:
    void StartDialogue() const;
};

}  // namespace Widgets
