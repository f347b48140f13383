#pragma once
// The ally choice before a town assault or a quest fought with mercenaries:
// up to two friends, sent to the server as the line-up it completes with bots.

#include "client/shell/ui_controller.h"
#include "client/windows/uno_char.h"
#include "core/models/compact_equip.h"
#include "pve/models/t_battle.h"
#include "platform/scene/ref.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Windows {

class FriendSelectWindowView : public WindowView {
public:
    // Its first child holds the rows, two entries each.
    Scene::Ref<Scene::Node> friendCont;
    Scene::Ref<UI::Button> toBattle;
    Scene::Ref<UI::Text> choseTwoFriends, toBat, maxHint;
    Scene::Ref<UI::Button> altClose;
    Scene::Ref<Scene::Node> noFriends;

    void Bind() override;
    // The captions are read again at each showing; the friend list may have changed.
    void OnEnable() override;
    void Update() override;
    // Every entry of the list, row by row.
    std::vector<UnoChar*> Entries() const;

private:
    bool relayout_ = false;
};

class FriendSelectWindowModel : public WindowModel {
public:
    std::string Title, Question;
};

class FriendSelectWindowController : public WindowController<FriendSelectWindowView, FriendSelectWindowModel> {
public:
    static constexpr std::size_t MaxAllies = 2;

    // The line-up sent last, or the completed one the server returned.
    static inline std::shared_ptr<TBattle> lastBattle;
    // The location the map quest card hands over; copied into each line-up.
    static inline int locOpen = 0;
    static void ResetStatics() {
        lastBattle.reset();
        locOpen = 0;
    }

    // Runs once after a mercenary line-up was sent; absent for a town assault.
    std::function<void()> overAction;
    std::vector<int> allies;
    std::string battleName;
    std::vector<std::shared_ptr<CompactEquip>> enms;

    void Start() override;
    void Clear() override {}
    void Prepare(const std::string& town, const std::vector<std::shared_ptr<CompactEquip>>& units);
    void ClearSelect();
    void StartBattle();
};

}  // namespace Windows
