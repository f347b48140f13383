// The chat window on a busy general chat: one general message reaching a
// lobby client with the window closed and 300 messages cached (goal under
// 0.2 ms), and a redraw of the chat tab with 150 messages (under 33 ms, a
// frame at 30 per second). Release build.

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "core/app.h"
#include "matchmaking/messages/chat.h"
#include "persistence/models/chat_message.h"
#include "platform/loop/engine.h"
#include "platform/scene/world.h"
#include "bench/client_bench_world.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::shared_ptr<Models::ChatMessage> General(int id) {
    auto m = std::make_shared<Models::ChatMessage>();
    m->ID = id;
    m->Sender = "Talker" + std::to_string(id % 7);
    m->Reciever = "*";
    m->Message = "a line of the general chat number " + std::to_string(id);
    return m;
}

// Runs the event's handler directly, as if it had just arrived, so neither serialization nor the
// network is part of the measurement.
void Deliver(std::vector<std::shared_ptr<Models::ChatMessage>> messages) {
    ReceiveChatEvent event;
    event.messages = std::move(messages);
    event.me = "Anna";
    event.Execute();
}

// Member initialization comes before the constructor body, so the world stands before the shell
// starts. On the way out the destructor body runs before root is released, so the managers are
// unregistered while it is still alive.
struct Shell {
    std::unique_ptr<AppController> root = ClientBench::StartWorld();
    Shell() {
        ClientBench::StartShell();
        App::Manager<Managers::Lobby>()->Name = "Anna";
    }
    ~Shell() {
        ManagersContainer::UnregisterAll();
        // Statics outlive a Shell, and every benchmark run in this process makes a new one;
        // without the reset, state would carry over.
        Widgets::BattleChatPanelWidgetController::ResetStatics();
        Scene::World::Instance().Reset();
    }
};

void BM_GeneralMessageWithTheChatClosed(benchmark::State& state) {
    Shell shell;
    std::vector<std::shared_ptr<Models::ChatMessage>> first;
    for (int id = 1; id <= 300; ++id) first.push_back(General(id));
    Deliver(first);
    int next = 301;
    // Ids go on from 301, so no message repeats a cached one. Building the message is inside the
    // timing too.
    for (auto _ : state) Deliver({General(next++)});
    // Exactly 300 must remain: each delivery has to push an old message out, or the later
    // iterations would measure a larger cache.
    if (App::GUI()->BattleChatPanelWidget->cachedMessages.size() != 300) state.SkipWithError("the cache grew");
}
BENCHMARK(BM_GeneralMessageWithTheChatClosed)->Unit(benchmark::kMicrosecond);

void BM_ChatTabRedrawOf150(benchmark::State& state) {
    Shell shell;
    auto* chat = App::GUI()->BattleChatPanelWidget.get();
    chat->Show();
    std::vector<std::shared_ptr<Models::ChatMessage>> page;
    for (int id = 1; id <= 150; ++id) page.push_back(General(id));
    Deliver(page);
    for (auto _ : state) {
        // The page was delivered before the loop, so each pass redraws the same 150 messages.
        // End-of-frame work runs off the clock, once per redraw, so none of it is left over for
        // the next pass.
        chat->GetCategory(2, false);
        state.PauseTiming();
        Scene::World::Instance().RunEndOfFrame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChatTabRedrawOf150)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
