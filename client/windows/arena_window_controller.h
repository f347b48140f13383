#pragma once
// The arena window, as far as the sign-in, the reconnection, the input
// manager, the captions and the shell use it. Pending: the arena window
// itself comes with the competitive windows.

#include "client/shell/ui_controller.h"
#include "economy/models/battlepass_holder.h"
#include "persistence/models/economy_answers.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <memory>
#include <vector>

namespace Windows {

// The waiting panel of the arena's mode buttons.
class Enlarger {
public:
    bool enlarge = false;
};

class ArenaWindowView : public WindowView {
public:
    Enlarger enlarger;
    // What the captions fill: the tournament button, the opponents' list
    // and the glory comment.
    Scene::Ref<UI::Button> tournBtn;
    Scene::Ref<Scene::Node> enemyCont;
    Scene::Ref<UI::Text> commentGloryText;
    void Bind() override {
        WindowView::Bind();
        BindChild(tournBtn, "TournBtn");
        BindChild(enemyCont, "EnemyCont");
        BindChild(commentGloryText, "CommentGloryText");
    }
};

class ArenaWindowModel : public WindowModel {};

class ArenaWindowController : public WindowController<ArenaWindowView, ArenaWindowModel> {
public:
    void Start() override {}
    void Clear() override {}

    // Arena tickets held.
    int ArenaCards = 0;
    bool inQueue = false;
    // Opens the window when the lobby is next entered.
    bool ShowAtEnterLobby = false;
    // Developer key "z": the revenge offers asked for so far.
    int revanshRequests = 0;

    // Leaves the round queue: the waiting panel closes.
    void CancelSearch() {
        if (View) View->enlarger.enlarge = false;
    }
    void NextRevansh() { ++revanshRequests; }

    // The battle-pass progress to show. Pending: the track itself.
    void ReceiveBP(const std::shared_ptr<Models::BattlePassResponse<Models::Duo>>& bh) { battlepass = bh; }
    std::shared_ptr<Models::BattlePassResponse<Models::Duo>> battlepass;
    // The boss cards last asked for; cleared so the window asks again.
    std::vector<int> bossCards;
    // The view that sells boss cards for crystals.
    bool refuelShown = false;
};

}  // namespace Windows
