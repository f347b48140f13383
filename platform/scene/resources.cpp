/*
 * Keeps assets in four maps keyed by path and fills gaps on demand. A template comes from a
 * registered builder or else from a JSON file in the template folder; its node tree is kept as the
 * original, and Spawn puts a copy into the world. Text is looked up in its map and then in the
 * text folder, without being stored. Sprites and materials fall back to a named placeholder that
 * is stored, so later loads share one object. Folder lookups happen only once a folder has been
 * set.
 */
#include "platform/scene/resources.h"

#include "platform/log/log.h"
#include "platform/scene/templates.h"

#include <fstream>
#include <sstream>

namespace Scene {

Resources& Resources::Instance() {
    static Resources resources;
    return resources;
}

void Resources::RegisterTemplate(std::string path, Builder builder) {
    // Registering a path again also drops the tree built by the earlier builder, so the next Load
    // runs the new one.
    templates_.insert_or_assign(std::move(path), TemplateEntry{std::move(builder), nullptr});
}

namespace {
// Resource paths name files inside the folder, never outside it.
bool SafePath(std::string_view path) {
    // The test for ".." is on the text, not on path segments: "Units/../Key" is refused, and so is
    // a plain name like "a..b".
    return !path.empty() && path.front() != '/' && path.find("..") == std::string_view::npos &&
           path.find('\\') == std::string_view::npos;
}
}  // namespace

std::vector<Node*> Resources::LoadedTemplates() const {
    std::vector<Node*> loaded;
    for (const auto& [path, entry] : templates_)
        if (entry.node) loaded.push_back(entry.node.get());
    return loaded;
}

Node* Resources::Load(std::string_view path) {
    auto it = templates_.find(path);
    if (it == templates_.end() && !templateFolder_.empty() && SafePath(path)) {
        std::ifstream file(templateFolder_ + "/" + std::string(path) + ".json", std::ios::binary);
        // Nothing is stored on failure, so a file that appears later is found by the next Load.
        if (!file) return nullptr;
        std::ostringstream text;
        text << file.rdbuf();
        auto node = TemplateFiles::Parse(text.str());
        if (!node) return nullptr;
        // An entry read from a file has no builder; its node is already there, so the build step
        // below is skipped.
        it = templates_.emplace(std::string(path), TemplateEntry{nullptr, std::move(node)}).first;
    }
    if (it == templates_.end()) return nullptr;
    if (!it->second.node && it->second.builder) {
        auto node = it->second.builder();
        // The builder may have registered more templates: find the entry again.
        it = templates_.find(path);
        if (it == templates_.end()) return nullptr;
        it->second.node = std::move(node);
    }
    return it->second.node.get();
}

Node* Resources::Spawn(std::string_view path, Node* parent) {
    Node* original = Load(path);
    return original ? Instantiate(original, parent) : nullptr;
}

bool Resources::HasTemplate(std::string_view path) const { return templates_.find(path) != templates_.end(); }

void Resources::RegisterText(std::string path, std::string text) { texts_.insert_or_assign(std::move(path), std::move(text)); }

std::optional<std::string> Resources::LoadText(std::string_view path) const {
    auto it = texts_.find(path);
    if (it != texts_.end()) return it->second;
    if (textFolder_.empty() || !SafePath(path)) return std::nullopt;
    // With the path "Story/Intro", "Story/Intro.txt" is tried before "Story/Intro". An empty file
    // still counts as found and gives an empty string.
    for (const std::string& candidate : {std::string(path) + ".txt", std::string(path)}) {
        std::ifstream file(textFolder_ + "/" + candidate, std::ios::binary);
        if (!file) continue;
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    return std::nullopt;
}

void Resources::RegisterSprite(std::string path, SpritePtr sprite) { sprites_.insert_or_assign(std::move(path), std::move(sprite)); }

SpritePtr Resources::LoadSprite(std::string_view path) {
    auto it = sprites_.find(path);
    if (it != sprites_.end()) return it->second;
    auto sprite = Sprite::Blank(std::string(path));
    // Storing the blank makes HasSprite true for this path from now on.
    sprites_.emplace(std::string(path), sprite);
    return sprite;
}

bool Resources::HasSprite(std::string_view path) const { return sprites_.find(path) != sprites_.end(); }

void Resources::RegisterMaterial(std::string path, MaterialPtr material) {
    materials_.insert_or_assign(std::move(path), std::move(material));
}

MaterialPtr Resources::LoadMaterial(std::string_view path) {
    auto it = materials_.find(path);
    if (it != materials_.end()) return it->second;
    auto material = std::make_shared<Material>(std::string(path));
    materials_.emplace(std::string(path), material);
    return material;
}

void Resources::Reset() {
    templates_.clear();
    texts_.clear();
    sprites_.clear();
    materials_.clear();
    textFolder_.clear();
    templateFolder_.clear();
}

}  // namespace Scene
