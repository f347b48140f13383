#pragma once
// Facts about the device the client runs on, as tests or settings give them,
// and the process-level requests the client makes (open a link, quit).

#include <string>
#include <vector>

namespace Device {

enum class OperatingSystem { Android, IPhone, Linux, Windows, OSX };
enum class SystemLanguage { Russian, English, Ukrainian, Belarusian, German, French, Spanish, Unknown };
enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };

struct Platform {
    static OperatingSystem os;
    static bool isEditor;
    static SystemLanguage systemLanguage;
    static std::string version;  // the application's version, "1.2.3"
    static std::string deviceModel;
    static std::string persistentDataPath;
    static Reachability internetReachability;
    // The number format's decimal separator of the device's culture.
    static std::string decimalSeparator;
    static bool isMobile() { return os == OperatingSystem::Android || os == OperatingSystem::IPhone; }
    static const char* OsName();

    // Recorded; nothing is opened.
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& OpenedUrls();
    // Recorded, and the frame loop is asked to stop.
    static void Quit(int exitCode = 0);
    static int QuitRequests();

    static void Reset();
};

}  // namespace Device
