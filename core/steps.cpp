/*
 * Graph steps that create managers by class name, wait until they are ready and unregister them,
 * together with conditions on application notices and manager flags. RegisterManagers keeps the
 * names still pending in `waiting` and ends once that list is empty. The notice conditions
 * subscribe when enabled, and OnDisable drops the subscriptions. ReadManagerFlag looks managers up
 * by name through reflection, so the GUI conditions need no GUI header.
 */
#include "core/steps.h"

#include "battle/bots.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/tools.h"
#include "platform/log/log.h"

#include <algorithm>
#include <fmt/format.h>

namespace {
// "Managers.Players" -> "Players"; nested classes after their "+".
std::string ShortName(const std::string& fullName) {
    // Cuts at the last of either mark, so "A.B+C" gives "C"; a name with neither is returned
    // whole.
    const auto cut = fullName.find_last_of(".+");
    return cut == std::string::npos ? fullName : fullName.substr(cut + 1);
}

std::string ListCaption(const std::vector<std::string>& types, const char* colour) {
    std::string caption;
    for (const auto& t : types) {
        if (!caption.empty()) caption += "\n";
        caption += fmt::format("<color=\"{0}\">{1} Manager</color>", colour, ShortName(t));
    }
    return caption;
}
}  // namespace

void RegisterManagers::OnExecute() {
    waiting = Types;
    for (const auto& name : Types) {
        // A name that makes no manager stays waiting and is reported missing.
        ManagersContainer::RegisterManager(std::dynamic_pointer_cast<IManager>(Reflect::Create(name)));
    }
}

void RegisterManagers::OnUpdate() {
    std::vector<std::string> ready;
    for (const auto& name : waiting) {
        const Reflect::ClassInfo* type = Reflect::FindClass(name);
        IManager* manager = type ? ManagersContainer::GetByType(*type) : nullptr;
        if (!manager) {
            // The name stays in `waiting`, so the step cannot end while its manager is absent, and
            // this line repeats on each update.
            Log::Error("{0} not found in container!", name);
            continue;
        }
        if (manager->Ready()) ready.push_back(name);
    }
    // Ready names are collected first and erased here, because erasing inside the loop over
    // `waiting` would invalidate its iterators.
    for (const auto& name : ready) {
        if (Tools::Platform().editor)
            Log::Info("<color=green>{0} manager ready</color>", ShortName(name));
        else
            Log::Info("{0} manager ready", ShortName(name));
        // One entry leaves per ready line, so a name listed twice is waited
        // for, and reported, twice.
        waiting.erase(std::find(waiting.begin(), waiting.end(), name));
    }
    if (waiting.empty()) EndAction(true);
}

std::string RegisterManagers::Caption() const { return ListCaption(Types, "#050"); }

void UnregisterManagers::OnExecute() {
    for (const auto& name : Types) {
        if (const Reflect::ClassInfo* type = Reflect::FindClass(name)) ManagersContainer::UnregisterManager(*type);
    }
    EndAction(true);
}

std::string UnregisterManagers::Caption() const { return ListCaption(Types, "#822"); }

void NoticeCondition::OnDisable() {
    for (auto& w : watched_) w.remove();
    // Emptied so that a second disable does not remove the same subscriptions again.
    watched_.clear();
}

void ServerStarted::OnEnable() {
    // Cleared on each enable, so a notice from an earlier run does not count.
    flag = false;
    Watch(AppController::OnServerStarted);
}

bool ServerStarted::OnCheck() {
    // The server's graph registers the bots before this check; a role
    // without them has no bot to wait for.
    if (auto* bots = App::Manager<Managers::Bots>(); bots && !bots->Ready()) return false;
    return flag;
}

void ServerStopped::OnEnable() {
    flag = false;
    Watch(AppController::OnServerStoped);
}

void ClientConnected::OnEnable() {
    flag = false;
    Watch(AppController::OnClientConnected);
}

void ClientDisconnected::OnEnable() {
    flag = false;
    Watch(AppController::OnClientDisconnected);
    Watch(AppController::OnClientStoped);
}

// The result tells whether the flag could be read, not what it holds. An unknown class, an
// unregistered manager, or a field that is missing or not a bool gives false and leaves `value`
// untouched.
bool ReadManagerFlag(const std::string& className, const std::string& field, bool& value) {
    const Reflect::ClassInfo* type = Reflect::FindClass(className);
    IManager* manager = type ? ManagersContainer::GetByType(*type) : nullptr;
    const Reflect::FieldInfo* info = type ? type->FindField(field) : nullptr;
    if (!manager || !info || info->Type().kind != Reflect::Kind::Bool) return false;
    // The Kind check above is what makes this cast valid.
    value = *static_cast<const bool*>(info->Get(type->fromObject(manager)));
    return true;
}

bool ClientStarted::OnCheck() {
    bool selecting = false;
    // Without a GUI manager nobody is choosing a host.
    if (!ReadManagerFlag("Managers.GUI", "OnStartHostSelect", selecting)) return true;
    return !selecting;
}

bool GuiManagerReady::OnCheck() {
    bool ready = false;
    // An unreadable flag counts as not ready here, while ClientStarted lets one pass.
    return ReadManagerFlag("Managers.GUI", "ready", ready) && ready;
}
