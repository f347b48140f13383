/*
 * Queues scene loads and unloads and carries them out together in Complete, which the world calls
 * at the end of its frame. Load and Unload return a shared operation at once; callers watch its
 * isDone and failed flags, which Complete sets later. Complete works on World's levels: it adds
 * the new one, removes old ones for a single load, runs the registered builder and raises the
 * event.
 */
#include "platform/scene/scenes.h"

#include "platform/log/log.h"

namespace Scene {

Scenes& Scenes::Instance() {
    static Scenes scenes;
    return scenes;
}

Scenes::Scenes() = default;

void Scenes::Register(std::string name, Builder builder) { builders_.insert_or_assign(std::move(name), std::move(builder)); }

bool Scenes::Has(std::string_view name) const { return builders_.find(name) != builders_.end(); }

SceneOperationPtr Scenes::Load(std::string_view name, LoadMode mode) {
    auto operation = std::make_shared<SceneOperation>();
    operation->name = std::string(name);
    // Recorded before the name is checked, so refused loads show up in the history too.
    history_.push_back((mode == LoadMode::Single ? "load " : "load additive ") + operation->name);
    if (!Has(name)) {
        Log::Error("Scene '{}' couldn't be loaded because it has not been added to the build settings", name);
        operation->failed = true;
        operation->isDone = true;
        return operation;
    }
    pending_.push_back({operation, mode, false});
    return operation;
}

SceneOperationPtr Scenes::Unload(std::string_view name) {
    auto operation = std::make_shared<SceneOperation>();
    operation->name = std::string(name);
    history_.push_back("unload " + operation->name);
    // The mode plays no part in an unload; Complete tests the unload flag first.
    pending_.push_back({operation, LoadMode::Additive, true});
    return operation;
}

bool Scenes::IsLoaded(std::string_view name) const { return World::Instance().FindLevel(name) != nullptr; }

std::string Scenes::ActiveSceneName() const { return World::Instance().ActiveSceneName(); }

void Scenes::Complete() {
    auto& world = World::Instance();
    // Loading may ask for more; those wait for the next frame.
    auto work = std::move(pending_);
    // A moved-from vector has no promised content, so it is emptied before callbacks can queue new
    // work in it.
    pending_.clear();
    for (auto& p : work) {
        if (p.unload) {
            Level* level = world.FindLevel(p.operation->name);
            if (!level) {
                p.operation->failed = true;
            } else {
                world.RemoveLevel(level);
                OnSceneUnloaded.Invoke(p.operation->name);
            }
            p.operation->isDone = true;
            continue;
        }
        auto it = builders_.find(p.operation->name);
        if (it == builders_.end()) {
            p.operation->failed = true;
            p.operation->isDone = true;
            continue;
        }
        std::vector<Level*> old;
        if (p.mode == LoadMode::Single) {
            // The old levels are noted before the new one is added, so the removal below cannot
            // take the new one with them.
            for (std::size_t i = 0; i < world.LevelCount(); ++i) old.push_back(world.LevelAt(i));
        }
        Level* level = world.AddLevel(p.operation->name);
        if (p.mode == LoadMode::Single) {
            // With the new level already active, removing the old ones does not make the world
            // choose another active level.
            world.SetActiveLevel(level);
            for (Level* l : old) world.RemoveLevel(l);
        }
        // The builder creates roots in the active scene: make it the new one while it runs.
        Level* previous = world.ActiveLevel();
        world.SetActiveLevel(level);
        // Run from a copy, since a builder that registers its own name again would replace the
        // stored function while it is running.
        auto builder = it->second;
        builder(*level);
        if (p.mode == LoadMode::Additive && world.FindLevel(previous->Name()) == previous) world.SetActiveLevel(previous);
        p.operation->isDone = true;
        OnSceneLoaded.Invoke(p.operation->name, p.mode);
    }
}

void Scenes::Reset() {
    pending_.clear();
    history_.clear();
    OnSceneLoaded.Clear();
    OnSceneUnloaded.Clear();
}

}  // namespace Scene
