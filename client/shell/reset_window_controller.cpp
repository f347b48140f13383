/*
 * Asks the player to confirm a paid reset and sends those short of crystals to the shop instead.
 * SetContent picks one of two layouts, sets texts and price, and compares the price with the
 * lobby's crystals to show either the shop or the reset caption on the yes button. The yes press
 * later reads that caption's visibility to choose between shop and callback, then closes. Start
 * must come before SetContent, since it creates the currency widget and the listener that prints
 * the price.
 */
#include "client/shell/reset_window_controller.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/windows/vip_shop_controller.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/scene/resources.h"

#include <nlohmann/json.hpp>

namespace Windows {

namespace {

void SetShown(Scene::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

Scene::Node* NodeOf(const Scene::Component* component) { return component ? component->GetNode() : nullptr; }

// Some parts are shown or hidden through their parent node, so a text goes together with its
// surroundings.
Scene::Node* ParentOf(const Scene::Component* component) {
    Scene::Node* node = NodeOf(component);
    return node ? node->Parent() : nullptr;
}

// The stage is reset before the screen changes, so the shop does not open with a value left from
// earlier.
void ToVipShop() {
    VipShopController::stageClick = 0;
    CanvasController::SetScreen("Vipshop");
}

}  // namespace

// Only the paths are kept here; Bind loads the sprites from them, so it has to follow. Clearing
// first keeps a second read from adding to the list, and entries that are not strings are skipped.
void ResetWindowView::Read(const nlohmann::json& fields) {
    WindowView::Read(fields);
    spritePaths_.clear();
    for (const auto& path : fields.value("sprites", nlohmann::json::array()))
        if (path.is_string()) spritePaths_.push_back(path.get<std::string>());
}

void ResetWindowView::Bind() {
    WindowView::Bind();
    BindChild(PriceText, "Price/PriceText");
    BindChild(Currency, "Currency");
    BindChild(YesButton, "Bottom/Button");
    BindChild(NoButton, "Bottom/No");
    BindChild(toShop, "Bottom/Button/Image/ToShop");
    BindChild(resetText, "Bottom/Button/Image/ResetText");
    BindChild(header, "Header22");
    BindChild(header1, "Header1");
    BindChild(descr, "Descr");
    BindChild(descr1, "Second/Descr1");
    BindChild(image1, "Second/Image1");
    // Sprites already present win over the paths, and a repeated Bind does not load them twice.
    if (sprites.empty())
        for (const auto& path : spritePaths_) sprites.push_back(Scene::Resources::Instance().LoadSprite(path));
}

void ResetWindowController::Start() {
    // Without definitions rune stays unset, and SetContent then passes an empty icon name.
    if (auto* definitions = App::Definitions()) rune = definitions->ItemTypes.Get(CrystalType);
    auto* view = View.Get();
    if (!view) return;
    // Created only when there is a view, so later code tests runes before use.
    runes = Managers::GUI::Create<Widgets::CurrencyWidgetController>("Subwidget/Currency", view->Currency.Get(), false);
    runes->Show();
    Scene::Ref<UI::Text> price = view->PriceText;
    Model->Price.OnChange.Add([price](const int& value) {
        if (price) price->text = std::to_string(value);
    });
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    if (view->YesButton) {
        view->YesButton->onClick.AddListener([self] {
            if (auto me = std::static_pointer_cast<ResetWindowController>(self.lock())) me->YesClickedHandler();
        });
    }
}

// tp 0 shows the plain layout, 1 and 2 the second one with its picture. Any other tp leaves the
// layout as it was and writes to the plain header and description. Empty texts fall back to
// dictionary entries, and a negative prc means the default price.
void ResetWindowController::SetContent(std::function<void()> yes, const std::string& header,
                                       const std::string& descr, int prc, int tp) {
    auto* view = View.Get();
    UI::Text* headerText = view ? view->header.Get() : nullptr;
    UI::Text* descrText = view ? view->descr.Get() : nullptr;
    if (view && (tp == 0 || tp == 1 || tp == 2)) {
        const bool second = tp != 0;
        SetShown(NodeOf(view->header.Get()), !second);
        SetShown(NodeOf(view->descr.Get()), !second);
        SetShown(NodeOf(view->header1.Get()), second);
        SetShown(ParentOf(view->descr1.Get()), second);
        if (second) {
            // tp 1 takes the first sprite and tp 2 the second; if the list is too short the old
            // picture stays.
            const std::size_t picture = tp == 1 ? 0 : 1;
            if (view->image1 && picture < view->sprites.size()) view->image1->sprite = view->sprites[picture];
            headerText = view->header1.Get();
            descrText = view->descr1.Get();
        }
    }
    // Texts from game data and players are set as they are, never formatted.
    if (headerText) headerText->text = header.empty() ? DictCorrection::GetStr("hard_profile_button_24") : header;
    if (view && view->resetText) {
        // An empty header decides first. After that the raw prc counts, so -1 gets the caption for
        // a paid reset, in line with the 500 it turns into below.
        const char* key = header.empty() ? "hard_profile_button_24"
                          : prc != 0    ? "hard_skills_button_57"
                                        : "hard_synthesis_button_127";
        if (auto* caption = view->resetText->GetComponentInChildren<UI::Text>(true)) caption->text = DictCorrection::GetStr(key);
    }
    if (descrText) descrText->text = descr.empty() ? DictCorrection::GetStr("hard_profile_text_popup_23") : descr;

    OnYesClicked = std::move(yes);
    // 0 is a real price and means free; -1 becomes 500.
    const int price = prc >= 0 ? prc : 500;
    Model->Price = price;
    if (view && view->PriceText) {
        if (Scene::Node* panel = ParentOf(view->PriceText.Get())) {
            // A free reset fades the panel out instead of deactivating it, so its node stays
            // active. The group is added on first use and found again later.
            auto* group = panel->GetComponent<UI::CanvasGroup>();
            if (!group) group = panel->AddComponent<UI::CanvasGroup>();
            group->alpha = price != 0 ? 1.0f : 0.0f;
        }
    }
    auto* lobby = App::Manager<Managers::Lobby>();
    // Without a lobby the player counts as having no crystals, so a positive price leads to the
    // shop and a free reset still works.
    const int crystals = lobby ? lobby->Crystal : 0;
    // An exact match is enough: 500 crystals pay a price of 500, 499 do not.
    const bool tooFew = crystals < price;
    if (view) {
        SetShown(view->toShop.Get(), tooFew);
        SetShown(view->resetText.Get(), !tooFew);
    }
    // Pressing the currency widget is a second way to the shop, open even when the crystals
    // suffice.
    if (runes) runes->SetContent(rune ? rune->Icon : std::string(), crystals, Scene::Color::White(), ToVipShop);
}

void ResetWindowController::YesClickedHandler() {
    // The callback or the screen change may release the last outside reference, and Close still
    // has to run on this object.
    auto keep = shared_from_this();
    auto* view = View.Get();
    // The choice was fixed by the last SetContent; crystals gained since then do not count until
    // it runs again.
    if (view && view->toShop && view->toShop->ActiveSelf()) {
        Log::Info("to shop fron lavka");
        ToVipShop();
    } else if (OnYesClicked) {
        OnYesClicked();
    }
    // Closes on every path, even when no callback was given.
    Close();
}

}  // namespace Windows
