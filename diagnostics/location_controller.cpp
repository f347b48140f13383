/*
 * Turns the client's current screen and open windows into reports of locations opened and closed.
 * The constructor gives each key a measure; Step runs them into checkTemp, compares the results
 * with checks from the step before, reports at most one opening and one closing, and then keeps
 * the new values for the next step. The last entry of history is both the origin of the next
 * opening and the base of GetCurrent's answer.
 */
#include "diagnostics/location_controller.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/vip_shop_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "diagnostics/analytics_controller.h"
#include "diagnostics/money_control.h"
#include "platform/loop/engine.h"

namespace {

// Only the pointer is captured, so the text must outlive the function; the constructor passes
// string literals.
std::function<std::string()> OnScreen(const char* screen) {
    return [screen] { return std::string(CanvasController::ScreenTo == screen ? "1" : "0"); };
}

// A window is open while its view is active in the scene; a window
// without a view is never open.
template <class Row>
std::function<std::string()> WhileShown(Row row) {
    // The row is a pointer to a member of the GUI, and the GUI is looked up at each call. The
    // measure can therefore be built before the GUI exists and gives "0" until then.
    return [row] {
        const auto* gui = App::GUI();
        const auto* controller = gui ? (gui->*row).get() : nullptr;
        const auto* node = controller ? controller->ViewNode() : nullptr;
        return std::string(node && node->ActiveInHierarchy() ? "1" : "0");
    };
}

void ClearMoneyCause() {
    if (MoneyControl::instance) MoneyControl::instance->ClearCause();
}

}  // namespace

LocationController::LocationController() {
    checkAction["lobby"] = OnScreen("Lobby");
    checkAction["arena"] = WhileShown(&Managers::GUI::ArenaWindow);
    checkAction["ability"] = WhileShown(&Managers::GUI::AbilitiesWindow);
    checkAction["ratings"] = WhileShown(&Managers::GUI::RatingsWindow);
    checkAction["chat"] = WhileShown(&Managers::GUI::BattleChatPanelWidget);
    checkAction["promo"] = WhileShown(&Managers::GUI::PromoWindow);
    checkAction["achievements"] = WhileShown(&Managers::GUI::AchievementsWindow);
    checkAction["dialogue"] = WhileShown(&Managers::GUI::DialogueWindow);
    checkAction["character"] = OnScreen("Character");
    checkAction["blacksmith"] = OnScreen("Blacksmith");
    checkAction["shop"] = OnScreen("Shop");
    checkAction["map"] = OnScreen("Map");
    checkAction["chests"] = OnScreen("Chests");
    checkAction["battle"] = [] {
        // The value is the level's name instead of "1", so checks also tells which battle it is.
        return CanvasController::ScreenTo == "Battle" ? AnalyticsController::lastGlobal.levelName : std::string("0");
    };
    checkAction["vip"] = [] {
        if (CanvasController::ScreenTo != "Vipshop") return std::string("0");
        const auto* shop = VipShopController::Instance;
        return VipSection(shop != nullptr, shop && shop->statusShown, VipShopController::stageClick);
    };
    // With each key at "0", a location already there at the first step counts as an opening.
    for (const char* key : Keys) checks[key] = "0";
    checkTemp = checks;
}

void LocationController::Awake() { instance = this; }

void LocationController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void LocationController::Update() {
    if (!App::Manager<Managers::GUI>()) return;
    Step(Engine::Instance().DeltaTime());
}

void LocationController::Step(float frameTime) {
    stayTime += frameTime;
    for (const char* key : Keys) {
        // A key without a measure gets an empty function from the map's operator[]; the test keeps
        // it from being called and reads it as "0".
        std::string value = checkAction[key] ? checkAction[key]() : std::string("0");
        // A location that is there never reads as "not there".
        if (value.empty()) value = "0";
        checkTemp[key] = std::move(value);
    }

    bool opened = false;
    // The break after the first hit makes the order of Keys decide which opening counts when
    // several come in one step.
    for (const char* key : Keys) {
        const auto& now = checkTemp[key];
        if (now == checks[key] || now == "0") continue;
        // A copy, because the origin may be replaced below and the push into history can move its
        // entries.
        std::string from = history.back();
        // A map entered out of a dialogue is reported as entered from the battle.
        if (from == "dialogue" && std::string(key) == "map") from = "battle";
        // A location whose value only changed, as vip from "hex" to "crystals", is not reported as
        // opened from itself.
        if (from != key) AnalyticsController::OpenLocation(key, from);
        history.emplace_back(key);
        ClearMoneyCause();
        opened = true;
        break;
    }

    // A closing with no opening in the same step goes back one entry: with zero, lobby, arena in
    // the history, closing the arena makes the lobby current again. When another location opened
    // in this step, its new entry is last and must stay.
    for (const char* key : Keys) {
        if (checkTemp[key] != "0" || checks[key] == "0") continue;
        // The cast drops the fraction: 12.9 seconds are reported as 12.
        AnalyticsController::CloseLocation(key, static_cast<int>(stayTime));
        // "zero" stays, so the current location is always there to read.
        if (!opened && history.back() != "lobby" && history.size() > 1) history.pop_back();
        stayTime = 0;
        ClearMoneyCause();
        break;
    }

    // Must come after both loops, since each finds its changes by comparing with the former
    // values.
    checks = checkTemp;
}

std::string LocationController::GetCurrent() const {
    const std::string& last = history.back();
    if (last != "vip") return last;
    // The method is const, so it searches with find; operator[] could insert a key.
    const auto found = checks.find("vip");
    return "vip_" + (found != checks.end() ? found->second : std::string("0"));
}

std::string LocationController::VipSection(bool shopExists, bool statusShown, int stageClick) {
    if (!shopExists) return "0";
    if (statusShown) return "status";
    switch (stageClick) {
        case 0: return "hex";
        case 1: return "crystals";
        case 2: return "upgrades";
        default: return "0";
    }
}
