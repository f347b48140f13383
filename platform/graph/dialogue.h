#pragma once
// The dialogue tree file form: a dialogue's nodes, each a line of text, a
// choice or an action node whose step (a class by full name) carries its
// settings. The runtime that plays a dialogue builds on this form.
//
//   {"start": 1, "nodes": [
//     {"id": 1, "type": "say", "text": "...", "next": [2]},
//     {"id": 2, "type": "action", "action": {"type": "Client.ChangeStat", "stat": "G3", "value": 1}}]}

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
    std::vector<int> next;
    std::string stepType;  // action nodes: the step's full name
    nlohmann::json settings = nlohmann::json::object();  // action nodes: the step's settings
};

class DialogueTree {
public:
    // Files larger than this are not read.
    static constexpr std::size_t MaxBytes = 256 * 1024;
    static constexpr int MaxDepth = 32;

    int start = 0;
    std::vector<DialogueNode> nodes;

    // The tree, or none with the reason: not JSON, too large, nested too
    // deep, or not of the form above.
    static std::optional<DialogueTree> Parse(std::string_view text, std::string& error);
};

}  // namespace Graph
