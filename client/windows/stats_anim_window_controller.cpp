/*
 * Shows the player climbing the ratings board. Request stores the gain and the rating type,
 * fetches the ratings and then sends AskRatingsCommand; ReceiveRatings takes the entries, and when
 * the own place has improved it fills the cards and calls Show. Show starts Going if the last gain
 * was positive: the white card travels from lo to high while the other cards scroll down, and
 * Shake follows. The view keeps the resting positions of the cards from Bind, and Restore puts
 * them back before and after the scroll.
 */
#include "client/windows/stats_anim_window_controller.h"

#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/one_char_select.h"
#include "client/windows/competitive_windows.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "economy/messages/ratings.h"
#include "persistence/models/responce.h"
#include "persistence/requests.h"
#include "platform/loop/engine.h"
#include "platform/scene/input.h"
#include "platform/scene/render.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace Windows {

namespace {

// Keys as [time, value, inTangent, outTangent].
Media::AnimationCurve ReadCurve(const nlohmann::json& fields, const char* key, Media::AnimationCurve fallback) {
    // The fallback covers a missing or non-array key. Entries that are not arrays of at least two
    // are skipped, and tangents are read only when both are present, so [0, 1, 5] keeps its time
    // and value but not the 5.
    if (!fields.contains(key) || !fields[key].is_array()) return fallback;
    std::vector<Media::Keyframe> keys;
    for (const auto& k : fields[key]) {
        if (!k.is_array() || k.size() < 2) continue;
        Media::Keyframe frame;
        frame.time = k[0].get<float>();
        frame.value = k[1].get<float>();
        if (k.size() > 3) {
            frame.inTangent = k[2].get<float>();
            frame.outTangent = k[3].get<float>();
        }
        keys.push_back(frame);
    }
    return Media::AnimationCurve(std::move(keys));
}

Scene::Vec2 ScreenPoint(Scene::Node* node) {
    if (!node) return {};
    if (auto* rect = node->GetComponent<UI::RectTransform>()) return rect->ScreenRect().Center();
    return node->Position().XY();
}

void Dress(OneCharSelect* card, const Entites::UnitViewSettings& look) {
    if (!card) return;
    if (auto* avatar = card->GetNode()->Find("Character/Character/Aver"))
        Managers::Visualizers::SetCharacterAvatarView(avatar, look);
}

}  // namespace

void StatsAnimWindowView::Read(const nlohmann::json& fields) {
    WindowView::Read(fields);
    poso = ReadCurve(fields, "poso", Media::AnimationCurve::EaseInOut(0, 0, 1, 1));
    scalo = ReadCurve(fields, "scalo", Media::AnimationCurve::Constant(0, 1, 1));
    alpho = ReadCurve(fields, "alpho", Media::AnimationCurve::Linear(0, 0, 1, 1));
    // The range starts at 1.2 because Shake samples this curve at its elapsed time plus 1.2,
    // between 1.2 and about 2.0; the default of 0 gives no movement.
    shako = ReadCurve(fields, "shako", Media::AnimationCurve::Constant(1.2f, 2.0f, 0));
    spd = fields.value("spd", spd);
}

void StatsAnimWindowView::Bind() {
    WindowView::Bind();
    BindChild(lo, "lo");
    BindChild(high, "high");
    BindChild(lop, "lop");
    BindChild(hip, "hip");
    BindChild(whiteChar, "whiteChar");
    BindChild(leaderChar, "leaderChar");
    if (!change) change = GetNode()->GetComponent<UI::CanvasGroup>();
    BindChild(rewardText, "Reward/rewardText");
    BindChild(rewardImg, "Reward/rewardImg");
    BindChild(rewardTime, "Reward/rewardTime");
    BindChild(rewardChange, "Reward/rewardChange");
    if (places.empty())
        if (auto* parent = GetNode()->Find("places"))
            for (std::size_t i = 0; i < parent->ChildCount(); ++i)
                if (auto* card = parent->Child(i)->GetComponent<OneCharSelect>()) places.emplace_back(card);
    for (auto* card : {whiteChar.Get(), leaderChar.Get()})
        if (card) card->Bind();
    for (auto& card : places)
        if (card) card->Bind();
    // Saved once, before MoveDown has shifted anything, so a second Bind can't take scrolled
    // positions for resting ones. A null card gets an empty entry to keep poses in step with
    // places.
    if (poses.empty())
        for (auto& card : places) poses.push_back(card ? card->GetNode()->Position() : Scene::Vec3{});
}

void StatsAnimWindowView::Update() {
    auto* gui = App::GUI();
    auto* ratings = gui && gui->RatingsWindow ? gui->RatingsWindow->View.Get() : nullptr;
    if (ratings && rewardTime) {
        const bool strength = gui->StatsAnimWindow->rato == Managers::RatingType::Strength;
        rewardTime->text = RatingsWindowView::TimeLeft(strength ? ratings->CombatEndTime : ratings->DailyEndTime);
    }
    auto& input = Scene::Input::Instance();
    if (!input.GetMouseButtonDown(0) || !gui) return;
    const Scene::Vec2 at = input.MousePosition().XY();
    const Scene::Vec2 low = ScreenPoint(lop.Get());
    const Scene::Vec2 top = ScreenPoint(hip.Get());
    // lop and hip mark the lower left and upper right corners of the area that keeps the window
    // open: with corners (100, 100) and (500, 400) a click at x = 90 closes it, one exactly on the
    // edge does not.
    if (at.x < low.x || at.x > top.x || at.y < low.y || at.y > top.y) gui->StatsAnimWindow->Close();
}

void StatsAnimWindowView::Restore() {
    for (std::size_t i = 0; i < places.size() && i < poses.size(); ++i)
        if (auto* card = places[i].Get()) card->GetNode()->SetPosition(poses[i]);
}

void StatsAnimWindowView::MoveDown(float dt) {
    std::vector<Scene::Node*> cards;
    for (auto& card : places)
        if (card) cards.push_back(card->GetNode());
    if (cards.empty()) return;
    for (auto* card : cards) {
        auto p = card->Position();
        p.y -= spd * dt;
        card->SetPosition(p);
    }
    minDst = 10000000000.0f;
    // minDst is the smallest gap between neighbours in the list. Once a card has wrapped, one
    // neighbouring pair can span the column, and taking the minimum leaves that pair out. With one
    // card it stays huge, so that card does not wrap.
    for (std::size_t i = 1; i < cards.size(); ++i)
        minDst = std::min(minDst, std::abs(cards[i]->Position().y - cards[i - 1]->Position().y));
    Scene::Node* lowest = cards[0];
    Scene::Node* highest = cards[0];
    for (auto* card : cards) {
        if (card->Position().y < lowest->Position().y) lowest = card;
        if (card->Position().y > highest->Position().y) highest = card;
    }
    const float bottom = lo ? lo->Position().y : 0.0f;
    // A card that has sunk more than one gap below lo goes one gap above the highest, so the
    // column seems endless. With heights 19, 9 and -1, lo at 10 and a gap of 10, the card at -1
    // moves to 29. One card at most is moved per call.
    if (lowest->Position().y < bottom - minDst) {
        auto p = highest->Position();
        p.y += minDst;
        lowest->SetPosition(p);
    }
}

Task StatsAnimWindowView::Going(Scene::Ref<StatsAnimWindowView> self) {
    float t = 0;
    while (true) {
        // Looked up again each frame, because the view may be gone after the coroutine has waited.
        auto* view = self.Get();
        if (!view) co_return;
        if (t >= 1) {
            AppController::Run(Shake(self));
            view->Restore();
            co_return;
        }
        // Cutting the step to the time left makes t end at 1, so the curves are sampled at their
        // end before the shake starts.
        const float dt = std::min(Engine::Instance().DeltaTime(), 1 - t);
        t += dt;
        const float p = view->poso.Evaluate(t);
        if (view->whiteChar && view->lo && view->high) {
            auto* card = view->whiteChar->GetNode();
            const auto from = view->lo->Position();
            const auto to = view->high->Position();
            card->SetPosition(from + (to - from) * p);
            const float scale = view->scalo.Evaluate(p);
            card->SetLocalScale({scale, scale, scale});
        }
        if (view->change) view->change->alpha = view->alpho.Evaluate(p);
        view->MoveDown(dt);
        co_await NextFrame();
    }
}

Task StatsAnimWindowView::Shake(Scene::Ref<StatsAnimWindowView> self) {
    auto* view = self.Get();
    if (!view) co_return;
    // Offsets are added to this fixed start rather than to the last position, so they don't pile
    // up from frame to frame.
    const auto start = view->GetNode()->Position();
    float t = 0;
    while (true) {
        co_await NextFrame();
        view = self.Get();
        if (!view || t >= 0.8f) co_return;
        t += Engine::Instance().DeltaTime();
        auto p = start;
        p.y += view->shako.Evaluate(t + 1.2f);
        view->GetNode()->SetPosition(p);
    }
}

void StatsAnimWindowController::Request(int add, Managers::RatingType rt, bool real) {
    // Stored before the request because Show reads lastAdd and the answer handler reads rato. The
    // handler takes rato from the window when the answer arrives, so after two quick calls both
    // answers use the newer type.
    lastAdd = add;
    rato = rt;
    auto* lobby = App::Manager<Managers::Lobby>();
    if (!lobby) return;
    Models::BaseRequest request(lobby->Character);
    App::Request<RatingsHolder>("ratings/get/", &request,
                                std::function<void(RatingsHolder)>([real](RatingsHolder answer) {
                                    auto* gui = App::GUI();
                                    auto* l = App::Manager<Managers::Lobby>();
                                    if (!gui || !l) return;
                                    if (gui->RatingsWindow) gui->RatingsWindow->ResponceHandler(answer);
                                    AskRatingsCommand ask;
                                    ask.charID = l->Character;
                                    ask.rato = gui->StatsAnimWindow->rato;
                                    ask.real = real;
                                    if (auto* client = App::Client()) client->Send(ask);
                                }));
}

void StatsAnimWindowController::ReceiveRatings(const std::vector<std::shared_ptr<CompactEquip>>& equips,
                                               const std::shared_ptr<Models::Character>& leader,
                                               const std::shared_ptr<CompactEquip>& leaderEquip) {
    // An empty slice says nothing about the place.
    if (equips.empty() || !equips.front()) return;
    CompactEquip me = *equips.front();
    // A smaller place is a better one. Without an improvement the new place is still recorded, so
    // the next comparison starts from it, and nothing is shown.
    if (me.place >= lastPlace) {
        lastPlace = me.place;
        return;
    }
    // Going from place 12 to 9 gives a delta of 3; lastPlace may be overwritten only after this.
    me.delta = lastPlace - me.place;
    if (me.delta > 100) me.delta = 99;
    lastPlace = me.place;
    auto* view = View.Get();
    if (view) {
        for (std::size_t i = 0; i < view->places.size(); ++i) {
            auto* card = view->places[i].Get();
            if (!card) continue;
            // The server sends fewer entries near the bottom of the board.
            const bool has = i < equips.size() && equips[i];
            card->GetNode()->SetActive(has);
            if (!has) continue;
            Dress(card, Managers::Lobby::GetVisual(*equips[i]));
            card->Fill(*equips[i], equips[i]->place, equips[i]->power, -1);
        }
        if (auto* card = view->whiteChar.Get()) {
            Dress(card, Managers::Lobby::GetVisual(me));
            card->Fill(me, me.place, me.power, me.delta);
        }
    }
    if (!leader || !leaderEquip) return;
    if (auto* card = view ? view->leaderChar.Get() : nullptr) {
        // The look starts from the leader's rating entry and takes face and hair from the
        // character record. The casts keep the low eight bits, so these codes have to fit in 0 to
        // 255.
        auto look = Managers::Lobby::GetVisual(*leaderEquip);
        look.Gender = static_cast<std::uint8_t>(leader->Gender);
        look.FaceType = static_cast<std::uint8_t>(leader->Facetype);
        look.FaceColor = static_cast<std::uint8_t>(leader->Facecolor);
        look.HairType = static_cast<std::uint8_t>(leader->Hairtype);
        look.HairColor = static_cast<std::uint8_t>(leader->Haircolor);
        look.Tatoo = static_cast<std::uint8_t>(leader->Tatoo);
        look.BeardType = static_cast<std::uint8_t>(leader->Beardtype);
        look.level = leader->Level;
        look.power = leaderEquip->power + leader->Power;
        Dress(card, look);
        card->Fill(*leaderEquip, -1, leaderEquip->power, -1);
    }
    Show();
}

void StatsAnimWindowController::Show() {
    WindowController::Show();
    auto* view = View.Get();
    if (!view) return;
    if (view->change) view->change->alpha = 0;
    // Puts back cards that an interrupted scroll left out of place; Going restores them only when
    // it runs to the end.
    view->Restore();
    if (lastAdd > 0) {
        Animate();
    } else if (view->whiteChar && view->high) {
        view->whiteChar->GetNode()->SetPosition(view->high->Position());
    }
}

void StatsAnimWindowController::Animate() {
    auto* view = View.Get();
    if (!view) return;
    // Scroll speed grows with the screen height, at 1080 about 12.75 units a second, and replaces
    // the value read from the layout.
    view->spd = static_cast<float>(Scene::Screen::height) * 0.006616541f + 5.6063914f;
    if (view->whiteChar && view->lo) view->whiteChar->GetNode()->SetPosition(view->lo->Position());
    AppController::Run(StatsAnimWindowView::Going(Scene::Ref<StatsAnimWindowView>(view)));
}

}  // namespace Windows
