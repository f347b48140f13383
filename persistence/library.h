#pragma once
// The remote image cache of the client: pictures named by a relative address
// are downloaded from the game server's host, kept as files in the data
// folder and, once decoded, in memory for the rest of the run. A receiver
// gets a placeholder at once and the picture when it has arrived.

#include "core/config.h"
#include "core/manager.h"
#include "platform/routine/task.h"
#include "platform/scene/ref.h"
#include "platform/scene/render.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UI {
class Image;
}

namespace Managers {

class Library : public IManager {
public:
    using Callback = std::function<void(const std::string& address, std::shared_ptr<Scene::Texture> texture)>;

    Library();
    ~Library() override;

    // Re-arms downloads that used up their tries; nothing in the game sets it.
    bool Reconnet = false;
    std::optional<::Config> Config;
    std::vector<std::string> downloading;
    // First picture wins: an address is added once and never replaced.
    std::map<std::string, Scene::SpritePtr> sprites;
    bool ready = false;
    bool isDevice = false;
    std::vector<std::string> ft;
    static float maxAss;
    static float curAss;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        maxAss = 0;
        curAss = 0;
    }

    // Host rewrite: development image hosts that are replaced by the public
    // one before a download. An empty public host leaves addresses alone.
    std::vector<std::string> DevelopmentHosts{"127.0.0.1", "192.168.0.100"};
    std::string PublicImageHost;

    void SetImageSprite(UI::Image* reciever, const std::string& address);
    void SetRendererSprite(Scene::SpriteRenderer* reciever, const std::string& address);
    void MakeCache(const std::string& address, int count);
    void SetMetarialTexture(Scene::Material* reciever, const std::string& address, const std::string& propetry);
    void SpriteDownloadHandler(const std::string& address, std::shared_ptr<Scene::Texture> texture);
    static std::string Truno(const std::string& nm);
    Task DownloadTextureRoutine(std::string url, Callback callback, int repeats, int count);

    void Init() override;
    void Uninit() override;
    bool Ready() override { return ready; }

    // The cache file of an address, or "" when its name cannot be a file of
    // the cache folder (empty, ".", "..", or with a separator).
    std::string CacheFile(const std::string& address) const;
    std::string ImageUrl(const std::string& address) const;

    REFLECT(Library, "Managers.Library", FIELD(Reconnet))

private:
    std::string Rewrite(std::string text) const;
    void PreloadStep();
    void Forget(const std::string& address);
    bool IsDownloading(const std::string& address) const;
    template <class Receiver>
    void SetSprite(Receiver* reciever, const std::string& address);
    template <class Receiver>
    static Task WaitForSprite(std::weak_ptr<int> alive, Library* self, std::string address, Scene::Ref<Receiver> receiver);

    // Routines outlive nothing: they check it before touching the manager.
    std::shared_ptr<int> alive_;
};

}  // namespace Managers
