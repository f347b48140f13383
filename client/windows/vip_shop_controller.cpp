/*
 * Fills the VIP shop from the loaded definitions and keeps its free-product cool-downs and VIP
 * countdown running. ReceiveCats pairs each category button with the page at the same index, and
 * opening a page builds its product entries anew. Purchases and free claims go out as commands
 * from the entries, and a free claim also starts a local cool-down in the controller. Cool-downs
 * live in the controller by product ID, so they survive a page being rebuilt, and Update pushes
 * them into whatever entries exist. Free products stay locked until the first ReceiveFreeChests,
 * and stageClick carries the open page across a new ReceiveCats.
 */
#include "client/windows/vip_shop_controller.h"

#include "client/battle/music_control.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/text_case.h"
#include "client/widgets/achievement_level_widget_controller.h"
#include "client/widgets/chat_elements_sub_widget_controller.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/property_window_controller.h"
#include "core/app.h"
#include "core/client.h"
#include "economy/messages/chests.h"
#include "economy/messages/vip.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/library.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/routine/routines.h"
#include "platform/scene/templates.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

void Write(const Scene::Ref<UI::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->text = value;
}

// A null root, a missing node or a node without a text component leaves everything as it was, so
// callers need not check the template first.
void WriteAt(Scene::Node* root, std::string_view path, const std::string& value) {
    if (Scene::Node* node = root ? root->Find(path) : nullptr)
        if (auto* text = node->GetComponent<UI::Text>()) text->text = value;
}

// A reference that is already set is kept, so binding twice is harmless and an earlier assignment
// wins over the path. The classes below have a Bind member that hides this one, which is why they
// call it with a leading `::`.
template <class T>
void Bind(Scene::Ref<T>& ref, Scene::Node* root, std::string_view path) {
    if (ref || !root) return;
    Scene::Node* node = root->Find(path);
    if (!node) return;
    // The choice is made at compile time: a plain node is stored itself, while any other type is
    // looked up as a component on the node.
    if constexpr (std::is_same_v<T, Scene::Node>) {
        ref = node;
    } else {
        ref = node->GetComponent<T>();
    }
}

// Without a lobby manager the answer is false, so the texts fall back to Russian.
bool English() {
    auto* lobby = App::Manager<Managers::Lobby>();
    return lobby && lobby->Language() == "en";
}

template <class C>
void Send(const C& command) {
    if (auto* client = App::Client()) client->Send(command);
}

// Categories and products are found by their own IDs, not the rows'.
template <class List>
const auto* ByOwnId(const List& list, int id) {
    // The row is taken by reference because its address is returned. The pointer stays valid only
    // as long as the definitions list keeps that row in place.
    for (const auto& row : list)
        if (row.ID == id) return &row;
    // The cast gives both returns the same pointer type, which the deduced return type requires.
    return static_cast<decltype(&*list.begin())>(nullptr);
}

const Definitions::VipCategory* Category(int id) {
    const auto* definitions = App::Definitions();
    return definitions ? ByOwnId(definitions->VipCategories, id) : nullptr;
}

const Definitions::VipProduct* Product(int id) {
    const auto* definitions = App::Definitions();
    return definitions ? ByOwnId(definitions->VipProducts, id) : nullptr;
}

// Hours are not wrapped into days: 3725 seconds give "01:02:05" and 360000 give "100:00:00".
// Negative input is shown as zero.
std::string Clock(long long seconds) {
    if (seconds < 0) seconds = 0;
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

void SetAlpha(UI::Button* button, float alpha) {
    if (!button) return;
    if (auto* image = button->GetNode()->GetComponent<UI::Image>()) image->color.a = alpha;
}

}  // namespace

// ---- one product ----

void OneProduct::Bind() {
    Scene::Node* root = GetNode();
    // The order is a contract with Fill, which treats index 0 as the popular badge and index 1 as
    // the profit badge.
    if (mark.empty()) {
        Scene::Ref<Scene::Node> popular, profit;
        ::Bind(popular, root, "Marks/Popular");
        ::Bind(profit, root, "Marks/Profit");
        mark = {popular, profit};
    }
    ::Bind(name, root, "Name");
    ::Bind(icon, root, "Icon");
    ::Bind(price, root, "NonFree/Price");
    ::Bind(buy, root, "Buy");
    ::Bind(buyText, root, "Buy/Text");
    ::Bind(free, root, "Free");
    ::Bind(nonFree, root, "NonFree");
    ::Bind(bonus, root, "Bonus/Text");
    ::Bind(info, root, "Info");
}

// Copies what the press handlers need out of the definition row, so the entry does not hold on to
// the row. It binds first because a freshly instantiated entry may not have its references yet.
void OneProduct::Fill(const Definitions::VipProduct& product) {
    Bind();
    if (mark.size() > 0 && mark[0]) WriteAt(mark[0].Get(), "Text", DictCorrection::GetStr("hard_vip_text_138"));
    if (mark.size() > 1 && mark[1]) WriteAt(mark[1].Get(), "Text", DictCorrection::GetStr("hard_vip_text_139"));
    Log::Info("fill product " + product.Name);
    Log::Info("fill product id " + std::to_string(product.ID));
    Write(name, product.Description);
    ID = product.ID;
    cost = product.Cost;
    amount = product.Amount;
    item = product.Item;
    isFree = product.IsFree;
    delay = product.IsFreeDelay;
    if (auto* f = free.Get(); f && f->ChildCount() > 0)
        if (auto* caption = f->Child(0)->GetComponent<UI::Text>()) caption->text = DictCorrection::GetStr("hard_vip_text_91");
    if (isFree) {
        Write(buyText, DictCorrection::GetStr("hard_vip_button_92"));
        SetShown(free, true);
        SetShown(nonFree, false);
    } else {
        // Only a paid product writes a price; a free one shows its caption in place of the whole
        // price block.
        Write(price, std::to_string(cost));
        if (auto* n = nonFree.Get(); n && n->ChildCount() > 1) n->Child(1)->SetActive(true);
    }
    const std::string badge = product.Badge();
    // At most one badge is lit: "popular" lights index 0, "profit" lights index 1, and any other
    // value hides both.
    for (std::size_t i = 0; i < mark.size(); ++i) SetShown(mark[i], (i == 0 && badge == "popular") || (i == 1 && badge == "profit"));
    Write(bonus, product.BonusDescription);
    // The text sits inside the bonus block, so the parent is switched to hide the block's whole
    // decoration when there is no bonus.
    if (auto* b = bonus.Get()) b->GetNode()->Parent()->SetActive(!product.BonusDescription.empty());
    if (auto* library = App::Manager<Managers::Library>(); library && icon && !product.Image.empty())
        library->SetImageSprite(icon.Get(), product.Image);
    auto* shop = VipShopController::Instance;
    Scene::Ref<OneProduct> self = this;
    if (auto* b = buy.Get()) {
        // A paid product can be pressed at once. A free one needs firstFres, because before the
        // first cool-down answer it is unknown whether it is still waiting; a cool-down that is
        // running is shown again by the next Update.
        b->interactable = (shop && shop->firstFres) || !isFree;
        // Fill can run more than once on an entry, and without this each run would add another
        // handler and one press would buy several times.
        b->onClick.RemoveAllListeners();
        // The handler holds a checked reference instead of a raw `this`, so it does nothing once
        // the entry has been destroyed.
        b->onClick.AddListener([self] {
            if (self) self->BuyHandler();
        });
    }
    if (auto* i = info.Get()) {
        i->onClick.RemoveAllListeners();
        i->onClick.AddListener([self] {
            auto* gui = App::GUI();
            if (!self || !gui || !gui->PropertyWindow) return;
            gui->PropertyWindow->SetItem(self->item, self->amount);
            gui->PropertyWindow->Show(true);
        });
    }
}

// Free and paid products take separate paths and different commands. Neither waits for an answer
// before showing the received item.
void OneProduct::BuyHandler() {
    auto* gui = App::GUI();
    if (isFree) {
        if (gui && gui->AchievementLevel) gui->AchievementLevel->ReceiveLevel("Получено", 1, 2, item, amount, "");
        // Locks the button at once, so a second press cannot claim again before Update starts
        // showing the cool-down.
        if (auto* b = buy.Get()) b->interactable = false;
        BuyFreeChestCommand claim;
        claim.productID = ID;
        Send(claim);
        // Starting the cool-down here also makes UpdateMarks stop counting this product as ready,
        // without waiting for the server.
        if (auto* shop = VipShopController::Instance) shop->AddFreeTime(ID, static_cast<float>(delay));
        return;
    }
    if (VipShopController::stageClick == 2) MusicControl::ClickImprovement();
    auto* lobby = App::Manager<Managers::Lobby>();
    // The price is compared with the lobby's crystals, and too few end the press before any notice
    // or command. The balance is not reduced here.
    if (!lobby || lobby->Crystal < cost) return;
    if (gui && gui->AchievementLevel) gui->AchievementLevel->ReceiveLevel("Получено", 1, 2, item, amount, "");
    BuyVipProductCommand purchase;
    purchase.productID = ID;
    Send(purchase);
}

// Called when a cool-down has run out. It undoes what SetTime did: the button works again and its
// image returns from half transparency to full white.
void OneProduct::SetFree() {
    Write(buyText, English() ? "Take" : "Забрать");
    SetShown(free, true);
    SetShown(nonFree, false);
    if (auto* b = buy.Get()) {
        b->interactable = true;
        if (auto* image = b->GetNode()->GetComponent<UI::Image>()) image->color = Scene::Color::White();
    }
}

// Rounds down to whole seconds, so 59.9 reads "00:00:59" and the last second before release reads
// "00:00:00".
std::string OneProduct::CoolDown(float t) { return Clock(static_cast<long long>(std::floor(t))); }

// Runs each frame while the product waits, so the lock and the dimming are reapplied even to an
// entry that Fill has just created.
void OneProduct::SetTime(float t) {
    if (auto* b = buy.Get()) {
        b->interactable = false;
        SetAlpha(b, 0.5f);
    }
    Write(buyText, CoolDown(t));
}

// ---- one page ----

void VipCatFiller::Bind() {
    Scene::Node* root = GetNode();
    // Without another node assigned, the page itself is what gets shown and hidden, and its first
    // child is the list that holds the entries.
    if (!full) full = root;
    ::Bind(name, root, "Name");
}

// Rebuilds the page from Products, which ReceiveCats must have filled and sorted beforehand. The
// old entries go even when there is no entry template to make new ones from.
void VipCatFiller::Fill() {
    Write(name, nm);
    Scene::Node* page = full.Get();
    Scene::Node* list = page && page->ChildCount() > 0 ? page->Child(0) : nullptr;
    if (!list) return;
    // Counting upwards works because destruction is queued: the children keep their places during
    // the loop. Entries skips these queued nodes for the same reason.
    for (std::size_t i = 0; i < list->ChildCount(); ++i) Scene::Destroy(list->Child(i));
    Log::Info("fill iter produc " + std::to_string(Products.size()));
    if (!oneProduct) return;
    for (const auto* product : Products) {
        Log::Info("fill iter prod " + product->Name);
        Log::Info("fill iter prod ID " + std::to_string(product->ID));
        Scene::Node* entry = Scene::Instantiate(oneProduct.Get(), list);
        entry->SetActive(true);
        auto* one = entry->GetComponent<OneProduct>();
        if (!one) one = entry->AddComponent<OneProduct>();
        one->Fill(*product);
    }
    // The new entries are laid out right away, so the list has its new size before Click sets the
    // scroll position.
    UI::LayoutRebuilder::ForceRebuildLayoutImmediate(UI::RectTransform::Of(list));
}

std::vector<OneProduct*> VipCatFiller::Entries() const {
    std::vector<OneProduct*> entries;
    Scene::Node* page = full.Get();
    Scene::Node* list = page && page->ChildCount() > 0 ? page->Child(0) : nullptr;
    if (!list) return entries;
    for (std::size_t i = 0; i < list->ChildCount(); ++i) {
        Scene::Node* child = list->Child(i);
        // Just after a rebuild the list holds old and new entries together; leaving out the queued
        // ones keeps callers from updating a dying entry.
        if (child->IsDestroyQueued()) continue;
        if (auto* one = child->GetComponent<OneProduct>()) entries.push_back(one);
    }
    return entries;
}

// ---- view ----

void VipShopView::Awake() {
    instance = this;
    Bind();
}

void VipShopView::OnDestroy() {
    // Clears the shared pointer only if it still names this view, so a late destruction cannot
    // wipe out a newer view's registration.
    if (instance == this) instance = nullptr;
}

void VipShopView::Bind() {
    Scene::Node* root = GetNode();
    ::Bind(back, root, "Back");
    ::Bind(vipBtn, root, "LeftPart/Buttons/VipBtn");
    // Only children with a OneCategory count as category buttons. Their order matters, because
    // button i is matched with page i.
    if (vipCats.empty())
        if (Scene::Node* buttons = root->Find("LeftPart/Buttons"))
            for (std::size_t i = 0; i < buttons->ChildCount(); ++i)
                if (buttons->Child(i)->GetComponent<OneCategory>())
                    vipCats.emplace_back(buttons->Child(i)->GetComponent<UI::Button>());
    if (vipFillers.empty())
        if (Scene::Node* pages = root->Find("Scroll/Viewport/Content"))
            for (std::size_t i = 0; i < pages->ChildCount(); ++i)
                if (auto* filler = pages->Child(i)->GetComponent<VipCatFiller>()) {
                    // A hidden page has not woken yet.
                    filler->Bind();
                    vipFillers.emplace_back(filler);
                }
    ::Bind(vipVip, root, "FillPartVip");
    ::Bind(vipText, root, "FillPartVip/status/Value");
    ::Bind(dopTimer, root, "FillPartVip/timer/Text");
    ::Bind(activeBtn, root, "LeftPart/ActiveBtn");
    ::Bind(oneProduct, root, "OneProduct");
    ::Bind(scroll, root, "Scroll");
}

float VipShopView::Easing(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    // Full speed at the start, slowing to a tenth at the target.
    return 1.0f - 0.9f * x * x;
}

void VipShopView::MoveToLocation(Scene::Node* target) {
    if (!target) return;
    // A second press may come while the highlight is still moving; two routines would both write
    // its position each frame.
    if (moving_) StopRoutine(moving_);
    Log::Info("Start Moving " + target->Name());
    moving_ = StartRoutine(Move(this, target));
}

// Moves only the vertical position, from wherever the highlight is now, so an interrupted move
// continues smoothly. The references are rechecked after each wait because either object may be
// destroyed between frames.
Task VipShopView::Move(Scene::Ref<VipShopView> self, Scene::Ref<Scene::Node> target) {
    if (!self || !self->activeBtn || !target) co_return;
    const float start = self->activeBtn->Position().y;
    const float goal = target->Position().y;
    const float distance = std::abs(goal - start);
    if (distance <= 0.0f) co_return;
    // Speed grows with distance, so a long move takes as long as a short one. For 100 units it
    // starts at 1200 per second, or 19.2 units in a 0.016 s frame; halfway Easing gives 0.775, or
    // 14.88 units.
    const float speed = 12.0f * distance;
    float travelled = 0.0f;
    while (self && self->activeBtn && target) {
        Scene::Node* highlight = self->activeBtn.Get();
        const float fraction = travelled / distance;
        const float step = Easing(fraction) * speed * Engine::Instance().DeltaTime();
        auto at = highlight->Position();
        // A step that would reach or pass the target lands exactly on it, so a long frame cannot
        // overshoot.
        if (fraction > 1.0f || travelled + step >= distance) {
            at.y = goal;
            highlight->SetPosition(at);
            co_return;
        }
        travelled += step;
        at.y = start + (goal > start ? travelled : -travelled);
        highlight->SetPosition(at);
        co_await NextFrame{};
    }
}

// ---- controller ----

void VipShopController::Awake() {
    Instance = this;
    if (!View) View = GetNode()->GetComponent<VipShopView>();
    if (!fader) fader = GetNode()->GetComponentInChildren<Fader>(true);
}

// OnDisable clears Instance, so a shop that is shown again has to register itself anew.
void VipShopController::OnEnable() { Instance = this; }

void VipShopController::OnDisable() {
    // Closing the shop forgets the open page, so the next ReceiveCats chooses one by VIP status.
    stageClick = -1;
    if (Instance == this) Instance = nullptr;
}

void VipShopController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void VipShopController::Start() {
    auto* view = View.Get();
    Scene::Node* root = GetNode();
    WriteAt(root, "Header/name", DictCorrection::GetStr("hard_vip_header_84"));
    WriteAt(root, "FillPartVip/status/name", DictCorrection::GetStr("hard_vip_text_85"));
    WriteAt(root, "FillPartVip/timer/Text", DictCorrection::GetStr("hard_vip_text_90"));
    WriteAt(root, "LeftPart/Buttons/VipBtn/Text", DictCorrection::GetStr("hard_vip_text_86"));
    Scene::Ref<VipShopController> self = this;
    if (view) {
        if (auto* b = view->back.Get()) b->onClick.AddListener([] { CanvasController::SetScreen("Lobby"); });
        // The index is captured by value, so each button keeps its own page number. The category
        // it stands for may change later without new handlers.
        for (std::size_t i = 0; i < view->vipCats.size(); ++i)
            if (auto* b = view->vipCats[i].Get())
                b->onClick.AddListener([self, i] {
                    if (self) self->Click(static_cast<int>(i));
                });
        if (auto* b = view->vipBtn.Get())
            b->onClick.AddListener([self] {
                if (self) self->ClickVip();
            });
    }
    auto* lobby = App::Manager<Managers::Lobby>();
    if (auto* counters = root->GetComponentInChildren<Widgets::ResourcesWidgetScene>(true); counters && lobby)
        counters->SetCurrencies(lobby->Gold, lobby->Crystal);
    // The two answers may be handled in either order: entries built first wait for the cool-downs,
    // and cool-downs that come first are picked up when entries are filled.
    Send(GetCategoriesCommand());
    Send(GetFreeChestsCommand());
}

// Matches the offered IDs with the definitions, sorts them by Position and deals them out to the
// buttons and pages by index. IDs without a definition are dropped, and categories beyond the
// number of pages get no page.
void VipShopController::ReceiveCats(const std::vector<int>& cats) {
    auto* view = View.Get();
    const auto* definitions = App::Definitions();
    // Stored before the early return, so UpdateMarks can work out readiness even when there is no
    // view.
    cutCats = cats;
    if (!view || !definitions) return;
    std::vector<const Definitions::VipCategory*> offered;
    for (const auto& c : definitions->VipCategories)
        if (std::find(cats.begin(), cats.end(), c.ID) != cats.end()) offered.push_back(&c);
    // Stable sorting keeps the definitions' order for categories with equal Position, so the tabs
    // do not change places between answers.
    std::stable_sort(offered.begin(), offered.end(),
                     [](const auto* a, const auto* b) { return a->Position < b->Position; });
    // Button i opens page i, so each button carries its page's category.
    for (std::size_t i = 0; i < view->vipCats.size(); ++i) {
        auto* button = view->vipCats[i].Get();
        if (!button) continue;
        button->GetNode()->SetActive(i < offered.size());
        if (auto* one = button->GetNode()->GetComponent<OneCategory>()) one->ID = i < offered.size() ? offered[i]->ID : 0;
    }
    auto* library = App::Manager<Managers::Library>();
    for (std::size_t j = 0; j < view->vipFillers.size(); ++j) {
        auto* filler = view->vipFillers[j].Get();
        if (!filler) continue;
        filler->Products.clear();
        filler->oneProduct = view->oneProduct;
        if (j >= offered.size()) {
            // ID 0 marks the page as not offered; Click tests for it and opens the VIP page
            // instead.
            filler->ID = 0;
            filler->nm.clear();
            continue;
        }
        const auto& category = *offered[j];
        filler->ID = category.ID;
        // Comparing in upper case makes the match independent of how the name is capitalised:
        // "Гексы" and "ГЕКСЫ" find the same dictionary key. A name outside the list is shown as it
        // stands.
        const std::string upper = TextCase::Upper(category.Name);
        const char* key = upper == "ГЕКСЫ"       ? "hard_vip_text_87"
                          : upper == "КРИСТАЛЛЫ" ? "hard_vip_text_88"
                          : upper == "УЛУЧШЕНИЯ" ? "hard_vip_text_89"
                          : upper == "РЕСУРСЫ"   ? "hard_vip_text_113"
                                                 : nullptr;
        filler->nm = key ? DictCorrection::GetStr(key) : category.Name;
        Write(filler->name, filler->nm);
        for (int id : category.Products) {
            const auto* product = Product(id);
            if (!product) continue;
            filler->Products.push_back(product);
            if (library && !product->Image.empty()) library->MakeCache(product->Image, 0);
        }
        std::stable_sort(filler->Products.begin(), filler->Products.end(),
                         [](const auto* a, const auto* b) { return a->Position < b->Position; });
    }
    auto* lobby = App::Manager<Managers::Lobby>();
    // Comes last because Click fills the page from the Products gathered above. A remembered page
    // is reopened; otherwise a player without VIP sees the VIP page and one with VIP the first
    // category. With nothing offered, Click(0) falls back to the VIP page too.
    if (stageClick >= 0) {
        Click(stageClick);
    } else if (!lobby || !lobby->Vip) {
        ClickVip();
    } else {
        Click(0);
    }
}

void VipShopController::HidePages() {
    auto* view = View.Get();
    if (!view) return;
    SetShown(view->vipVip, false);
    for (const auto& filler : view->vipFillers)
        if (filler) SetShown(filler->full, false);
}

void VipShopController::Click(int i) {
    auto* view = View.Get();
    if (!view) return;
    // A remembered page the server no longer offers falls back to the VIP page.
    if (i < 0 || static_cast<std::size_t>(i) >= view->vipFillers.size() || !view->vipFillers[i] ||
        view->vipFillers[i]->ID == 0) {
        Log::Info("no vip page {0}", i);
        ClickVip();
        return;
    }
    HidePages();
    // stageClick is the remembered page, and it is set only after the checks, so a refused index
    // never replaces it.
    stageClick = i;
    selected = i;
    statusShown = false;
    Log::Info("stageClick {0}", i);
    auto& filler = *view->vipFillers[i];
    SetShown(filler.full, true);
    filler.Fill();
    if (static_cast<std::size_t>(i) < view->vipCats.size() && view->vipCats[i])
        view->MoveToLocation(view->vipCats[i]->GetNode());
    if (auto* s = view->scroll.Get()) s->SetNormalizedPosition({0, 0});
}

// Leaves stageClick alone, so a category opened earlier is still the one ReceiveCats returns to.
void VipShopController::ClickVip() {
    auto* view = View.Get();
    if (!view) return;
    HidePages();
    SetShown(view->vipVip, true);
    statusShown = true;
    if (view->vipBtn) view->MoveToLocation(view->vipBtn->GetNode());
}

// The same product may stand on several pages, so the result can hold more than one entry. Pages
// not filled yet contribute none.
std::vector<OneProduct*> VipShopController::EntriesOf(int product) const {
    std::vector<OneProduct*> entries;
    auto* view = View.Get();
    if (!view) return entries;
    for (const auto& filler : view->vipFillers) {
        if (!filler) continue;
        for (auto* one : filler->Entries())
            if (one->ID == product) entries.push_back(one);
    }
    return entries;
}

void VipShopController::ReceiveFreeChests(const std::shared_ptr<FreeChestResponce>& chests) {
    // Set even for a null or empty answer, which then means that no product is waiting. From here
    // on Fill unlocks free products and UpdateMarks may show them as ready.
    firstFres = true;
    leftTimes.clear();
    const std::size_t count = chests ? chests->lots.size() : 0;
    Log::Info("Received chests: " + std::to_string(count));
    if (chests)
        for (const auto& [product, seconds] : chests->lots) {
            Log::Info(fmt::format("{0} {1}", product, seconds));
            leftTimes[product] = static_cast<float>(seconds);
        }
    // Entries filled before the answer wait for it; a free product without
    // a cool-down can be taken now.
    if (auto* view = View.Get())
        for (const auto& filler : view->vipFillers)
            if (filler)
                for (auto* one : filler->Entries())
                    if (one->isFree && !leftTimes.count(one->ID))
                        if (auto* b = one->buy.Get()) b->interactable = true;
}

void VipShopController::AddFreeTime(int prod, float dop) {
    // A cool-down already running is kept, so a repeated call cannot lengthen it. Only
    // ReceiveFreeChests replaces running times, by clearing them all first.
    if (leftTimes.count(prod)) return;
    leftTimes[prod] = dop;
}

// Counts every cool-down down by the frame time, then refreshes the marks and the VIP countdown.
// The marks come after the loop because they need the expired entries gone and minT complete.
void VipShopController::Update() {
    const float dt = Engine::Instance().DeltaTime();
    minT = 1e10f;
    for (auto it = leftTimes.begin(); it != leftTimes.end();) {
        it->second -= dt;
        if (it->second <= 0) {
            // The entries are released before the erase, since the product ID is read from the
            // element about to go; erase then returns the next element to continue with.
            for (auto* one : EntriesOf(it->first)) one->SetFree();
            it = leftTimes.erase(it);
            continue;
        }
        minT = std::min(minT, it->second);
        for (auto* one : EntriesOf(it->first)) one->SetTime(it->second);
        ++it;
    }
    UpdateMarks();
    if (ticking) {
        timeUpdate -= dt;
        // Passing false makes this a display update only: timeUpdate is not written back and the
        // lobby's VIP flag is not set again.
        ReceiveVipInfo(timeUpdate, false);
    }
}

// A category is ready when it has at least one free product without a running cool-down, and its
// button's "new" mark follows that. Readiness is worked out from the definitions, so pages that
// were never opened count as well.
void VipShopController::UpdateMarks() {
    bool anyReady = false;
    auto* view = View.Get();
    for (int id : cutCats) {
        const auto* category = Category(id);
        bool ready = false;
        if (category && firstFres)
            for (int p : category->Products) {
                const auto* product = Product(p);
                if (product && product->IsFree && !leftTimes.count(p)) ready = true;
            }
        anyReady = anyReady || ready;
        if (!view) continue;
        for (const auto& button : view->vipCats) {
            if (!button || !button->GetNode()->ActiveInHierarchy()) continue;
            auto* one = button->GetNode()->GetComponent<OneCategory>();
            if (!one || one->ID != id) continue;
            if (Scene::Node* mark = button->GetNode()->Find("new")) mark->SetActive(ready);
        }
    }
    // The widget gets -1 when something can be taken now, otherwise the shortest wait: cool-downs
    // of 300 and 40 seconds give 40. With no cool-down at all it gets the 1e10 that Update starts
    // from.
    if (auto* gui = App::GUI(); gui && gui->VipWidget) gui->VipWidget->timeUpdate = anyReady ? -1.0f : minT;
}

std::string VipShopController::StatusText(float tm, bool english) {
    const auto d = static_cast<long long>(tm / 86400.0f);
    // Whole days are used only above one day: 90000 seconds count as 1 day, while exactly 86400
    // still reads "24:00:00".
    if (tm > 86400.0f) return "АКТИВЕН ЕЩЕ: " + std::to_string(d) + " " + Widgets::ChatElementsSubWidgetController::GetSklon(d, english);
    return "АКТИВЕН ЕЩЕ: " + Clock(static_cast<long long>(tm));
}

std::string VipShopController::TimerText(float tm, bool english) {
    const auto d = static_cast<long long>(tm / 86400.0f);
    if (tm > 86400.0f) return "Еще " + std::to_string(d) + " " + Widgets::ChatElementsSubWidgetController::GetSklon(d, english);
    return Clock(static_cast<long long>(tm));
}

// Serves both a newly received duration, with changeVal true, and the per-frame countdown, with
// false. A negative time ends VIP whichever way it is called, while zero still counts as active.
void VipShopController::ReceiveVipInfo(float tm, bool changeVal) {
    auto* view = View.Get();
    auto* lobby = App::Manager<Managers::Lobby>();
    if (tm < 0) {
        if (view) Write(view->vipText, "");
        WriteAt(GetNode(), "FillPartVip/timer/Text", DictCorrection::GetStr("hard_vip_text_90"));
        if (lobby) lobby->Vip = false;
        // Stops Update from calling back here, so the expiry is handled once and the expired
        // caption stays.
        ticking = false;
        return;
    }
    ticking = true;
    const bool english = English();
    if (view) {
        Write(view->vipText, StatusText(tm, english));
        Write(view->dopTimer, TimerText(tm, english));
    }
    if (changeVal) {
        Log::Info(fmt::format("{0}", tm));
        // Update counts down from this value, so a new duration replaces whatever remained of the
        // old one.
        timeUpdate = tm;
        if (lobby) lobby->Vip = true;
    }
}

// ---- template types ----

namespace VipShop {

// Each type is registered only if its name is still free, so repeated calls are harmless and an
// earlier registration under the same name stays in force.
void RegisterTypes() {
    using Scene::ComponentTypes;
    if (!ComponentTypes::Has("VipShopController"))
        ComponentTypes::Register("VipShopController",
                                 [](Scene::Node& node, const nlohmann::json&) { node.AddComponent<VipShopController>(); });
    if (!ComponentTypes::Has("VipShopView"))
        ComponentTypes::Register("VipShopView", [](Scene::Node& node, const nlohmann::json& fields) {
            node.AddComponent<VipShopView>()->spd = fields.value("spd", 1000.0f);
        });
    if (!ComponentTypes::Has("VipCatFiller"))
        ComponentTypes::Register("VipCatFiller",
                                 [](Scene::Node& node, const nlohmann::json&) { node.AddComponent<VipCatFiller>(); });
    if (!ComponentTypes::Has("OneProduct"))
        ComponentTypes::Register("OneProduct", [](Scene::Node& node, const nlohmann::json&) { node.AddComponent<OneProduct>(); });
    if (!ComponentTypes::Has("OneCategory"))
        ComponentTypes::Register("OneCategory", [](Scene::Node& node, const nlohmann::json& fields) {
            // A template without an ID gives 0, the value that stands for no category until
            // ReceiveCats assigns one.
            node.AddComponent<OneCategory>()->ID = fields.value("ID", 0);
        });
    if (!ComponentTypes::Has("Fader"))
        ComponentTypes::Register("Fader", [](Scene::Node& node, const nlohmann::json&) {
            // The cover is the fader's own object, listed before it.
            auto* cover = node.GetComponent<UI::CanvasGroup>();
            node.AddComponent<Fader>()->fadero = cover;
        });
}

}  // namespace VipShop
