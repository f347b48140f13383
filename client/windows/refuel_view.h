#pragma once
// The small view of the arena window that sells a world boss's unlock item
// for crystals, or sends the player to the shop when they cannot pay.

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <functional>

namespace Windows {

class RefuelView : public Scene::Component {
public:
    int cardID = 0;
    Scene::Ref<UI::Text> cost, header, content;
    Scene::Ref<Scene::Node> toShop, buy;
    // Runs once after the next purchase (an invitation's acceptance).
    static inline std::function<void()> addAction;

    void Awake() override;
    void OnEnable() override;
    void Show();
    void Buy();
    void ToShop();
    void Close();
};

}  // namespace Windows
