#pragma once
// Templates kept as data files: a JSON tree of nodes with their components,
// read by resource path from the template folder ("Widgets/Property" is
// <folder>/Widgets/Property.json). Component types register a reader by name.
//
//   {"name": "Property", "active": true, "tag": "Reward", "position": [0, 10],
//    "components": [{"type": "Image", "fillAmount": 0.5}],
//    "children": [{"name": "Icon"}]}

#include "platform/scene/node.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Scene {

class ComponentTypes {
public:
    // Adds the component to the node and applies the fields it knows.
    using Reader = std::function<void(Node& node, const nlohmann::json& fields)>;
    static void Register(std::string type, Reader reader);
    // Fields that name nodes below the component's own: read once the
    // node's children exist.
    static void RegisterLinks(std::string type, Reader reader);
    static void Link(Node& node, const nlohmann::json& component);
    static bool Has(std::string_view type);
    // False (and a log line) for an unknown type.
    static bool Add(Node& node, const nlohmann::json& component);
};

namespace TemplateFiles {
// A detached tree from a template document; null (and a log line) when the
// document is malformed.
std::shared_ptr<Node> Build(const nlohmann::json& document);
std::shared_ptr<Node> Parse(std::string_view text);
// Reads numbers [x, y] or [x, y, z] (missing parts 0).
Vec3 ReadVec3(const nlohmann::json& value, Vec3 fallback = {});
Color ReadColor(const nlohmann::json& value, Color fallback = Color::White());
}  // namespace TemplateFiles

}  // namespace Scene
