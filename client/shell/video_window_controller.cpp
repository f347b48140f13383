#include "client/shell/video_window_controller.h"

#include "client/battle/stats_disabler.h"
#include "client/battle/sound_triggers.h"
#include "client/shell/dict_correction.h"
#include "client/shell/lobby.h"
#include "client/shell/stream_video.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "diagnostics/analytics_controller.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/render.h"
#include "pve/messages/story.h"

namespace Windows {

namespace {

float Now() { return Engine::Instance().TimeF(); }

}  // namespace

void VideoWindowView::Bind() {
    WindowView::Bind();
    BindChild(block, "Block");
    BindChild(player, "Player");
}

void VideoWindowController::Show() {
    WindowController::Show();
    if (auto* view = View.Get(); view && view->player) view->player->SetActive(true);
}

void VideoWindowController::Start() {
    auto* view = View.Get();
    if (!view || !view->ButtonClose) return;
    if (Scene::Node* text = view->ButtonClose->GetNode()->Find("Text"))
        DictCorrection::PlaceTextCor(text->GetComponent<UI::Text>(), "hard_part_text_124");
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    view->ButtonClose->onClick.AddListener([self] {
        auto me = self.lock();
        if (!me) return;
        // The first letter is the Cyrillic Es, as the analytics events were named.
        AnalyticsController::JustSend("\u0421reature_character_video_skip");
        me->ForceClose();
    });
}

void VideoWindowController::Set(int amount) {
    if (amount < 0) return;
    closeButtonShown_ = true;
    if (auto* view = View.Get(); view && view->ButtonClose) view->ButtonClose->GetNode()->SetActive(true);
}

bool VideoWindowController::CloseButtonShown() const {
    auto* view = View.Get();
    if (view && view->ButtonClose) return view->ButtonClose->GetNode()->ActiveSelf();
    return closeButtonShown_;
}

void VideoWindowController::Close() { Log::Info("CLAMSY"); }

void VideoWindowController::ForceClose() {
    if (Now() - lastClose < SkipGuard) return;
    Log::Info("Skipping skipping");
    lastClose = Now();
    StreamVideo::playing = false;
    if (auto* view = View.Get()) {
        if (auto* stream = view->GetNode()->GetComponentInChildren<StreamVideo>(true); stream && stream->videoPlayer)
            stream->videoPlayer->Stop();
    }
    TestSoundTrigger::Stop("cutscene");
    AppController::Run(CheatBack(std::static_pointer_cast<VideoWindowController>(shared_from_this())));
    if (tutor != 1) return;
    StatsDisabler::noSurr = true;
    auto* lobby = App::Manager<Managers::Lobby>();
    AnalyticsController::LevelAttempt("G1L1", lobby ? lobby->Class : 0, 1);
    StartLevelForceCommand start;
    start.level = FirstStoryLevel;
    if (auto* client = App::Client()) client->Send(start);
}

Task VideoWindowController::CheatBack(std::weak_ptr<VideoWindowController> self) {
    Scene::Ref<Scene::Node> block;
    if (auto me = self.lock(); me && me->View) block = me->View->block;
    if (block) block->SetActive(true);
    co_await Seconds(0.8f);
    if (block) block->SetActive(false);
    if (auto me = self.lock()) me->UIControllerBase::ForceClose();
}

}  // namespace Windows
