#pragma once
// The party search window: up to six suggested players, one of whom the
// player selects and invites into the party slot that opened the window.

#include "client/shell/ui_controller.h"
#include "core/models/character.h"
#include "platform/media/curves.h"
#include "platform/routine/task.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <string>
#include <vector>

namespace Windows {

class PartyWindowView : public WindowView {
public:
    Scene::Ref<UI::InputField> inp;
    // The row template; rows are copies of it under `content`.
    Scene::Ref<Scene::Node> oneFind;
    Scene::Ref<Scene::Node> content;
    Scene::Ref<Scene::Node> invite;
    Media::AnimationCurve curve;
    Scene::Ref<UI::CanvasGroup> inviteCanv;
    Scene::Ref<Scene::Node> noRecommendation;

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
};

class PartyWindowModel : public WindowModel {};

class PartyWindowController : public WindowController<PartyWindowView, PartyWindowModel> {
public:
    void Start() override;
    void Show() override;
    void Close() override;
    void Clear() override {}

    std::vector<int> curParty;
    int power = 0;
    int lastSelected = -1;
    int current = 1;

    // The exclusion list and power of the next requests, from the party.
    void Prepare();
    void ClearContent();
    void InputChanged(const std::string& x);
    void GetMePlayers(const std::string& pref);
    void SetPlayers(const std::vector<std::shared_ptr<Models::Character>>& chars);
    void Select(int index);
    void ClickInvite();

    // The row's lift when selected and its drop when deselected.
    static Task GoUp(Scene::Ref<Scene::Node> row, Scene::Ref<PartyWindowView> view);
    static Task GoDown(Scene::Ref<Scene::Node> row, Scene::Ref<PartyWindowView> view);

private:
    void DestroyRows();
    Scene::Node* Row(int index) const;
};

}  // namespace Windows
