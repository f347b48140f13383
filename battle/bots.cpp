#include "battle/bots.h"

#include "core/app.h"
#include "core/app_controller.h"
#include "core/models/character.h"
#include "persistence/definitions_manager.h"
#include "persistence/models/battle_requests.h"
#include "persistence/requests.h"

#include <algorithm>

namespace Managers {

namespace {

bool DefinitionsReady() {
    auto* definitions = App::Manager<Managers::Definitions>();
    return definitions && definitions->Ready();
}

void Delivered(Models::Responce<Bots::List> answer) {
    if (auto* bots = App::Manager<Bots>()) bots->ResponceHandler(answer);
}

}  // namespace

// The bot list is asked for only once the game data has loaded.
Task Bots::LoadRoutine() {
    Until ready(&DefinitionsReady);
    co_await ready;
    Models::BotsRequest body(Amount);
    App::Request<Models::Responce<List>>("battle/get_bots/", &body,
                                         std::function<void(Models::Responce<List>)>(&Delivered));
}

void Bots::Init() { load = AppController::Run(LoadRoutine()); }

void Bots::Uninit() {
    AppController::Stop(load);
    Holder.clear();
    loaded = false;
}

void Bots::ResponceHandler(const Models::Responce<List>& answer) {
    Holder.clear();
    for (const auto& c : answer.Data)
        if (c) Holder.push_back(c);
    loaded = true;
}

void Bots::CreateOrUpdateBot(const std::shared_ptr<Models::Character>& record) {
    if (!record || !loaded) return;
    auto found = std::find_if(Holder.begin(), Holder.end(), [&](const auto& c) { return c->ID == record->ID; });
    if (found != Holder.end()) **found = *record;
    else Holder.push_back(record);
}

std::shared_ptr<Models::Character> Bots::GetExactBot(int characterId) const {
    auto found = std::find_if(Holder.begin(), Holder.end(), [&](const auto& c) { return c->ID == characterId; });
    return found != Holder.end() ? *found : nullptr;
}

}  // namespace Managers
