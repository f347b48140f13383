#pragma once
// Scenes by name: registered with a builder that fills the new scene, loaded
// alone (replacing every scene; objects kept with DontDestroyOnLoad stay) or
// beside the others, and unloaded. Loads complete at the end of the frame,
// after deferred destruction, and raise OnSceneLoaded.

#include "platform/event/multicast.h"
#include "platform/scene/world.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Scene {

enum class LoadMode { Single = 0, Additive = 1 };

struct SceneOperation {
    std::string name;
    bool isDone = false;
    bool failed = false;
};
using SceneOperationPtr = std::shared_ptr<SceneOperation>;

class Scenes {
public:
    // Builds the content of a newly loaded scene (its roots go into it).
    using Builder = std::function<void(Level&)>;

    static Scenes& Instance();

    void Register(std::string name, Builder builder);
    bool Has(std::string_view name) const;

    // Starts a load; an unknown name is logged and its operation fails.
    SceneOperationPtr Load(std::string_view name, LoadMode mode = LoadMode::Single);
    SceneOperationPtr Unload(std::string_view name);
    bool IsLoaded(std::string_view name) const;
    std::string ActiveSceneName() const;
    // Every load that completed: the scene's name and how it was loaded.
    Multicast<const std::string&, LoadMode> OnSceneLoaded;
    Multicast<const std::string&> OnSceneUnloaded;
    // Loads and unloads requested, in order, for tests.
    const std::vector<std::string>& History() const { return history_; }

    // Completes what was asked this frame (the world's end of frame).
    void Complete();
    // Forgets the pending work, the history and the subscribers; keeps the builders.
    void Reset();

private:
    Scenes();
    struct Pending {
        SceneOperationPtr operation;
        LoadMode mode;
        bool unload;
    };
    std::map<std::string, Builder, std::less<>> builders_;
    std::vector<Pending> pending_;
    std::vector<std::string> history_;
};

}  // namespace Scene
