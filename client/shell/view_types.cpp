#include "client/shell/view_types.h"

#include "client/battle/battle_art.h"
#include "client/battle/hold_attack.h"
#include "client/battle/sound_art.h"
#include "client/battle/stats_disabler.h"
#include "client/battle/usable_element_widget.h"
#include "client/shell/arena_building_controller.h"
#include "client/shell/creation_preloader.h"
#include "client/shell/extended_button.h"
#include "client/shell/one_char_select.h"
#include "client/shell/input_helpers.h"
#include "client/shell/lobby_town.h"
#include "client/shell/login_wait.h"
#include "client/shell/gui.h"
#include "client/shell/gui_row_types.h"
#include "client/shell/shell_widgets.h"
#include "client/shell/stream_video.h"
#include "client/shell/tut_parts.h"
#include "client/windows/achievements_window_controller.h"
#include "client/windows/blacksmith_window_controller.h"
#include "client/windows/chest_reward_window_controller.h"
#include "client/windows/enlarger.h"
#include "client/windows/labirint_window_view.h"
#include "client/windows/map_clouds.h"
#include "client/windows/refuel_view.h"
#include "client/widgets/small_records.h"
#include "client/windows/map_window_controller.h"
#include "client/windows/shop_reward_window_controller.h"
#include "client/windows/vip_shop_controller.h"
#include "client/widgets/small_behaviours.h"
#include "client/widgets/achievements_elements_sub_widget_controller.h"
#include "client/widgets/chat_elements_sub_widget_controller.h"
#include "client/widgets/map_quest_widget.h"
#include "client/widgets/skills_tree_subwidget_controller.h"
#include "client/widgets/confirmation.h"
#include "client/widgets/loadout_items.h"
#include "client/widgets/lobby_widgets.h"
#include "client/widgets/map_quest_widget.h"
#include "client/widgets/promo_container_widget_controller.h"
#include "client/widgets/property_widget_controller.h"
#include "client/widgets/simple_toggler.h"
#include "client/widgets/small_controls.h"
#include "client/windows/tournament_window_controller.h"
#include "platform/scene/resources.h"
#include "platform/scene/templates.h"

#include <string>

namespace Managers {

namespace {

// "Windows::ArenaWindowController" -> "Windows.ArenaWindowView".
std::string ViewTypeName(std::string controller) {
    for (auto at = controller.find("::"); at != std::string::npos; at = controller.find("::")) controller.replace(at, 2, ".");
    const std::string suffix = "Controller";
    controller.replace(controller.size() - suffix.size(), suffix.size(), "View");
    return controller;
}

template <class V>
void RegisterView(const std::string& name) {
    if (Scene::ComponentTypes::Has(name)) return;
    Scene::ComponentTypes::Register(
        name, [](Scene::Node& node, const nlohmann::json& fields) { node.AddComponent<V>()->Read(fields); });
}

}  // namespace

void RegisterViewTypes() {
    TutParts::RegisterTypes();
#define GUI_ROW_VIEW(number, property, cls, path, container) RegisterView<cls::ViewType>(ViewTypeName(#cls));
    GUI_ROWS(GUI_ROW_VIEW)
#undef GUI_ROW_VIEW
    // Parts that the rows create inside their own views.
    RegisterView<Widgets::CurrencyWidgetView>("Widgets.CurrencyWidgetView");
    RegisterView<Widgets::PropertyWidgetView>("Widgets.PropertyWidgetView");
    RegisterView<Widgets::PromoWidgetView>("Widgets.PromoWidgetView");
    RegisterView<Widgets::ChatElementsSubWidgetView>("Widgets.ChatElementsSubWidgetView");
    RegisterView<Widgets::MapQuestWidgetView>("Widgets.MapQuestWidgetView");
    RegisterView<Widgets::AchievementsElementsSubWidgetView>("Widgets.AchievementsElementsSubWidgetView");
    RegisterView<Widgets::SkillsTreeSubwidgetView>("Widgets.SkillsTreeSubwidgetView");
    RegisterView<Widgets::ShopWidgetView>("Widgets.ShopWidgetView");
    RegisterView<Windows::ShopRewardWindowView>("Windows.ShopRewardWindowView");
    if (!Scene::ComponentTypes::Has("CDAnimate"))
        Scene::ComponentTypes::Register("CDAnimate", [](Scene::Node& node, const nlohmann::json& f) {
            auto* anim = node.AddComponent<CDAnimate>();
            anim->isLoop = f.value("isLoop", anim->isLoop);
            anim->tEvery = f.value("tEvery", anim->tEvery);
        });
    RegisterView<Windows::ChestRewardWindowView>("Windows.ChestRewardWindowView");
    Windows::OneChance::RegisterType();
    Windows::AchievementsTypeSelectorTab::RegisterType();
    if (!Scene::ComponentTypes::Has("OneBar"))
        Scene::ComponentTypes::Register("OneBar", [](Scene::Node& node, const nlohmann::json&) { node.AddComponent<Widgets::OneBar>(); });
    RegisterView<Widgets::BlacksmithWidgetView>("Widgets.BlacksmithWidgetView");
    RegisterView<Widgets::AbilitiesWidgetView>("Widgets.AbilitiesWidgetView");
    RegisterView<Widgets::ArenaWidgetView>("Widgets.ArenaWidgetView");
    if (!Scene::ComponentTypes::Has("AchievementProgressBar"))
        Scene::ComponentTypes::Register("AchievementProgressBar", [](Scene::Node& node, const nlohmann::json&) {
            node.AddComponent<Widgets::AchievementProgressBar>();
        });
    if (!Scene::ComponentTypes::Has("ResourcesWidgetScene")) {
        Scene::ComponentTypes::Register("ResourcesWidgetScene", [](Scene::Node& node, const nlohmann::json& fields) {
            auto* counters = node.AddComponent<Widgets::ResourcesWidgetScene>();
            counters->goldPath = fields.value("gold", counters->goldPath);
            counters->crystalsPath = fields.value("crystals", counters->crystalsPath);
        });
    }
    RegisterView<Widgets::UsableElementWidgetView>("Widgets.UsableElementWidgetView");
    SoundArt::RegisterTypes();
    BattleArt::RegisterTypes();
    HoldAttack::RegisterType();
    LoadoutItems::RegisterTypes();
    SmallControls::RegisterTypes();
    VipShop::RegisterTypes();
    TournamentParts::RegisterTypes();
    if (!Scene::ComponentTypes::Has("Tims")) {
        Scene::ComponentTypes::Register("Tims", [](Scene::Node& node, const nlohmann::json&) { node.AddComponent<Tims>(); });
    }
    RegisterView<Widgets::PveWidgetProgressView>("Widgets.PveWidgetProgressView");
    RegisterView<Widgets::BattleAttributeWidgetView>("Widgets.BattleAttributeWidgetView");
    RegisterView<Widgets::BattleStatsWidgetView>("Widgets.BattleStatsWidgetView");
    if (!Scene::ComponentTypes::Has("StatsDisabler")) {
        Scene::ComponentTypes::Register(
            "StatsDisabler", [](Scene::Node& node, const nlohmann::json&) { node.AddComponent<StatsDisabler>(); });
    }
    if (!Scene::ComponentTypes::Has("Confirmation")) {
        Scene::ComponentTypes::Register("Confirmation", [](Scene::Node& node, const nlohmann::json& fields) {
            auto* confirmation = node.AddComponent<Confirmation>();
            confirmation->insta = fields.value("insta", false);
            confirmation->closePath = fields.value("close", confirmation->closePath);
            confirmation->confirmPath = fields.value("confirm", confirmation->confirmPath);
            confirmation->textPath = fields.value("text", confirmation->textPath);
            confirmation->pivotPath = fields.value("pivot", confirmation->pivotPath);
            confirmation->endPointPath = fields.value("endPoint", confirmation->endPointPath);
            confirmation->tSpeed = fields.value("tSpeed", confirmation->tSpeed);
        });
    }
    if (!Scene::ComponentTypes::Has("CreationPreloader")) {
        Scene::ComponentTypes::Register("CreationPreloader", [](Scene::Node& node, const nlohmann::json&) {
            node.AddComponent<CreationPreloader>();
        });
    }
    if (!Scene::ComponentTypes::Has("Windows.Enlarger")) {
        Scene::ComponentTypes::Register("Windows.Enlarger", [](Scene::Node& node, const nlohmann::json& fields) {
            node.AddComponent<Windows::Enlarger>()->spd = fields.value("spd", 50.0f);
        });
    }
    if (!Scene::ComponentTypes::Has("Windows.LabirintWindowView")) {
        Scene::ComponentTypes::Register("Windows.LabirintWindowView", [](Scene::Node& node, const nlohmann::json&) {
            node.AddComponent<Windows::LabirintWindowView>();
        });
        Scene::ComponentTypes::Register("Windows.OneLab", [](Scene::Node& node, const nlohmann::json& fields) {
            auto* card = node.AddComponent<Windows::OneLab>();
            card->actualNum = fields.value("actualNum", 0);
            auto& resources = Scene::Resources::Instance();
            for (const char* key : {"headers", "main"})
                if (auto it = fields.find(key); it != fields.end() && it->is_array())
                    for (const auto& name : *it)
                        if (name.is_string())
                            (key[0] == 'h' ? card->headers : card->main).push_back(resources.LoadSprite(name.get<std::string>()));
            if (auto it = fields.find("noReward"); it != fields.end() && it->is_string())
                card->noReward = resources.LoadSprite(it->get<std::string>());
        });
    }
    if (!Scene::ComponentTypes::Has("Windows.RefuelView")) {
        Scene::ComponentTypes::Register("Windows.RefuelView", [](Scene::Node& node, const nlohmann::json&) {
            node.AddComponent<Windows::RefuelView>();
        });
        Scene::ComponentTypes::Register("OneBoss", [](Scene::Node& node, const nlohmann::json&) { node.AddComponent<OneBoss>(); });
        Scene::ComponentTypes::Register("UnoBP", [](Scene::Node& node, const nlohmann::json&) { node.AddComponent<UnoBP>(); });
    }
    if (!Scene::ComponentTypes::Has("ExtendedButton")) {
        Scene::ComponentTypes::Register("ExtendedButton", [](Scene::Node& node, const nlohmann::json& fields) {
            node.AddComponent<ExtendedButton>()->UseAsBaseButton = fields.value("UseAsBaseButton", false);
        });
    }
    if (!Scene::ComponentTypes::Has("LoginWait")) {
        Scene::ComponentTypes::Register("LoginWait", [](Scene::Node& node, const nlohmann::json&) {
            node.AddComponent<LoginWait>();
        });
    }
    if (!Scene::ComponentTypes::Has("LoadChoser")) {
        Scene::ComponentTypes::Register("LoadChoser", [](Scene::Node& node, const nlohmann::json&) {
            node.AddComponent<LoadChoser>();
        });
    }
    if (!Scene::ComponentTypes::Has("OneCharSelect")) {
        Scene::ComponentTypes::Register("OneCharSelect", [](Scene::Node& node, const nlohmann::json&) {
            node.AddComponent<OneCharSelect>();
        });
    }
    if (!Scene::ComponentTypes::Has("CharSelectionView")) {
        Scene::ComponentTypes::Register("CharSelectionView", [](Scene::Node& node, const nlohmann::json&) {
            node.AddComponent<CharSelectionView>();
        });
    }
    if (!Scene::ComponentTypes::Has("SimpleToggler")) {
        Scene::ComponentTypes::Register("SimpleToggler", [](Scene::Node& node, const nlohmann::json& fields) {
            auto* toggle = node.AddComponent<SimpleToggler>();
            toggle->onPath = fields.value("on", "");
            toggle->offPath = fields.value("off", "");
            toggle->pref = fields.value("pref", "");
            toggle->defVal = fields.value("defVal", 1);
        });
    }
    if (!Scene::ComponentTypes::Has("NotifyErrorer")) {
        Scene::ComponentTypes::Register("NotifyErrorer", [](Scene::Node& node, const nlohmann::json& fields) {
            auto* errorer = node.AddComponent<NotifyErrorer>();
            errorer->popupPath = fields.value("popup", errorer->popupPath);
            errorer->startPath = fields.value("start", errorer->startPath);
            errorer->kSpeed = fields.value("kSpeed", errorer->kSpeed);
            errorer->animTime = fields.value("animTime", errorer->animTime);
        });
    }
    if (!Scene::ComponentTypes::Has("OpenController")) {
        Scene::ComponentTypes::Register("OpenController", [](Scene::Node& node, const nlohmann::json& fields) {
            node.AddComponent<OpenController>()->forcedEnd = fields.value("forcedEnd", false);
        });
    }
    // The lobby town: buildings, the town, its lock state and clouds.
    RegisterView<Buildings::ArenaBuildingView>("Buildings.ArenaBuildingView");
    for (const char* name : {"Abilities", "Shop", "Blacksmith", "Temple", "Sintez", "Labyrint"})
        RegisterView<Buildings::BuildingView>(std::string("Buildings.") + name + "BuildingView");
    if (!Scene::ComponentTypes::Has("LobbyController")) {
        Scene::ComponentTypes::Register("LobbyController", [](Scene::Node& node, const nlohmann::json& fields) {
            node.AddComponent<LobbyController>()->dragSpeed = fields.value("dragSpeed", 0.1);
        });
    }
    if (!Scene::ComponentTypes::Has("SmallDB")) {
        Scene::ComponentTypes::Register("SmallDB", [](Scene::Node& node, const nlohmann::json& fields) {
            auto* db = node.AddComponent<SmallDB>();
            auto& resources = Scene::Resources::Instance();
            db->activeSprite = resources.LoadSprite(fields.value("activeSprite", "plate_active"));
            db->inactiveSprite = resources.LoadSprite(fields.value("inactiveSprite", "plate_inactive"));
            db->lockoSprite = resources.LoadSprite(fields.value("lockoSprite", "locko"));
        });
    }
    if (!Scene::ComponentTypes::Has("CloudMover")) {
        Scene::ComponentTypes::Register("CloudMover", [](Scene::Node& node, const nlohmann::json& fields) {
            auto* cloud = node.AddComponent<CloudMover>();
            cloud->who = &node;
            cloud->doMove = fields.value("doMove", false);
            cloud->from = fields.value("from", cloud->from);
            cloud->to = fields.value("to", cloud->to);
            cloud->spd = fields.value("spd", cloud->spd);
            cloud->doScroll = fields.value("doScroll", false);
            cloud->scrollSpeed = fields.value("scrollSpeed", cloud->scrollSpeed);
        });
    }
    if (!Scene::ComponentTypes::Has("MouseDowner")) {
        Scene::ComponentTypes::Register("MouseDowner", [](Scene::Node& node, const nlohmann::json&) {
            node.AddComponent<MouseDowner>();
        });
    }
    // The world map's cloud cover.
    if (!Scene::ComponentTypes::Has("Otvod")) {
        Scene::ComponentTypes::Register("Otvod", [](Scene::Node& node, const nlohmann::json& fields) {
            auto* group = node.AddComponent<Otvod>();
            group->koefT = fields.value("koefT", group->koefT);
            group->koefS = fields.value("koefS", group->koefS);
        });
    }
    if (!Scene::ComponentTypes::Has("UnoTown")) {
        Scene::ComponentTypes::Register("UnoTown", [](Scene::Node& node, const nlohmann::json& fields) {
            node.AddComponent<Windows::UnoTown>()->townName = fields.value("townName", std::string());
        });
    }
    if (!Scene::ComponentTypes::Has("OneCloud")) {
        Scene::ComponentTypes::Register("OneCloud", [](Scene::Node& node, const nlohmann::json&) {
            node.AddComponent<OneCloud>();
        });
    }
    if (!Scene::ComponentTypes::Has("StreamVideo")) {
        Scene::ComponentTypes::Register("StreamVideo", [](Scene::Node& node, const nlohmann::json& fields) {
            auto* player = node.AddComponent<Media::VideoPlayer>();
            player->clip = fields.value("clip", "");
            // The clip is art; the template knows its length.
            if (fields.contains("length")) Media::VideoPlayer::RegisterClip(player->clip, fields.value("length", 0.0));
            auto* stream = node.AddComponent<StreamVideo>();
            stream->videoPlayer = player;
            stream->surfacePath = fields.value("rawImage", stream->surfacePath);
            stream->subtitlePath = fields.value("subtitle", stream->subtitlePath);
        });
    }
}

}  // namespace Managers
