/*
 * Shows one promotion offer and sends its purchase. SetContent stores the character's offer, looks
 * up its definition in the game data, fills the texts and puts a property cell into the item
 * places. The view's Update then counts down to the EndTime set there and closes the window once
 * that moment has passed. The buy button leads to OnBuy, which works from the stored offer and
 * either sends the command or opens the shop screen when crystals are short.
 */
#include "client/windows/promo_window_controller.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/fader_widget_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/property_widget_controller.h"
#include "client/windows/property_window_controller.h"
#include "client/windows/vip_shop_controller.h"
#include "core/app.h"
#include "core/client.h"
#include "core/tools.h"
#include "economy/messages/promo.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/library.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

#include <fmt/format.h>

namespace Windows {

namespace {

void Write(const Scene::Ref<UI::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->text = value;
}

}  // namespace

// ---- the view ----

void PromoWindowView::Bind() {
    WindowView::Bind();
    BindChild(timer, "Timer");
    BindChild(header, "Header");
    BindChild(description, "Description");
    BindChild(discount, "Discount");
    BindChild(Background, "Background");
    BindChild(container, "Container");
    BindChild(Buy, "Buy");
    BindChild(ToShop, "Buy/ToShop");
    BindChild(BuyImage, "Buy/BuyImage");
}

std::string PromoWindowView::Countdown(long long seconds) {
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

void PromoWindowView::Update() {
    auto* gui = App::GUI();
    // The backdrop stays under the window whatever else closed it.
    if (gui && gui->FaderWidget && !gui->FaderWidget->IsShown()) gui->FaderWidget->Show();
    lastActProm = Engine::Instance().TimeF();
    const long long left = static_cast<long long>(EndTime) - Tools::GetCurrentTimestamp();
    // Zero seconds left still draws 00:00:00; the window closes from one second past the end.
    if (left < 0) {
        if (gui && gui->PromoWindow) gui->PromoWindow->Close();
        return;
    }
    Write(timer, Countdown(left));
}

// ---- the controller ----

const Definitions::Promo* PromoWindowController::Definition(int promo) {
    // Null covers both game data that is not loaded and an unknown promotion, so callers need a
    // single check.
    const auto* definitions = App::Definitions();
    return definitions ? definitions->Promo.Find([promo](const Definitions::Promo& p) { return p.ID == promo; }) : nullptr;
}

void PromoWindowController::Start() {
    auto* view = View.Get();
    if (!view || !view->Buy) return;
    // The listener holds a weak pointer, so the button does not keep the controller alive, and a
    // click after its end does nothing.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    view->Buy->onClick.RemoveAllListeners();
    view->Buy->onClick.AddListener([self] {
        if (auto window = std::static_pointer_cast<PromoWindowController>(self.lock())) window->OnBuy();
    });
}

void PromoWindowController::SetContent(const Models::CharacterPromo& promo) {
    // Stored before the lookup, so OnBuy refers to the latest offer even when its definition is
    // missing; OnBuy repeats the lookup and stops there in that case.
    Promo = promo;
    const auto* definition = Definition(promo.Promo);
    auto* view = View.Get();
    if (!definition) {
        Log::Warning("PROMO: promotion {0} is not in the game data", promo.Promo);
        return;
    }
    Log::Info("PROMO: {0}-{1}", definition->ID, definition->Background);
    if (!view) return;
    if (auto* library = App::Manager<Managers::Library>(); library && view->Background)
        library->SetImageSprite(view->Background.Get(), definition->Background);
    SetShown(view->ToShop, false);
    SetShown(view->BuyImage, true);
    if (Scene::Node* price = view->BuyImage.Get())
        if (auto* text = price->GetComponentInChildren<UI::Text>(true)) text->text = std::to_string(definition->Cost);
    // From here on Update measures the countdown against this end time.
    view->EndTime = promo.LeftTime;
    Write(view->header, definition->Name);
    Write(view->description, definition->Description);
    Write(view->discount, definition->Discount);
    cells_.clear();
    Scene::Node* places = view->container.Get();
    const auto* definitions = App::Definitions();
    // The container's children decide how many items can appear: with four places, a fifth item
    // gets no cell.
    for (std::size_t i = 0; places && i < places->ChildCount(); ++i) {
        Scene::Node* place = places->Child(i);
        for (std::size_t c = 0; c < place->ChildCount(); ++c) Scene::Destroy(place->Child(c));
        const Definitions::PromoItem* item = nullptr;
        if (i < definition->Items.size() && definitions) {
            const int id = definition->Items[i];
            item = definitions->PromoItems.Find([id](const Definitions::PromoItem& p) { return p.ID == id; });
            // An item the game data lacks cannot be shown nor opened.
            if (item && !definitions->ItemTypes.Get(item->Prototype)) item = nullptr;
            if (!item) Log::Warning("PROMO: item {0} of promotion {1} is not in the game data", id, definition->ID);
        }
        // A place without a usable item is hidden, so a shorter promotion shown after a longer one
        // leaves no empty buttons.
        place->SetActive(item != nullptr);
        if (!item) continue;
        auto cell = Managers::GUI::Create<Widgets::PropertyWidgetController>("Widgets/Property", place, false);
        if (cell) {
            cell->SetContent(item->Prototype, item->Amount, 0);
            cells_.push_back(cell);
        }
        if (auto* button = place->GetComponent<UI::Button>()) {
            // The places are reused from one promotion to the next, so the earlier item's listener
            // has to go or one click would open both.
            button->onClick.RemoveAllListeners();
            // Plain copies let the listener outlive this call without pointing into the game data.
            const int prototype = item->Prototype, amount = item->Amount;
            button->onClick.AddListener([prototype, amount] {
                auto* gui = App::GUI();
                if (!gui || !gui->PropertyWindow) return;
                gui->PropertyWindow->SetItem(prototype, amount);
                gui->PropertyWindow->Show(true);
            });
        }
    }
}

void PromoWindowController::OnBuy() {
    const auto* definition = Definition(Promo.Promo);
    auto* lobby = App::Manager<Managers::Lobby>();
    if (!definition || !lobby) return;
    // Having exactly the price is enough: 100 crystals buy an offer of 100, while 99 lead to the
    // shop.
    if (lobby->Crystal < definition->Cost) {
        VipShopController::stageClick = 0;
        CanvasController::SetScreen("Vipshop");
        return;
    }
    BuyPromoCommand buy;
    // The command carries the ID of the character's own offer, not the promotion's ID in the game
    // data.
    buy.CharacterPromoID = Promo.ID;
    if (auto* client = App::Client()) client->Send(buy);
}

}  // namespace Windows
