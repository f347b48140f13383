/*
 * Puts remote pictures on UI images and sprite renderers, looking first in memory, then in the
 * cache folder, then on the server. SetSprite shows a placeholder, starts DownloadTextureRoutine
 * unless the address is already loading, and starts WaitForSprite, which looks into sprites every
 * frame. The two routines meet only in that map, which SpriteDownloadHandler fills. Preloading
 * uses the same download path: a finished entry with count 1 calls PreloadStep, which starts the
 * next one from ft. Routines stop when alive_ expires or, where they check it, when ready is
 * false.
 */
#include "persistence/library.h"

#include "client/shell/shell_calls.h"
#include "core/app_controller.h"
#include "core/tools.h"
#include "platform/http/http.h"
#include "platform/log/log.h"
#include "platform/scene/resources.h"
#include "platform/ui/widgets.h"

#include <algorithm>
#include <type_traits>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Managers {

// curAss counts finished preload entries and maxAss is the number to reach. While maxAss is 0,
// PreloadStep starts no further entry.
float Library::maxAss = 0;
float Library::curAss = 0;

namespace {

constexpr const char* Placeholder = "Sprites/clock";

// The result is never null, so even undecodable bytes give the address a sprite and end the
// waiting for it.
std::shared_ptr<Scene::Texture> Decode(std::string_view bytes) {
    // An undecodable picture stays a blank 2 by 2 texture.
    auto texture = std::make_shared<Scene::Texture>(2, 2);
    texture->LoadImage(bytes);
    return texture;
}

// Gives nullopt only when the file cannot be opened; an empty file gives an empty string.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The bytes go to a ".part" file that is then renamed, so an interrupted write does not leave a
// partial picture under the final name. A folder that could not be created shows up as a failed
// open. The inner scope closes the stream before the rename.
bool WriteFile(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string temp = path + ".part";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file) return false;
    }
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

void Show(UI::Image* image, Scene::SpritePtr sprite) { image->sprite = std::move(sprite); }
void Show(Scene::SpriteRenderer* renderer, Scene::SpritePtr sprite) { renderer->sprite = std::move(sprite); }

}  // namespace

// The number in alive_ means nothing; only its lifetime counts. Routines hold weak references that
// expire with the manager.
Library::Library() : alive_(std::make_shared<int>(0)) {}
Library::~Library() = default;

void Library::Init() {
    if (AppController::Instance) Config = AppController::Instance->Config;
    if (!Config) Config = ::Config{};
    downloading.clear();
    sprites.clear();
    ready = true;
    // A headless run is ready at this point but reads no preload list and leaves the counters
    // alone.
    if (Tools::IsHeadless()) return;
    isDevice = true;
    curAss = 0;
    maxAss = 0;
    ft.clear();
    if (auto list = Scene::Resources::Instance().LoadText("toload")) {
        std::stringstream lines(*list);
        std::string line;
        while (std::getline(lines, line)) {
            // Strips the carriage return of Windows line ends before the empty test, so a line
            // holding nothing else is dropped too.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) ft.push_back(line);
        }
    }
}

void Library::Uninit() {
    Config.reset();
    downloading.clear();
    sprites.clear();
    ready = false;
}

// Returns what follows the last slash: "icons/7.png" gives "7.png", and "icons/" gives an empty
// string, which CacheFile turns down.
std::string Library::Truno(const std::string& nm) {
    const auto slash = nm.rfind('/');
    if (slash == std::string::npos) {
        Log::Info("RREERR");
        return nm;
    }
    return nm.substr(slash + 1);
}

// With DataFolder "data", the address "icons/7.png" maps to "data/7.png". An empty result makes
// DownloadTextureRoutine skip both reading and writing the cache.
std::string Library::CacheFile(const std::string& address) const {
    const std::string name = Truno(address);
    // The name comes from outside: it must name a file inside the cache folder.
    if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        return "";
    }
    // Without a data folder nothing is cached (never the working directory).
    const std::string folder = Config ? Config->DataFolder : std::string();
    if (folder.empty()) return "";
    return folder + "/" + name;
}

std::string Library::Rewrite(std::string text) const {
    if (PublicImageHost.empty()) return text;
    for (const auto& host : DevelopmentHosts) {
        // An empty host would match at every position, and the loop below would insert text
        // without end.
        if (host.empty()) continue;
        // The search goes on behind the inserted text. With host "dev" and public host "dev.net",
        // starting over would find the replacement again forever.
        for (auto at = text.find(host); at != std::string::npos; at = text.find(host, at + PublicImageHost.size())) {
            text.replace(at, host.size(), PublicImageHost);
        }
    }
    return text;
}

std::string Library::ImageUrl(const std::string& address) const {
    const std::string root = fmt::format("http://{0}/", Config ? Config->ServerAddress : std::string());
    return Rewrite(root) + Rewrite(address);
}

bool Library::IsDownloading(const std::string& address) const {
    return std::find(downloading.begin(), downloading.end(), address) != downloading.end();
}

// Removing one entry is enough, because DownloadTextureRoutine adds an address only when it is not
// listed. An unknown address changes nothing.
void Library::Forget(const std::string& address) {
    auto it = std::find(downloading.begin(), downloading.end(), address);
    if (it != downloading.end()) downloading.erase(it);
}

// Static, with the manager passed as a plain pointer, so nothing is reached through self before
// alive has been tested. The address is held by value because the routine can outlive the caller's
// string.
template <class Receiver>
Task Library::WaitForSprite(std::weak_ptr<int> alive, Library* self, std::string address, Scene::Ref<Receiver> receiver) {
    for (;;) {
        if (alive.expired() || !self->ready) co_return;
        auto it = self->sprites.find(address);
        if (it != self->sprites.end()) {
            // The receiver may have gone while the picture was loading; the routine then ends
            // without showing it.
            if (Receiver* r = receiver.Get()) Show(r, it->second);
            co_return;
        }
        co_await NextFrame{};
    }
}

template <class Receiver>
void Library::SetSprite(Receiver* reciever, const std::string& address) {
    // Images are hidden while they have no address; renderers only go blank.
    constexpr bool toggles = std::is_same_v<Receiver, UI::Image>;
    if (!reciever) return;
    if (address.empty() || address == "0") {
        reciever->sprite = nullptr;
        if constexpr (toggles) reciever->SetEnabled(false);
        return;
    }
    if constexpr (toggles) reciever->SetEnabled(true);
    if (auto it = sprites.find(address); it != sprites.end()) {
        reciever->sprite = it->second;
        return;
    }
    // Receivers asking for the same address share one download, but each gets its own
    // WaitForSprite.
    if (!IsDownloading(address)) {
        auto handler = [this](const std::string& a, std::shared_ptr<Scene::Texture> t) { SpriteDownloadHandler(a, std::move(t)); };
        AppController::Run(DownloadTextureRoutine(address, std::move(handler), 5, 0));
    }
    // The placeholder must be set before the waiter starts: a waiter that found the picture at
    // once would otherwise have it overwritten.
    reciever->sprite = Scene::Resources::Instance().LoadSprite(Placeholder);
    AppController::Run(WaitForSprite<Receiver>(alive_, this, address, Scene::Ref<Receiver>(reciever)));
}

void Library::SetImageSprite(UI::Image* reciever, const std::string& address) { SetSprite(reciever, address); }

void Library::SetRendererSprite(Scene::SpriteRenderer* reciever, const std::string& address) {
    SetSprite(reciever, address);
}

// Loads a picture without a receiver, so that a later SetSprite finds it in sprites. A count of 1
// marks a preload entry and is passed on to the download routine.
void Library::MakeCache(const std::string& address, int count) {
    if (sprites.count(address)) {
        // Already in memory: a preload entry still counts, so the chain goes on.
        if (count == 1) PreloadStep();
        return;
    }
    if (IsDownloading(address)) return;
    auto handler = [this](const std::string& a, std::shared_ptr<Scene::Texture> t) { SpriteDownloadHandler(a, std::move(t)); };
    AppController::Run(DownloadTextureRoutine(address, std::move(handler), 5, count));
}

void Library::SetMetarialTexture(Scene::Material* reciever, const std::string& address, const std::string& propetry) {
    if (reciever && address.empty()) reciever->SetTexture(propetry, nullptr);
}

// A null texture or an address already present is ignored. The sprite covers the whole texture, so
// 64 by 32 pixels give the rectangle 0, 0, 64, 32. Waiters can see it once it is in the map.
void Library::SpriteDownloadHandler(const std::string& address, std::shared_ptr<Scene::Texture> texture) {
    if (sprites.count(address) || !texture) return;
    texture->filterMode = Scene::FilterMode::Bilinear;
    texture->Compress(false);
    auto sprite = Scene::Sprite::Create(
        texture, {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())}, {0.5f, 0.5f});
    sprite->name = address;
    sprites.emplace(address, std::move(sprite));
}

// The count after the increment is also the index of the next entry. With maxAss 3 and three
// entries, finishing ft[0] makes curAss 1 and starts ft[1]; after the third, 3 > 3 fails and the
// chain ends. An entry already in memory comes straight back here through MakeCache.
void Library::PreloadStep() {
    curAss += 1;
    Windows::TriggerLoginUpdate();
    const auto next = static_cast<std::size_t>(curAss);
    // A list shorter than the count it was promised ends the chain.
    if (maxAss > curAss && next < ft.size()) MakeCache(ft[next], 1);
}

// Strings are taken by value because the routine outlives the call. The cache file, the download
// list and the callback use the address as given; the rewritten one here is only for the log.
Task Library::DownloadTextureRoutine(std::string url, Callback callback, int repeats, int count) {
    // This copy lives in the routine's own frame, so it can still be tested after the manager is
    // gone.
    std::weak_ptr<int> alive = alive_;
    const std::string address = Rewrite(url);
    const std::string file = CacheFile(url);
    if (!file.empty() && std::filesystem::is_regular_file(file)) {
        if (auto bytes = ReadFile(file)) {
            auto texture = Decode(*bytes);
            if (count == 1) PreloadStep();
            if (callback) callback(url, texture);
            Forget(url);
            co_return;
        }
    }
    if (!IsDownloading(url)) downloading.push_back(url);
    if (repeats <= 0) co_return;
    for (;;) {
        if (alive.expired() || !ready) co_return;
        const std::string imageUrl = ImageUrl(url);
        Http::Request request;
        request.Url = imageUrl;
        // The limit is 16 * 1,048,576 = 16,777,216 bytes.
        request.MaxBodyBytes = 16u << 20;
        Http::ResponsePtr pending = Http::Client::Shared().Send(std::move(request));
        co_await Http::Wait(pending);
        // The manager may have been destroyed during the wait, so this test comes before any
        // member is used again.
        if (alive.expired()) co_return;
        const Http::Response& response = *pending;
        if (response.Succeeded() && response.Status < 400) {
            Log::Info("DL_INI: {}", address);
            // A failed cache write is only logged; the picture is still decoded from the body in
            // memory.
            if (!file.empty() && !WriteFile(file, response.Body)) Log::Error("Cache file not written: {}", file);
            auto texture = Decode(response.Body);
            if (count == 1) PreloadStep();
            if (callback) callback(url, texture);
            // Forgotten only after the callback has stored the sprite, so a request made in
            // between does not start a second download.
            Forget(url);
            co_return;
        }
        Log::Error("{}", response.Error.empty() ? fmt::format("HTTP/1.1 {}", response.Status) : response.Error);
        Log::Error("Ошибка загрузки ресурса ( {0} ) попыток {1}", imageUrl, repeats);
        co_await Seconds(1);
        if (alive.expired()) co_return;
        // Starting from 5, the fifth failure brings this to 0 and the routine parks below. The
        // address stays in downloading meanwhile, so new requests wait for this routine.
        --repeats;
        if (repeats > 0) continue;
        // Parked until something re-arms it.
        for (;;) {
            if (alive.expired() || !ready) co_return;
            if (Reconnet) break;
            co_await NextFrame{};
        }
        // The flag is lowered so that, if the ten new tries fail as well, the routine parks again
        // until the flag is set once more.
        Reconnet = false;
        repeats = 10;
    }
}

}  // namespace Managers
