#pragma once
// The intro-video window shown after a character is created. Ordinary
// closes and resets leave it up; it goes only through ForceClose, at most
// once per 10 s, and in the tutorial variant starts the first story level.

#include "client/shell/ui_controller.h"
#include "platform/routine/routines.h"

namespace Windows {

class VideoWindowView : public WindowView {
public:
    // Covers the screen while the window closes.
    Scene::Ref<Scene::Node> block;
    // The video player's object: inactive in the template, so building the
    // window does not start the video; the first Show switches it on.
    Scene::Ref<Scene::Node> player;
    void Bind() override;
};
class VideoWindowModel : public WindowModel {};

class VideoWindowController : public WindowController<VideoWindowView, VideoWindowModel> {
public:
    static constexpr float SkipGuard = 10.0f;
    static constexpr int FirstStoryLevel = 39;

    void Start() override;
    void Clear() override {}
    void Show() override;
    // A count below zero keeps the skip button hidden.
    void Set(int amount);
    bool CloseButtonShown() const;
    // Writes its log line only: the window stays.
    void Close() override;
    void ForceClose() override;

    // The tutorial variant; 1 starts the first story level when the video ends.
    int tutor = 1;
    float lastClose = -1.0f;

private:
    static Task CheatBack(std::weak_ptr<VideoWindowController> self);
    bool closeButtonShown_ = false;
};

}  // namespace Windows
