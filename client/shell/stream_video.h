#pragma once
// The intro video's player component. Pending: playing the video and its
// end come with the intro video.

#include "platform/media/video.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

class StreamVideo : public Scene::Component {
public:
    static inline bool playing = false;
    Scene::Ref<Media::VideoPlayer> videoPlayer;
};
