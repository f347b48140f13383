#pragma once
// The steps the role graphs are made of: manager registration and the
// conditions on the networking layer's notices.

#include "core/managers_container.h"
#include "platform/graph/graph.h"

#include <string>
#include <vector>

class RegisterManagers : public Graph::ActionStep {
public:
    // Full class names, in creation order.
    std::vector<std::string> Types;

    void OnExecute() override;
    void OnUpdate() override;
    // The graph editor's caption.
    std::string Caption() const;

private:
    std::vector<std::string> waiting;
    REFLECT(RegisterManagers, "RegisterManagers", FIELD(Types), PRIVATE(waiting))
};

class UnregisterManagers : public Graph::ActionStep {
public:
    std::vector<std::string> Types;

    void OnExecute() override;
    std::string Caption() const;

    REFLECT(UnregisterManagers, "UnregisterManagers", FIELD(Types))
};

// A condition whose flag counts only notices raised after its state began.
class NoticeCondition : public Graph::ConditionStep {
public:
    void OnDisable() override;

protected:
    template <class... Args>
    void Watch(Multicast<Args...>& notice) {
        watched_.push_back(Subscription{
            [&notice, id = notice.Add([this](Args...) { flag = true; })] { notice.Remove(id); }});
    }
    bool flag = false;

private:
    struct Subscription {
        std::function<void()> remove;
    };
    std::vector<Subscription> watched_;
};

class ServerStarted : public NoticeCondition {
public:
    void OnEnable() override;
    bool OnCheck() override;
    static constexpr const char* Caption = "Started";
    REFLECT(ServerStarted, "ServerStarted", PRIVATE(flag))
};

class ServerStopped : public NoticeCondition {
public:
    void OnEnable() override;
    bool OnCheck() override { return flag; }
    static constexpr const char* Caption = "Stopped";
    REFLECT(ServerStopped, "ServerStopped", PRIVATE(flag))
};

class ClientConnected : public NoticeCondition {
public:
    void OnEnable() override;
    bool OnCheck() override { return flag; }
    static constexpr const char* Caption = "Connected";
    REFLECT(ClientConnected, "ClientConnected", PRIVATE(flag))
};

class ClientDisconnected : public NoticeCondition {
public:
    void OnEnable() override;
    bool OnCheck() override { return flag; }
    static constexpr const char* Caption = "Disconnected";
    REFLECT(ClientDisconnected, "ClientDisconnected", PRIVATE(flag))
};

// Both read flags of the GUI manager by name, since the client shell sits
// above core: its "OnStartHostSelect" and "ready" fields.
class ClientStarted : public Graph::ConditionStep {
public:
    bool OnCheck() override;
    REFLECT(ClientStarted, "ClientStarted")
};

class GuiManagerReady : public Graph::ConditionStep {
public:
    bool OnCheck() override;
    REFLECT(GuiManagerReady, "GuiManagerReady")
};

// A registered manager's boolean field read by name: false when the class
// or the manager is missing.
bool ReadManagerFlag(const std::string& className, const std::string& field, bool& value);

// A step that calls one manager's per-frame operation for as long as its
// state lasts; later subsystems derive their tick steps from it.
template <class M>
class ManagerTickStep : public Graph::ActionStep {
public:
    void OnExecute() override { manager = ManagersContainer::Get<M>(); }

protected:
    M* manager = nullptr;
};
