// The routines and setters of the item windows that the economy's events reach.

#include "client/windows/blacksmith_window_controller.h"
#include "client/windows/world_windows.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "core/app.h"
#include "platform/log/log.h"
#include "platform/routine/routines.h"

#include <algorithm>

namespace Windows {

void ShopWindowController::SetProduct(int id, int item, int amount, int cost, bool bought, const std::string& rarity) {
    auto found = std::find_if(products.begin(), products.end(), [id](const Product& p) { return p.ID == id; });
    Product product{id, item, amount, cost, bought, rarity};
    if (found != products.end()) *found = product;
    else products.push_back(product);
}

}  // namespace Windows
