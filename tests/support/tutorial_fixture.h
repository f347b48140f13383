/*
 * Builds the lobby on top of the shell, step by step, and offers short queries on which pointers
 * and tutorial steps are on. SetUp registers the game data, then the extra managers, then shows
 * the widgets, and only then loads the scenes, with BeforeLoads as the last chance to change state
 * ahead of them. The tests act through lobby, town and the inherited gui, which SetUp leaves ready
 * for use.
 */
#pragma once
// The lobby tutorial on the sample templates and game data: the client shell
// with the town and the input manager, the town's buildings and the helper's
// pointers up, after the loads that lead to the lobby.

#include "client/shell/gui.h"
#include "client/shell/input.h"
#include "client/shell/lobby.h"
#include "client/shell/loby.h"
#include "client/shell/shell_widgets.h"
#include "client/shell/tut_control.h"
#include "client/shell/tutorial_widget.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/arena_window_controller.h"
#include "core/app.h"
#include "core/managers_container.h"
#include "diagnostics/analytics_controller.h"
#include "economy/models/property.h"
#include "persistence/definitions_manager.h"
#include "platform/device/preferences.h"
#include "platform/scene/scenes.h"
#include "tests/support/sample_document.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class TutorialFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Preferences are shared by the whole process, so they are emptied here and again in
        // TearDown; a value left by another test could change what this one sees.
        Device::Preferences::Shared().DeleteAll();
        auto document = Managers::Definitions::Load(SampleDocument::Text());
        ASSERT_NE(document, nullptr);
        SampleDocument::Register(document);
        // The casts give both elements one type, which the braced list needs for its deduction;
        // the widget list below does the same with raw base pointers.
        for (auto manager : {std::shared_ptr<IManager>(std::make_shared<Managers::Loby>()),
                             std::shared_ptr<IManager>(std::make_shared<Managers::Input>())})
            ManagersContainer::RegisterManager(manager);
        town = App::Manager<Managers::Loby>();
        lobby = App::Manager<Managers::Lobby>();
        lobby->SetLanguage("en");
        // Set before the scenes load, so the loads already see a level 20 character.
        lobby->SetAttribute(Definitions::AttributeCode::Level, 20);
        gui->ArenaWindow->TimeLeft = 100;
        gui->HelperWidget->Show();
        for (UIControllerBase* widget : {static_cast<UIControllerBase*>(gui->CharacterWidget.get()),
                                         static_cast<UIControllerBase*>(gui->ChestsWidget.get()),
                                         static_cast<UIControllerBase*>(gui->MapWidget.get())})
            widget->Show();
        BeforeLoads();
        // A fatal assertion inside BeforeLoads only leaves that method, so the failure has to be
        // checked here to keep the loads from running after it.
        if (HasFatalFailure()) return;
        // Two loads before the town: the third (the lobby) refreshes the timers.
        for (const char* name : {"Main", "Creation", "Lobby"}) {
            Scene::Scenes::Instance().Load(name);
            // Each load gets two frames before the next one begins. With the two after the loop,
            // eight client frames pass before the assertions look at the town.
            ClientFrames(2);
        }
        ClientFrames(2);
        // These are checked here so that a lobby that failed to come up stops the test in its
        // set-up, not at a null pointer later.
        ASSERT_NE(TutControl::instance, nullptr);
        ASSERT_NE(town->Arena, nullptr);
    }
    void TearDown() override {
        Device::Preferences::Shared().DeleteAll();
        // Static analytics state is put back by hand, since it belongs to no object that goes away
        // with the fixture.
        AnalyticsController::instance.llid = 0;
        AnalyticsController::lastGlobal = {};
        ShellFixture::TearDown();
    }
    // What a test needs in place before the scenes load.
    virtual void BeforeLoads() {}
    // The index is not checked; keep it below HelperWidgetView::Pointers, as Shown does.
    Scene::Node* Pointer(std::size_t i) const { return gui->HelperWidget->View->oneHelp[i].Get(); }
    // The pointers shown, by index.
    std::vector<std::size_t> Shown() const {
        // Ascending indexes judged by each pointer's own flag: with pointers 0 and 2 on, the
        // result is {0, 2}, and it is empty when none is on.
        std::vector<std::size_t> shown;
        for (std::size_t i = 0; i < Widgets::HelperWidgetView::Pointers; ++i)
            if (Pointer(i)->ActiveSelf()) shown.push_back(i);
        return shown;
    }
    // The same reading for the tutorial's step nodes, so a test can compare the whole list and
    // notice an extra step as well as a missing one.
    std::vector<int> Steps() const {
        std::vector<int> shown;
        for (int i = 0; i < Widgets::TutorialWidgetView::Steps; ++i)
            if (gui->TutorialWidget->View->StepNode(i)->ActiveSelf()) shown.push_back(i);
        return shown;
    }
    // Puts an item straight into the client's property list. The index is one past the current
    // size: with three items held the new one gets 4, which stays unique as long as the held
    // indexes run from 1 without gaps.
    void Hold(int prototype, int amount) {
        Models::Property item;
        item.Index = static_cast<int>(lobby->Properties.size()) + 1;
        item.Prototype = prototype;
        item.Amount = amount;
        lobby->Properties.push_back(item);
    }
    Managers::Lobby* lobby = nullptr;
    Managers::Loby* town = nullptr;
};
