#pragma once
// The story-chapter bar of the world map: the open chapters whose reward
// is still to take, the current one with its goal segments, a detail panel
// that pages through every chapter, and the chapter videos with their timed
// subtitles (also the introduction's).

#include "client/shell/stream_video.h"
#include "client/shell/ui_controller.h"
#include "persistence/definitions/world.h"
#include "persistence/models/chapters.h"
#include "platform/media/curves.h"
#include "platform/media/video.h"
#include "platform/routine/task.h"
#include "platform/scene/render.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Windows {
class ShopRewardWindowController;
}

namespace Widgets {

class PropertyWidgetController;

// One bar: a chapter in one of three states, "passive", "progress" or
// "ready". Children by position: 0 "ready" (the take-reward button), 1
// "passive", 2 "progress"; "Main" is the bar's button, whose second child
// holds the goal segments.
class OneBar : public Scene::Component {
public:
    int indx = -1;
    Scene::Ref<UI::Text> missionText;
    Scene::Ref<UI::Text> reward;
    Scene::Ref<UI::Button> arL;
    Scene::Ref<UI::Button> arR;
    Scene::Ref<UI::Button> main;
    std::shared_ptr<PropertyWidgetController> elementProgress;
    std::shared_ptr<PropertyWidgetController> elementReady;
    std::optional<Definitions::MapCharacter> m;
    Scene::Ref<UI::Text> endo;

    void Bind();
    void Awake() override { Bind(); }
    void SetState(const Definitions::MapCharacter& chapter, const std::string& state, int gl);
};

class RewardsBarWidgetView : public UIView {
public:
    static constexpr int Slots = 3;  // 0 centre, 1 left, 2 right

    std::vector<Scene::Ref<OneBar>> missions;
    Scene::Ref<Scene::Node> main;
    Scene::Ref<UI::Button> close;
    Scene::SpritePtr locked;
    Scene::SpritePtr taken;
    std::array<Scene::Ref<UI::Text>, Slots> missionText;
    std::array<Scene::Ref<UI::Text>, Slots> fullMissionText;
    std::array<Scene::Ref<UI::Image>, Slots> missionImage;
    std::array<Scene::Ref<Scene::Node>, Slots> mainBar;
    std::array<Scene::Ref<Scene::Node>, Slots> mainRew;
    std::array<Scene::Ref<Scene::Node>, Slots> ok;
    std::array<Scene::Ref<Scene::Node>, Slots> chaps;
    std::array<Scene::Ref<UI::Image>, Slots> borders;
    Scene::Ref<UI::Button> arL;
    Scene::Ref<UI::Button> arR;
    Scene::Ref<UI::Image> mainBlack;
    Scene::SpritePtr barCom;
    Scene::SpritePtr barNoCom;
    Media::AnimationCurve easing = Media::AnimationCurve::Linear(0, 1, 1, 1);
    Scene::Ref<UI::Button> playVideo;
    Scene::Ref<UI::Button> skipVideo;
    std::vector<std::string> clips;
    Scene::Ref<Media::VideoPlayer> videoPlr;
    Scene::Ref<Scene::Node> videoBlack;
    Scene::Ref<UI::RawImage> rawImage;
    Scene::Ref<UI::Text> subtitle;

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
};
class RewardsBarWidgetModel : public UIModel {};

class RewardsBarWidgetController : public UIController<RewardsBarWidgetView, RewardsBarWidgetModel> {
public:
    void Start() override;
    void Clear() override {}
    void Show() override;
    void ReceiveChapterAns(std::shared_ptr<Models::ChapterAnswer> ans);
    void Fill();
    void FillMain(int c, int s);
    // Paging of the detail panel; ignored while it slides.
    void ArrowRight();
    void ArrowLeft();
    void OpenMain();
    void PlayVideo();
    void EndVideo();
    void SkipVideo();
    void TakeReward();

    // The chapter list by Sorting: the bar's own copy, as game data stays as loaded.
    std::vector<Definitions::MapCharacter> chapters;
    int cur = -1;
    int mainCur = -1;
    std::shared_ptr<Models::ChapterAnswer> curChapters;
    std::function<void()> afterFilm;
    std::string lastPlay;
    std::shared_ptr<Windows::ShopRewardWindowController> rewardWindow;
    std::array<std::shared_ptr<PropertyWidgetController>, RewardsBarWidgetView::Slots> elementProgress;
    std::optional<Definitions::MapCharacter> m;
    bool isMoving = false;
    int diro = 0;
    static inline int subo = 0;

    // The answer's entry of chapter index c, or null.
    const Models::OneChapter* Entry(int c) const;
    // Nearest open chapter below or above c; -1 when none.
    int PreviousOpen(int c) const;
    int NextOpen(int c) const;
    // The next open chapter, or the locked one right after c; -1 past the end.
    int NextShown(int c) const;

    // The video surface's anchors for a screen: 16:9 inside it.
    static std::pair<Scene::Vec2, Scene::Vec2> VideoAnchors(int width, int height);

    // Restarts the player and types the timed subtitle lines of `key` into
    // the text against the video time; a newer call takes over.
    static Task PlaySubtitle(std::string key, Scene::Ref<UI::Text> text, Scene::Ref<Media::VideoPlayer> player);
    // The time after `tag` in a subtitle key: two characters of minutes, a
    // separator, six characters of seconds with a decimal point; none when
    // they do not read so.
    static std::optional<float> KeyTime(const std::string& key, const char* tag);
    // The lines of a subtitle name in the client's language, by start time.
    static std::vector<Bideo> Subtitles(const std::string& name);
    // The phrase with its first `revealed` characters visible and the rest
    // kept in place but transparent.
    static std::string Typed(const std::string& phrase, std::size_t revealed);
    static inline std::string lastSubtitle;
    // A subtitle routine runs; a newer one asks it to stop.
    static inline bool inSub = false;
    static inline bool another = false;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        lastSubtitle = {};
        inSub = false;
        another = false;
        subo = 0;
    }

private:
    void LoadChapters();
    void FillSlots(int centre);
    Task MoveDir(int dir, std::function<void()> act);
    void DrawSegments(Scene::Node* holder, const Definitions::MapCharacter& chapter, int gl) const;
    friend class OneBar;
};

}  // namespace Widgets
