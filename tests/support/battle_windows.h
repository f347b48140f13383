#pragma once
// The battle HUD fixture with taps that reach the windows as a player's do:
// an event system, and the sign-in window and pop-up the battle scene left
// open above the other containers closed.

#include "client/shell/login_window_controller.h"
#include "client/shell/popup_window_controller.h"
#include "platform/ui/event_system.h"
#include "tests/support/battle_hud.h"

#include <memory>
#include <vector>

class BattleWindowsFixture : public BattleHudFixture {
protected:
    void SetUp() override {
        BattleHudFixture::SetUp();
        if (HasFatalFailure()) return;
        Scene::Node::Create("EventSystem")->AddComponent<UI::EventSystem>();
        gui->LoginWindow->ForceClose();
        gui->PopupWindow->ForceClose();
    }
    // The commands of that class the client sent since the last look.
    template <class T>
    std::vector<std::shared_ptr<T>> SentOf() {
        Step(3);
        auto sent = Commands<T>();
        commands.clear();
        return sent;
    }
};
