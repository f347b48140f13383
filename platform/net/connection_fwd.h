#pragma once
// The connection handle of the networking layer, for code that only passes
// connections along (commands name their sender by it).

#include <memory>

namespace Net {
class Connection;
class NetworkManager;
using ConnectionPtr = std::shared_ptr<Connection>;
}  // namespace Net
