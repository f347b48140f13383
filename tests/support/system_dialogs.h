/*
 * Adds dialog captions to the sample game data on top of a running shell and reads back what a
 * dialog's nodes show. SetUp finishes the document before registering it, then registers the
 * client manager and switches the lobby to English. TextAt and Shown look nodes up by path under a
 * controller's view and tolerate a missing view or node, so a wrong path shows up as a failed
 * expectation rather than a crash.
 */
#pragma once
// The system dialogs on their real templates, in English, with the captions
// their buttons and texts read, and the analytics stand-in's calls emptied.

#include "client/battle/stats_disabler.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/ui_controller.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "diagnostics/analytics_controller.h"
#include "platform/scene/node.h"
#include "platform/ui/widgets.h"
#include "tests/support/sample_document.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

class SystemDialogsFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        auto document = SampleDocument::Make();
        // Each entry is key, Russian text, English text. The two texts differ in every entry, so a
        // caption read in the wrong language fails the comparison: "hard_options_button_103" must
        // read "Yes", not "Да".
        for (auto [key, ru, en] : std::vector<std::array<const char*, 3>>{
                 {"hard_options_button_103", "Да", "Yes"},
                 {"hard_options_button_104", "Нет", "No"},
                 {"hard_profile_button_24", "Сброс", "Reset"},
                 {"hard_skills_button_57", "Улучшить", "Upgrade"},
                 {"hard_synthesis_button_127", "Готово", "Done"},
                 {"hard_profile_text_popup_23", "Сбросить всё?", "Reset all?"},
                 {"hard_chat_popup_145", "Нельзя", "Not allowed"},
                 {"hard_chat_popup_292", "Отправлено", "Sent"}}) {
            Definitions::Lang lang;
            lang.Key = key;
            lang.Text = ru;
            lang.EnText = en;
            document->Lang.push_back(lang);
        }
        SampleDocument::Register(document);
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        lobby = App::Manager<Managers::Lobby>();
        lobby->SetLanguage("en");
        // Emptied at the end of the set-up, so calls made while the shell came up do not count in
        // a test.
        Device::ProductAnalytics::Reset();
        // A static flag that would otherwise carry over from an earlier test in the same process.
        StatsDisabler::noSurr = false;
    }

    static std::string TextAt(const UIControllerBase& row, const char* path) {
        Scene::Node* node = row.ViewNode() ? row.ViewNode()->Find(path) : nullptr;
        auto* text = node ? node->GetComponent<UI::Text>() : nullptr;
        return text ? text->text : "<none>";
    }
    // Looks at the node's own flag only, so a node that is on under a hidden parent still counts
    // as shown. A missing node gives false just like a hidden one; use TextAt where the difference
    // matters.
    static bool Shown(const UIControllerBase& row, const char* path) {
        Scene::Node* node = row.ViewNode() ? row.ViewNode()->Find(path) : nullptr;
        return node && node->ActiveSelf();
    }

    Managers::Lobby* lobby = nullptr;
};
