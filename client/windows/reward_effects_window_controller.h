#pragma once
// The bonus choice: up to three room effects as cards; one tap chooses and
// closes. A PvE room's offer goes back to the server; the duel and the
// tournament hand the choice to their own callback.

#include "client/shell/ui_controller.h"
#include "platform/scene/ref.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Definitions {
class RoomEffect;
}

namespace Windows {

class RewardEffectsWindowView : public WindowView {
public:
    Scene::Ref<Scene::Node> RewardEffectElementPrefab;
    Scene::Ref<Scene::Node> Container;
    Scene::Ref<UI::Button> AcceptButton;
    Scene::Ref<UI::Text> header;
    void Bind() override;
};
class RewardEffectsWindowModel : public WindowModel {};

class RewardEffectsWindowController : public WindowController<RewardEffectsWindowView, RewardEffectsWindowModel> {
public:
    // One card instance and its named children.
    class RewardElement {
    public:
        explicit RewardElement(Scene::Node* card);

        std::function<void(int)> OnClick;
        const Definitions::RoomEffect* Definition = nullptr;
        Scene::Ref<Scene::Node> root;
        Scene::Ref<Scene::Node> greyBackground, yellowBackground, yellowGlow;
        Scene::Ref<UI::Image> bigIcon, simpleIcon;
        Scene::Ref<UI::Text> yellowLabel, yellowValue, greyLabel, greyValue;
        Scene::Ref<UI::Button> button;

        void SetContent(const Definitions::RoomEffect* effect, int level);
        void SetActive(int id);
        void Call();
    };

    // Effect ID and level, in the order offered.
    using Offer = std::vector<std::pair<int, int>>;

    int selected = 0;
    std::vector<std::shared_ptr<RewardElement>> elements;
    std::function<void(int)> alto;

    void Start() override;
    void Show() override;
    void Close() override;
    void Clear() override;
    // Fills the cards; the caller shows the window.
    void SetContent(const Offer& effects, std::function<void(int)> after);
    void AcceptRewardHandler();

private:
    void CardHandler(int id);
};

}  // namespace Windows
