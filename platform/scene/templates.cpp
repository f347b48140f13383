/*
 * Turns JSON documents into detached node trees. Parse reads the text, Build starts the recursion,
 * and BuildNode sets a node's own fields, adds its components, builds its children and then runs
 * the link readers. Component types are looked up by name in two tables, one of readers that
 * create a component and one of linkers that run once the children exist. A malformed node makes
 * the whole document fail, while an unknown component type is logged and left out. Readers must be
 * registered before a document that uses them is built.
 */
#include "platform/scene/templates.h"

#include "platform/log/log.h"
#include "platform/scene/input.h"
#include "platform/scene/render.h"
#include "platform/scene/resources.h"

#include <map>

namespace Scene {

namespace {

// The table is created on first use, so static objects in other source files can register types
// during start-up whatever order they are constructed in.
std::map<std::string, ComponentTypes::Reader, std::less<>>& Readers() {
    static std::map<std::string, ComponentTypes::Reader, std::less<>> readers;
    return readers;
}

std::map<std::string, ComponentTypes::Reader, std::less<>>& Linkers() {
    static std::map<std::string, ComponentTypes::Reader, std::less<>> linkers;
    return linkers;
}

// Deep documents must not exhaust the stack.
constexpr int MaxDepth = 64;

std::shared_ptr<Node> BuildNode(const nlohmann::json& doc, int depth, Node* parent = nullptr);

// The caller uses the result only to tell success from failure.
Node* BuildChild(const nlohmann::json& doc, Node* parent, int depth) {
    auto node = BuildNode(doc, depth, parent);
    return node.get();
}

std::shared_ptr<Node> BuildNode(const nlohmann::json& doc, int depth, Node* parent) {
    // The root has depth 0, so 65 nested levels are accepted and a node at depth 65 is refused.
    // The null travels up through the callers and rejects the whole document.
    if (!doc.is_object() || depth > MaxDepth) return nullptr;
    const std::string name = doc.contains("name") && doc["name"].is_string() ? doc["name"].get<std::string>() : "GameObject";
    std::shared_ptr<Node> node;
    if (parent) {
        // A child is created under its parent straight away, so its component readers already run
        // with the parent in place.
        node = Node::Create(name, parent)->shared_from_this();
    } else {
        node = Node::CreateDetached(name);
    }
    if (doc.contains("tag") && doc["tag"].is_string()) node->SetTag(doc["tag"].get<std::string>());
    if (doc.contains("layer") && doc["layer"].is_number_integer()) node->SetLayer(doc["layer"].get<int>());
    if (doc.contains("position")) node->SetLocalPosition(TemplateFiles::ReadVec3(doc["position"]));
    if (doc.contains("scale")) node->SetLocalScale(TemplateFiles::ReadVec3(doc["scale"], {1, 1, 1}));
    if (doc.contains("rotation") && doc["rotation"].is_number()) node->SetLocalRotation(doc["rotation"].get<float>());
    // Components first: a child's rectangle is placed inside its parent's.
    // (Components find children by name when they wake, after the copy is whole.)
    if (doc.contains("components")) {
        if (!doc["components"].is_array()) return nullptr;
        // The result of Add is not looked at: an unknown type costs the template that one
        // component, not the tree.
        for (auto& component : doc["components"]) ComponentTypes::Add(*node, component);
    }
    if (doc.contains("children")) {
        if (!doc["children"].is_array()) return nullptr;
        for (auto& child : doc["children"]) {
            auto built = BuildChild(child, node.get(), depth + 1);
            if (!built) return nullptr;
        }
    }
    // Links come after the loop over the children because they name nodes below this one. By then
    // the children have run their own links too.
    if (doc.contains("components"))
        for (auto& component : doc["components"]) ComponentTypes::Link(*node, component);
    // Applied last, when the components, children and links of this node are in place.
    if (doc.contains("active") && doc["active"].is_boolean()) node->SetActive(doc["active"].get<bool>());
    return node;
}

float Number(const nlohmann::json& v, float fallback) { return v.is_number() ? v.get<float>() : fallback; }

// Its constructor registers the built-in component types; the single object below exists to run it
// during static initialization.
struct CoreTypes {
    CoreTypes() {
        ComponentTypes::Register("SpriteRenderer", [](Node& node, const nlohmann::json& f) {
            auto* r = node.AddComponent<SpriteRenderer>();
            if (f.contains("sprite") && f["sprite"].is_string()) {
                r->sprite = Resources::Instance().LoadSprite(f["sprite"].get<std::string>());
            }
            if (f.contains("color")) r->color = TemplateFiles::ReadColor(f["color"]);
            // A value of the wrong kind makes value() throw, and Add catches it. With "flipX":
            // "yes", the sprite and color read above stay set, but sortingOrder is no longer read.
            r->flipX = f.value("flipX", false);
            r->sortingOrder = f.value("sortingOrder", 0);
        });
        ComponentTypes::Register("Camera", [](Node& node, const nlohmann::json& f) {
            auto* c = node.AddComponent<Camera>();
            if (f.contains("orthographicSize")) c->orthographicSize = Number(f["orthographicSize"], 5);
        });
        ComponentTypes::Register("Collider2D", [](Node& node, const nlohmann::json& f) {
            auto* c = node.AddComponent<Collider2D>();
            // A missing part falls back to 1, so "size": [3] gives a box of 3 by 1.
            if (f.contains("size")) c->size = TemplateFiles::ReadVec3(f["size"], {1, 1, 0}).XY();
            if (f.contains("offset")) c->offset = TemplateFiles::ReadVec3(f["offset"]).XY();
        });
    }
};
const CoreTypes coreTypes;

}  // namespace

void ComponentTypes::Register(std::string type, Reader reader) { Readers().insert_or_assign(std::move(type), std::move(reader)); }

void ComponentTypes::RegisterLinks(std::string type, Reader reader) {
    Linkers().insert_or_assign(std::move(type), std::move(reader));
}

void ComponentTypes::Link(Node& node, const nlohmann::json& component) {
    const std::string type = component.is_object() ? component.value("type", std::string()) : std::string();
    auto it = Linkers().find(type);
    // Having no linker is normal, as few types need one, so unlike in Add nothing is logged.
    if (it == Linkers().end()) return;
    try {
        it->second(node, component);
    } catch (const nlohmann::json::exception& e) {
        Log::Error("Template: bad links of \"{}\" on \"{}\": {}", type, node.Name(), e.what());
    }
}

bool ComponentTypes::Has(std::string_view type) { return Readers().find(type) != Readers().end(); }

bool ComponentTypes::Add(Node& node, const nlohmann::json& component) {
    const std::string type = component.is_object() ? component.value("type", std::string()) : std::string();
    auto it = Readers().find(type);
    if (it == Readers().end()) {
        Log::Error("Template: unknown component type \"{}\" on \"{}\"", type, node.Name());
        return false;
    }
    try {
        // The count shows whether the reader really added something. If it goes from 2 to 3,
        // "enabled" is applied to the component at index 2; if a reader adds several, the last one
        // gets it.
        const std::size_t before = node.ComponentCount();
        it->second(node, component);
        if (node.ComponentCount() > before && component.contains("enabled") && component["enabled"].is_boolean()) {
            node.ComponentAt(node.ComponentCount() - 1)->SetEnabled(component["enabled"].get<bool>());
        }
    } catch (const nlohmann::json::exception& e) {
        // A field of the wrong kind leaves the component at its defaults.
        Log::Error("Template: bad fields of \"{}\" on \"{}\": {}", type, node.Name(), e.what());
    }
    // True means the type was known; it is also returned when its fields were bad and have been
    // logged.
    return true;
}

namespace TemplateFiles {

std::shared_ptr<Node> Build(const nlohmann::json& document) {
    auto node = BuildNode(document, 0);
    if (!node) Log::Error("Template: malformed document");
    return node;
}

std::shared_ptr<Node> Parse(std::string_view text) {
    // With exceptions turned off, bad text gives a discarded value to test for instead of a throw.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        Log::Error("Template: not JSON");
        return nullptr;
    }
    return Build(doc);
}

// Each part falls back on its own: [4, "x"] with the fallback {1, 1, 1} gives {4, 1, 1}. Anything
// but an array gives the whole fallback, and entries past the third are ignored.
Vec3 ReadVec3(const nlohmann::json& v, Vec3 fallback) {
    if (!v.is_array()) return fallback;
    Vec3 out = fallback;
    if (v.size() > 0) out.x = Number(v[0], fallback.x);
    if (v.size() > 1) out.y = Number(v[1], fallback.y);
    if (v.size() > 2) out.z = Number(v[2], fallback.z);
    return out;
}

Color ReadColor(const nlohmann::json& v, Color fallback) {
    if (!v.is_array() || v.size() < 3) return fallback;
    // Once there are three entries, a channel that is not a number becomes 1 and not the
    // fallback's channel: [0.2, "x", 0.4] gives {0.2, 1, 0.4, 1}. Values are not clamped.
    return {Number(v[0], 1), Number(v[1], 1), Number(v[2], 1), v.size() > 3 ? Number(v[3], 1) : 1.0f};
}

}  // namespace TemplateFiles

}  // namespace Scene
