#pragma once
// The commands that start map levels and boss runs, the client's report
// that its battle scene loaded, and the level-start button.

#include "core/messages/message.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <cstdint>

class StartLevelForceCommand : public ICommand {
public:
    std::int32_t level = -1;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(StartLevelForceCommand, "StartLevelForceCommand", FIELD(level))
};

class StartBossCommand : public ICommand {
public:
    std::int32_t level = 0;
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(StartBossCommand, "StartBossCommand", FIELD(level))
};

class SceneLoadedCommand : public ICommand {
public:
    void Execute(const Net::ConnectionPtr& sender) override;
    REFLECT(SceneLoadedCommand, "SceneLoadedCommand")
};

// A map button whose click sends a start; the button is its own object
// unless one is given.
class StarterButton : public Scene::Component {
public:
    Scene::Ref<Scene::Node> button;
    void Start() override;
    // What a click sends.
    virtual void OnClick() const = 0;
};

// A button that starts one map level; lvlId comes with the button.
class LevelStarter : public StarterButton {
public:
    int lvlId = 0;
    void OnClick() const override;
};
