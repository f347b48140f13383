/*
 * Holds the device facts as static values that other code reads and may overwrite directly,
 * starting from fixed defaults. Link and quit requests are kept in file-local state: the link is
 * logged and listed, while a quit is counted and passed on to the engine. Reset restores both the
 * facts and these records.
 */
#include "platform/device/platform_info.h"

#include "platform/log/log.h"
#include "platform/loop/engine.h"

namespace Device {

OperatingSystem Platform::os = OperatingSystem::Android;
bool Platform::isEditor = false;
SystemLanguage Platform::systemLanguage = SystemLanguage::Russian;
std::string Platform::version = "1.0.0";
std::string Platform::deviceModel = "headless";
std::string Platform::persistentDataPath = "run/data";
Reachability Platform::internetReachability = Reachability::ViaLocalArea;
std::string Platform::decimalSeparator = ".";

namespace {
std::vector<std::string> openedUrls;
int quitRequests = 0;
}  // namespace

const char* Platform::OsName() {
    switch (os) {
        case OperatingSystem::Android: return "Android";
        case OperatingSystem::IPhone: return "iOS";
        case OperatingSystem::Linux: return "Linux";
        case OperatingSystem::Windows: return "Windows";
        case OperatingSystem::OSX: return "OSX";
    }
    // Reached only when os holds a value outside the enumerators.
    return "Unknown";
}

void Platform::OpenURL(const std::string& url) {
    Log::Info("OpenURL: {}", url);
    openedUrls.push_back(url);
}

// This is the live list, so later calls and Reset show through a held reference.
const std::vector<std::string>& Platform::OpenedUrls() { return openedUrls; }

void Platform::Quit(int exitCode) {
    ++quitRequests;
    Engine::Instance().Quit(exitCode);
}

int Platform::QuitRequests() { return quitRequests; }

// These values repeat the initialisers at the top, so change a default in both places.
void Platform::Reset() {
    os = OperatingSystem::Android;
    isEditor = false;
    systemLanguage = SystemLanguage::Russian;
    decimalSeparator = ".";
    version = "1.0.0";
    deviceModel = "headless";
    persistentDataPath = "run/data";
    internetReachability = Reachability::ViaLocalArea;
    openedUrls.clear();
    quitRequests = 0;
}

}  // namespace Device
