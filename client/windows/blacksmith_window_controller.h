#pragma once
// The forge: the player picks an item, pays its enchant price in gold and
// starts a strip of sectors under a marker; the server's answer decides the
// sector it stops on. A forge-upgradable item shows its outcomes instead.

#include "client/shell/ui_controller.h"
#include "core/extended_value.h"
#include "economy/models/property.h"
#include "platform/routine/task.h"
#include "platform/scene/resources.h"
#include "platform/ui/widgets.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Definitions {
class ItemType;
class ItemTypeForgeUpgrade;
}

namespace Windows {

class PropertyWindowController;

// One sector of the strip: its level change or forge outcome and its sprites.
class OneChance : public Scene::Component {
public:
    int responce = 0;
    int item = 0;
    int amount = 0;
    int chance = 0;
    int iniPic = 0;
    std::vector<Scene::SpritePtr> pics;
    void Revert() { SetBack(iniPic); }
    void SetBack(int n);
    static void RegisterType();
};

struct Pair {
    int Key = 0;
    int Value = 0;
};

class BlacksmithWindowView : public UIView {
public:
    std::vector<Scene::Ref<UI::RectTransform>> Sectors;
    std::function<void()> OnPlay;
    Scene::Ref<UI::Button> BackButton, InventoryButton, SelectItemButton;
    Scene::Ref<Scene::Node> Coins, Crystals, PropertyContainer, StoneContainer, NoStones;
    Scene::Ref<UI::Text> StonesCaption;
    Scene::Ref<Scene::Node> StoneEmpty, StoneTier1, StoneTier2, StoneTier3;
    Scene::Ref<UI::Image> Border, GlowBorder;
    Scene::Ref<UI::Text> TurnText, TurnMoreText, NoStonesText, NoItemText;
    Scene::Ref<Scene::Node> Mediator, Roulette, RedSector, GreenSector;
    float clickX = 0;
    float diff = 0;
    float diffcopy = 0;
    bool move = false;
    float sideLength = 0;
    std::string lastAnim;
    Scene::Ref<Scene::Node> lps, rps;
    bool extraSpined = false;
    float fakeSpinsSeconds = 1.5f;
    int Responce = 2;
    bool Rolling = false;
    bool CanRoll = false;
    int lastAlgo = 0;
    std::array<int, 5> algs{};
    Scene::Vec3 MediatorScreenPos;
    std::function<void()> onEndRolling;
    Scene::Vec3 endPoint;
    float rollTm = 0;

    void Bind() override;
    void Start() override;
    void Update() override;

    float HiddenRightValue(const UI::RectTransform& sector) const;
    float HiddenLeftValue(const UI::RectTransform& sector) const;
    // Places the sectors side by side in sibling order, 6 units apart.
    void LayoutStrip();
    // Ends a roll where the strip stands (no answer, or no sector for it);
    // a quiet end shows no result.
    void EaseOut(bool quiet);
    bool easing = false;
    bool easingQuiet = false;
    // The extra pass near the target has been given.
    bool passedOnce = false;
    // The marker's animation clip playing; "" when none.
    std::string playingClip;

private:
    void Stop(bool quiet);
    Scene::Ref<UI::RectTransform> Target() const;
};
class BlacksmithWindowModel : public UIModel {
public:
    ExtendedValue<int> StoneTier;
};

class BlacksmithWindowController : public UIController<BlacksmithWindowView, BlacksmithWindowModel> {
public:
    static constexpr Scene::Color redColor{1, 0, 0, 1};
    static constexpr Scene::Color greenColor{0.45f, 0.93f, 0.17f, 1};

    void Start() override;
    void Show() override;
    void Close() override;
    void Clear() override;

    void OnSelectItemHandler();
    void SetProperty(const Models::Property& item, bool animated, const std::string& color);
    void OnPlayHandler();
    void SetResponce(int responce, int item, int amount);
    Task ResetForge(float t);
    void ResetForge();
    void EndRolling(bool reset);
    Scene::Node* GetClosest() const;
    static int GetMeIndex(const std::vector<OneChance*>& sectors,
                          const std::vector<const Definitions::ItemTypeForgeUpgrade*>& entries, int i);
    void BuildSectors();
    void AddPart(int value, float chance);
    void HidePrize();
    Task ResponseCoroutine();
    Task DoMark(Scene::Ref<Scene::Node> pic);
    Task ShowTurnTextCoroutine();
    Task ShowNoStonesTextCoroutine();
    Task DoEnd(Scene::Ref<Scene::Node> go);
    Task DelayedRoll();

    std::shared_ptr<PropertyWindowController> property;
    std::shared_ptr<PropertyWindowController> stone;
    const Definitions::ItemType* tier1Stone = nullptr;
    const Definitions::ItemType* tier2Stone = nullptr;
    const Definitions::ItemType* tier3Stone = nullptr;
    int selectedItem = 0;
    std::optional<Models::Property> previousItem;
    std::optional<Models::Property> currentStones;
    bool blockButtons = false;
    RoutineHandle prevTurnCoroutine;
    int mode = 0;
    Scene::Ref<Scene::Node> prize;
    Scene::Ref<Scene::Node> prizeParent;
    Scene::Vec3 prizeLocal;

private:
    // The roll that waits for its answer; an answer or the limit ends it.
    Task AnswerLimit(int roll);
    bool HasPriceButton() const;
    void ShowEmpty();
    void ResetSectors(bool toZero);
    int roll_ = 0;
    bool answered_ = true;
};

}  // namespace Windows
