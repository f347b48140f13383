/*
 * Walks a graph's states and their actions in file order and collects the type names listed by the
 * RegisterManagers actions; duplicates are kept.
 */
#include "tests/support/role_graphs.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

namespace RoleGraphs {

std::vector<std::string> Managers(const std::string& file) {
    // Without the variable the path starts at the working directory.
    const char* source = std::getenv("GAME_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/data/graphs/" + file);
    // Parsing without exceptions turns a missing or malformed file into a discarded value, hence
    // the empty list below.
    const auto graph = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> names;
    if (graph.is_discarded()) return names;
    for (const auto& state : graph.value("states", nlohmann::json::array())) {
        for (const auto& action : state.value("actions", nlohmann::json::array())) {
            if (action.value("type", "") != "RegisterManagers") continue;
            for (const auto& type : action.value("Types", nlohmann::json::array()))
                if (type.is_string()) names.push_back(type.get<std::string>());
        }
    }
    return names;
}

std::string ShortName(const std::string& fullName) {
    // Cutting at "+" as well handles nested classes: "Managers.Outer+Inner" gives "Inner", and a
    // name with no separator is returned whole.
    const auto cut = fullName.find_last_of(".+");
    return cut == std::string::npos ? fullName : fullName.substr(cut + 1);
}

}  // namespace RoleGraphs
