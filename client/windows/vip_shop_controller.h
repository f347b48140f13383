#pragma once
// The VIP shop screen: category buttons beside one product page per
// category, the VIP page with the character's VIP status, and free products
// that can be taken again once their cool-down ran out.

#include "client/shell/fader.h"
#include "economy/models/free_lots.h"
#include "platform/routine/task.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Definitions {
class VipCategory;
class VipProduct;
}

// The category a button opens.
class OneCategory : public Scene::Component {
public:
    int ID = 0;
};

// One product of a page.
class OneProduct : public Scene::Component {
public:
    // 0 "popular", 1 "profit".
    std::vector<Scene::Ref<Scene::Node>> mark;
    Scene::Ref<UI::Text> name;
    Scene::Ref<UI::Image> icon;
    Scene::Ref<UI::Text> price;
    Scene::Ref<UI::Button> buy;
    int ID = 0;
    int cost = 0;
    int amount = 0;
    int item = 0;
    Scene::Ref<UI::Text> buyText;
    Scene::Ref<Scene::Node> free;
    Scene::Ref<Scene::Node> nonFree;
    Scene::Ref<UI::Text> bonus;
    bool isFree = false;
    int delay = 0;
    Scene::Ref<UI::Button> info;

    void Awake() override { Bind(); }
    void Bind();
    void Fill(const Definitions::VipProduct& product);
    void BuyHandler();
    // Ready to take again.
    void SetFree();
    // Still cooling down: t seconds left.
    void SetTime(float t);
    static std::string CoolDown(float t);
};

// One category's page.
class VipCatFiller : public Scene::Component {
public:
    int ID = 0;
    std::string nm;
    std::vector<const Definitions::VipProduct*> Products;
    Scene::Ref<Scene::Node> full;
    Scene::Ref<Scene::Node> oneProduct;
    Scene::Ref<UI::Text> name;

    void Awake() override { Bind(); }
    void Bind();
    void Fill();
    // The entries the last Fill made, still alive.
    std::vector<OneProduct*> Entries() const;
};

class VipShopView : public Scene::Component {
public:
    static inline VipShopView* instance = nullptr;
    Scene::Ref<UI::Button> back;
    Scene::Ref<UI::Button> vipBtn;
    std::vector<Scene::Ref<UI::Button>> vipCats;
    std::vector<Scene::Ref<VipCatFiller>> vipFillers;
    Scene::Ref<Scene::Node> vipVip;
    Scene::Ref<UI::Text> vipText;
    Scene::Ref<UI::Text> dopTimer;
    Scene::Ref<Scene::Node> activeBtn;
    float spd = 1000;
    Scene::Ref<Scene::Node> oneProduct;
    Scene::Ref<UI::ScrollRect> scroll;

    void Awake() override;
    void OnDestroy() override;
    void Bind();
    // Slides the highlight to the target's height.
    void MoveToLocation(Scene::Node* target);
    // The ease of the slide at fraction x of the way.
    static float Easing(float x);

private:
    static Task Move(Scene::Ref<VipShopView> self, Scene::Ref<Scene::Node> target);
    RoutineHandle moving_;
};

class VipShopController : public Scene::Component {
public:
    // The category to open: -1 none, 0 hexes, 1 crystals, 2 upgrades.
    static inline int stageClick = -1;
    // The shop of the open screen; null while none is open.
    static inline VipShopController* Instance = nullptr;
    // The categories the server offered.
    static inline std::vector<int> cutCats;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        stageClick = -1;
        Instance = nullptr;
        cutCats.clear();
    }

    Scene::Ref<VipShopView> View;
    int selected = -1;
    bool ticking = false;
    float timeUpdate = 0;
    float minT = 1e10f;
    bool firstFres = false;
    std::map<int, float> leftTimes;
    // The VIP page shows, as the location report reads it.
    bool statusShown = false;
    // The screen's cover, when it has one.
    Scene::Ref<Fader> fader;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ReceiveCats(const std::vector<int>& cats);
    void ReceiveFreeChests(const std::shared_ptr<FreeChestResponce>& chests);
    void ReceiveVipInfo(float tm, bool changeVal);
    void AddFreeTime(int prod, float dop);
    void Click(int i);
    void ClickVip();

    // "Еще "/"АКТИВЕН ЕЩЕ: " texts for tm seconds of VIP left.
    static std::string StatusText(float tm, bool english);
    static std::string TimerText(float tm, bool english);

private:
    // Every filled page's entries of that product.
    std::vector<OneProduct*> EntriesOf(int product) const;
    void UpdateMarks();
    void HidePages();
};

namespace VipShop {
// The screen's component types, for its scene file.
void RegisterTypes();
}
