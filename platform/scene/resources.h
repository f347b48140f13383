#pragma once
// Resources by path: templates (built by C++ builders, kept asleep outside
// every scene), text assets, sprites and materials. Paths look like
// "Widgets/Property", "Battle/Units/Knight", "Sprites/clock".

#include "platform/scene/node.h"
#include "platform/scene/render.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Scene {

class Resources {
public:
    using Builder = std::function<std::shared_ptr<Node>()>;

    static Resources& Instance();

    // A template: the builder makes it on first Load and it is kept.
    void RegisterTemplate(std::string path, Builder builder);
    // The template at path, or null when there is none (callers log).
    Node* Load(std::string_view path);
    // Loads and instantiates in one step; null when missing.
    Node* Spawn(std::string_view path, Node* parent = nullptr);
    bool HasTemplate(std::string_view path) const;
    // The templates built so far, in path order.
    std::vector<Node*> LoadedTemplates() const;
    // Templates not registered in code are read from <folder>/<path>.json.
    void SetTemplateFolder(std::string folder) { templateFolder_ = std::move(folder); }

    void RegisterText(std::string path, std::string text);
    // A text asset: a registered one, else the file <folder>/<path>.txt or
    // <folder>/<path> under the text folder; none when neither exists.
    std::optional<std::string> LoadText(std::string_view path) const;
    void SetTextFolder(std::string folder) { textFolder_ = std::move(folder); }

    void RegisterSprite(std::string path, SpritePtr sprite);
    // A registered sprite; an unknown path gets a blank picture of that name,
    // since art is data this stand-in does not ship.
    SpritePtr LoadSprite(std::string_view path);
    bool HasSprite(std::string_view path) const;

    void RegisterMaterial(std::string path, MaterialPtr material);
    MaterialPtr LoadMaterial(std::string_view path);

    // Forgets everything (tests).
    void Reset();

private:
    struct TemplateEntry {
        Builder builder;
        std::shared_ptr<Node> node;
    };
    // The builder may instantiate into the scene; it must not see the cache half made.
    std::map<std::string, TemplateEntry, std::less<>> templates_;
    std::map<std::string, std::string, std::less<>> texts_;
    std::map<std::string, SpritePtr, std::less<>> sprites_;
    std::map<std::string, MaterialPtr, std::less<>> materials_;
    std::string textFolder_;
    std::string templateFolder_;
};

}  // namespace Scene
