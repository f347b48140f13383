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

// A button that starts one map level; lvlId comes with the button.
class LevelStarter : public Scene::Component {
public:
    int lvlId = 0;
    Scene::Ref<Scene::Node> button;
    void Start() override;
    // What a click sends.
    void OnClick() const;
};
