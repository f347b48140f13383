/*
 * Connects the lobby's small widgets to the rest of the client: taps go out to screens, windows or
 * the server, and new values come in as texts and marks. A controller's Start binds the view
 * first, which fills its references, and then adds listeners to the buttons that were found.
 * Windows are looked up through App::GUI() at the tap, so a widget can start before its window
 * exists. A name takes a longer way: SetContent writes it to the model, whose change listener
 * fills the two texts.
 */
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/text_case.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/vip_shop_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "economy/messages/achievements.h"
#include "persistence/definitions/definitions_holder.h"

#include <string>

namespace Widgets {

namespace {

void Write(const Scene::Ref<UI::Text>& text, int value) {
    if (auto* t = text.Get()) t->text = std::to_string(value);
}

bool HoldsChest(const Managers::Lobby& lobby) {
    for (const auto& property : lobby.Properties) {
        // A property may come without a definition; it then does not count as a chest.
        const auto* type = property.Definition();
        if (type && type->Itemtype == "chest") return true;
    }
    return false;
}

}  // namespace

void ChestsWidgetView::Bind() {
    UIView::Bind();
    BindChild(ArenaButton, "ArenaButton");
    BindChild(hasUnopened, "ArenaButton/hasUnopened");
}

// The mark is worked out again from the bag at every update, so no change event is needed; without
// a lobby it keeps its last state.
void ChestsWidgetView::Update() {
    auto* lobby = App::Manager<Managers::Lobby>();
    if (!lobby) return;
    SetShown(hasUnopened, HoldsChest(*lobby));
}

void ChestsWidgetController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    if (view->ArenaButton) view->ArenaButton->onClick.AddListener([] { CanvasController::SetScreen("Chests"); });
}

void ShopWidgetController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    if (view->ArenaButton) view->ArenaButton->onClick.AddListener([] { CanvasController::SetScreen("Shop"); });
}

void BlacksmithWidgetController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    if (view->ArenaButton) view->ArenaButton->onClick.AddListener([] { CanvasController::SetScreen("Blacksmith"); });
}

void AbilitiesWidgetController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    if (view->AbilitiesButton) view->AbilitiesButton->onClick.AddListener([] {
        if (auto* gui = App::GUI(); gui && gui->AbilitiesWindow) gui->AbilitiesWindow->Show();
    });
}

void ArenaWidgetController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    if (view->ArenaButton) view->ArenaButton->onClick.AddListener([] {
        if (auto* gui = App::GUI(); gui && gui->ArenaWindow) gui->ArenaWindow->Show();
    });
}

void AchievementsWidgetController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    if (view->AchievementsButton) view->AchievementsButton->onClick.AddListener([] {
        auto* gui = App::GUI();
        if (!gui || !gui->AchievementsWindow) return;
        // The category is asked for before the pickup command goes out, and also when there is no
        // client to send that command.
        gui->AchievementsWindow->GetCategory(gui->AchievementsWindow->currentCategory);
        if (auto* client = App::Client()) client->Send(GetAchievementsPickupCommand());
    });
    // A window may close after this view is gone, so the listener keeps a Ref and checks it at the
    // event instead of holding the raw pointer.
    Scene::Ref<AchievementsWidgetView> ref = view;
    if (auto* gui = App::GUI()) gui->OnWindowClosed.Add([ref] {
        if (auto* v = ref.Get()) v->isFirst = true;
    });
}

// The flag is stored even when there is no view to show it; the red point's whole node is
// switched, not just its image.
void AchievementsWidgetController::SetNew(bool value) {
    isNew = value;
    if (auto* view = View.Get(); view && view->RedPoint) view->RedPoint->GetNode()->SetActive(value);
}

void NicknameWidgetController::Start() {
    auto* view = View.Get();
    if (!view || !Model) return;
    view->Bind();
    Scene::Ref<NicknameWidgetView> ref = view;
    Model->Nickname.OnChange.Add([ref](const std::string& name) {
        auto* v = ref.Get();
        if (!v) return;
        // Whole characters: a multi-byte first letter is never split.
        const std::size_t first = TextCase::FirstLength(name);
        if (v->FirstText) v->FirstText->text = TextCase::Upper(name.substr(0, first));
        if (v->SecondText) v->SecondText->text = name.substr(first);
    });
}

void NicknameWidgetController::SetContent(const std::string& name, int coefficient) {
    auto* lobby = App::Manager<Managers::Lobby>();
    // Joined as text: a name is never a format.
    std::string text = name;
    // For staff, "anna" with 120 gets a space and the number in colour tags appended; the listener
    // then writes "A" to the first text and "nna" with the tagged number to the second.
    if (lobby && lobby->Staff) text += " <color=#962>" + std::to_string(coefficient) + "</color>";
    if (Model) Model->Nickname = text;
}

void MainMenuWidgetController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    if (view->ResourcesButton) view->ResourcesButton->onClick.AddListener([] {});
}

void ResourcesWidgetController::Start() {
    auto* view = View.Get();
    if (!view) return;
    view->Bind();
    if (view->crystalButton) view->crystalButton->onClick.AddListener([] {
        // The stage is set before the switch, so it is already in place when the screen comes up.
        VipShopController::stageClick = 0;
        CanvasController::SetScreen("Vipshop");
    });
}

void ResourcesWidgetController::SetGold(int gold) {
    if (auto* view = View.Get()) Write(view->GoldText, gold);
}

void ResourcesWidgetController::SetCrystal(int crystals) {
    if (auto* view = View.Get()) Write(view->CrystalText, crystals);
    // The window is handled apart from the view above, so its counter follows even when this
    // widget has no view.
    auto* gui = App::GUI();
    if (gui && gui->SintezWindow)
        if (auto* sintez = gui->SintezWindow->View.Get()) Write(sintez->crysText, crystals);
}

void ResourcesWidgetScene::Start() {
    instance = this;
    // A text assigned beforehand is kept; the path is searched only for an empty reference. If
    // nothing is found there, Write drops the values set later.
    if (!gold)
        if (auto* node = GetNode()->Find(goldPath)) gold = node->GetComponent<UI::Text>();
    if (!crystals)
        if (auto* node = GetNode()->Find(crystalsPath)) crystals = node->GetComponent<UI::Text>();
}

void ResourcesWidgetScene::SetGold(int value) { Write(gold, value); }

void ResourcesWidgetScene::SetCrystal(int value) { Write(crystals, value); }

}  // namespace Widgets
