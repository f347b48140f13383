#pragma once
// The dialogue tree file form: a dialogue's nodes, each a line of text, a
// choice or an action node whose step (a class by full name) carries its
// settings. The runtime that plays a dialogue builds on this form.
//
//   {"start": 1, "variables": [{"name": "G3", "type": "System.Int32"}], "nodes": [
//     {"id": 1, "type": "say", "actor": "Npc", "text": "...", "meta": "portrait", "next": [2]},
//     {"id": 2, "type": "action", "action": {"type": "Client.ChangeStat", "stat": "G3", "value": 1}}]}
//
// A "say" node whose next nodes are "choice" nodes offers them as answers.
// A step setting {"var": "name"} takes the value of that tree variable.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Graph {

struct DialogueNode {
    int id = 0;
    std::string type;      // "say", "choice", "action", ...
    std::string text;
    std::string actor;
    std::string meta;
    std::vector<int> next;
    std::string stepType;  // action nodes: the step's full name
    nlohmann::json settings = nlohmann::json::object();  // action nodes: the step's settings
};

// A local variable of the tree: its name and the name of its value type.
struct DialogueVariable {
    std::string name;
    std::string type;
};

class DialogueTree {
public:
    // Files larger than this are not read.
    static constexpr std::size_t MaxBytes = 256 * 1024;
    static constexpr int MaxDepth = 32;

    int start = 0;
    std::vector<DialogueNode> nodes;
    std::vector<DialogueVariable> variables;

    // The tree, or none with the reason: not JSON, too large, nested too
    // deep, or not of the form above.
    static std::optional<DialogueTree> Parse(std::string_view text, std::string& error);
};

}  // namespace Graph
