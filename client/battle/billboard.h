#pragma once
// The panel over a battle unit: name line, health, shield and cast bars,
// target and rank marks, and the container the floating numbers rise from.
// Every field is template data; all of its routines run on the panel itself.

#include "core/visual_codes.h"
#include "platform/routine/task.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/ui/widgets.h"

#include <cstdint>
#include <string>
#include <vector>

class Billboard : public Scene::Component {
public:
    // The kinds of floating number the server names in its battle messages.
    using Type = VisualCodes::BillboardType;

    // The template of one kind of floating number.
    struct DamagePrefab {
        Type DamageType = Type::None;
        Scene::Ref<Scene::Node> Prefab;
    };

    Scene::Ref<UI::Text> Name;
    Scene::Ref<UI::Image> CurrentHP;
    Scene::Ref<UI::Image> LosedHP;
    Scene::Ref<UI::Image> BackgroundHP;
    Scene::Ref<UI::Image> Shield;
    Scene::Ref<UI::Image> CastBar;
    Scene::Ref<Scene::Node> Skull;
    Scene::Ref<Scene::Node> DamagesContainer;
    std::vector<DamagePrefab> Prefabs;
    Scene::Ref<UI::CanvasGroup> cg;
    Scene::Ref<Scene::Node> Target1;
    Scene::Ref<Scene::Node> Target2;
    Scene::Ref<Scene::Node> monTiers;

    // The value -66666 writes the interrupt marker "BREAK!".
    static constexpr int BreakValue = -66666;

    void ShowText(int value, Type damageType);
    void ShowTextCritical(int value, int from, Type damageType);
    void StartLoseHP(int health, int damage);
    void StartCastBar(float time);
    void ShowTarget(bool show, std::uint8_t rel, int mode);
    void ShowTier(const std::string& tier);
    void ShowSkull(bool show);
    void ShowInterrupt(std::int16_t typo, int value);
    static std::string GetGoodJoke();
    static std::string GetBadJoke();

    // "+25" for a gain; losses and 0 as plain integers.
    static std::string NumberText(int value);

private:
    Scene::Node* CopyOf(Type damageType);
    Task CastRoutine(float time);
};

// Keeps the sign of its own x scale equal to that of its parent's y scale.
class BillboardFix : public Scene::Component {
public:
    void LateUpdate() override;
};
