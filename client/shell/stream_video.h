#pragma once
// The intro video's player component, in the video window's template: fits
// the surface to 16:9, silences the town, plays the clip with its subtitles
// and force-closes the window at the clip's end.

#include "platform/event/multicast.h"
#include "platform/media/video.h"
#include "platform/routine/task.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/ref.h"
#include "platform/ui/widgets.h"

#include <string>

// One subtitle phrase, shown from `beg` to `end` seconds of the video.
struct Bideo {
    float beg = 0;
    float end = 0;
    std::string phrase;
};

class StreamVideo : public Scene::Component {
public:
    // Set from the start of the video to its end; the town music keeps quiet meanwhile.
    static inline bool playing = false;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        playing = false;
    }
    static constexpr float Ratio = 1.7777778f;

    Scene::Ref<UI::RawImage> rawImage;
    Scene::Ref<Media::VideoPlayer> videoPlayer;
    Scene::Ref<Scene::Component> audioSource;
    Scene::Ref<UI::Text> subtitle;
    // Children that carry the surface and the subtitle line, found on waking.
    std::string surfacePath = "Surface";
    std::string subtitlePath = "Subtitle";

    // The surface's anchors (min, max) for a screen of that size; a screen
    // without an area keeps the full anchors.
    static std::pair<Scene::Vec2, Scene::Vec2> Anchors(int width, int height);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void EndReached(Media::VideoPlayer* player);
    void Clicked() {}

private:
    Task Play();
    void Unsubscribe();
    SubscriptionId endId_ = 0;
};
