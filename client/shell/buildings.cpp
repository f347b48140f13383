/*
 * Fills the town's buildings each frame and turns a tap into a locked hint or an opened window or
 * screen. Each building's kind indexes Rows, which supplies its caption, tutorial pointer and
 * sound, so the enum and the table must keep the same order. The lock badge in the view is the
 * only lock state read here: Tap asks IsOpen, and IsOpen asks the scene. The glory countdown lives
 * on the arena window, where SetTimer sets it and the arena building's view runs it down.
 */
#include "client/shell/arena_building_controller.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby_town.h"
#include "client/shell/shell_widgets.h"
#include "client/shell/tut_control.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace Buildings {

void BuildingView::Read(const nlohmann::json& fields) {
    UIView::Read(fields);
    buttonPath = fields.value("button", buttonPath);
}

void BuildingView::Bind() {
    UIView::Bind();
    BindChild(Button, buttonPath);
}

void BuildingView::Fill() {
    SmallDB::CheckAndFill(nm, cont.Get());
    if (auto* node = cont.Get())
        if (auto* caption = node->Find("Image/Text"))
            DictCorrection::PlaceText(caption->GetComponent<UI::Text>(), Rows[static_cast<std::size_t>(kind)].captionKey);
}

void ArenaBuildingView::Bind() {
    BuildingView::Bind();
    BindChild(gloryLeft, "GloryLeft");
    BindChild(stateFull, "StateFull");
    BindChild(stateEmpty, "StateEmpty");
    BindChild(timer, "Timer");
}

void ArenaBuildingView::Update() {
    auto* gui = App::GUI();
    if (!gui) return Fill();
    auto& arena = *gui->ArenaWindow;
    // Runs down even while there are cards to show, so it can go below zero; the test further down
    // treats that as a spent countdown.
    arena.TimeLeft -= Engine::Instance().DeltaTime();
    auto show = [](const Scene::Ref<Scene::Node>& node, bool shown) {
        if (auto* n = node.Get()) n->SetActive(shown);
    };
    auto write = [this](const std::string& text) {
        if (auto* t = gloryLeft.Get()) t->text = text;
    };
    if (arena.ArenaCards >= 1) {
        write(std::to_string(arena.ArenaCards) + "/3");
        show(stateFull, true);
        show(stateEmpty, false);
    } else {
        show(stateFull, false);
        show(stateEmpty, true);
        if (arena.TimeLeft <= 0) {
            write("00:00:00");
            return;
        }
        const auto seconds = static_cast<long long>(std::floor(arena.TimeLeft));
        // 3725.9 seconds floor to 3725 and read 01:02:05: 3725 / 3600 is 1, 3725 / 60 is 62 and
        // leaves 2, and 3725 % 60 is 5.
        write(fmt::format("{0:02d}:{1:02d}:{2:02d}", (seconds / 3600) % 24, (seconds / 60) % 60, seconds % 60));
    }
    Fill();
}

// A building without a container or without a "Lock" child counts as open.
bool BuildingController::IsOpen() const {
    auto* cont = Container();
    auto* lock = cont ? cont->Find("Lock") : nullptr;
    return !lock || !lock->ActiveSelf();
}

void BuildingController::Tap() {
    ++clicks;
    const auto& row = Rows[static_cast<std::size_t>(GetKind())];
    if (!IsOpen()) {
        std::string level;
        // Container() cannot be null here, since IsOpen returns false only after finding the lock
        // inside it. The level comes from the text on the lock's first child and stays empty if
        // there is none.
        if (auto* lock = Container()->Find("Lock"); lock && lock->ChildCount() > 0)
            if (auto* text = lock->Child(0)->GetComponent<UI::Text>()) level = text->text;
        if (auto* gui = App::GUI()) gui->HintWidget->SetContent("Откроется на " + level + " уровне!", 5);
        SmallDB::SetTricko();
        return;
    }
    // The sign is tested before the cast, as -1 would become a huge index. The tutorial step is
    // closed only while its pointer is really visible.
    if (row.pointer >= 0)
        if (auto* gui = App::GUI(); gui && gui->HelperWidget->View) {
            const auto& pointer = gui->HelperWidget->View->oneHelp[static_cast<std::size_t>(row.pointer)];
            if (pointer && pointer->ActiveInHierarchy()) AppController::Run(TutControl::ClickClose(row.tag));
        }
    if (row.sound) row.sound();
    Open();
}

void ArenaBuildingController::SetTimer(double ts) {
    if (ts < 0) ts = 0;
    Log::Info("DEBUG GLORY - {0}", ts);
    if (auto* gui = App::GUI()) gui->ArenaWindow->TimeLeft = ts;
}

namespace {

// The mode is static and shared by the arena (0) and the labyrinth (1), so each opening sets it
// anew before showing the one window.
void ShowArena(int mode) {
    Windows::ArenaWindowController::mode = mode;
    if (auto* gui = App::GUI()) gui->ArenaWindow->Show();
}

}  // namespace

void ArenaBuildingController::Open() { ShowArena(0); }
void LabyrintBuildingController::Open() { ShowArena(1); }
void AbilitiesBuildingController::Open() {
    if (auto* gui = App::GUI()) gui->AbilitiesWindow->Show();
}
void SintezBuildingController::Open() {
    if (auto* gui = App::GUI()) gui->SintezWindow->Show();
}
void ShopBuildingController::Open() { CanvasController::SetScreen("Shop"); }
void BlacksmithBuildingController::Open() { CanvasController::SetScreen("Blacksmith"); }

}  // namespace Buildings
