/*
 * Runs the forge: the player picks an item, flings a strip of sectors, and the server's answer
 * decides which sector stops under the marker. The view moves the strip each frame and calls
 * OnPlay once per roll; the controller then sends the command, locks the buttons and starts a time
 * limit. SetResponce writes the result into the view, which steers towards the matching sector and
 * clears Rolling when it stops. A coroutine waiting for that flag refreshes the item card and
 * unlocks the buttons. The two halves share Responce, Rolling and CanRoll, so their order of
 * change matters.
 */
#include "client/windows/blacksmith_window_controller.h"

#include "client/battle/music_control.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/input.h"
#include "client/shell/lobby.h"
#include "client/widgets/achievement_level_widget_controller.h"
#include "client/widgets/tabs_widget_controller.h"
#include "client/windows/backpack_window_controller.h"
#include "client/windows/property_window_controller.h"
#include "client/windows/vip_shop_controller.h"
#include "client/windows/window_calls.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "diagnostics/analytics_controller.h"
#include "economy/messages/forge.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/library.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/input.h"
#include "platform/scene/render.h"
#include "platform/scene/templates.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Windows {

namespace {

using Calls::Send;
using Calls::TypeOf;

Managers::Lobby* Lobby() { return App::Manager<Managers::Lobby>(); }

const Models::DefinitionsHolder* Defs() { return App::Definitions(); }


// The view has no pointer to its controller and reaches it through the GUI; the result is null
// while there is no GUI or no forge window, so callers have to check it.
BlacksmithWindowController* Forge() {
    auto* gui = App::GUI();
    return gui ? gui->BlacksmithWindow.get() : nullptr;
}


// Switches the node above the component rather than the component's own, so a caption disappears
// together with whatever its parent holds.
template <class T>
void ParentShown(const Scene::Ref<T>& ref, bool shown) {
    if (auto* target = ref.Get())
        if (auto* parent = target->GetNode()->Parent()) parent->SetActive(shown);
}

void Enable(const Scene::Ref<UI::Image>& image, bool enabled) {
    if (auto* i = image.Get()) i->SetEnabled(enabled);
}

float Width(const UI::RectTransform& rect) { return rect.rect().width; }

// A missing node or text component gives an empty string, which Target treats as no match.
std::string ReadText(const Scene::Node* sector) {
    const auto* value = sector ? sector->Find("Value") : nullptr;
    const auto* text = value ? value->GetComponent<UI::Text>() : nullptr;
    return text ? text->text : std::string();
}

// Changes only the alpha of the reward group: the node stays active, so its children can still be
// found and filled while it is invisible.
void SectorLook(Scene::Node* sector, bool opaque) {
    if (!sector) return;
    if (auto* group = sector->Find("Property") ? sector->Find("Property")->GetComponent<UI::CanvasGroup>() : nullptr)
        group->alpha = opaque ? 1.0f : 0.0f;
}

// With t at 1 the result is exactly the target. Callers that scale t by the frame time cap it at
// 1, because a long frame would otherwise overshoot: 5 * 0.3 s gives 1.5.
float Approach(float from, float to, float t) { return from + (to - from) * t; }

// The character's own item of that index; none for 0.
const Models::Property* Owned(int index) {
    const auto* lobby = Lobby();
    if (!lobby || index == 0) return nullptr;
    // An item without a character, or with another character's, is passed over even if the index
    // fits. The pointer leads into the lobby's own list, so it holds only as long as that list is
    // unchanged; callers that keep the item longer take a copy.
    for (const auto& item : lobby->Properties)
        if (item.Index == index && item.Character && *item.Character == lobby->Character) return &item;
    return nullptr;
}

}  // namespace

// An index outside the picture list leaves the current sprite as it is, so a template with fewer
// pictures still works.
void OneChance::SetBack(int n) {
    if (n < 0 || static_cast<std::size_t>(n) >= pics.size()) return;
    if (auto* image = GetNode()->GetComponent<UI::Image>()) image->sprite = pics[n];
}

// Makes the component known to scene templates by name. The check at the top lets it be called
// again without registering twice.
void OneChance::RegisterType() {
    if (Scene::ComponentTypes::Has("OneChance")) return;
    Scene::ComponentTypes::Register("OneChance", [](Scene::Node& node, const nlohmann::json& fields) {
        auto* sector = node.AddComponent<OneChance>();
        sector->iniPic = fields.value("iniPic", 0);
        // Entries that are not strings are skipped, not stored as blanks, so the pictures after
        // them move down one index. SetBack counts in this shortened list.
        if (fields.contains("pics") && fields["pics"].is_array())
            for (const auto& pic : fields["pics"])
                if (pic.is_string()) sector->pics.push_back(Scene::Resources::Instance().LoadSprite(pic.get<std::string>()));
    });
}

// ---- the view: the strip, every frame ----

void BlacksmithWindowView::Bind() {
    UIView::Bind();
    BindChild(BackButton, "BackButton");
    BindChild(InventoryButton, "InventoryButton");
    BindChild(SelectItemButton, "Content/SelectItemButton");
    BindChild(Coins, "Coins");
    BindChild(Crystals, "Crystals");
    BindChild(PropertyContainer, "Content/PropertyContainer");
    BindChild(StoneContainer, "Content/StoneContainer");
    BindChild(NoStones, "Content/NoStones");
    BindChild(StonesCaption, "BlacksmithText");
    BindChild(StoneEmpty, "Content/Stone/StoneEmpty");
    BindChild(StoneTier1, "Content/Stone/StoneTier1");
    BindChild(StoneTier2, "Content/Stone/StoneTier2");
    BindChild(StoneTier3, "Content/Stone/StoneTier3");
    BindChild(Border, "Content/Border");
    BindChild(GlowBorder, "Content/GlowBorder");
    BindChild(TurnText, "Content/Turn/TurnText");
    BindChild(TurnMoreText, "Content/Turn/TurnMoreText");
    BindChild(NoStonesText, "Content/NoStonesHint/NoStonesText");
    BindChild(NoItemText, "Content/NoItem/NoItemText");
    BindChild(Mediator, "Content/Viewport/Mediator");
    BindChild(Roulette, "Content/Viewport/Holder/Roulette");
    BindChild(RedSector, "RedSector");
    BindChild(GreenSector, "GreenSector");
}

// Takes the two measurements Update relies on, the marker's screen centre and the viewport's right
// edge. They are taken once, so they describe the layout as it was at this moment.
void BlacksmithWindowView::Start() {
    if (auto* rect = Mediator ? Mediator->GetComponent<UI::RectTransform>() : nullptr) {
        const Scene::Vec2 centre = rect->ScreenRect().Center();
        MediatorScreenPos = {centre.x, centre.y, 0};
    }
    // The viewport is the strip's grandparent.
    Scene::Node* holder = Roulette ? Roulette->Parent() : nullptr;
    Scene::Node* viewport = holder ? holder->Parent() : nullptr;
    // The right edge in the viewport's own coordinates. With a centred pivot and a width of 600
    // this is -300 + 600 = 300, and the hidden tests use its negative as the left edge.
    if (auto* rect = viewport ? viewport->GetComponent<UI::RectTransform>() : nullptr) sideLength = rect->rect().x + rect->rect().width;
}

// Works out the sector's left edge seen from the viewport's centre and returns how far it lies
// beyond the right edge, or -1 while some of the sector may still show. With sideLength 300, a
// left edge at 340 gives 40.
float BlacksmithWindowView::HiddenRightValue(const UI::RectTransform& sector) const {
    const auto* strip = Roulette ? Roulette->GetComponent<UI::RectTransform>() : nullptr;
    const auto* parent = Roulette && Roulette->Parent() ? Roulette->Parent()->GetComponent<UI::RectTransform>() : nullptr;
    if (!strip) return -1;
    const float x = strip->AnchoredPosition().x - (parent ? Width(*parent) / 2 : 0) + sector.AnchoredPosition().x -
                    Width(sector) / 2;
    return x <= sideLength ? -1 : x - sideLength;
}

// The mirror case, tested on the sector's right edge: with sideLength 300, an edge at -340 gives
// |300 - 340| = 40, and one at -290 gives -1.
float BlacksmithWindowView::HiddenLeftValue(const UI::RectTransform& sector) const {
    const auto* strip = Roulette ? Roulette->GetComponent<UI::RectTransform>() : nullptr;
    const auto* parent = Roulette && Roulette->Parent() ? Roulette->Parent()->GetComponent<UI::RectTransform>() : nullptr;
    if (!strip) return -1;
    const float x = strip->AnchoredPosition().x - (parent ? Width(*parent) / 2 : 0) + sector.AnchoredPosition().x +
                    Width(sector) / 2;
    return x >= -sideLength ? -1 : std::abs(sideLength + x);
}

// Places the active sectors from left to right in child order with a gap of 6, so changing the
// sibling order and calling this is enough to rearrange the strip. Widths 100 and 60 get their
// centres at 50 and 136. Inactive children take no room.
void BlacksmithWindowView::LayoutStrip() {
    if (!Roulette) return;
    float x = 0;
    for (std::size_t i = 0; i < Roulette->ChildCount(); ++i) {
        Scene::Node* child = Roulette->Child(i);
        if (!child->ActiveSelf()) continue;
        auto* rect = UI::RectTransform::Ensure(child);
        const float w = Width(*rect);
        rect->SetAnchoredPosition({x + w / 2, 0});
        x += w + 6;
    }
}

// Finds the sector by its printed number, so the label is also the key. The text \"+2\" parses as
// 2 and matches Responce 2. Where two sectors carry the same number, the one built first is taken.
Scene::Ref<UI::RectTransform> BlacksmithWindowView::Target() const {
    for (const auto& sector : Sectors) {
        if (!sector) continue;
        const std::string text = ReadText(sector->GetNode());
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        // The whole label has to be a number: the end pointer must stand on the terminator, so
        // text with anything after the digits does not match.
        if (!text.empty() && end && *end == '\0' && value == Responce) return sector;
    }
    return {};
}

// Puts the roll state back for the next fling. Rolling is cleared before onEndRolling runs, so the
// callback already sees a finished roll. A quiet stop leaves the callback out, and with it the
// reward message.
void BlacksmithWindowView::Stop(bool quiet) {
    diff = 0;
    fakeSpinsSeconds = 1.5f;
    extraSpined = false;
    Rolling = false;
    easing = false;
    passedOnce = false;
    if (!quiet && onEndRolling) onEndRolling();
}

// Only marks the roll as ending; Update does the slowing over the next frames and then calls Stop
// with the same quiet flag.
void BlacksmithWindowView::EaseOut(bool quiet) {
    easing = true;
    easingQuiet = quiet;
}

// The steps share diff, the strip's signed speed: positive moves it right, negative left. Steps 2
// and 3 read the diff left by the previous frame, so a drag measured in step 7 can start a roll
// one frame later. The early returns put the phases in order: idle, easing, waiting for the
// answer, extra spin, approach.
void BlacksmithWindowView::Update() {
    const float dt = Engine::Instance().DeltaTime();
    auto* forge = Forge();
    auto* card = forge && forge->stone ? forge->stone->View.Get() : nullptr;
    Scene::Node* root = GetNode();
    // 1.
    if (!lps) lps = root->Find("Content/Viewport/SL");
    if (!rps) rps = root->Find("Content/Viewport/SR");
    SetShown(TurnText, std::abs(diff) < 0.01f);
    SetShown(TurnMoreText, std::abs(diff) >= 0.01f);
    // Counts down outside rolls too. Once it is below zero, the stop test accepts a wider miss.
    if (rollTm > 0) rollTm -= dt;
    auto first = [](const Scene::Ref<Scene::Node>& side) { return side && side->ChildCount() ? side->Child(0) : nullptr; };
    // Called on every frame with a fast strip, but extraSpined lets the body run only once until
    // Stop clears it. Without that latch, each frame of a roll would send another command.
    auto start = [&] {
        if (!extraSpined) {
            // 0 stands for no answer yet and has to be set before OnPlay sends the command; a
            // result left from the last roll would otherwise steer this one.
            Responce = 0;
            if (card) SetShown(card->upgradeNA, true);
            if (OnPlay) OnPlay();
            Rolling = true;
        }
        extraSpined = true;
    };
    // 2.
    if (diff < -0.1f) {
        // A weak fling is raised to full speed, so -0.12 becomes -0.2. This holds only before the
        // roll has started: afterwards the braking in step 10 has to be able to go below 0.2.
        if (!extraSpined && diff > -0.2f) diff = -0.2f;
        if (auto* c = first(lps)) c->SetActive(true);
        start();
    } else if (diff > -0.005f) {
        if (auto* c = first(lps)) c->SetActive(false);
    }
    // 3.
    if (diff > 0.1f) {
        if (!extraSpined && diff < 0.2f) diff = 0.2f;
        if (auto* c = first(rps)) c->SetActive(true);
        start();
        SetShown(TurnText, false);
        SetShown(TurnMoreText, true);
    } else if (diff < 0.005f) {
        if (auto* c = first(rps)) c->SetActive(false);
    }
    // 4. The marker swings while the strip runs.
    if (diff > 0.001f) {
        // The clip name is set only when the direction changes, so a long run to one side does not
        // set it again on each frame.
        if (lastAnim != "R") playingClip = "BlacksmithR";
        lastAnim = "R";
    } else if (diff < -0.001f) {
        if (lastAnim != "L") playingClip = "BlacksmithL";
        lastAnim = "L";
    } else if (std::abs(diff) < 0.01f) {
        lastAnim.clear();
        playingClip.clear();
        // At rest the marker turns back to angle 0 by a share of what is left, 8 * dt per frame,
        // so it settles softly.
        if (Mediator) Mediator->SetLocalRotation(Approach(Mediator->LocalRotation(), 0, std::min(1.0f, 8 * dt)));
    }
    auto* strip = Roulette ? Roulette->GetComponent<UI::RectTransform>() : nullptr;
    if (!strip) return;
    // 5. The endless strip: the sector farthest out goes round to the other end.
    if (std::abs(diff) > 0.0001f && Roulette->ChildCount() > 0) {
        // One sector at most goes round per frame, the one farthest outside on the side the strip
        // is moving to.
        Scene::Node* farthest = nullptr;
        float most = 0;
        for (std::size_t i = 0; i < Roulette->ChildCount(); ++i) {
            Scene::Node* child = Roulette->Child(i);
            auto* rect = child->GetComponent<UI::RectTransform>();
            if (!rect || !child->ActiveSelf()) continue;
            const float hidden = diff > 0 ? HiddenRightValue(*rect) : HiddenLeftValue(*rect);
            if (hidden > 0 && hidden > most) most = hidden, farthest = child;
        }
        if (farthest) {
            const float w = Width(*farthest->GetComponent<UI::RectTransform>()) + 6;
            // A strip moving right loses sectors on the right, so the hidden one becomes the first
            // child and fills the left end; moving left is the reverse.
            if (diff > 0) farthest->SetAsFirstSibling();
            else farthest->SetAsLastSibling();
            LayoutStrip();
            const auto p = strip->AnchoredPosition();
            // The new layout shifts the other sectors by the moved one's width plus the gap.
            // Moving the strip back by the same amount keeps them still on screen: a sector of 100
            // taken to the front pushes the rest right by 106, and the strip goes left by 106.
            strip->SetAnchoredPosition({p.x + (diff > 0 ? -w : w), p.y});
        }
    }
    // 6.
    {
        const auto p = strip->AnchoredPosition();
        // The frame time makes the speed independent of the frame rate: a diff of 0.2 moves the
        // strip 5000 units a second.
        strip->SetAnchoredPosition({p.x + diff * 25000 * dt, p.y});
    }
    // 7. Idle: a drag below the marker moves the strip; otherwise it drifts to a stop.
    if (!extraSpined) {
        auto& input = Scene::Input::Instance();
        const auto pointer = input.MousePosition();
        const float width = static_cast<float>(std::max(1, Scene::Screen::width));
        if (CanRoll && input.GetMouseButton(0) && pointer.y < MediatorScreenPos.y) {
            if (!move) {
                move = true;
                // The first frame of a drag only notes where the pointer is. Measuring against an
                // older position would make the strip jump.
                clickX = pointer.x / width;
            } else {
                // The distance is a fraction of the screen width, and clickX trails the pointer,
                // so diff measures how fast the drag is, not how long. A steady drag of half a
                // screen per second settles at 0.05 and only moves the strip; passing 0.1, where a
                // roll starts, needs more than one screen per second.
                diff = pointer.x / width - clickX;
                clickX = Approach(clickX, pointer.x / width, std::min(1.0f, 10 * dt));
            }
        } else {
            move = false;
            diff = Approach(diff, 0, std::min(1.0f, 5 * dt));
        }
        // Nothing below runs without a roll, so Responce and the target are not looked at while
        // the strip is idle.
        return;
    }
    // A roll without a target slows down where it stands.
    if (easing) {
        // From 0.2 the speed falls below 0.001 after about one second, since each second takes it
        // down by a factor of roughly e to the fifth.
        diff = Approach(diff, 0, std::min(1.0f, 5 * dt));
        if (std::abs(diff) < 0.001f) Stop(easingQuiet);
        return;
    }
    // 8. No answer yet.
    if (Rolling && Responce == 0) return;
    // 9.
    const auto target = Target();
    if (!target || !Mediator) {
        // No sector shows the result: the strip ends where it stands.
        EaseOut(false);
        return;
    }
    // A positive distance means the target is to the right of the marker, so a strip moving left
    // brings it closer. Both positions are world positions, which is why step 12 scales its step
    // before comparing.
    const float d = target->GetNode()->Position().x - Mediator->Position().x;
    // 10. The extra spin.
    if (fakeSpinsSeconds > 0) {
        // Counted at double speed: the 1.5 set by Stop lasts about 0.75 s, during which the target
        // is ignored even if it passes the marker.
        fakeSpinsSeconds -= 2 * dt;
        // The braking window from 0.7 to 0.2 lasts about a quarter of a second and takes off
        // roughly 0.0125, so 0.2 ends near 0.1875. The limits at zero keep the strip from turning
        // round.
        if (fakeSpinsSeconds > 0.2f && fakeSpinsSeconds < 0.7f)
            diff = diff > 0 ? std::max(0.0f, diff - dt / 20) : std::min(0.0f, diff + dt / 20);
        // The speed at the end of the extra spin is kept, because the approach blends from this
        // fixed value and not from the diff it keeps changing.
        diffcopy = diff;
        // One more pass, once: on a short strip the target is always that close.
        if (fakeSpinsSeconds <= 0 && std::abs(d) < 20 && !passedOnce) {
            fakeSpinsSeconds += 0.1f;
            passedOnce = true;
        }
        ++algs[0];
        lastAlgo = 0;
        return;
    }
    // 11. The approach.
    const bool right = diff > 0;
    // Slows only for a target that is near and still ahead: to the left of the marker when the
    // strip moves right, to the right when it moves left. A target that has just passed leaves the
    // speed as it is.
    if (std::abs(d) < 30 && (right ? d < 0 : d > 0)) {
        const float t = 1 - std::abs(d) / 30;
        // The cube keeps most of the braking for the end. Halfway, at d = -15 with a start of 0.2,
        // t is 0.5 and its cube 0.125, so diff is about 0.176; at the marker it reaches 0.005. The
        // sign follows the direction, so the strip creeps on until the stop test passes.
        diff = Approach(diffcopy, right ? 0.005f : -0.005f, t * t * t);
        ++algs[1];
        lastAlgo = 1;
    }
    Log::Info(fmt::format("SHANK DEBUG: {} {} {}", d, target->GetNode()->Position().x, Mediator->Position().x));
    // 12. The stop test.
    const float scale = strip->GetNode()->LossyScale().x;
    // The strip's next step in world units. The stop needs a small step as well as a small
    // distance, otherwise a fast strip could halt abruptly while the target is flying past.
    const float nextStep = std::abs(diff * 25000 * dt * scale);
    const bool close = std::abs(d) < 0.5f && nextStep < 0.2f;
    bool timedOut = false;
    if (Rolling && rollTm < 0) {
        // After the time has run out a distance of up to 1 is good enough. If the target is
        // farther away, the wait goes on for another second rather than stopping on a wrong
        // sector.
        if (std::abs(d) <= 1) timedOut = true;
        else rollTm += 1;
    }
    if (close || timedOut) {
        Log::Info(fmt::format("SHANK DEBUGzz: {} {}", d, strip->AnchoredPosition().x));
        Stop(false);
    }
}

// ---- the controller ----

void BlacksmithWindowController::Start() {
    auto* view = View.Get();
    if (!view) return;
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    // The listeners live in the view and may outlast the controller. A weak pointer keeps them
    // from holding it alive and turns a late click into nothing.
    auto me = [self]() -> BlacksmithWindowController* {
        auto locked = self.lock();
        return locked ? static_cast<BlacksmithWindowController*>(locked.get()) : nullptr;
    };
    if (view->BackButton) {
        view->BackButton->onClick.RemoveAllListeners();
        // While a roll waits for its result the player cannot leave by this button; blockButtons
        // also holds back the inventory button and the item picker.
        view->BackButton->onClick.AddListener([me] {
            if (auto* c = me(); c && !c->blockButtons) CanvasController::SetScreen("Lobby");
        });
    }
    if (view->StonesCaption) view->StonesCaption->text = DictCorrection::GetStr("blacksmith_text");
    if (view->SelectItemButton)
        view->SelectItemButton->onClick.AddListener([me] { if (auto* c = me()) c->OnSelectItemHandler(); });
    if (view->InventoryButton)
        view->InventoryButton->onClick.AddListener([me] {
            auto* c = me();
            if (!c || c->blockButtons) return;
            if (auto* gui = App::GUI(); gui && gui->TabsWidget)
                gui->TabsWidget->PreviousTabType = Widgets::TabsWidgetController::Equipment;
            VipShopController::stageClick = 2;
            CanvasController::SetScreen("Vipshop");
        });
    view->OnPlay = [me] { if (auto* c = me()) c->OnPlayHandler(); };
    if (Model) {
        Scene::Ref<BlacksmithWindowView> v = View;
        // At most one of the four pictures shows at a time; a tier outside 0 to 3 hides them all.
        // The listener holds a Ref to the view and checks it before use.
        Model->StoneTier.OnChange.Add([v](const int& tier) {
            if (!v) return;
            SetShown(v->StoneEmpty, tier == 0);
            SetShown(v->StoneTier1, tier == 1);
            SetShown(v->StoneTier2, tier == 2);
            SetShown(v->StoneTier3, tier == 3);
        });
    }
    property = Managers::GUI::Create<PropertyWindowController>("Subwidget/BlacksmithProperty",
                                                               view->PropertyContainer.Get(), true);
    stone = Managers::GUI::Create<PropertyWindowController>("Subwidget/StoneProperty", view->StoneContainer.Get(), false);
    if (auto* node = stone->ViewNode()) node->SetName("StoneProperty(Clone)");
    // Panels of this window, not windows: their closes hold no backdrop.
    property->withFader = false;
    // The GUI reset closes the card after the forge itself: no picker then.
    property->OnCloseClicked = [me] {
        auto* c = me();
        if (c && c->ViewNode() && c->ViewNode()->ActiveInHierarchy()) c->OnSelectItemHandler();
    };
    tier1Stone = TypeOf(78);
    tier2Stone = TypeOf(80);
    tier3Stone = TypeOf(79);
    if (tier1Stone) stone->SetItem(*tier1Stone, 1);
    // An embedded panel: the shared backdrop stays with the real windows.
    stone->Show(false);
    if (Model) Model->StoneTier = 0;
    SetShown(view->NoItemText, true);
    ParentShown(view->NoItemText, true);
    SetShown(view->NoStonesText, false);
    Enable(view->Border, false);
    Enable(view->GlowBorder, false);
    // Must come after the view is known and before the first roll, since Target can only find
    // sectors listed here.
    BuildSectors();
    view->onEndRolling = [me] { if (auto* c = me()) c->EndRolling(false); };
}

// Builds the strip anew from the chances in the definitions. It returns with an empty list when
// there are none, and Show uses that empty list as the sign to call it again.
void BlacksmithWindowController::BuildSectors() {
    auto* view = View.Get();
    if (!view || !view->Roulette) return;
    while (view->Roulette->ChildCount() > 0) Scene::DestroyImmediate(view->Roulette->Child(0));
    view->Sectors.clear();
    const auto* definitions = Defs();
    if (!definitions) return;
    const auto& c = definitions->ShankChances;
    // The most common steps are split into two halves, so -1 and +1 each appear twice and the
    // colours alternate along the strip. An up chance of 0.4 gives two sectors of 0.2, each 400
    // wide.
    AddPart(-1, c.ChanceDown0 * 0.5f);
    AddPart(+1, c.ChanceUp0 * 0.5f);
    AddPart(-1, c.ChanceDown0 * 0.5f);
    AddPart(+1, c.ChanceUp0 * 0.5f);
    AddPart(-2, c.ChanceDown1);
    AddPart(+2, c.ChanceUp1);
    AddPart(-3, c.ChanceDown2);
    AddPart(+3, c.ChanceUp2);
    view->LayoutStrip();
    // The strip starts centred under the marker.
    if (auto* strip = view->Roulette->GetComponent<UI::RectTransform>()) {
        // The total includes the gap after the last sector. Widths 100 and 60 make 172, so the
        // strip starts at -86.
        float total = 0;
        for (const auto& sector : view->Sectors) total += Width(*sector) + 6;
        strip->SetAnchoredPosition({-total / 2, strip->AnchoredPosition().y});
    }
}

// Adds one sector whose width shows its chance. Parts below 0.01 are left out, and the limit
// applies after halving: a chance of 0.018 split in two gives 0.009 each, and neither is built.
void BlacksmithWindowController::AddPart(int value, float chance) {
    auto* view = View.Get();
    if (!view || chance < 0.01f) return;
    const auto& templ = value < 0 ? view->RedSector : view->GreenSector;
    if (!templ) return;
    Scene::Node* sector = Scene::Instantiate(templ.Get(), view->Roulette.Get());
    sector->SetActive(true);
    auto* rect = UI::RectTransform::Ensure(sector);
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({std::abs(chance * 2000), 215});
    // The plus sign is for the player; Target still reads the label as a number, so any change to
    // this format has to stay parsable there.
    if (auto* text = sector->Find("Value") ? sector->Find("Value")->GetComponent<UI::Text>() : nullptr)
        text->text = value > 0 ? fmt::format("+{}", value) : std::to_string(value);
    // The same value is stored on the component, because SetResponce and GetMeIndex compare
    // responce and not the label.
    if (auto* one = sector->GetComponent<OneChance>()) one->responce = value;
    view->Sectors.emplace_back(rect);
}

// Opens the backpack with the items the forge accepts. The choice comes back through SetProperty,
// which also closes the backpack.
void BlacksmithWindowController::OnSelectItemHandler() {
    if (blockButtons) return;
    auto* gui = App::GUI();
    auto* backpack = gui ? gui->BackpackWindow.get() : nullptr;
    if (!backpack) return;
    auto items = BackpackWindowController::ForgeItems(false, 0);
    std::vector<Models::Property> none;
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    backpack->SetContent(items, none, [self](const Models::Property& item) {
        if (auto locked = self.lock()) static_cast<BlacksmithWindowController*>(locked.get())->SetProperty(item, false, "FFFFFF");
    });
    backpack->Show();
}

// The button counts only while it is active and not covered by upgradeNA. This reads the card as
// it looks now, so the card has to be updated before asking.
bool BlacksmithWindowController::HasPriceButton() const {
    auto* card = stone ? stone->View.Get() : nullptr;
    return card && card->upgrade && card->upgrade->GetNode()->ActiveSelf() &&
           !(card->upgradeNA && card->upgradeNA->ActiveSelf());
}

// Returns the strip to plain numbers with invisible rewards and white labels, and reverts each
// OneChance. The sectors themselves and their order stay.
void BlacksmithWindowController::ResetSectors(bool toZero) {
    auto* view = View.Get();
    if (!view || !view->Roulette) return;
    for (std::size_t i = 0; i < view->Roulette->ChildCount(); ++i) {
        Scene::Node* sector = view->Roulette->Child(i);
        SectorLook(sector, false);
        if (toZero)
            if (auto* p = sector->Find("Property")) p->SetLocalPosition({0, 0, 0});
        if (auto* value = sector->Find("Value") ? sector->Find("Value")->GetComponent<UI::Text>() : nullptr)
            value->color = Scene::Color(1, 1, 1, 1);
        if (auto* one = sector->GetComponent<OneChance>()) one->Revert();
    }
}

// Shows an item in the forge and decides whether it can be rolled. It runs for a picked item and
// for the result of a roll; animated marks the latter and keeps the rewards on the strip
// untouched. Nothing changes when the item has no definition.
void BlacksmithWindowController::SetProperty(const Models::Property& item, bool animated, const std::string& color) {
    auto* view = View.Get();
    const auto* type = item.Definition();
    if (!view || !property || !type) return;
    // 1.
    SetShown(view->NoItemText, false);
    ParentShown(view->NoItemText, false);
    // The card receives the item shown before this one, so previousItem may be replaced only after
    // this call.
    property->SetOwnedItem(item, animated, color, previousItem ? &*previousItem : nullptr);
    // 2.
    property->Show(false);
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    auto pick = [self] {
        if (auto locked = self.lock()) static_cast<BlacksmithWindowController*>(locked.get())->OnSelectItemHandler();
    };
    property->OnPropertyClicked = pick;
    property->SetLeftButton("", true, pick, false);
    property->SetPropertyButton(true);
    selectedItem = item.Index;
    if (auto* gui = App::GUI(); gui && gui->BackpackWindow) gui->BackpackWindow->Close();
    auto* card = stone ? stone->View.Get() : nullptr;
    if (card) SetShown(card->RequiredLevelText, false);
    // 3.
    if (type->ForgeUpgradable && !animated) HidePrize();
    // 4. The forge is paid in gold for every kind; the server refuses a roll it cannot charge.
    const auto* lobby = Lobby();
    const int gold = lobby ? lobby->Gold : 0;
    // Having exactly the price is enough: with a cost of 100, 100 gold offers the button and 99
    // does not.
    if (gold < type->ForgeUpgradeCost) {
        if (tier1Stone && stone) stone->SetItem(*tier1Stone, 1);
        SetShown(view->NoStones, true);
        if (card) SetShown(card->upgrade, false);
        if (Model) Model->StoneTier = 0;
        AppController::Run(ShowNoStonesTextCoroutine());
    } else {
        if (stone) {
            if (const auto* goldType = TypeOf(89)) stone->SetItem(*goldType, type->ForgeUpgradeCost);
            stone->Show(false);
        }
        SetShown(view->NoStones, false);
        if (stone) stone->SetForRolling();
        if (card) {
            SetShown(card->upgrade, true);
            SetShown(card->upgradeNA, false);
            const int level = lobby ? lobby->Attribute(Definitions::AttributeCode::Level) : 0;
            // A chest below level 10 keeps its price button covered and shows the level text;
            // HasPriceButton then answers false, so CanRoll stays off. At level 10 the button is
            // free.
            if (type->Itemtype == "chest" && level < 10) {
                SetShown(card->upgradeNA, true);
                SetShown(card->RequiredLevelText, true);
            }
        }
    }
    // 5. The roll may start once an item is chosen and its price card offers the button.
    view->CanRoll = selectedItem != 0 && HasPriceButton();
    // An older wait would otherwise still run and could bring the hint back sooner than one second
    // after this change.
    if (prevTurnCoroutine) AppController::Stop(prevTurnCoroutine);
    prevTurnCoroutine = AppController::Run(ShowTurnTextCoroutine());
    // 6.
    Enable(view->Border, false);
    previousItem = item;
    if (Model) Model->StoneTier = type->Tier;
    // 7.
    if (!type->ForgeUpgradable) {
        // Mode 0 is the plain roll for a numbered step; mode 1 is the roll for a reward.
        // EndRolling and ResponseCoroutine use it to judge the outcome.
        mode = 0;
        ResetSectors(false);
        return;
    }
    // 8.
    if (animated) return;
    // Reached only when an item is picked or shown again. After a roll the function has already
    // returned, so the strip still shows the rewards that were rolled for.
    mode = 1;
    std::vector<const Definitions::ItemTypeForgeUpgrade*> entries;
    for (const auto& entry : type->ForgeUpgrade) entries.push_back(&entry);
    std::stable_sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->Chance > b->Chance; });
    if (entries.empty() || !view->Roulette) return;
    const int lowest = entries.back()->Chance;
    // The sorting works on a copy of the child list, so the order of the sectors on screen does
    // not change.
    std::vector<Scene::Node*> children;
    for (std::size_t i = 0; i < view->Roulette->ChildCount(); ++i) children.push_back(view->Roulette->Child(i));
    std::stable_sort(children.begin(), children.end(), [](Scene::Node* a, Scene::Node* b) {
        return Width(*UI::RectTransform::Ensure(a)) < Width(*UI::RectTransform::Ensure(b));
    });
    Log::Info(fmt::format("Length prepared: {}", children.size()));
    std::vector<OneChance*> sectors;
    // Children without the component are kept as null, so that position i means the same sector in
    // both lists.
    for (auto* child : children) sectors.push_back(child->GetComponent<OneChance>());
    bool rarest = false;
    auto* library = App::Manager<Managers::Library>();
    for (std::size_t i = 0; i < children.size(); ++i) {
        auto* one = sectors[i];
        if (!one) continue;
        // Has to run in rising order of i, because it reads the item and amount that earlier
        // passes have already written into their sectors.
        const int k = GetMeIndex(sectors, entries, static_cast<int>(i));
        const auto* entry = entries[std::clamp(k, 0, static_cast<int>(entries.size()) - 1)];
        one->item = entry->Target;
        one->amount = entry->Amount;
        const auto* target = TypeOf(entry->Target);
        Scene::Node* sector = children[i];
        if (auto* pic = sector->Find("Property/Pic"))
            if (library && target) library->SetImageSprite(pic->GetComponent<UI::Image>(), target->Icon);
        if (auto* count = sector->Find("Property/Count"))
            if (auto* text = count->GetComponent<UI::Text>()) text->text = std::to_string(entry->Amount);
        if (auto* tierNode = sector->Find("Property/Tier")) {
            const std::string tier = target ? target->GetTier() : std::string();
            if (auto* text = tierNode->GetComponent<UI::Text>()) text->text = tier;
            tierNode->SetActive(!tier.empty());
        }
        SectorLook(sector, true);
        // Only the first sector holding an entry with the lowest chance gets picture 2, even when
        // several share that chance; the others get picture 0.
        if (!rarest && entry->Chance == lowest) {
            one->SetBack(2);
            rarest = true;
        } else {
            one->SetBack(0);
        }
    }
}

// Chooses the reward for sector i. Sectors with the same responce share one reward, since the
// strip cannot tell them apart by their result; another responce takes the first pair of item and
// amount not yet used. With rewards A, B, C and responces 1, 2, 1 the sectors get A, B, A. When
// all are used up, it falls back to 0.
int BlacksmithWindowController::GetMeIndex(const std::vector<OneChance*>& sectors,
                                           const std::vector<const Definitions::ItemTypeForgeUpgrade*>& entries,
                                           int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= sectors.size() || !sectors[i]) return 0;
    const int r = sectors[i]->responce;
    std::vector<Pair> taken;
    for (int j = 0; j < i; ++j) {
        const auto* earlier = sectors[j];
        if (!earlier) continue;
        taken.push_back({earlier->item, earlier->amount});
        if (earlier->responce == r)
            for (std::size_t k = 0; k < entries.size(); ++k)
                if (entries[k]->Target == earlier->item && entries[k]->Amount == earlier->amount)
                    return static_cast<int>(k);
    }
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const bool used = std::any_of(taken.begin(), taken.end(), [&](const Pair& p) {
            return p.Key == entries[k]->Target && p.Value == entries[k]->Amount;
        });
        if (!used) return static_cast<int>(k);
    }
    return 0;
}

// Hides the hint at once and decides a second later whether it returns. The flags are read after
// the wait, because the player may have started a roll in the meantime.
Task BlacksmithWindowController::ShowTurnTextCoroutine() {
    Scene::Ref<BlacksmithWindowView> view = View;
    if (!view) co_return;
    ParentShown(view->TurnText, false);
    co_await Seconds(1);
    if (!view) co_return;
    ParentShown(view->TurnText, view->CanRoll && !view->Rolling);
}

// Holds a Ref and checks it after the wait, since the window may be gone by then.
Task BlacksmithWindowController::ShowNoStonesTextCoroutine() {
    Scene::Ref<BlacksmithWindowView> view = View;
    co_await Seconds(1);
    if (!view) co_return;
    SetShown(view->NoStonesText, true);
    ParentShown(view->NoStonesText, true);
}

// Called by the view when a fling becomes a roll. Locks the buttons until an answer or the time
// limit opens them again; without a chosen item it sends nothing and starts no limit.
void BlacksmithWindowController::OnPlayHandler() {
    auto* view = View.Get();
    if (selectedItem == 0 || !view) return;
    ParentShown(view->TurnText, false);
    ShankItemCommand command;
    command.Index = selectedItem;
    Send(command);
    blockButtons = true;
    Enable(view->Border, false);
    Enable(view->GlowBorder, false);
    answered_ = false;
    // Each roll gets its own number, so a timer left from an earlier roll can tell that it is out
    // of date.
    AppController::Run(AnswerLimit(++roll_));
}

Task BlacksmithWindowController::AnswerLimit(int roll) {
    auto* root = AppController::Instance;
    const double limit = root ? root->Config.AnswerWaitSeconds : 40.0;
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    co_await Seconds(limit);
    auto locked = self.lock();
    // Example: roll 1 is answered after 3 s and roll 2 starts at 10 s. When the first timer wakes,
    // answered_ may be false again, but its number 1 no longer equals 2, so it leaves roll 2
    // alone.
    if (!locked || answered_ || roll != roll_) co_return;
    // The server answers a refused roll with nothing: the forge unlocks itself.
    answered_ = true;
    Log::Info("SHANK DEBUG: no answer, the roll ends");
    blockButtons = false;
    if (auto* card = stone ? stone->View.Get() : nullptr) SetShown(card->upgradeNA, false);
    if (auto* view = View.Get()) {
        // The quiet form skips onEndRolling, so no reward is announced for a roll that had no
        // answer. Releasing Rolling lets a new fling be prepared, but extraSpined holds it back
        // until the strip has slowed down and Stop has run.
        view->EaseOut(true);
        view->Rolling = false;
        view->CanRoll = selectedItem != 0 && HasPriceButton();
    }
}

// Takes the server's answer, turns it into a sector number and lets the strip finish. The card is
// not changed here but after the strip has stopped, so the result is not given away early.
void BlacksmithWindowController::SetResponce(int responce, int item, int amount) {
    Log::Info(fmt::format("SHANK DEBUGzz: {}   {}", responce, item));
    if (answered_) {
        // Too late: the roll already ended at the limit; only the card follows the client copy.
        if (const auto* owned = Owned(selectedItem)) SetProperty(*owned, false, "FFFFFF");
        return;
    }
    // Set before anything else, so the time limit leaves this roll alone and a second answer to it
    // takes the late path above.
    answered_ = true;
    int result = responce;
    auto* view = View.Get();
    // A reward answer names an item and an amount, so it is translated into the responce of the
    // sector that shows them: if that sector has responce 2, the strip heads for \"+2\". A
    // negative item, or one that no sector shows, keeps the number as sent.
    if (item >= 0 && view && view->Roulette)
        for (std::size_t i = 0; i < view->Roulette->ChildCount(); ++i) {
            const auto* one = view->Roulette->Child(i)->GetComponent<OneChance>();
            if (one && one->item == item && one->amount == amount) {
                result = one->responce;
                Log::Info(fmt::format("SHANK DEBUGzz: responce is{}", result));
                break;
            }
        }
    if (view) view->Responce = result;
    Log::Info("SHANK DEBUG: start courutine");
    AppController::Run(ResponseCoroutine());
    const auto* type = previousItem ? previousItem->Definition() : nullptr;
    // Rarity is sent as a number: 3 for legendary, 2 for rare, 1 for other kinds, and 0 when there
    // is no definition.
    AnalyticsController::EnchantItem(type ? type->Tier : 0, type ? type->Itemtype : std::string(),
                                     type ? (type->Rarity == "legendary" ? 3 : type->Rarity == "rare" ? 2 : 1) : 0,
                                     previousItem ? previousItem->Shank : 0, result, item, amount);
}

// Waits for the strip and then shows the outcome. Each way out after the wait unlocks the buttons,
// except when the controller or the view no longer exists.
Task BlacksmithWindowController::ResponseCoroutine() {
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    Scene::Ref<BlacksmithWindowView> view = View;
    while (view && view->Rolling) co_await NextFrame{};
    if (self.expired() || !view) co_return;
    // Gives the stop test of the next roll five seconds before it becomes less strict; Update
    // counts it down from here.
    view->rollTm = 5;
    Log::Info("SHANK DEBUG: stop rolling");
    if (!view->GetNode()->ActiveInHierarchy() || selectedItem == 0) {
        // Stopped early: the forge must not stay locked for the rest of the run.
        blockButtons = false;
        co_return;
    }
    // Looked up again after the wait, so the card shows the item as the lobby holds it now. It may
    // no longer be there, in which case the card is closed.
    const auto* owned = Owned(selectedItem);
    if (!owned) {
        if (property) property->Close();
        blockButtons = false;
        co_return;
    }
    // A reward roll always counts as a success; a plain one needs a step up, so 1 is green and -1
    // is red. Read before SetProperty, which can set mode back to 0.
    const bool success = view->Responce >= 1 || mode == 1;
    SetProperty(Models::Property(*owned), true, success ? "72ED2B" : "FF0000");
    Log::Info("SHANK DEBUG: unlock view");
    // Must follow SetProperty, which switches Border off; lit earlier, that frame would go dark
    // again at once.
    for (auto* border : {view->Border.Get(), view->GlowBorder.Get()}) {
        if (!border) continue;
        border->SetEnabled(true);
        border->color = success ? greenColor : redColor;
    }
    blockButtons = false;
    MusicControl::ShankSucClick();
}

// Measures from centre to centre, so beside a wide sector a narrow neighbour can be the closest.
// On a tie the earlier child wins.
Scene::Node* BlacksmithWindowController::GetClosest() const {
    auto* view = View.Get();
    if (!view || !view->Roulette || !view->Mediator) return nullptr;
    Scene::Node* best = nullptr;
    float distance = 0;
    const auto marker = view->Mediator->Position();
    for (std::size_t i = 0; i < view->Roulette->ChildCount(); ++i) {
        Scene::Node* child = view->Roulette->Child(i);
        const auto p = child->Position();
        const float d = std::hypot(p.x - marker.x, p.y - marker.y);
        if (!best || d < distance) best = child, distance = d;
    }
    return best;
}

Task BlacksmithWindowController::DoMark(Scene::Ref<Scene::Node> pic) {
    if (!pic) co_return;
    auto* image = pic->GetComponent<UI::Image>();
    if (image) image->SetEnabled(true);
    co_await Seconds(1.3);
    // The mark's animation ends; the picture stays.
    if (pic) Log::Info("mark done");
}

// Marks the sector under the marker and announces its reward. A plain roll has no reward and only
// forgets the prize node. With reset the picture is still marked, but nothing is announced.
void BlacksmithWindowController::EndRolling(bool reset) {
    if (mode == 0) {
        prize = {};
        return;
    }
    Log::Info("Rolling is ended");
    Scene::Node* closest = GetClosest();
    if (!closest) return;
    if (auto* pic = closest->Find("Property/Pic")) AppController::Run(DoMark(pic));
    if (reset) return;
    const auto* one = closest->GetComponent<OneChance>();
    auto* gui = App::GUI();
    // The reward comes from the fields SetProperty stored on the sector, so they have to stay
    // unchanged until the strip has stopped.
    if (!one || !gui || !gui->AchievementLevel) return;
    auto* lobby = Lobby();
    const bool en = lobby && lobby->Language() == "en";
    gui->AchievementLevel->ReceiveLevel(en ? "Received" : "Получено", 1, 2, one->item, one->amount, "");
}

// After the delay, hides the item card, clears the rewards from the strip, stops it and unlocks
// the buttons. The controller is checked after the wait, before its members are used.
Task BlacksmithWindowController::ResetForge(float t) {
    std::weak_ptr<UIControllerBase> self = weak_from_this();
    co_await Seconds(t);
    if (self.expired()) co_return;
    auto* view = View.Get();
    if (!view) co_return;
    if (view->PropertyContainer && view->PropertyContainer->ChildCount() > 0)
        view->PropertyContainer->Child(0)->SetActive(false);
    ResetSectors(false);
    SetShown(view->NoStones, true);
    view->diff = 0;
    view->Rolling = false;
    blockButtons = false;
    EndRolling(true);
}

void BlacksmithWindowController::ResetForge() { AppController::Run(ResetForge(3)); }

// Undoes DoEnd: the node returns to its old parent and place, and the label is made visible again.
// Without a prize it does nothing, so it can be called before any new item is shown.
void BlacksmithWindowController::HidePrize() {
    Log::Info("Prize is HIDDEN");
    if (!prize) return;
    if (prizeParent) prize->SetParent(prizeParent.Get(), false);
    prize->SetLocalPosition(prizeLocal);
    if (Scene::Node* value = prizeParent ? prizeParent->Find("Value") : nullptr)
        if (auto* text = value->GetComponent<UI::Text>()) text->color = Scene::Color(1, 1, 1, 1);
    prize = {};
}

Task BlacksmithWindowController::DoEnd(Scene::Ref<Scene::Node> go) {
    if (!go || !go->Parent()) co_return;
    // Parent and local position are stored before the node is moved, since afterwards the way back
    // could not be found.
    prize = go;
    prizeParent = go->Parent();
    prizeLocal = go->LocalPosition();
    if (auto* text = prizeParent->GetComponentInChildren<UI::Text>(true)) text->color = Scene::Color(1, 1, 1, 0);
    Scene::Node* up = go.Get();
    // Climbs four levels and then attaches the node to the parent of that one, its fifth ancestor.
    // With a shorter chain it stays where it is and only glides.
    for (int i = 0; i < 4 && up; ++i) up = up->Parent();
    if (up && up->Parent()) {
        go->SetParent(up->Parent(), true);
        go->SetAsLastSibling();
    }
    const auto from = go->Position();
    float elapsed = 0;
    // Glides in a straight line for one second. The start is fixed, but the end point is read on
    // each frame, so a changed endPoint is followed; the loop ends early if the node disappears.
    while (go && elapsed < 1) {
        elapsed += Engine::Instance().DeltaTime();
        const float t = std::min(1.0f, elapsed);
        const auto to = View ? View->endPoint : Scene::Vec3{};
        go->SetPosition({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t});
        co_await NextFrame{};
    }
}

Task BlacksmithWindowController::DelayedRoll() {
    co_await Seconds(2);
    if (auto* card = stone ? stone->View.Get() : nullptr) SetShown(card->upgradeNA, false);
}

// The look without an item: no card, no price button and no roll. Clearing CanRoll is what stops
// the strip from following a drag.
void BlacksmithWindowController::ShowEmpty() {
    auto* view = View.Get();
    if (!view) return;
    if (tier1Stone && stone) stone->SetItem(*tier1Stone, 1);
    // The empty look has no item card beside the "no item" text.
    if (auto* card = property ? property->ViewNode() : nullptr) card->SetActive(false);
    SetShown(view->NoItemText, true);
    ParentShown(view->NoItemText, true);
    SetShown(view->NoStones, true);
    SetShown(view->NoStonesText, false);
    if (auto* card = stone ? stone->View.Get() : nullptr) SetShown(card->upgrade, false);
    view->CanRoll = false;
    if (Model) Model->StoneTier = 0;
}

// Resets the strip first and then either shows the chosen item again, which fills in its rewards,
// or falls back to the empty look.
void BlacksmithWindowController::Show() {
    Log::Info("BLacksmithshowed");
    HidePrize();
    auto* view = View.Get();
    // The game data comes after the window was made: the strip and stones follow it.
    if (!tier1Stone) {
        tier1Stone = TypeOf(78);
        tier2Stone = TypeOf(80);
        tier3Stone = TypeOf(79);
    }
    if (view && view->Sectors.empty()) BuildSectors();
    ResetSectors(true);
    // Lobby input has no target while the forge is open; Close sets it back to Lobby, so the two
    // calls belong together.
    if (auto* input = App::Manager<Managers::Input>()) input->TargetType = Managers::Input::Type::None;
    UIController::Show();
    if (!view) return;
    const auto* owned = Owned(selectedItem);
    // The item has to be still owned, and the last check must have allowed a roll. SetProperty
    // then tests gold and level afresh, as both may have changed while the window was closed.
    if (owned && selectedItem >= 1 && view->CanRoll) {
        SetProperty(Models::Property(*owned), false, "FFFFFF");
        if (auto* card = stone ? stone->View.Get() : nullptr) SetShown(card->upgrade, true);
    } else {
        ShowEmpty();
    }
    if (prevTurnCoroutine) AppController::Stop(prevTurnCoroutine);
    prevTurnCoroutine = AppController::Run(ShowTurnTextCoroutine());
    Enable(view->Border, false);
    Enable(view->GlowBorder, false);
}

void BlacksmithWindowController::Close() {
    if (auto* input = App::Manager<Managers::Input>()) input->TargetType = Managers::Input::Type::Lobby;
    UIController::Close();
}

// With the index at 0, Owned finds nothing and the next Show gives the empty look.
void BlacksmithWindowController::Clear() {
    selectedItem = 0;
    if (property) property->Clear();
}

}  // namespace Windows
