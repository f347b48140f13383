/*
 * Puts a text field on the canvas that turns a typed "key=value" line into one command to the
 * server. Awake builds the field and routes its end-of-edit event through the shared instance
 * pointer to Sended. Sended splits the line, reads the value with WholeNumber and picks the
 * command by key. The backquote key shows or hides the field, except in headless runs.
 */
#include "diagnostics/cheat_console.h"

#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/tools.h"
#include "diagnostics/messages/ask_all_info.h"
#include "diagnostics/messages/operator_requests.h"
#include "economy/messages/battlepass.h"
#include "platform/scene/input.h"
#include "platform/scene/node.h"
#include "platform/scene/resources.h"
#include "platform/ui/controls.h"
#include "pve/messages/story.h"

#include <charconv>
#include <vector>

void CheatConsole::Awake() {
    instance = this;
    // An existing field is kept, so a repeated Awake only claims the instance pointer and adds no
    // second listener.
    if (cheat) return;
    Scene::Node* parent = AppController::Instance && AppController::Instance->Canvas
                              ? AppController::Instance->Canvas->Find("Overlay")
                              : nullptr;
    if (!parent && AppController::Instance) parent = AppController::Instance->Canvas;
    Scene::Node* found = Scene::Resources::Instance().Load(Template);
    Scene::Node* field = found ? Scene::Instantiate(found, parent) : nullptr;
    if (!field) return;
    cheat = field->GetComponent<UI::InputField>();
    // The listener captures nothing and looks up the instance on each call, so text that arrives
    // after OnDestroy has cleared the pointer is ignored.
    if (cheat) cheat->onEndEdit.AddListener([](const std::string& text) {
        if (instance) instance->Sended(text);
    });
    field->SetActive(isActive);
}

void CheatConsole::OnDestroy() {
    // A console that has since taken over the pointer in its own Awake keeps it.
    if (instance == this) instance = nullptr;
}

void CheatConsole::Update() {
    if (Tools::IsHeadless()) return;
    if (Scene::Input::Instance().GetKeyDown("`")) Toggle();
}

void CheatConsole::Toggle() {
    isActive = !isActive;
    if (cheat) cheat->GetNode()->SetActive(isActive);
}

void CheatConsole::Hide() {
    // Unlike Toggle, which keeps the typed text, this empties the field.
    if (cheat) cheat->SetTextWithoutNotify("");
    isActive = false;
    if (cheat) cheat->GetNode()->SetActive(false);
}

// Accepts surrounding spaces and one leading plus: " +42 " gives 42. "4x", an empty text and
// 2147483648, which overflows 32 bits, give nullopt.
std::optional<std::int32_t> CheatConsole::WholeNumber(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void CheatConsole::Sended(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find('='); at != std::string::npos; at = text.find('=', start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // The rest after the last "=" is the final part: "lvlid=12" gives "lvlid" and "12". Parts
    // beyond the second are ignored.
    parts.push_back(text.substr(start));
    if (parts.size() < 2) return;
    auto* client = App::Client();
    if (!client) return;
    const std::string& key = parts[0];
    const std::string& value = parts[1];
    const auto number = WholeNumber(value);
    if (key == "lvlid") {
        if (!number) return;
        StartLevelForceCommand start;
        start.level = *number;
        client->Send(start);
        Hide();
    } else if (key == "battlepass") {
        client->Send(RequestBattlepassCommand());
    } else if (key == "ol") {
        if (value == "reset") {
            client->Send(DebugResetOpeningLocations());
        } else if (number) {
            DebugSetOpeningLocations open;
            open.Location = *number;
            client->Send(open);
        }
    } else if (key == "battlepassset") {
        if (!number) return;
        SetBattlepassCommand set;
        set.LevelID = *number;
        client->Send(set);
    } else if (key == "get") {
        // The value is unused, but the "=" is still required: "get=" works, while "get" alone
        // returned above.
        client->Send(AskAllInfoCommand());
    } else {
        // Any other key is taken as a statistic's name, so new keywords must be tested before this
        // branch.
        if (!number) return;
        SetStatisticForceCommand force;
        force.stat = key;
        force.statValue = *number;
        client->Send(force);
        Hide();
    }
}
