#pragma once
// The client graph's screen steps: each enters its screen (Invert false) or
// leaves it (Invert true), after closing every controller. And the scene
// load that follows a committed screen, the reconnection countdown and the
// condition on the committed screen.

#include "platform/graph/graph.h"

#include <string>

namespace Managers {
class GUI;
}

namespace Client {

// What the ten screen steps share: the reset, then entering or leaving.
class ScreenStep : public Graph::ActionStep {
public:
    bool Invert = false;
    void OnExecute() override;

protected:
    virtual void Enter(Managers::GUI& gui) = 0;
    virtual void Leave(Managers::GUI& gui) = 0;
};

#define CLIENT_SCREEN_STEP(Name, Full)                                          \
    class Name : public ScreenStep {                                            \
    protected:                                                                  \
        void Enter(Managers::GUI& gui) override;                                \
        void Leave(Managers::GUI& gui) override;                                \
                                                                                \
    public:                                                                     \
        REFLECT(Name, Full, FIELD(Invert))                                      \
    };

CLIENT_SCREEN_STEP(LobbyScreen, "Client.LobbyScreen")
CLIENT_SCREEN_STEP(CharacterScreen, "Client.CharacterScreen")
CLIENT_SCREEN_STEP(BattleScreen, "Client.BattleScreen")
CLIENT_SCREEN_STEP(MapScreen, "Client.MapScreen")
CLIENT_SCREEN_STEP(ShopScreen, "Client.ShopScreen")
CLIENT_SCREEN_STEP(BlacksmithScreen, "Client.BlacksmithScreen")
CLIENT_SCREEN_STEP(ChestsScreen, "Client.ChestsScreen")
CLIENT_SCREEN_STEP(VipshopScreen, "Client.VipshopScreen")
CLIENT_SCREEN_STEP(CreationScreen, "Client.CreationScreen")
#undef CLIENT_SCREEN_STEP

class OfflineScreen : public ScreenStep {
public:
    Managers::GUI* guiManager = nullptr;

protected:
    void Enter(Managers::GUI& gui) override;
    void Leave(Managers::GUI& gui) override;

public:
    REFLECT(OfflineScreen, "Client.OfflineScreen", FIELD(Invert))
};

// Replaces (or adds) the loaded scene. Its first run only remembers the
// start scene, which is already loaded.
class LoadScene : public Graph::ActionStep {
public:
    std::string Path;
    int Mode = 0;  // Scene::LoadMode: Single 0, Additive 1
    static inline std::string prev;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        prev = {};
    }
    void OnExecute() override;
    REFLECT(LoadScene, "Client.LoadScene", FIELD(Path), FIELD(Mode))
};

// While the connection is down: after Delay the reconnect window and one
// connection attempt, after Timeout the offline screen. It ends when the
// connection is up or the time-out fired.
class Reconnect : public Graph::ActionStep {
public:
    bool Connecting = false;
    float Delay = 5.0f;
    float Timeout = 10.0f;
    void OnExecute() override;
    void OnUpdate() override;
    REFLECT(Reconnect, "Client.Reconnect", FIELD(Connecting), FIELD(Delay), FIELD(Timeout))

private:
    float delayLeft_ = 0;
    float timeoutLeft_ = 0;
    bool asked_ = false;
};

// Holds while the committed screen is `Screen` (with Not, while it is not).
class ScreenIs : public Graph::ConditionStep {
public:
    std::string Screen;
    bool Not = false;
    bool OnCheck() override;
    REFLECT(ScreenIs, "Client.ScreenIs", FIELD(Screen), FIELD(Not))
};

}  // namespace Client
