/*
 * Turns the text of a dialogue file into a DialogueTree, or refuses the whole file at the first
 * fault and gives the reason in the error text. Size and nesting are checked on the raw text
 * first, then the JSON is parsed and the variables and nodes are read. Links are not checked here:
 * an unknown start or next id passes, and the runner ends the dialogue when it meets one.
 */
#include "platform/graph/dialogue.h"

#include "platform/json/json.h"

#include <limits>

namespace Graph {

namespace {

// A missing field, a non-integer such as 1.5 and a value too big for int all give none, so callers
// cannot tell them apart.
std::optional<int> Int(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    // Read as 64 bits so that the range test sees the real number: 3000000000 is refused, not cut
    // down to a wrong int.
    const auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
}

// On false the node may be half filled, and the caller drops it. The returns below use the comma
// operator to set the error and yield false in one expression.
bool Node(const nlohmann::json& j, DialogueNode& node, std::string& error) {
    if (!j.is_object()) return (error = "a node is not an object", false);
    auto id = Int(j, "id");
    auto type = j.find("type");
    if (!id || type == j.end() || !type->is_string()) return (error = "a node without id or type", false);
    node.id = *id;
    node.type = type->get<std::string>();
    if (auto text = j.find("text"); text != j.end()) {
        if (!text->is_string()) return (error = "a node's text is not text", false);
        node.text = text->get<std::string>();
    }
    // Pairs each optional field's JSON name with its target, so both share one check: they may be
    // absent, but must be text when present.
    for (auto [name, field] : {std::pair{"actor", &node.actor}, std::pair{"meta", &node.meta}}) {
        auto it = j.find(name);
        if (it == j.end()) continue;
        if (!it->is_string()) return (error = std::string("a node's ") + name + " is not text", false);
        *field = it->get<std::string>();
    }
    if (auto next = j.find("next"); next != j.end()) {
        if (!next->is_array()) return (error = "a node's next is not a list", false);
        for (const auto& n : *next) {
            if (!n.is_number_integer()) return (error = "a node's next holds a non-integer", false);
            node.next.push_back(n.get<int>());
        }
    }
    // Other type names are not checked, so an unknown one loads and is left to the runner.
    if (node.type != "action") return true;
    auto action = j.find("action");
    if (action == j.end() || !action->is_object()) return (error = "an action node without its step", false);
    auto stepType = action->find("type");
    if (stepType == action->end() || !stepType->is_string()) return (error = "an action step without type", false);
    node.stepType = stepType->get<std::string>();
    // The step's type moves to its own field and the rest stays as settings: {"type":
    // "Client.ChangeStat", "value": 1} leaves {"value": 1}. The runner's Resolve puts the type
    // back.
    node.settings = *action;
    node.settings.erase("type");
    return true;
}

}  // namespace

std::optional<DialogueTree> DialogueTree::Parse(std::string_view text, std::string& error) {
    if (text.size() > MaxBytes) {
        error = "the file is larger than " + std::to_string(MaxBytes) + " bytes";
        return std::nullopt;
    }
    if (!Json::NestingWithin(text, MaxDepth)) {
        error = "the file nests too deep";
        return std::nullopt;
    }
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    DialogueTree tree;
    // A missing or unusable start is no error; it stays 0 and is looked up like any other id.
    if (auto start = Int(j, "start")) tree.start = *start;
    auto nodes = j.find("nodes");
    if (nodes == j.end() || !nodes->is_array()) {
        error = "no node list";
        return std::nullopt;
    }
    if (auto variables = j.find("variables"); variables != j.end()) {
        if (!variables->is_array()) {
            error = "the variables are not a list";
            return std::nullopt;
        }
        for (const auto& v : *variables) {
            if (!v.is_object() || !v.contains("name") || !v["name"].is_string()) {
                error = "a variable without a name";
                return std::nullopt;
            }
            auto type = v.find("type");
            // A type that is absent or not text becomes empty; only the name is required.
            tree.variables.push_back({v["name"].get<std::string>(),
                                      type != v.end() && type->is_string() ? type->get<std::string>() : std::string()});
        }
    }
    for (const auto& n : *nodes) {
        DialogueNode node;
        if (!Node(n, node, error)) return std::nullopt;
        tree.nodes.push_back(std::move(node));
    }
    return tree;
}

}  // namespace Graph
