#pragma once
// The managers a role graph of data/graphs registers, read from the graph
// itself, so tests follow the graphs without lists of their own.

#include <string>
#include <vector>

namespace RoleGraphs {

// The full class names ("Managers.Players") of every RegisterManagers step
// of the graph file ("server.json"), in graph order; empty when the file
// cannot be read.
std::vector<std::string> Managers(const std::string& file);
// "Managers.Players" -> "Players", the name of a "{0} manager ready" line.
std::string ShortName(const std::string& fullName);

}  // namespace RoleGraphs
