#pragma once
// The battle's two side-by-side room stages: the current one in view and
// the next one a stage width to the right. Moving on slides both one width
// to the left while every unit runs to the entry point, then copies the
// next stage back into the current one.

#include "client/battle/targetino.h"
#include "persistence/definitions/world.h"
#include "platform/routine/task.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/scene/render.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Entites {
class EntityVisualizer;
}

// The exit the hero walks through; dt 2 once the walk has ended.
class FakeExit {
public:
    static inline float dt = 0;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        dt = 0;
    }
};

// The next room as its stage was prepared.
struct NextRoomInfo {
    int room = 0;
    std::string background;
    bool hasObject = false;
    int usesLeft = 0;
    int bgNum = -1;
};

class RoomController : public Scene::Component {
public:
    // The room view while one exists.
    static inline RoomController* Instance = nullptr;
    // The background list of the first room, applied when the view starts.
    static inline std::string StartBackground;
    static inline const std::string DefaultBackground = "battle_01";
    // The kind and the full name of the background last applied.
    static inline std::string lastBG;
    static inline std::string lastBGfull;

    // The current and the next stage; each draws its base sprite and has
    // the children "Front" and "Between".
    Scene::Ref<Scene::Node> Room1, Room2;
    std::vector<Scene::SpritePtr> Backgrounds;
    float AnimationTime = 1.5f;
    float Width = 19.2f;
    bool locked = false;
    std::function<void()> onFinish;
    Scene::Ref<Scene::Node> nextObject, nextObject1;
    Scene::Vec3 nextObjectPos, nextObject1Pos;
    // The current stage's background name.
    std::string currentBackground = DefaultBackground;
    // The marker under the selected unit.
    Targetino target;
    // The room's canvas, parent of the room-event bubbles.
    Scene::Ref<Scene::Node> canvRoot;
    // The room's floor spikes, shown by the other-world area.
    Scene::Ref<Scene::Node> spikes;
    float t = 1;

    ~RoomController() override;
    void Awake() override;

    // The first name of a ", " separated list (the default when empty)
    // goes on the current stage.
    void SetCurrentBackground(const std::string& bg);
    // One name of the list, at random or at bgnum, goes on the next stage,
    // with the seam rules between the two.
    void SetNextBackground(const std::string& bg, int bgnum);
    // Ignored while a transition runs (the callback is dropped).
    void Next(std::function<void()> finish);
    void DestroyObjects();

    // The next room's row, backgrounds, object and index as prepared; the
    // view, when there is one, puts its background and object (with the
    // caged monster of an effect-162 object) on the next stage.
    static inline NextRoomInfo PreparedNext;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        Instance = nullptr;
        StartBackground = {};
        lastBG = {};
        lastBGfull = {};
        PreparedNext = {};
    }
    static void SetNextRoom(int room, const std::string& background, bool hasObject, int usesLeft, int bgNum);
    void PrepareNextRoom(const NextRoomInfo& next);
    // The monster skin an object with the cage effect holds; empty when it
    // has none or a row on the way is missing.
    static std::string CaptiveSkin(const Definitions::RoomObject* object);
    // The flowers of the flower cut-scene, on the current stage.
    void MakeBouquet();
    // Fades the pictograms (state as given) and the fire rains (odd: in).
    void SomeAreaEffectsAppear(int val);

    // The empty-battle check: back to the lobby once nothing is left.
    void Update() override;
    // The marker follows its unit after the units moved.
    void LateUpdate() override { target.Follow(); }

    // "jungle" of "jungle_02"; the whole name without a "_".
    static std::string Kind(const std::string& name);
    // "jungle_front" of "jungle_02"; "front" without a "_".
    static std::string Layer(const std::string& name, const std::string& layer);
    // The names of a ", " separated list, blanks trimmed.
    static std::vector<std::string> Names(const std::string& bg);

private:
    Scene::SpritePtr Find(const std::string& name) const;
    Scene::SpritePtr Base(const std::string& name) const;
    // Draws a layer child of a stage; shown exactly when its sprite exists.
    void DrawLayer(Scene::Node* stage, const char* child, const Scene::SpritePtr& sprite) const;
    static void Show(Scene::Node* stage, const char* child, bool shown);
    Task Transition();
    Task Slide();
    Task UnitRun(std::shared_ptr<Entites::EntityVisualizer> unit);
    // The first run to end calls the finish and unlocks the view.
    void EndMove();
};
