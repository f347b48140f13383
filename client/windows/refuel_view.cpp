/*
 * Fills a purchase popup for one item and wires its two buttons by whether the player can pay.
 * Awake finds the child nodes; Show then runs at each activation, looks up the price of cardID,
 * compares it with the lobby's crystals and leaves either Buy or ToShop visible. cardID must
 * therefore be set before the node is activated, or Show called again after it changes.
 */
#include "client/windows/refuel_view.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/lobby.h"
#include "client/windows/vip_shop_controller.h"
#include "core/app.h"
#include "core/client.h"
#include "economy/messages/vip.h"
#include "persistence/definitions/definitions_holder.h"

#include <string>

namespace Windows {

namespace {

std::string LangText(const std::string& key) {
    const auto* definitions = App::Definitions();
    const auto* lang = definitions ? definitions->FindLang(key) : nullptr;
    return lang ? lang->GetText() : std::string();
}

UI::Button* ButtonOf(const Scene::Ref<Scene::Node>& node) {
    auto* n = node.Get();
    return n ? n->GetComponent<UI::Button>() : nullptr;
}

}  // namespace

void RefuelView::Awake() {
    Scene::Node* node = GetNode();
    const auto text = [node](Scene::Ref<UI::Text>& ref, const char* path) {
        if (auto* child = node->Find(path)) ref = child->GetComponent<UI::Text>();
    };
    text(header, "Header");
    text(content, "Content");
    text(cost, "Cost");
    if (auto* child = node->Find("ToShop")) toShop = child;
    if (auto* child = node->Find("Buy")) buy = child;
    if (auto* child = node->Find("Close"))
        if (auto* button = child->GetComponent<UI::Button>()) {
            Scene::Ref<RefuelView> self(this);
            button->onClick.AddListener([self] {
                if (auto* view = self.Get()) view->Close();
            });
        }
}

void RefuelView::OnEnable() { Show(); }

void RefuelView::Show() {
    if (auto* t = header.Get()) t->text = LangText("card_purchase_header_popup");
    if (auto* t = content.Get()) t->text = LangText("card_purchase_popup");
    // Stays 0 when the definitions or the item are absent; if an ID occurs twice, the last entry
    // counts.
    int price = 0;
    if (const auto* definitions = App::Definitions())
        for (const auto& item : definitions->ItemTypes)
            if (item.ID == cardID) price = item.CrystalCost;
    if (auto* t = cost.Get()) t->text = std::to_string(price);
    auto* lobby = App::Manager<Managers::Lobby>();
    // A missing lobby counts as too poor, so the shop is offered. With 50 crystals a price of 50
    // can be paid, a price of 51 cannot.
    const bool short_ = !lobby || lobby->Crystal < price;
    if (auto* n = buy.Get()) n->SetActive(!short_);
    if (auto* n = toShop.Get()) n->SetActive(short_);
    Scene::Ref<RefuelView> self(this);
    if (auto* button = ButtonOf(toShop)) {
        button->onClick.RemoveAllListeners();
        if (short_)
            button->onClick.AddListener([self] {
                if (auto* view = self.Get()) view->ToShop();
            });
    }
    if (auto* button = ButtonOf(buy)) {
        // Show runs again at each activation, and without this the listeners would pile up and one
        // click would send several purchases.
        button->onClick.RemoveAllListeners();
        if (!short_)
            button->onClick.AddListener([self] {
                // The action below follows in the same click and does not wait for the outcome of
                // the purchase.
                if (auto* view = self.Get()) view->Buy();
                // Taken before it runs, so one purchase runs it once.
                auto action = std::move(addAction);
                // A moved-from std::function has an unspecified value, so it is emptied
                // explicitly.
                addAction = nullptr;
                if (action) action();
            });
    }
}

void RefuelView::Buy() {
    BuyCardCommand command;
    command.Option = 1;
    command.Prototype = cardID;
    if (auto* client = App::Client()) client->Send(command);
}

void RefuelView::ToShop() {
    Close();
    VipShopController::stageClick = 0;
    CanvasController::SetScreen("Vipshop");
}

void RefuelView::Close() { GetNode()->SetActive(false); }

}  // namespace Windows
