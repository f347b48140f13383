#pragma once
// The lobby town's scene components: the town itself (its buildings and the
// parallax drag), the lock state of the buildings, and the clouds.

#include "platform/media/curves.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/scene/render.h"
#include "platform/ui/widgets.h"

#include <string>

class LobbyController : public Scene::Component {
public:
    Scene::Ref<Scene::Node> Back, Middle, Front, FrontFront;
    double dragSpeed = 0.1;
    Scene::Vec3 dragOrigin;
    float BackAcc = 0.85f;
    float MiddleAcc = 0.85f;
    float FrontAcc = 0.9f;
    float FrontFrontAcc = 1;

    // Finds the layers, builds the seven buildings and starts the tutorial.
    void Start() override;
    void Update() override;
    // The front layer's bound: the town is 30 units wide.
    static float Bound();
    // Moves the layers by a drag of d pixels (positive: the finger went left).
    void Drag(float d);

private:
    template <class C>
    void Create(std::size_t row);
};

// The buildings' lock state from the game data; one per lobby scene.
class SmallDB : public Scene::Component {
public:
    static inline SmallDB* instance = nullptr;
    Scene::Color activeColor{1, 1, 1, 1};
    Scene::Color inactiveColor{0.5f, 0.5f, 0.5f, 1};
    Scene::SpritePtr activeSprite;
    Scene::SpritePtr inactiveSprite;
    Scene::SpritePtr lockoSprite;
    // A locked building's hint is up; the next release closes it.
    static inline bool tricko = false;
    // The frame the hint was opened in: its own release does not close it.
    static inline std::uint64_t trickoFrame = 0;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        instance = nullptr;
        tricko = false;
        trickoFrame = 0;
    }

    SmallDB() { instance = this; }
    SmallDB(const SmallDB& other);
    ~SmallDB() override;
    void Awake() override;
    void Update() override;

    // Open, with the level that opens it; a name without a definition is open.
    static bool Check(const std::string& nm, int& level);
    static void CheckAndFill(const std::string& nm, Scene::Node* cont);
    // Crystals of the item type 385.
    static int GetCost();
    static void SetTricko();
};

// A decorative cloud that drifts between two x positions, its texture scrolling.
class CloudMover : public Scene::Component {
public:
    Scene::Ref<Scene::Node> who;
    bool doMove = false;
    float from = -6;
    float to = -4;
    float dir = 1;
    float spd = 3;
    Media::AnimationCurve ese = Media::AnimationCurve::Constant(0, 1, 1);
    bool doScroll = false;
    float scrollSpeed = 1;
    Scene::Vec2 savedOffset;

    void Start() override;
    void Update() override;
};
