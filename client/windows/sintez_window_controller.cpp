/*
 * Runs the merging of two items into one, from choosing them to showing the result. A choice made
 * in the backpack is stored in prop1 or prop2 and drawn on that place's card, while the view reads
 * the controller back every frame to paint the price, the join button and the sphere toggles.
 * DoProgress copies the inputs into sent, sends the command and raises inProgress. Endo takes the
 * new item, plays Animo over the input cards, takes the spent spheres off the counters and fills
 * the third card. inProgress holds off a second merge until Endo finishes or AnswerLimit gives up
 * waiting.
 */
#include "client/windows/sintez_window_controller.h"

#include "client/battle/test_sound_trigger.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/reset_window_controller.h"
#include "client/shell/tut_control.h"
#include "client/widgets/property_widget_controller.h"
#include "client/windows/backpack_window_controller.h"
#include "client/windows/property_window_controller.h"
#include "client/windows/vip_shop_controller.h"
#include "client/windows/window_calls.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "diagnostics/analytics_controller.h"
#include "economy/messages/forge.h"
#include "economy/messages/items.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/device/platform_info.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/random/random.h"
#include "platform/scene/input.h"

#include <fmt/format.h>

#include <algorithm>

namespace Windows {

namespace {

using Calls::Send;
using Calls::TypeOf;

Managers::Lobby* Lobby() { return App::Manager<Managers::Lobby>(); }


// stageClick is a static of the shop controller, so it is written before the screen switch to be
// in place when the screen changes.
void ToVipshop(int stage) {
    VipShopController::stageClick = stage;
    CanvasController::SetScreen("Vipshop");
}

// A string other than the three named ones, an empty one included, ranks 1. That leaves 0 free for
// DoProgress to report an item without a definition.
int RarityRank(const std::string& rarity) {
    return rarity == "relic" ? 4 : rarity == "legendary" ? 3 : rarity == "rare" ? 2 : 1;
}

bool CardShown(const std::shared_ptr<PropertyWindowController>& card) { return card && card->IsShown(); }

// Gives null for an unbound ref, so callers test one pointer instead of two.
template <class T>
Scene::Node* ParentOf(const Scene::Ref<T>& ref) {
    return ref ? ref->GetNode()->Parent() : nullptr;
}

}  // namespace

void SintezWindowView::Bind() {
    WindowView::Bind();
    BindChild(Close, "Close");
    BindChild(SelectItemButton, "Place1/SelectItemButton");
    BindChild(SelectItemButton2, "Place2/SelectItemButton2");
    BindChild(PropertyContainer, "Place1/PropertyContainer");
    BindChild(PropertyContainer2, "Place2/PropertyContainer2");
    BindChild(NoItemText, "NoItem/NoItemText");
    BindChild(sintezSpheres, "Spheres/sintezSpheres");
    BindChild(empowerSpheres, "Spheres/empowerSpheres");
    BindChild(shankSpheres, "Spheres/shankSpheres");
    BindChild(crysText, "Spheres/crysText");
    BindChild(allFade, "allFade");
    BindChild(chose1, "Chose1/chose1");
    BindChild(chose2, "Chose2/chose2");
    BindChild(imgEmp, "Chose1/chose1/Frame/imgEmp");
    BindChild(imgShank, "Chose2/chose2/Frame/imgShank");
    BindChild(price, "Join/Price/price");
    BindChild(joinButton, "Join");
    BindChild(endo, "endo");
    BindChild(endoButton, "endo/endoButton");
    BindChild(endoContainer, "endo/endoContainer");
    BindChild(crysCurrencyBtn, "Spheres/crysCurrencyBtn");
    BindChild(sintCurrencyBtn, "Spheres/sintCurrencyBtn");
    BindChild(text1, "Place1/text1");
    BindChild(text2, "Place2/text2");
    BindChild(syntezText, "Join/syntezText");
    BindChild(smallAnim, "smallAnim");
    BindChild(bigAnim, "bigAnim");
    auto& resources = Scene::Resources::Instance();
    // Sprites already held are kept, so binding again does not load them a second time.
    if (!empty) empty = resources.LoadSprite("Sintez/sphere_empty");
    if (!full) full = resources.LoadSprite("Sintez/sphere_full");
    if (!disabledImg) disabledImg = resources.LoadSprite("Sintez/join_disabled");
    if (!activeImg) activeImg = resources.LoadSprite("Sintez/join_active");
}

// The view polls the controller instead of being told of changes: whatever alters chose1, chose2,
// the cards or the items needs no repaint call, and a value written here by hand is overwritten on
// the next frame.
void SintezWindowView::Update() {
    auto* gui = App::GUI();
    auto* window = gui ? gui->SintezWindow.get() : nullptr;
    if (!window) return;
    // The fade follows the backpack's real visibility, parents included, so closing the backpack
    // by whatever route also lifts it.
    if (allFade)
        allFade->SetActive(gui->BackpackWindow && gui->BackpackWindow->ViewNode() &&
                           gui->BackpackWindow->ViewNode()->ActiveInHierarchy());
    auto sphere = [this](const Scene::Ref<UI::Image>& image, bool chosen) {
        if (!image) return;
        image->sprite = chosen ? full : empty;
        image->color = chosen ? Scene::Color(1, 1, 1, 1) : Scene::Color(0.5f, 0.5f, 0.5f, 1);
        if (Scene::Node* parent = image->GetNode()->Parent()) {
            parent->SetActive(!chosen);
            if (auto* back = parent->GetComponent<UI::Image>())
                back->color = chosen ? Scene::Color(1, 1, 1, 0) : Scene::Color(1, 1, 1, 1);
        }
    };
    sphere(imgEmp, window->chose1);
    sphere(imgShank, window->chose2);
    const bool both = window->BothShown();
    // By the bound path Join/Price/price, the parent is the price block and the grandparent is the
    // join button itself, whose image swaps between the active and disabled sprites. Moving the
    // label in the prefab breaks this climb.
    if (price) {
        Scene::Node* parent = price->GetNode()->Parent();
        Scene::Node* grand = parent ? parent->Parent() : nullptr;
        if (auto* image = grand ? grand->GetComponent<UI::Image>() : nullptr) image->sprite = both ? activeImg : disabledImg;
        if (parent) parent->SetActive(both);
        if (both) price->text = std::to_string(window->Cost());
    }
    // The caption and the price share the button: the caption shows until both places are filled,
    // then the price takes over.
    SetShown(syntezText, !both);
    // What follows is an editor aid for trying the effects on the first card: G hides its item
    // icon, H hides and fades a bonus row.
    if (!Device::Platform::isEditor) return;
    auto& input = Scene::Input::Instance();
    auto* first = window->property ? window->property.get() : nullptr;
    if (input.GetKeyDown("g") && first && first->property && first->property->View)
        DoExplosion(first->property->View->ItemIconImage.Get(), 0);
    if (input.GetKeyDown("h") && first && first->View && first->View->DownsideInfoContainer) {
        Scene::Node* rows = first->View->DownsideInfoContainer.Get();
        // Looks at no more than three rows and stops at the first whose value is visible, so one
        // key press affects a single row.
        for (std::size_t i = 0; i < 3 && i < rows->ChildCount(); ++i) {
            Scene::Node* value = rows->Child(i)->Find("Values/Pos1/Value");
            if (!value || !value->ActiveInHierarchy()) continue;
            DoExplosion(value->GetComponent<UI::Image>(), 1);
            if (auto* text = value->GetComponentInChildren<UI::Text>()) AppController::Run(DoFadi(text));
            break;
        }
    }
}

// n picks an entry of expl, which holds two by default, so 0 and 1 pass and 2 is ignored. The
// negative test comes first because the cast would turn -1 into a huge index.
void SintezWindowView::DoExplosion(UI::Image* image, int n) {
    // The engine's sprite shatter: here the picture simply goes.
    if (!image || n < 0 || static_cast<std::size_t>(n) >= expl.size()) return;
    image->color.a = 0;
}

// Lowers the alpha by spd per second down to alphaLo: with the defaults, from 1 to 0.2 at 2 per
// second takes about 0.4 seconds. The clamp makes the last step land exactly on alphaLo, which
// ends the loop. The ref is tested again after each frame because the text may be gone by then.
Task SintezWindowView::DoFadi(Scene::Ref<UI::Text> text) {
    while (text && text->color.a > alphaLo) {
        text->color.a = std::max(alphaLo, text->color.a - spd * Engine::Instance().DeltaTime());
        co_await NextFrame{};
    }
}

// Plays the merge over the two input cards, so it has to run before Endo closes them and resets
// sent. It returns at once without a window, a result or a sent merge.
Task SintezWindowView::Animo(std::shared_ptr<Models::Property> newProp) {
    auto* gui = App::GUI();
    auto* window = gui ? gui->SintezWindow.get() : nullptr;
    if (!window || !newProp || !window->sent) co_return;
    // A copy, not a reference: places points into it across several waits, during which the
    // controller's own sent may be replaced.
    const auto merge = *window->sent;
    Scene::Ref<SintezWindowView> self(this);
    std::vector<Scene::Ref<Scene::Node>> made;
    // The copy is switched on explicitly, whatever state the template is in, and remembered in
    // made so that it can be removed at the end.
    auto effect = [&](const Scene::Ref<Scene::Node>& templ, Scene::Node* parent, Scene::Vec2 at) {
        if (!templ || !parent) return;
        Scene::Node* copy = Scene::Instantiate(templ.Get(), parent);
        copy->SetActive(true);
        UI::RectTransform::Ensure(copy)->SetAnchoredPosition(at);
        made.emplace_back(copy);
    };
    const std::pair<const Models::Property*, PropertyWindowController*> places[] = {
        {&merge.first, window->property.get()}, {&merge.second, window->property2.get()}};
    // An input gets the big effect when its prototype is the one the result kept. If both inputs
    // share that prototype, both play, one after the other; a skipped place costs no waiting time.
    for (const auto& [input, card] : places) {
        if (input->Prototype != newProp->Prototype || !card || !card->View || !card->View->UpsideInfoContainer) continue;
        effect(bigAnim, card->View->UpsideInfoContainer->Parent(), {50, 0});
        co_await Seconds(timeBetween);
        if (!self) co_return;
    }
    // For each bonus of the result, finds the input it came from and marks its row. The first
    // place is searched first and the break stops there, so a bonus found on both inputs is marked
    // on the first card.
    for (int bonus : newProp->Bonuses) {
        for (const auto& [input, card] : places) {
            const auto& list = input->Bonuses;
            const auto at = std::find(list.rbegin(), list.rend(), bonus);
            if (at == list.rend()) continue;
            // Turns the reverse iterator into a forward index. For bonuses {7, 9, 7} and bonus 7
            // the search stops at the last element, the distance to rend is 3 and position is 2;
            // the row is then child 3, since bonus rows start at child 1.
            const auto position = static_cast<std::size_t>(std::distance(at, list.rend()) - 1);
            Scene::Node* rows = card && card->View ? card->View->DownsideInfoContainer.Get() : nullptr;
            // A bonus row the card lacks is skipped.
            if (rows && position + 1 < rows->ChildCount()) effect(smallAnim, rows->Child(position + 1), {0, 0});
            // The pause comes even when the row was missing, so the rhythm stays the same.
            co_await Seconds(timeBetween);
            if (!self) co_return;
            break;
        }
    }
    // Lets the last effect finish. After this wait only the coroutine's own list is used, and each
    // copy is tested because it may have gone together with its card.
    co_await Seconds(1.5);
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (*it) Scene::Destroy(it->Get());
}

void SintezWindowController::Start() {
    auto* view = View.Get();
    if (!view) return;
    // One prefab serves three cards: the two inputs and the result. They live as long as the
    // controller and are shown or closed as items come and go.
    property = Managers::GUI::Create<PropertyWindowController>("Subwidget/BlacksmithProperty",
                                                               view->PropertyContainer.Get(), true);
    property2 = Managers::GUI::Create<PropertyWindowController>("Subwidget/BlacksmithProperty",
                                                                view->PropertyContainer2.Get(), true);
    propertyEndo = Managers::GUI::Create<PropertyWindowController>("Subwidget/BlacksmithProperty",
                                                                   view->endoContainer.Get(), true);
    // Panels of this window, not windows: their closes hold no backdrop.
    for (auto* card : {property.get(), property2.get(), propertyEndo.get()}) card->withFader = false;
    // Listeners hold a weak pointer and resolve it at click time, so a button that outlives the
    // controller does nothing, and the controller is not kept alive by its own buttons.
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    auto me = [self]() -> SintezWindowController* {
        auto locked = self.lock();
        return locked ? static_cast<SintezWindowController*>(locked.get()) : nullptr;
    };
    // Only the second card gets arrows. Either one puts a random item from the forge list into the
    // second place, without opening the backpack.
    if (auto* card = property2->View.Get()) {
        auto random = [me] {
            auto* c = me();
            if (!c) return;
            auto items = BackpackWindowController::ForgeItems(true, c->prop1 ? c->prop1->Index : 0);
            // With no candidates the current second item stays; the random pick below needs at
            // least one element.
            if (items.empty()) return;
            const auto& pick = items[Random::Shared().Range(0, static_cast<int>(items.size()))];
            c->prop2 = pick;
            c->SetProperty2(pick, false, "FFFFFF");
        };
        for (auto* arrow : {&card->lefto, &card->righto}) {
            if (!*arrow) continue;
            SetShown(*arrow, true);
            (*arrow)->onClick.AddListener(random);
        }
    }
    if (view->SelectItemButton) view->SelectItemButton->onClick.AddListener([me] { if (auto* c = me()) c->OnSelectItemHandler(); });
    if (view->SelectItemButton2)
        view->SelectItemButton2->onClick.AddListener([me] { if (auto* c = me()) c->OnSelectItemHandler2(); });
    // Ties the counters to the model: Show, SphereDialog and Endo just assign the values and the
    // labels follow. The text ref is captured by value and tested, as the label may be gone when a
    // value changes.
    if (Model) {
        auto write = [](Scene::Ref<UI::Text> text) {
            return [text](const int& value) { if (text) text->text = std::to_string(value); };
        };
        Model->sintezSphere.OnChange.Add(write(view->sintezSpheres));
        Model->empowerSphere.OnChange.Add(write(view->empowerSpheres));
        Model->shankSphere.OnChange.Add(write(view->shankSpheres));
    }
    if (view->chose1) view->chose1->onClick.AddListener([me] { if (auto* c = me()) c->SelectEmpowerSphere(); });
    if (view->chose2) view->chose2->onClick.AddListener([me] { if (auto* c = me()) c->SelectShankSphere(); });
    if (view->joinButton) view->joinButton->onClick.AddListener([me] { if (auto* c = me()) c->DoProgress(); });
    // Dismissing the result hides the panel and touches nothing else, so it needs the panel's ref
    // and not the controller.
    if (view->endoButton) {
        Scene::Ref<Scene::Node> panel = view->endo;
        view->endoButton->onClick.AddListener([panel] { SetShown(panel, false); });
    }
    if (view->crysCurrencyBtn) view->crysCurrencyBtn->onClick.AddListener([] { ToVipshop(0); });
    if (view->sintCurrencyBtn) view->sintCurrencyBtn->onClick.AddListener([] { ToVipshop(2); });
    if (view->Close) view->Close->onClick.AddListener([me] { if (auto* c = me()) c->Close(); });
}

void SintezWindowController::Show() {
    WindowController::Show();
    // Has to come before the toggles are set below: Clear switches chose1 off, and would undo the
    // preselection of an owned empower sphere.
    Clear();
    int amounts[3] = {0, 0, 0};
    const int types[3] = {SintezSphere, EmpowerSphere, ShankSphere};
    bool empowerOwned = false;
    // Counts the spheres of the current character. The break leaves the item loop at the first
    // match, so one stack per type is read and a second stack is not added; items without a
    // character are passed over, and a type not found stays at 0.
    if (const auto* lobby = Lobby())
        for (int i = 0; i < 3; ++i)
            for (const auto& item : lobby->Properties)
                if (item.Prototype == types[i] && item.Character && *item.Character == lobby->Character) {
                    amounts[i] = item.Amount;
                    if (i == 1 && item.Amount >= 1) empowerOwned = true;
                    break;
                }
    Log::Info(fmt::format("a1:{}", amounts[0]));
    Log::Info(fmt::format("a2:{}", amounts[1]));
    Log::Info(fmt::format("a3:{}", amounts[2]));
    if (Model) {
        Model->sintezSphere = amounts[0];
        Model->empowerSphere = amounts[1];
        Model->shankSphere = amounts[2];
    }
    // An empower sphere already owned is switched on in advance; the player can click it off.
    if (empowerOwned) chose1 = true;
    if (auto* view = View.Get()) {
        if (view->text1) view->text1->text = DictCorrection::GetStr("sint_choice_item_main_text");
        if (view->text2) view->text2->text = DictCorrection::GetStr("sint_choice_item_text");
        if (view->syntezText) view->syntezText->text = DictCorrection::GetStr("sint_button_text");
    }
}

// Empties both input places. sent and inProgress are left alone on purpose of the flow: a merge
// still waiting for its answer keeps its lock and its numbers when the window is shown again.
void SintezWindowController::Clear() {
    chose1 = false;
    if (property) property->Close();
    if (property2) property2->Close();
    prop1.reset();
    prop2.reset();
}

void SintezWindowController::Close() {
    WindowController::Close();
    AppController::Run(TutControl::RequestHelps(true));
}

// Asks whether the cards are visible, not whether prop1 and prop2 are set, which is why DoProgress
// tests those as well.
bool SintezWindowController::BothShown() const { return CardShown(property) && CardShown(property2); }

// The sum of both items' synthesis costs, for instance 3 and 5 give 8. An empty place or an item
// without a definition adds 0. The button's label and the check in DoProgress both use it, so they
// agree.
int SintezWindowController::Cost() const {
    const auto* a = prop1 ? prop1->Definition() : nullptr;
    const auto* b = prop2 ? prop2->Definition() : nullptr;
    return (a ? a->SynthesisCost : 0) + (b ? b->SynthesisCost : 0);
}

// Opens the backpack with the forge list for one place. The list is asked for with the Index of
// the item in the opposite place, or 0 when that place is empty.
void SintezWindowController::Pick(bool second) {
    auto* gui = App::GUI();
    auto* backpack = gui ? gui->BackpackWindow.get() : nullptr;
    if (!backpack) return;
    const auto& other = second ? prop1 : prop2;
    auto items = BackpackWindowController::ForgeItems(true, other ? other->Index : 0);
    std::vector<Models::Property> none;
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    // Runs later, when an item is chosen, hence the weak pointer. The item is stored before the
    // card is filled, because Cost and DoProgress read prop1 and prop2 and not the cards.
    backpack->SetContent(items, none, [self, second](const Models::Property& item) {
        auto locked = self.lock();
        if (!locked) return;
        auto* me = static_cast<SintezWindowController*>(locked.get());
        (second ? me->prop2 : me->prop1) = item;
        if (second) me->SetProperty2(item, false, "FFFFFF");
        else me->SetProperty(item, false, "FFFFFF");
    });
    backpack->Show();
}

void SintezWindowController::OnSelectItemHandler() { Pick(false); }
void SintezWindowController::OnSelectItemHandler2() { Pick(true); }

// The shared path of all three cards: place 1 and 2 are the inputs, 3 is the result. The item is
// set before the card is shown.
void SintezWindowController::Fill(PropertyWindowController& card, const Models::Property& item, const std::string& color,
                                  int place) {
    auto* view = View.Get();
    if (view) {
        SetShown(view->NoItemText, false);
        if (Scene::Node* parent = ParentOf(view->NoItemText)) parent->SetActive(false);
    }
    card.SetOwnedItem(item, false, color, nullptr);
    card.Show(false);
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    auto pick = [self, place] {
        auto locked = self.lock();
        if (!locked) return;
        auto* me = static_cast<SintezWindowController*>(locked.get());
        if (place == 1) me->OnSelectItemHandler();
        else me->OnSelectItemHandler2();
    };
    // The same handler goes on the card itself and on its left button, so a filled input can be
    // swapped from either.
    card.OnPropertyClicked = pick;
    card.SetLeftButton("", true, pick, false);
    card.SetPropertyButton(true);
    // Filling an input ends the choice, so the backpack closes here and not in the callback that
    // picked the item. The result card leaves selectedItem and the backpack alone.
    if (place != 3) {
        selectedItem = item.Index;
        if (auto* gui = App::GUI(); gui && gui->BackpackWindow) gui->BackpackWindow->Close();
    } else if (card.View) {
        if (card.property && card.property->View && card.property->View->ItemIconImage)
            card.property->View->ItemIconImage->color.a = 0;
        SetShown(card.View->LeftButton, false);
    }
}

// Draws the card and does not touch prop1; a caller must store the item there itself or the merge
// will not see it. The unnamed flag is ignored.
void SintezWindowController::SetProperty(const Models::Property& item, bool, const std::string& color) {
    if (property) Fill(*property, item, color, 1);
}
void SintezWindowController::SetProperty2(const Models::Property& item, bool, const std::string& color) {
    if (property2) Fill(*property2, item, color, 2);
}
void SintezWindowController::SetPropertyEndo(const Models::Property& item, bool, const std::string& color) {
    if (propertyEndo) Fill(*propertyEndo, item, color, 3);
}

void SintezWindowController::SelectEmpowerSphere() { SphereDialog(true); }
void SintezWindowController::SelectShankSphere() { SphereDialog(false); }

// A click on a chosen sphere drops it at once, without a dialog. Otherwise the toggle goes on when
// the dialog is accepted, and cancelling leaves it off.
void SintezWindowController::SphereDialog(bool empower) {
    bool& chosen = empower ? chose1 : chose2;
    if (chosen) {
        chosen = false;
        return;
    }
    auto* gui = App::GUI();
    auto* dialog = gui ? gui->ResetWindow.get() : nullptr;
    if (!dialog || !Model) return;
    const int id = empower ? EmpowerSphere : ShankSphere;
    const auto& owned = empower ? Model->empowerSphere : Model->shankSphere;
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    auto choose = [self, empower] {
        if (auto locked = self.lock()) {
            auto* me = static_cast<SintezWindowController*>(locked.get());
            (empower ? me->chose1 : me->chose2) = true;
        }
    };
    std::string header = empower ? "Сфера усиления" : "Сфера заточки";
    std::string description =
        empower ? "При синтезе предмет будет иметь 1 дополнительный атрибут, если это возможно"
                : "При синтезе уровень заточки полученного предмета будет равен наибольшему уровню заточки среди "
                  "используемых предметов";
    // With a sphere in stock the dialog costs 0 and merely confirms; without one it offers a
    // purchase at the prototype's crystal price, or 0 if the prototype is not found.
    if (owned.Value() >= 1) {
        if (empower) {
            header = DictCorrection::GetStr("item_prototype_name_405");
            description = DictCorrection::GetStr("item_prototype_description_405");
        }
        dialog->SetContent(choose, header, description, 0, 1);
    } else {
        const auto* type = TypeOf(id);
        const int price = type ? type->CrystalCost : 0;
        dialog->SetContent([self, empower, id, price, choose] {
            auto locked = self.lock();
            if (!locked) return;
            auto* me = static_cast<SintezWindowController*>(locked.get());
            auto& count = empower ? me->Model->empowerSphere : me->Model->shankSphere;
            // The counter goes up before any answer to the purchase, because Endo takes one off
            // after the merge: from 0 the count goes to 1 and back to 0, rather than to -1.
            count = count.Value() + 1;
            choose();
            BuyStuffCommand buy;
            buy.Prototype = id;
            buy.Price = price;
            Send(buy);
        }, header, description, price, 1);
    }
    dialog->Show();
}

// Sends the merge if both places are filled and the spheres suffice; clicks while one is under way
// are ignored. The counters are not lowered here but in Endo, so a refused merge leaves them as
// they were.
void SintezWindowController::DoProgress() {
    if (inProgress || !BothShown() || !prop1 || !prop2) return;
    const int cost = Cost();
    // Having exactly the cost is enough: 8 spheres pay for a cost of 8, while 7 lead to the shop
    // at the end.
    if (Model && cost <= Model->sintezSphere.Value()) {
        inProgress = true;
        // Taken before sending, since the toggles and places stay clickable during the wait and
        // Endo must charge for what was actually sent.
        sent = Merge{*prop1, *prop2, cost, chose1, chose2};
        MakeSintezCommand command;
        command.Index1 = prop1->Index;
        command.Index2 = prop2->Index;
        command.useEmp = chose1;
        command.useShank = chose2;
        command.Price = cost;
        Send(command);
        const auto* a = prop1->Definition();
        const auto* b = prop2->Definition();
        // Mind the order of the last two flags: shank first, then empower, the reverse of Merge.
        AnalyticsController::SyntezItem(a ? a->Tier : 0, a ? a->Itemtype : std::string(), a ? RarityRank(a->Rarity) : 0,
                                        b ? b->Tier : 0, b ? b->Itemtype : std::string(), b ? RarityRank(b->Rarity) : 0,
                                        chose2, chose1);
        // Each merge gets its own number, by which its timer can tell whether it is still the
        // latest.
        AppController::Run(AnswerLimit(++merges_));
        return;
    }
    ToVipshop(0);
}

// Unlocks the window if merge is still the latest one and unanswered. Say merge 1 is answered and
// merge 2 is sent 10 seconds after it: the first timer then finds merges_ at 2 and leaves the
// second merge locked.
Task SintezWindowController::AnswerLimit(int merge) {
    auto* root = AppController::Instance;
    const double limit = root ? root->Config.AnswerWaitSeconds : 40.0;
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    co_await Seconds(limit);
    // The expiry test must stay first, as the other two read members of a controller that may be
    // gone after the wait.
    if (self.expired() || !inProgress || merge != merges_) co_return;
    // A refused merge is answered with nothing: the window unlocks itself.
    Log::Info("Syntez: no answer, unlocked");
    // The items, toggles and cards stay in place, so the same merge can be tried again.
    inProgress = false;
}

// Finishes a merge once its new item is known. The order matters: the animation needs the input
// cards and sent, the charge needs sent, and only then is everything cleared and the result shown.
Task SintezWindowController::Endo(std::shared_ptr<Models::Property> newProp) {
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    if (auto* view = View.Get()) co_await view->Animo(newProp);
    if (self.expired()) co_return;
    // Charges from the snapshot, not from the current toggles: 10 spheres with a sent cost of 8
    // leave 2, even if the player has changed the places meanwhile.
    if (Model && sent) {
        if (sent->empower) Model->empowerSphere = Model->empowerSphere.Value() - 1;
        if (sent->shank) Model->shankSphere = Model->shankSphere.Value() - 1;
        Model->sintezSphere = Model->sintezSphere.Value() - sent->cost;
    }
    // Both toggles go off so that the next merge does not use an extra sphere unasked.
    chose1 = chose2 = false;
    if (property) property->Close();
    if (property2) property2->Close();
    inProgress = false;
    prop1.reset();
    prop2.reset();
    sent.reset();
    // Fetched afresh, because the view taken before the animation may no longer be there.
    auto* view = View.Get();
    if (view) SetShown(view->endo, true);
    if (auto* trigger = TestSoundTrigger::Find("win")) trigger->ForceTrigger(0, false, 0);
    if (newProp) SetPropertyEndo(*newProp, false, "FFFFFF");
}

}  // namespace Windows
