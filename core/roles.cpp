#include "core/roles.h"

#include "platform/device/preferences.h"

#include "client/shell/canvas_controller.h"
#include "core/managers_container.h"
#include "core/tools.h"
#include "diagnostics/analytics_controller.h"
#include "diagnostics/cheat_console.h"
#include "diagnostics/debug_file.h"
#include "diagnostics/debugger.h"
#include "diagnostics/location_controller.h"
#include "diagnostics/money_control.h"
#include "platform/json/json.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/http/http.h"
#include "platform/net/network_manager.h"
#include "platform/random/random.h"
#include "platform/scene/node.h"
#include "platform/scene/resources.h"
#include "platform/ui/event_system.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace Roles {

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    options.args = args;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "-config" && hasValue) options.configPath = args[++i];
        else if (a == "-graphs" && hasValue) options.graphsFolder = args[++i];
        else if (a == "-templates" && hasValue) options.templatesFolder = args[++i];
        else if (a == "-host") options.host = true;
        else if (a == "-mobile") options.mobile = true;
        else if (a == "-nodevice") options.noDevice = true;
    }
    return options;
}

bool LoadConfig(const std::string& path, Config& config, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), {});
    Json::BindError bindError;
    if (!Json::FromText(text, config, &bindError)) {
        error = path + ": " + bindError.ToString();
        return false;
    }
    return true;
}

bool ApplyOverrides(const std::vector<std::string>& args, Config& config, std::string& error) {
    const auto& info = Config::StaticClass();
    nlohmann::json overrides = nlohmann::json::object();
    for (std::size_t i = 1; i + 1 < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() < 2 || a[0] != '-') continue;
        const std::string name = a.substr(1);
        const Reflect::FieldInfo* field = nullptr;
        for (auto& f : info.fields)
            if (Json::EqualsIgnoreCase(f.name, name)) field = &f;
        if (!field) continue;
        const std::string& value = args[++i];
        switch (field->Type().kind) {
            case Reflect::Kind::Bool:
                overrides[std::string(field->name)] = value == "1" || Json::EqualsIgnoreCase(value, "true");
                break;
            case Reflect::Kind::Int32: {
                auto parsed = nlohmann::json::parse(value, nullptr, false);
                if (!parsed.is_number_integer()) {
                    error = "-" + std::string(field->name) + " needs a whole number";
                    return false;
                }
                overrides[std::string(field->name)] = parsed;
                break;
            }
            default: overrides[std::string(field->name)] = value; break;
        }
    }
    Json::BindError bindError;
    if (!Json::Bind(overrides, config, &bindError)) {
        error = bindError.ToString();
        return false;
    }
    return true;
}

namespace {
void OnStopSignal(int) { Engine::Instance().Quit(0); }

bool BindGraphSettings(const nlohmann::json& settings, Reflect::Object& step, std::string& error) {
    Json::BindError bindError;
    if (!Json::Bind(settings, static_cast<void*>(step.GetClass().fromObject(&step)), step.GetClass().Type(),
                    &bindError)) {
        error = bindError.ToString();
        return false;
    }
    return true;
}
}  // namespace

Process::Process(Options options) : options_(std::move(options)) {
    Graph::SetSettingsBinder(BindGraphSettings);
    auto& platform = Tools::Platform();
    platform.commandLine = options_.args;
    if (options_.host) platform.editor = true;
    if (options_.mobile) platform.mobile = true;
    if (options_.noDevice) platform.graphicsDevice = false;
}

Process::~Process() {
    if (tick_) Engine::Instance().Phase(FramePhase::Update).Remove(tick_);
    CloseLogFile();
}

void Process::OpenLogFile() {
    const auto& config = root_.Config;
    if (logFile_ || config.LogFile.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(config.DataFolder, ec);
    const std::string path = (std::filesystem::path(config.DataFolder) / config.LogFile).string();
    auto sink = std::make_shared<Log::RotatingFileSink>(
        path, static_cast<std::uint64_t>(std::max(config.LogMaxBytes, 4096)), std::max(config.LogKeep, 0));
    if (!sink->IsOpen()) {
        Log::Warning("Log file {} cannot be opened; the log goes to the console only", path);
        return;
    }
    logFile_ = std::move(sink);
    Log::AddSink(logFile_);
}

void Process::CloseLogFile() {
    if (!logFile_) return;
    Log::RemoveSink(logFile_);
    logFile_.reset();
}

bool Process::Attach(std::unique_ptr<Graph::Runner>& runner, const std::string& file) {
    runner = std::make_unique<Graph::Runner>(file);
    std::string error;
    if (!runner->LoadFile(options_.graphsFolder + "/" + file, error)) {
        Log::Error("Graph {0}: {1}", file, error);
        runner.reset();
        return false;
    }
    return true;
}

bool Process::Setup() {
    auto& engine = Engine::Instance();
    Log::SetValueLimit(static_cast<std::size_t>(std::max(root_.Config.LogMaxValueLength, 0)));
    const bool editor = Tools::Platform().editor;
    // A server keeps its own log, bounded as its traffic logs are.
    if (editor || Tools::IsHeadless()) OpenLogFile();
    root_.Node = Scene::Node::Create("AppController");
    root_.UnitFSM = options_.graphsFolder + "/unit_player.json";
    root_.oldFsm = options_.graphsFolder + "/unit_bot.json";
    Scene::DontDestroyOnLoad(root_.Node);
    // The server's log files see every line from here on, before any
    // manager registers; on a client they stay inert.
    if (editor || Tools::IsHeadless()) {
        root_.Node->AddComponent<DebugFile>();
        root_.Node->AddComponent<Debugger>();
    }
    if (editor && !Attach(server_, "server.json")) return false;
    if (!Tools::IsHeadless()) {
        engine.SetTargetFrameRate(30);
        engine.SetRunInBackground(true);
        // The GUI manager builds every window and widget from these files.
        Scene::Resources::Instance().SetTemplateFolder(options_.templatesFolder);
        // The device's preferences and keychain live in the client's data folder.
        Device::Preferences::Shared().Open(root_.Config.DataFolder);
        // Taps reach the interface through the event system.
        Scene::Node::Create("EventSystem", root_.Node)->AddComponent<UI::EventSystem>();
        root_.Canvas = Scene::Node::Create("Canvas", root_.Node);
        CanvasController::Attach(root_.Canvas);
        root_.Node->AddComponent<CheatConsole>();
        AnalyticsController::Start(root_.Config.AnalyticsKey, root_.Config.IsProduction);
        root_.Node->AddComponent<AnalyticsFrames>();
        root_.Node->AddComponent<LocationController>();
        root_.Node->AddComponent<MoneyControl>();
        if (!Attach(client_, "client.json")) return false;
    } else {
        Log::Info("FrameRate: {0}", root_.Config.HeadlessFramerate);
        engine.SetTargetFrameRate(root_.Config.HeadlessFramerate);
        if (!server_ && !Attach(server_, "server.json")) return false;
    }
    // Graph runners start by themselves once attached, and advance in the
    // frame's update.
    if (server_) server_->Start();
    if (client_) client_->Start();
    tick_ = engine.Phase(FramePhase::Update).Add([this] {
        const float dt = Engine::Instance().DeltaTime();
        if (server_) server_->Update(dt);
        if (client_) client_->Update(dt);
    });
    return true;
}

void Process::DrainHttp() {
    // A write to the web back end still under way (a new character's items,
    // a sale) would be lost with the process: let the transfers finish, for
    // a few seconds at most, so a stop never hangs on a silent back end.
    auto& http = Http::Client::Shared();
    if (http.InFlight() == 0) return;
    Log::Info("Shutdown: waiting for {0} web requests", http.InFlight());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(drainSeconds);
    while (http.InFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
        http.PollNow();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (http.InFlight() > 0) Log::Warning("Shutdown: {0} web requests left unfinished", http.InFlight());
}

void Process::Shutdown() {
    // The quit notice comes once, while every manager is still registered
    // and the connection still up, so what it sends leaves at once.
    if (tick_) {
        Engine::Instance().Phase(FramePhase::Update).Remove(tick_);
        tick_ = 0;
        root_.OnApplicationQuit();
        root_.Network().Flush();
    }
    DrainHttp();
    if (client_) client_->Stop();
    if (server_) server_->Stop();
    ManagersContainer::UnregisterAll();
    // Nothing more is written to the data folder once the client stopped.
    if (client_) Device::Preferences::Shared().Open("");
    Routines::Shared().StopAll();
    CloseLogFile();
}


int Main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    Options options = ParseOptions(args);
    Process process(options);
    std::string error;
    if (!options.configPath.empty() && !LoadConfig(options.configPath, process.Root().Config, error)) {
        Log::Error("Config: {0}", error);
        return 2;
    }
    if (!ApplyOverrides(args, process.Root().Config, error)) {
        Log::Error("Config: {0}", error);
        return 2;
    }
    // A started program draws its chance afresh, or every restart would hand
    // out the guest names and codes of the previous run again. A battle seed
    // asks for a replayable run and keeps the fixed sequence.
    if (process.Root().Config.BattleSeed == 0) {
        std::random_device device;
        Random::Shared().Seed((static_cast<std::uint64_t>(device()) << 32) | device());
    }
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    if (!process.Setup()) return 2;
    const int code = Engine::Instance().Run();
    process.Shutdown();
    return code;
}

}  // namespace Roles
